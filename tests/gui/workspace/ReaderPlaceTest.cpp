// The reader's place in its tape window as the machine reads the tape and where it stops,
// and the tape line each store word came from.
#include "WorkspaceFixture.h"

#include "console/NivorMain.h"

#include <QTextBlock>
#include <QTimer>

namespace {

class ReaderPlace : public Workspace {
  protected:
    void SetUp() override {
        Workspace::SetUp();
        NivorForm->Timer1->stop(); // the test ticks
        NivorSettings::REALTIME = false;
        NivorSettings::IOS = 2;
    }

    // Clear and Start as the buttons do, with another tape window made front meanwhile,
    // then the loading timer to its end.
    void StartWithAnotherTapeInFront() {
        NivorForm->buClearClick();
        NivorForm->buStartClick();
        fmMain->miFileNewClick();
        other = fmEditFront;
        while (NivorForm->Timer2->isActive())
            NivorForm->Timer2Timer();
    }

    static void RunToTheStop() {
        for (int tick = 0; NivorSim::RUNNING && tick < 100000; ++tick)
            NivorForm->Timer1Timer();
        QApplication::processEvents();
    }

    static QTextCursor Caret(TfmEdit *W) { return W->EditMemo->textCursor(); }
    static int ColumnOf(const QTextCursor &cursor) {
        return cursor.selectionStart() - cursor.block().position();
    }

    // Where the tube shows the word at an address, within hsLT, with its long tank shown.
    static QPoint OnTheTube(int address) {
        const int width = NivorSettings::Scaled(215), height = NivorSettings::Scaled(176);
        NivorMain::LT = address / 32;
        const int row = 15 - (address % 32) / 2;
        return QPoint(address % 2 ? 1 : width - 2, (2 * row + 1) * height / 32);
    }
    static QString ReadoutOf(int address) {
        const QPoint at = OnTheTube(address);
        return NivorMain::TubeReadout(at.x(), at.y());
    }

    TfmEdit *other = nullptr;
};

TEST_F(ReaderPlace, ARefusedCharacterIsSelectedInItsTapeBroughtForward) {
    // An accented letter in the comment before it: two bytes for the reader, one character.
    TfmEdit *tape = Open(WriteFile("refused.txt", "T64K GK\nZF\n[\xC3\xA9] %F\nEZPF\n"));
    StartWithAnotherTapeInFront();
    RunToTheStop();
    ASSERT_EQ(errors, QStringList{"Illegal character on line number 3\n\r[\"%\" ASCII value 37]"});
    EXPECT_EQ(fmEditFront, tape);
    EXPECT_EQ(QApplication::activeWindow(), tape);
    EXPECT_EQ(Caret(tape).selectedText(), "%");
    EXPECT_EQ(Caret(tape).blockNumber(), 2);
    EXPECT_EQ(ColumnOf(Caret(tape)), 4);
    EXPECT_EQ(tape->EditMemo->ReaderLine(), 3);
    EXPECT_EQ(other->EditMemo->ReaderLine(), 0) << "only the tape read is marked";
}

// A character that draws nothing, or that the editor would take for a line end, stands in
// its line as a visible mark: the reader's line numbers are the window's, and the jump
// selects the mark.
TEST_F(ReaderPlace, AnInvisibleRefusedCharacterIsAMarkThatTheJumpSelects) {
    const char *const refused[] = {
        "\xE2\x80\x8B", // a zero-width space
        "\xE2\x80\xA9", // a paragraph separator
        "\xEF\xB7\x90", // U+FDD0
        "\x0C",         // a form feed
    };
    for (const char *bytes : refused) {
        errors.clear();
        TfmEdit *tape = Open(WriteFile(
            "invisible.txt", QByteArray("T64K GK\n[one\xE2\x80\xA8two] Z") + bytes + "F\nEZPF\n"));
        ASSERT_EQ(tape->EditMemo->blockCount(), 3) << "as many lines as the reader counts";
        StartWithAnotherTapeInFront();
        RunToTheStop();
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors[0].startsWith("Illegal character on line number 2"))
            << errors[0].toStdString();
        EXPECT_EQ(Caret(tape).selectedText(), QString(QChar(0xFFFD)));
        EXPECT_EQ(Caret(tape).blockNumber(), 1);
        EXPECT_EQ(ColumnOf(Caret(tape)), 11);
        tape->close();
        other->close();
    }
}

TEST_F(ReaderPlace, AtTheEndOfTheTapeTheCaretStandsAtTheEnd) {
    TfmEdit *tape = Open(WriteFile("unended.txt", "T64K GK\nZF [no start]"));
    StartWithAnotherTapeInFront();
    RunToTheStop();
    ASSERT_EQ(errors, QStringList{"End of input tape encountered"});
    EXPECT_EQ(fmEditFront, tape);
    EXPECT_FALSE(Caret(tape).hasSelection());
    EXPECT_TRUE(Caret(tape).atEnd());
    EXPECT_EQ(tape->EditMemo->ReaderLine(), 2);
}

TEST_F(ReaderPlace, TheMarkFollowsTheReaderFromTickToTick) {
    TfmEdit *tape = Open(QStringLiteral(NIVOR_FIXTURES "/squares.txt"));
    NivorForm->buStartClick();
    while (NivorForm->Timer2->isActive())
        NivorForm->Timer2Timer();
    std::vector<int> marks;
    for (int tick = 0; NivorSim::RUNNING && tick < 100000; ++tick) {
        NivorForm->Timer1Timer();
        EXPECT_EQ(tape->EditMemo->ReaderLine(), NivorInOut::TapeLine + 1);
        if (marks.empty() || marks.back() != tape->EditMemo->ReaderLine())
            marks.push_back(tape->EditMemo->ReaderLine());
    }
    EXPECT_GE(marks.size(), 5u) << "the mark moves on through the tape";
    EXPECT_TRUE(std::is_sorted(marks.begin(), marks.end()));
    EXPECT_EQ(marks.back(), tape->EditMemo->document()->blockCount());
}

// 64: A 67 F, 65: T 71 F, 66: Z F, 67: P 5 F; the program stores 10 at 71 and stops.
const QByteArray STORE_TAPE = "T64K GK\nA3@ T7@\nZF\n[a constant]\nP5F\nEZPF\n";

TEST_F(ReaderPlace, TheTubeNamesWhereAWordCameFrom) {
    TfmEdit *tape = Open(WriteFile("store.txt", STORE_TAPE));
    NivorForm->buClearClick();
    NivorForm->buStartClick();
    while (NivorForm->Timer2->isActive())
        NivorForm->Timer2Timer();
    RunToTheStop();
    ASSERT_EQ(NivorSim::STORE[71], 10);
    EXPECT_TRUE(ReadoutOf(64).endsWith("   from line 2 of store")) << ReadoutOf(64).toStdString();
    EXPECT_TRUE(ReadoutOf(67).endsWith("   from line 5 of store")) << ReadoutOf(67).toStdString();
    EXPECT_TRUE(ReadoutOf(71).endsWith("   written by the order at 65"))
        << ReadoutOf(71).toStdString();
    EXPECT_TRUE(ReadoutOf(72).endsWith("Fraction 72F = 0.000000")) << "never written";
    tape->close();
    EXPECT_TRUE(ReadoutOf(64).endsWith("   from line 2 of store"))
        << "the name outlives the window";
    NivorMain::LT = 0;
}

TEST_F(ReaderPlace, ADoubleClickOnATubeWordBringsItsTapeLineForward) {
    TfmEdit *tape = Open(WriteFile("store.txt", STORE_TAPE));
    StartWithAnotherTapeInFront();
    RunToTheStop();
    ASSERT_EQ(fmEditFront, other);
    const QPoint word = OnTheTube(67);
    NivorForm->hsLTDoubleClick(word.x(), word.y());
    QApplication::processEvents();
    EXPECT_EQ(fmEditFront, tape);
    EXPECT_EQ(Caret(tape).blockNumber(), 4);
    EXPECT_EQ(ColumnOf(Caret(tape)), 0);
    EXPECT_EQ(Caret(tape).selectedText(), Caret(tape).block().text())
        << "the line selected, to be seen where the keys stay in another window";

    // A word an order wrote has no line: nothing moves.
    BringForward(other);
    QApplication::processEvents();
    const QPoint written = OnTheTube(71);
    NivorForm->hsLTDoubleClick(written.x(), written.y());
    QApplication::processEvents();
    EXPECT_EQ(fmEditFront, other);
    NivorMain::LT = 0;
}

} // namespace
