// The teleprinter: shifts, overprinting, line feeds, literal groups, discarding, and the
// paper it prints on.
#include "MachineFixture.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace NivorInOut;

namespace {

// Five-hole codes from their tape letters.
std::vector<int> Codes(const std::string &letters) {
    // A code is the letter's place in ORDER_LETTERS, so each letter passed must occur there; for
    // another, find returns npos, which is no code.
    std::vector<int> codes;
    for (char ch : letters)
        codes.push_back(static_cast<int>(std::string(NivorSim::ORDER_LETTERS).find(ch)));
    return codes;
}

struct PrintCase {
    const char *what;
    bool literal;
    std::string letters; // the codes sent, by their letters
    std::string text;    // the paper's text, UTF-8
    int caretX, caretY;
};

// Names the case in the test's name.
std::ostream &operator<<(std::ostream &out, const PrintCase &c) {
    return out << c.what;
}

class Printing : public MachineTest, public ::testing::WithParamInterface<PrintCase> {};

TEST_P(Printing, PutsThePaperInShape) {
    const PrintCase &c = GetParam();
    // Set before the first code goes out, since it decides whether a shift, feed or return acts or
    // is printed as its letter.
    LITERAL_OUTPUT = c.literal;
    for (int code : Codes(c.letters))
        PutNivorChar(code);
    EXPECT_EQ(Paper.Text(), c.text) << c.what;
    EXPECT_EQ(Paper.CaretX(), c.caretX) << c.what;
    EXPECT_EQ(Paper.CaretY(), c.caretY) << c.what;
    EXPECT_TRUE(Paper.Modified());
    // Each code updates the menu once, even a shift, a blank or the bell, which put nothing on the
    // paper.
    EXPECT_EQ(menuUpdates, static_cast<int>(c.letters.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Codes, Printing,
    ::testing::Values(PrintCase{"figures", false, "#PQ*P", "01P", 4, 1},
                      PrintCase{"pound sign", false, "#H", "\xC2\xA3", 2, 1},
                      PrintCase{"figure symbols", false, "#SZKFDNMLXGABCV", "\"+($;,.)/#-?:=", 15,
                                1},
                      PrintCase{"bell prints nothing", false, "#JQ*J", "1J", 3, 1},
                      PrintCase{"blank does nothing", false, "A.B", "AB", 3, 1},
                      PrintCase{"overprint", false, "ABC@D", "DBC", 2, 1},
                      PrintCase{"feed keeps the column", false, "ABC@D&E", "DBC\n E", 3, 2},
                      PrintCase{"space leaves a gap", false, "A!!B", "A  B", 5, 1},
                      PrintCase{"space at the end", false, "A!", "A", 3, 1},
                      PrintCase{"space over a letter", false, "AB@!", "AB", 2, 1},
                      PrintCase{"new line", false, "AB@&C", "AB\nC", 2, 2},
                      PrintCase{"literal groups", true, "PQWERTYUI", "PQWE\nRTYU\nI", 2, 3},
                      PrintCase{"literal symbols", true, "#*@&", "#*@&\n", 1, 2}),
    PrintedName());

// Code 11 is the figure shift. Code 1 prints Q in letters and 1 in figures, so the "1" at the end
// proves that discarding left the shift alone. The two menu updates are one for the code and one
// for the discard.
TEST_F(MachineTest, FigureShiftSurvivesDiscarding) {
    PutNivorChar(11);
    DiscardOutput();
    EXPECT_FALSE(Paper.Modified());
    EXPECT_EQ(menuUpdates, 2);
    PutNivorChar(1);
    EXPECT_EQ(Paper.Text(), "1");
}

// Code 24 would feed the paper in normal mode; here it is printed as its letter & on the same
// line, with no feed.
TEST_F(MachineTest, FeedInLiteralModeShowsTheCode) {
    LITERAL_OUTPUT = true;
    PutNivorChar(28);
    PutNivorChar(24);
    EXPECT_EQ(Paper.Text(), "A&");
    EXPECT_TRUE(started.empty());
}

// Two codes leave a group of four half full. Had the discard kept that count, the next line would
// break after "WE" and not after "WERT".
TEST_F(MachineTest, DiscardingStartsANewGroupAndColumn) {
    LITERAL_OUTPUT = true;
    for (int code : Codes("PQ"))
        PutNivorChar(code);
    DiscardOutput();
    EXPECT_EQ(LiteralGroup, 1);
    EXPECT_EQ(PrintColumn, 0);
    EXPECT_EQ(Paper.LineCount(), 1);
    EXPECT_EQ(Paper.CaretX(), 1);
    EXPECT_EQ(Paper.CaretY(), 1);
    for (int code : Codes("WERT"))
        PutNivorChar(code);
    EXPECT_EQ(Paper.Text(), "WERT\n");
}

TEST_F(MachineTest, TheThirtyFifthCharacterBringsBothScrollBars) {
    // Odd steps send a space and even ones an A, which shows that spaces count towards the width
    // as letters do.
    for (int k = 0; k < 34; ++k)
        PutNivorChar(k % 2 ? 20 : 28);
    EXPECT_FALSE(Paper.BothScrollBars());
    PutNivorChar(18); // carriage return counts afresh
    for (int k = 0; k < 34; ++k)
        PutNivorChar(28);
    EXPECT_FALSE(Paper.BothScrollBars());
    // The 35th code since the return is a space: it prints nothing and still brings the bars.
    PutNivorChar(20);
    EXPECT_TRUE(Paper.BothScrollBars());
    DiscardOutput();
    EXPECT_TRUE(Paper.BothScrollBars()) << "they stay";
}

// One code in one shift, and the file it should play. The shift matters for code 10, which prints
// J in letters and rings the bell in figures.
struct SoundCase {
    int code;
    bool figureShift;
    const char *file; // empty: no sound
};

// Names the case in the test's name.
std::ostream &operator<<(std::ostream &out, const SoundCase &c) {
    return out << c.code << (c.figureShift ? " figures" : " letters");
}

class TeleprinterSounds : public MachineTest, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(TeleprinterSounds, FollowTheCode) {
    const SoundCase &c = GetParam();
    for (bool teleprinterSound : {false, true}) {
        NivorSound::TELEPRINTER_SOUND = teleprinterSound;
        // Set afresh in each round, because codes 11 and 15 are shifts themselves and would
        // otherwise change the shift for the second round.
        ShiftOffset = c.figureShift ? 32 : 0;
        started.clear();
        PutNivorChar(c.code);
        const std::string file = c.file;
        // The teleprinter's bell is expected with the switch off as well as on; the other sounds
        // need it on.
        const bool teleprinterBell = file == "TeleprinterBell.wav";
        if (!file.empty() && (teleprinterSound || teleprinterBell))
            EXPECT_EQ(started, std::vector<std::string>{"/res/Sounds/" + file}) << c.code;
        else
            EXPECT_TRUE(started.empty()) << c.code;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Codes, TeleprinterSounds,
    ::testing::Values(SoundCase{18, false, "C_return.wav"}, SoundCase{24, false, "Linefeed.wav"},
                      SoundCase{20, false, "Space.wav"}, SoundCase{28, false, "Print.wav"},
                      SoundCase{10, false, "Print.wav"}, SoundCase{10, true, "TeleprinterBell.wav"},
                      SoundCase{11, false, ""}, SoundCase{15, true, ""}, SoundCase{16, false, ""}),
    PrintedName());

// A view that records what it is told.
class Recorder : public TeleprinterPaper::Listener {
  public:
    void LineChanged(int line, std::size_t from) override {
        events.push_back("changed " + std::to_string(line) +
                         (from ? " from " + std::to_string(from) : ""));
    }
    void LineAppended() override { events.push_back("appended"); }
    void Cleared() override { events.push_back("cleared"); }
    void PrintPositionMoved() override { events.push_back("moved"); }
    void ScrollBarsChanged() override { events.push_back("scroll bars"); }
    void ModifiedChanged() override { events.push_back("modified"); }
    void LinesDropped() override { events.push_back("dropped"); }
    std::vector<std::string> events;
};

TEST(Paper, ReplacesAndInsertsWithBlanksInTheGap) {
    TeleprinterPaper paper;
    Recorder view;
    paper.SetListener(&view);
    EXPECT_EQ(paper.LineCount(), 1);
    EXPECT_EQ(paper.Text(), "");
    // The line is brought back to 1, the last there is, but column 4 stands although the line is
    // empty. The next replacement fills columns 1 to 3 with blanks, which is why it reports a
    // change from the start.
    paper.SetCaret(4, 9);
    EXPECT_EQ(paper.CaretY(), 1) << "kept within the paper";
    paper.ReplaceAtCaret(U'X');
    EXPECT_EQ(paper.Line(0).Text(), U"   X");
    paper.SetCaret(2, 1);
    paper.ReplaceAtCaret(U'\u00A3');
    // Neither replacing nor inserting moves the caret. It is still in column 2, so Y goes in
    // before the pound sign and pushes it right, and no "moved" is recorded between the two
    // changes.
    paper.InsertAtCaret(U'Y');
    EXPECT_EQ(paper.LineUtf8(0), " Y\xC2\xA3 X");
    paper.AppendLine();
    paper.SetCaret(3, 2);
    paper.InsertAtCaret(U'Z');
    EXPECT_EQ(paper.Text(), " Y\xC2\xA3 X\n  Z");
    EXPECT_EQ(view.events,
              (std::vector<std::string>{"moved", "changed 0", "moved", "changed 0 from 1",
                                        "changed 0 from 1", "appended", "moved", "changed 1"}));
    view.events.clear();
    paper.SetModified(true);
    // Setting the same value again must tell the view nothing: one "modified" is expected for the
    // two calls.
    paper.SetModified(true);
    paper.SetBothScrollBars(true);
    // Clearing leaves one empty line, not none, and puts the caret back at its start. It reports
    // "cleared" before "moved".
    paper.Clear();
    EXPECT_EQ(paper.Text(), "");
    EXPECT_EQ(paper.LineCount(), 1);
    EXPECT_EQ(paper.CaretX(), 1);
    EXPECT_EQ(paper.CaretY(), 1);
    EXPECT_TRUE(paper.Modified()) << "clearing is no saving";
    EXPECT_EQ(view.events,
              (std::vector<std::string>{"modified", "scroll bars", "cleared", "moved"}));
}

TEST_F(MachineTest, PrintingTellsTheViewOnlyOfTheLineItChanges) {
    // A thousand lines of one letter, printed before the view is attached, so that its events come
    // from the single code that follows.
    for (int k = 0; k < 1000; ++k) {
        PutNivorChar(28);
        PutNivorChar(18);
        PutNivorChar(24);
    }
    Recorder view;
    Paper.SetListener(&view);
    PutNivorChar(29);
    // Paper outlasts this test and view does not, so the view is detached before it goes out of
    // scope.
    Paper.SetListener(nullptr);
    EXPECT_EQ(view.events, (std::vector<std::string>{"changed 1000", "moved"}));
    EXPECT_EQ(Paper.LineCount(), 1001);
}

} // namespace

// A line longer than a line's tail: a paper that keeps everything holds every character and
// gives the finished line whole; a kept tail holds the line's end below a note of what went,
// with the line above it. Either way a carriage return prints over the line from its true
// start, and going back and forward to marks of the line gives it as it was.
TEST(Paper, ALongLineIsHeldWholeOrByItsEnd) {
    const std::size_t tailLine = TeleprinterPaper::TAIL_LINE_CHARACTERS;
    // Derived from the constant, so the line outgrows its tail whatever size that has.
    const std::size_t length = 3 * tailLine + 5;
    for (bool tail : {false, true}) {
        SCOPED_TRACE(tail ? "a tail kept" : "everything kept");
        TeleprinterPaper paper;
        Recorder view;
        paper.SetListener(&view);
        paper.KeepTail(tail);
        // ReplaceAtCaret leaves the caret where it is, so the step to the next column is made
        // here.
        auto print = [&paper](char32_t ch) {
            paper.ReplaceAtCaret(ch);
            paper.SetCaret(paper.CaretX() + 1, paper.CaretY());
        };
        print(U'X'); // an earlier line
        paper.AppendLine();
        paper.SetCaret(1, 2);
        std::u32string whole, earlyText;
        TeleprinterPaper::Mark early;
        for (std::size_t i = 0; i < length; ++i) {
            whole += static_cast<char32_t>(U'A' + i % 26);
            print(whole.back());
            // Taken at half a tail, before any of this line can have been cut, so that going back
            // to it later must restore a start the paper has since dropped.
            if (i == tailLine / 2) {
                early = paper.MarkNow();
                earlyText = whole;
            }
        }
        // The caret's column counts from the true start of the line, including characters no
        // longer held.
        EXPECT_EQ(paper.CaretX(), static_cast<long long>(length) + 1);
        paper.SetCaret(1, paper.CaretY()); // carriage return
        // The number of characters gone from the front of the line; 0 when everything is kept.
        // Read before the overprinting, because the loop below and the expected text depend on it.
        const std::size_t cut = paper.Line(paper.CaretY() - 1).Cut();
        for (std::size_t i = 0; i < cut + 2; ++i) // over the start, and two past what went
            print(U'#');
        whole.replace(0, cut + 2, cut + 2, U'#');
        const PaperLine &line = paper.Line(paper.CaretY() - 1);
        // Length counts the characters that were cut, while Text gives those still held, which
        // begin at index cut.
        EXPECT_EQ(line.Length(), length);
        EXPECT_EQ(line.Text(), whole.substr(cut));
        const TeleprinterPaper::Mark end = paper.MarkNow();
        if (!tail) {
            EXPECT_EQ(cut, 0u);
            EXPECT_EQ(paper.LineCount(), 2);
            std::string taken;
            // A line counts as finished once another follows it, so a third line is opened before
            // the finished ones are taken.
            paper.AppendLine();
            paper.SetCaret(1, 3);
            paper.TakeFinishedLines(taken);
            EXPECT_EQ(taken, "X\n" + std::string(whole.begin(), whole.end()) + "\n");
            continue;
        }
        EXPECT_GE(cut, length - tailLine) << "no more than a line's tail held";
        // Printing runs 2 * tailLine + 5 characters past the tail, about eight quarters of it. A
        // drop for each character would go far beyond the limit checked here.
        const std::size_t drops = static_cast<std::size_t>(
            std::count(view.events.begin(), view.events.end(), std::string("dropped")));
        EXPECT_LE(drops, 1 + (length - tailLine) / (tailLine / 4))
            << "a quarter of a line's tail goes at a time";
        EXPECT_EQ(paper.LineCount(), 2) << "the note, and the line: the line above it went";
        EXPECT_EQ(paper.LineUtf8(0), "[1 earlier line and the first " + std::to_string(cut) +
                                         " characters of the next line are not kept]");
        // The mark was made before the cut, so the note loses its words about characters and the
        // line is whole again; the X line stays counted as gone.
        paper.CutBack(early);
        EXPECT_EQ(paper.LineUtf8(0), "[1 earlier line is not kept]");
        EXPECT_EQ(paper.Line(1).Text(), earlyText);
        paper.CutBack(end);
        EXPECT_EQ(paper.Line(1).Text(), whole.substr(cut)) << "forward again";
        // The overprinting began in column 1 and wrote cut + 2 characters, so going forward must
        // also bring the caret back to column cut + 3.
        EXPECT_EQ(paper.CaretX(), static_cast<long long>(cut) + 3);
    }
}

// A window's paper that keeps a tail: past its lines, the oldest go and the first line says
// how many; the line being printed stays where it is. A paper that keeps everything drops
// nothing.
TEST(Paper, AKeptTailDropsTheOldestLinesAndSaysHowMany) {
    for (bool tail : {false, true}) {
        TeleprinterPaper paper;
        Recorder view;
        paper.SetListener(&view);
        paper.KeepTail(tail);
        // Ten lines more than the tail holds: enough to force one drop, and few enough to fit in
        // the quarter it frees.
        const int printed = TeleprinterPaper::TAIL_LINES + 10;
        for (int i = 0; i < printed; ++i) {
            paper.ReplaceAtCaret(U'L');
            paper.AppendLine();
            paper.SetCaret(1, paper.LineCount());
        }
        paper.ReplaceAtCaret(U'X');
        const int drops = static_cast<int>(
            std::count(view.events.begin(), view.events.end(), std::string("dropped")));
        if (!tail) {
            EXPECT_EQ(paper.LineCount(), printed + 1);
            EXPECT_EQ(paper.DroppedLines(), 0);
            EXPECT_EQ(drops, 0);
            continue;
        }
        EXPECT_EQ(drops, 1) << "a quarter of the lines go at once";
        EXPECT_LE(paper.LineCount(), TeleprinterPaper::TAIL_LINES);
        // The note is itself a line of the paper, hence the 1 taken off. The 1 added to printed is
        // the line with the X, which is not finished.
        EXPECT_EQ(paper.DroppedLines() + paper.LineCount() - 1, printed + 1)
            << "every printed line is kept or counted";
        const std::string note =
            "[" + std::to_string(paper.DroppedLines()) + " earlier lines are not kept]";
        EXPECT_EQ(paper.LineUtf8(0), note);
        EXPECT_EQ(paper.LineUtf8(1), "L");
        EXPECT_EQ(paper.CaretY(), paper.LineCount()) << "still on the line being printed";
        EXPECT_EQ(paper.LineUtf8(paper.LineCount() - 1), "X");
        // Clearing resets the count too, so that a fresh paper does not start with a note about
        // lines of the old one.
        paper.Clear();
        EXPECT_EQ(paper.DroppedLines(), 0);
        EXPECT_EQ(paper.Text(), "");
    }
}

// Going back and forward in a run moves the paper to marks of it: back, the lines printed
// since go; forward again, they come back; a mark whose line the tail no longer holds leaves
// its line below a note. A carriage return printing over a line is undone too.
TEST(Paper, GoesBackAndForwardToItsMarks) {
    for (bool tail : {false, true}) {
        SCOPED_TRACE(tail ? "a tail kept" : "everything kept");
        TeleprinterPaper paper;
        paper.KeepTail(tail);
        // Prints n in decimal on a line of its own and leaves the caret at the start of the next,
        // so a line's text tells which one it is.
        auto printLine = [&paper](int n) {
            for (char c : std::to_string(n))
                paper.ReplaceAtCaret(static_cast<char32_t>(c)),
                    paper.SetCaret(paper.CaretX() + 1, paper.CaretY());
            paper.AppendLine();
            paper.SetCaret(1, paper.LineCount());
        };
        // One and a half tails, so by the end the tail has dropped the lines around the first mark
        // but still holds those near the last ones.
        const int lines = TeleprinterPaper::TAIL_LINES + TeleprinterPaper::TAIL_LINES / 2;
        std::vector<TeleprinterPaper::Mark> marks;
        std::vector<std::string> texts;
        for (int n = 0; n < lines; ++n) {
            printLine(n);
            if (n % 1000 == 0 || n == lines - 1) {
                // The caret stays in column 1 after the A. The mark is taken with A on the paper,
                // B then replaces it, and the next number will replace B; going back must
                // therefore undo changes within a line as well as remove later lines.
                paper.ReplaceAtCaret(U'A'); // a line half printed, then printed over
                marks.push_back(paper.MarkNow());
                texts.push_back(paper.Text());
                paper.SetCaret(1, paper.CaretY());
                paper.ReplaceAtCaret(U'B');
            }
        }
        // With a tail kept, the lines dropped differ with the way taken: its last lines agree.
        auto lastLines = [](const std::string &text) {
            // The min keeps the start of substr from falling below 0 when the text is shorter than
            // 2000 characters.
            return text.substr(text.size() - std::min<std::size_t>(text.size(), 2000));
        };
        const std::string end = paper.Text();
        // Differs from the last entry of marks, which was taken while the line still held A; here
        // it holds B.
        const TeleprinterPaper::Mark last = paper.MarkNow();
        const std::size_t back = marks.size() - 3; // held by the tail too
        paper.CutBack(marks[back]);
        EXPECT_EQ(lastLines(paper.Text()), lastLines(texts[back]));
        paper.CutBack(marks[back + 1]);
        EXPECT_EQ(lastLines(paper.Text()), lastLines(texts[back + 1]))
            << "forward over lines cut off";
        paper.CutBack(last);
        EXPECT_EQ(lastLines(paper.Text()), lastLines(end));
        paper.CutBack(marks[0]);
        if (tail) {
            EXPECT_EQ(paper.LineUtf8(paper.LineCount() - 1), "A") << "the mark's line";
            // At most the note and the mark's own line, since the line "0" above it is no longer
            // held.
            EXPECT_LE(paper.LineCount(), 2);
        } else {
            EXPECT_EQ(paper.Text(), texts[0]);
            paper.CutBack(last);
            EXPECT_EQ(paper.Text(), end) << "forward again over the whole paper";
        }
        // With a tail kept the paper stands at marks[0] here, so the lines that led up to last are
        // given up, yet that mark still brings back its own line, the B. With everything kept it
        // already stands at last, and the B is still there.
        paper.ForgetLater();
        paper.CutBack(last);
        EXPECT_EQ(paper.LineUtf8(paper.LineCount() - 1), "B") << "the later lines forgotten";
    }
}
