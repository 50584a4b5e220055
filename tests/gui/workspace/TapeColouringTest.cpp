// A tape window colours its text as the user types, line by line in the reader's way.
#include "WorkspaceFixture.h"

#include "settings/NivorOptions.h"
#include "workspace/TapeHighlighter.h"

#include <QTextBlock>
#include <QTextLayout>

namespace {

using TapeLanguage::Part;

class TapeColouring : public Workspace {
  protected:
    void TearDown() override {
        NivorInOut::IGNORE_CASE = true;
        Workspace::TearDown();
    }

    // Each line's parts as the window's formats show them, one letter of Part a character,
    // lines parted by LF.
    static std::string Spelt(TfmEdit *W) {
        const Part parts[] = {Part::Comment,    Part::Letter,    Part::Number,
                              Part::Terminator, Part::Directive, Part::Illegal};
        std::string spelt;
        const QTextBlock first = W->EditMemo->document()->begin();
        for (QTextBlock block = first; block.isValid(); block = block.next()) {
            std::string line(static_cast<std::size_t>(block.length() - 1),
                             static_cast<char>(Part::Skipped));
            for (const QTextLayout::FormatRange &range : block.layout()->formats())
                for (Part part : parts)
                    if (range.format == W->Highlighter->FormatOf(part))
                        for (int i = range.start; i < range.start + range.length; ++i)
                            line[static_cast<std::size_t>(i)] = static_cast<char>(part);
            spelt += (block == first ? "" : "\n") + line;
        }
        return spelt;
    }
};

TEST_F(TapeColouring, AnOpenedTapeShowsItsParts) {
    TfmEdit *W = Open(WriteFile("parts.txt", "T64K GK [origin]\nA6@ U2F ?\nEZPF\n"));
    EXPECT_EQ(Spelt(W), "KKKK KK CCCCCCCC\nLNT LNT X\nKKKK");
}

TEST_F(TapeColouring, AnUnclosedBracketColoursToTheEndAndItsCloseColoursTheRestAgain) {
    fmMain->miFileNewClick();
    TfmEdit *W = fmEditFront;
    Type(W, "ZF [stop\nT64K\nGK");
    EXPECT_EQ(Spelt(W), "LT CCCCC\nCCCC\nCC");
    QTextCursor cursor(W->EditMemo->document()->begin());
    cursor.movePosition(QTextCursor::EndOfBlock);
    W->EditMemo->setTextCursor(cursor);
    Type(W, "]");
    EXPECT_EQ(Spelt(W), "LT CCCCCC\nKKKK\nKK");
    W->EditMemo->undo();
    EXPECT_EQ(Spelt(W), "LT CCCCC\nCCCC\nCC");
}

// A long change is coloured in the view at once and to the end of the tape while the
// program is idle.
TEST_F(TapeColouring, AnOpeningBracketAtTheTopOfALongTapeReachesItsEnd) {
    QByteArray tape;
    for (int line = 0; line < 3000; ++line)
        tape += "T64K A6@\n";
    TfmEdit *W = Open(WriteFile("long.txt", tape));
    W->show();
    while (W->Highlighter->CatchingUp())
        QApplication::processEvents();
    W->EditMemo->moveCursor(QTextCursor::End);
    QApplication::processEvents();
    EXPECT_FALSE(W->EditMemo->CanUndo()) << "colouring is not an edit";
    EXPECT_FALSE(W->EditMemo->Modified());
    W->EditMemo->setTextCursor(QTextCursor(W->EditMemo->document()));
    Type(W, "[");
    EXPECT_EQ(Spelt(W).substr(0, 19), "CCCCCCCCC\nCCCCCCCC\n") << "the lines in view at once";
    while (W->Highlighter->CatchingUp())
        QApplication::processEvents();
    W->EditMemo->moveCursor(QTextCursor::End);
    QApplication::processEvents();
    const std::string spelt = Spelt(W);
    EXPECT_EQ(spelt.substr(spelt.size() - 9), "\nCCCCCCCC") << "and the last line in the end";
    W->EditMemo->undo();
    while (W->Highlighter->CatchingUp())
        QApplication::processEvents();
    W->EditMemo->moveCursor(QTextCursor::End);
    QApplication::processEvents();
    EXPECT_EQ(Spelt(W).substr(Spelt(W).size() - 9), "\nKKKK LNT");
}

TEST_F(TapeColouring, LowerCaseFollowsTheIgnoreCaseOption) {
    TfmEdit *W = Open(WriteFile("lower.txt", "a6@ t64k"));
    EXPECT_EQ(Spelt(W), "LNT KKKK");
    NivorInOut::IGNORE_CASE = false; // as the options dialog's OK sets it
    NivorOptions::RefreshMenus();
    EXPECT_EQ(Spelt(W), "XLT XLNX");
    NivorInOut::IGNORE_CASE = true;
    NivorOptions::RefreshMenus();
    EXPECT_EQ(Spelt(W), "LNT KKKK");
}

TEST_F(TapeColouring, Byte255OfALatin1TapeIsABlank) {
    TfmEdit *W = Open(WriteFile("latin1.txt", "A\xFF"
                                              "6F \xE9"));
    ASSERT_EQ(W->Encoding, TapeEncoding::Latin1);
    EXPECT_EQ(Spelt(W), "L NT X");
}

// A line is coloured to its 2,000th character and plain beyond, its state still read to
// its end: a comment opened far along runs on into the next line.
TEST_F(TapeColouring, AnOverLongLineIsColouredToItsTwoThousandthCharacter) {
    const QByteArray orders = QByteArray("A6@ ").repeated(600); // 2,400 characters
    TfmEdit *W = Open(WriteFile("wide.txt", orders + "[open\nstill open]\nA6@\n"));
    W->show();
    QApplication::processEvents();
    const std::string spelt = Spelt(W);
    std::string first;
    for (int i = 0; i < 500; ++i)
        first += "LNT ";
    EXPECT_EQ(spelt.substr(0, 2000), first);
    EXPECT_EQ(spelt.substr(2000, 405), std::string(405, ' ')) << "beyond, plain";
    EXPECT_EQ(spelt.substr(2405), "\nCCCCCCCCCCC\nLNT") << "the next lines follow its state";
}

} // namespace
