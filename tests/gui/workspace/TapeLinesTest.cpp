// The tape window's gutter after the initial orders have read the tape: each line's address
// and word, breakpoints set there that follow their lines when the tape is read again, and
// the lines' shares of the run's time.
#include "WorkspaceFixture.h"

#include "console/DebugMarks.h"
#include "console/NivorMain.h"
#include "console/ProfileViews.h"
#include "simulator/NivorDebug.h"
#include "workspace/TapeEditor.h"
#include "workspace/TapeLines.h"

#include <QTest>
#include <QTextBlock>
#include <QTimer>

namespace {

// 64 A 68 F, 65 A 68 F, 66 T 68 F, 67 Z F, 68 P 5 F: the program doubles 68 and stops.
const char *const TAPE = "T64K GK\n"
                         "[double the constant]\n"
                         "A4@\n"
                         "A4@\n"
                         "T4@\n"
                         "ZF\n"
                         "P5F\n"
                         "EZPF\n";

class TapeLinesTest : public Workspace {
  protected:
    void SetUp() override {
        Workspace::SetUp();
        NivorMain::ShowStatus = [this](const QString &text) {
            status = text;
            said << text;
        };
        NivorDebug::RemoveAll();
        NivorForm->Timer1->stop();
        W = Open(WriteFile(QStringLiteral("double.txt"), TAPE));
        ASSERT_NE(W, nullptr);
        editor = W->EditMemo;
    }
    void TearDown() override {
        ProfileViews::ShowTable(false);
        NivorDebug::RemoveAll();
        NivorSim::RUNNING = false;
        Workspace::TearDown();
    }

    // Start, the loading timer, then the run timer until the machine stops.
    void Run() {
        NivorForm->buStartClick();
        while (NivorForm->Timer2->isActive())
            NivorForm->Timer2Timer();
        for (int tick = 0; NivorSim::RUNNING && tick < 1000; ++tick)
            NivorForm->Timer1Timer();
    }

    QTextBlock Line(int line) const { return editor->document()->findBlockByNumber(line - 1); }
    GutterNote Note(int line) const { return editor->NoteOf(Line(line)); }

    // A click in the gutter's notes beside the line, as the user makes it.
    void ClickGutter(int line) {
        const int y = editor->cursorRect(QTextCursor(Line(line))).center().y();
        QTest::mouseClick(editor->GutterWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(4, y));
    }

    TfmEdit *W = nullptr;
    TapeEditor *editor = nullptr;
    QString status;
    QStringList said; // every word in the status bar, the last one being status
};

TEST_F(TapeLinesTest, TheGutterShowsTheAddressEachLineStoredAndTheWordNowThere) {
    EXPECT_FALSE(editor->NotesShown()) << "nothing is known before the tape is read";
    Run();
    ASSERT_EQ(NivorSim::STOP_REASON, NivorSim::StopReason::StopOrder);
    EXPECT_TRUE(editor->NotesShown());
    const std::pair<int, const char *> lines[] = {{2, ""},   {3, "64"}, {4, "65"},
                                                  {5, "66"}, {6, "67"}, {7, "68"}};
    for (const auto &[line, address] : lines)
        EXPECT_EQ(Note(line).address, QString::fromLatin1(address)) << "line " << line;
    ASSERT_EQ(NivorSim::STORE[68], 20);
    EXPECT_EQ(Note(7).toolTip, QStringLiteral("68: P 10 F   20")) << "the word now, not as read";
    EXPECT_EQ(Note(6).toolTip,
              QStringLiteral("67: Z 0 F   ") + NivorMain::NumberToStr(NivorSim::STORE[67]));
    EXPECT_TRUE(Note(7).share.isEmpty()) << "no profile is kept";
}

TEST_F(TapeLinesTest, AGutterBreakpointFollowsItsLineWhenTheTapeIsEditedAndReadAgain) {
    Run();
    ClickGutter(6);
    EXPECT_TRUE(NivorDebug::IsBreakpoint(67));
    EXPECT_EQ(status, QStringLiteral("Breakpoint set at 67 (line 6)"));
    EXPECT_TRUE(Note(6).breakpoint);
    // An order put in at line 3 moves Z F to line 7, and to 68 when the tape is read.
    QTextCursor at(Line(3));
    editor->setTextCursor(at);
    Type(W, QStringLiteral("XF\n"));
    EXPECT_TRUE(Note(7).breakpoint) << "the mark moves with its line at once";
    EXPECT_FALSE(Note(6).breakpoint);
    Run();
    EXPECT_EQ(NivorSim::STOP_REASON, NivorSim::StopReason::Breakpoint);
    EXPECT_EQ(NivorSim::SCR, 68) << "stopped at the line's new address in the same run";
    EXPECT_EQ(NivorDebug::Breakpoints(), std::vector<int>{68});
    EXPECT_EQ(Note(7).address, QStringLiteral("68"));
    EXPECT_TRUE(Note(7).breakpoint);
    // A click on the line takes it away again.
    ClickGutter(7);
    EXPECT_TRUE(NivorDebug::Breakpoints().empty());
    EXPECT_FALSE(Note(7).breakpoint);
}

// A line made a comment stores nothing when the tape is read again: its breakpoint goes,
// with a word, rather than stay at an address that another line's order takes now.
TEST_F(TapeLinesTest, ABreakpointWhoseLineNoLongerStoresIsRemovedWithAWord) {
    const struct {
        int line, address;
        int stopAt;                         // the stop order's address after the edit
    } cases[] = {{5, 66, 66}, {7, 68, 67}}; // another line's order takes 66; none follows 7
    for (const auto &c : cases) {
        SCOPED_TRACE("line " + std::to_string(c.line));
        editor->LoadText(QString::fromLatin1(TAPE));
        Run();
        ClickGutter(c.line);
        ASSERT_EQ(NivorDebug::Breakpoints(), std::vector<int>{c.address});
        QTextCursor at(Line(c.line));
        editor->setTextCursor(at);
        Type(W, QStringLiteral("["));
        at.movePosition(QTextCursor::EndOfBlock);
        editor->setTextCursor(at);
        Type(W, QStringLiteral("]"));
        said.clear();
        Run();
        EXPECT_EQ(NivorSim::STOP_REASON, NivorSim::StopReason::StopOrder);
        EXPECT_EQ(NivorSim::SCRPREV, c.stopAt);
        EXPECT_TRUE(NivorDebug::Breakpoints().empty());
        EXPECT_TRUE(said.contains(QStringLiteral("Breakpoint at %1 removed: line %2 stored no "
                                                 "word when the tape was read")
                                      .arg(c.address)
                                      .arg(c.line)))
            << said.join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(Note(c.line).breakpoint);
        ClickGutter(c.line);
        EXPECT_TRUE(NivorDebug::Breakpoints().empty()) << "the line refuses one now";
    }
}

// A breakpoint set on a line's word in the store window or the Breakpoints dialog shows
// beside the line, and a click there takes it away.
TEST_F(TapeLinesTest, ABreakpointSetElsewhereShowsOnItsLine) {
    Run();
    DebugMarks::SetBreakpoint(65, true);
    EXPECT_TRUE(Note(4).breakpoint);
    EXPECT_FALSE(Note(3).breakpoint);
    ClickGutter(4);
    EXPECT_FALSE(NivorDebug::IsBreakpoint(65));
    EXPECT_EQ(status, QStringLiteral("Breakpoint removed at 65 (line 4)"));
    EXPECT_FALSE(Note(4).breakpoint);
}

// Clear empties the store: no line stored what it holds now, as the From column says.
TEST_F(TapeLinesTest, ClearTakesTheLinesAddressesAway) {
    Run();
    ASSERT_EQ(Note(3).address, QStringLiteral("64"));
    NivorForm->buClearClick();
    EXPECT_TRUE(Note(3).address.isEmpty());
    ClickGutter(3);
    EXPECT_TRUE(NivorDebug::Breakpoints().empty());
    EXPECT_EQ(status,
              QStringLiteral("No breakpoint set: the store holds no word read from this tape"))
        << "the line stored a word, but the store no longer holds it";
}

TEST_F(TapeLinesTest, ALineThatStoredNothingRefusesABreakpoint) {
    ClickGutter(3);
    EXPECT_TRUE(NivorDebug::Breakpoints().empty()) << "the tape has not been read";
    Run();
    ClickGutter(2);
    EXPECT_TRUE(NivorDebug::Breakpoints().empty());
    EXPECT_EQ(status, QStringLiteral(
                          "Line 2 stored no word when the tape was last read: no breakpoint set"));
}

TEST_F(TapeLinesTest, TheKeySetsAndRemovesTheBreakpointOnTheCaretsLine) {
    Run();
    editor->setTextCursor(QTextCursor(Line(4)));
    fmMain->UpdateMenus();
    ASSERT_TRUE(fmMain->miNivorLineBreakpoint->isEnabled());
    fmMain->miNivorLineBreakpoint->trigger();
    EXPECT_EQ(NivorDebug::Breakpoints(), std::vector<int>{65});
    fmMain->miNivorLineBreakpoint->trigger();
    EXPECT_TRUE(NivorDebug::Breakpoints().empty());
}

TEST_F(TapeLinesTest, EachLinesShareOfTheTimeShowsWhileAProfileIsKept) {
    ProfileViews::ShowTable(true);
    Run();
    // The initial orders' reading takes nearly all the time of so short a program.
    for (int line = 3; line <= 6; ++line)
        EXPECT_EQ(Note(line).share, QStringLiteral("<1%")) << "line " << line;
    EXPECT_TRUE(Note(7).share.isEmpty()) << "P 5 F is never obeyed";
    ProfileViews::ShowTable(false);
    EXPECT_TRUE(Note(3).share.isEmpty()) << "no profile, no share";
}

} // namespace
