// Runs the tutorial guide's lesson tapes headless, the way the guide tells the reader to
// run them (dialling, stepping with Single E.P., starting a post-mortem routine after the
// program), and checks that the teleprinter prints exactly what the guide shows.
#include "UnclearCalls.h"
#include "cli/NivorRun.h"
#include "simulator/NivorDebug.h"
#include "simulator/NivorProvenance.h"
#include "simulator/NivorSim.h"
#include "simulator/NivorTimeline.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

const std::string TAPES = NIVOR_TAPES;

std::string ReadTape(const std::string &path) {
    std::string text, error;
    EXPECT_TRUE(NivorRun::ReadTapeFile(path, text, error)) << error;
    return text;
}

// Runs a tape headless; with a place for it, the trace of every order too.
NivorRun::RunEnd RunTape(const std::string &tape, NivorRun::RunOptions options = {},
                         std::string *traced = nullptr) {
    std::ostringstream messages, trace;
    options.trace = traced != nullptr;
    const NivorRun::RunEnd end = NivorRun::RunTape(tape, options, messages, trace).end;
    if (traced)
        *traced = trace.str();
    return end;
}

// A library routine the reader inserts with the Library menu right after the line that
// sets where it loads.
struct Inserted {
    const char *loadLine; // such as "T200K"
    const char *code;
};

// A post-mortem routine the reader opens from the Library menu after the program has
// stopped, with the first and last address of its range edited, then starts.
struct PostMortem {
    const char *code = ""; // "" for none
    int first = 0;
    int last = 0;
};

struct LessonCase {
    const char *name;
    const char *file;  // in "Nivor Tapes/Tutorial"
    std::string paper; // the teleprinter's paper at the end, with a final line end
    std::vector<Inserted> inserted = {};
    const char *dial = "";      // digits dialled, one at each stop
    int singleSteps = 0;        // Single E.P. presses after the program's first stop
    PostMortem postMortem = {}; // started after the program
};

void PrintTo(const LessonCase &c, std::ostream *os) {
    *os << c.file;
}

std::string Lines(const std::vector<std::string> &lines) {
    std::string text;
    for (const std::string &line : lines)
        text += line + "\n";
    return text;
}

std::string PowersOfTwo() {
    std::vector<std::string> lines;
    for (int n = 1; n <= 32768; n *= 2)
        lines.push_back(std::to_string(n));
    return Lines(lines) + "\n";
}

std::string Bars(const std::string &digits) {
    std::vector<std::string> lines;
    for (char d : digits)
        lines.push_back(std::string(1, d) + (d == '0' ? "" : " " + std::string(d - '0', '=')));
    return Lines(lines) + "\n";
}

std::string Counts(const std::string &dialled) {
    std::vector<std::string> lines;
    for (char d : dialled)
        lines.push_back(std::string("0123456789").substr(0, d == '0' ? 10 : d - '0'));
    return Lines(lines) + "\n";
}

std::string TimesTable() {
    std::vector<std::string> lines;
    for (int r = 1; r <= 9; ++r) {
        std::string line;
        for (int c = 1; c <= 9; ++c)
            line +=
                (c == 1 ? "" : " ") + std::string(r * c < 10 ? " " : "") + std::to_string(r * c);
        lines.push_back(line);
    }
    return Lines(lines) + "\n";
}

std::string SquaresInTheStore() {
    std::vector<std::string> lines;
    for (int n = 1; n <= 10; ++n)
        lines.push_back(std::to_string(99 + n) + " " + std::to_string(n * n));
    return Lines(lines) + "\n";
}

// n, three quarters of n and the quarter left, for n = 4 to 40 in fours.
std::string QuartersOfN() {
    std::vector<std::string> lines;
    for (int n = 4; n <= 40; n += 4)
        lines.push_back(std::to_string(n) + " " + std::to_string(3 * n / 4) + " " +
                        std::to_string(n / 4));
    return Lines(lines) + "\n";
}

// 1/4 + 1/16 + ... + 1/4^k = (4^k - 1) / (3 4^k) for k = 1 to 17, where a quarter of the
// term leaves a long word, each cut off after ten places by long division.
std::string SumsToTenPlaces() {
    std::vector<std::string> lines;
    for (int k = 1; k <= 17; ++k) {
        const std::uint64_t denominator = 3ULL << (2 * k);
        std::uint64_t remainder = (1ULL << (2 * k)) - 1;
        std::string line = "0.";
        for (int place = 0; place < 10; ++place) {
            remainder *= 10;
            line += static_cast<char>('0' + remainder / denominator);
            remainder %= denominator;
        }
        lines.push_back(line);
    }
    return Lines(lines) + "\n";
}

// Sets a post-mortem routine's range where its tape says, as the reader edits it.
std::string WithRange(std::string routine, int first, int last) {
    const std::string range = "P64F      [H: the first address]\nP99F";
    const std::size_t at = routine.find(range);
    EXPECT_NE(at, std::string::npos) << "the range is set where the routine's comment says";
    if (at != std::string::npos)
        routine.replace(at, range.size(),
                        "P" + std::to_string(first) + "F      [H: the first address]\nP" +
                            std::to_string(last) + "F");
    return routine;
}

class Lesson : public testing::TestWithParam<LessonCase> {};

TEST_P(Lesson, PrintsWhatTheGuideShows) {
    const LessonCase &c = GetParam();
    const std::string tape = ReadTape(TAPES + "/Tutorial/" + c.file);
    ASSERT_EQ(tape.substr(0, 1), "[") << "it opens with a comment";
    EXPECT_NE(tape.substr(0, tape.find(']')).find("initial orders 2"), std::string::npos)
        << "the comment names the initial orders it needs";
    for (const Inserted &routine : c.inserted) {
        const std::string text = ReadTape(TAPES + "/Subroutine Library/" + routine.code + ".txt");
        EXPECT_NE(tape.find(std::string(routine.loadLine) + "\n" + text), std::string::npos)
            << routine.code << " follows " << routine.loadLine << " as the Insert command puts it";
    }

    NivorRun::RunOptions options;
    options.dial = c.dial;
    std::string trace;
    ASSERT_EQ(RunTape(tape, options, &trace), NivorRun::StoppedOnStopOrder);
    EXPECT_EQ(UnclearCalls(trace), std::vector<int>{}) << "calls made with the accumulator full";
    for (int step = 1; step <= c.singleSteps; ++step) {
        ASSERT_FALSE(NivorSim::RUNNING);
        NivorSim::ExecuteOrder(); // Single E.P.
        ASSERT_EQ(NivorSim::HALTED, step == c.singleSteps) << "after step " << step;
    }
    if (c.singleSteps > 0) {
        EXPECT_EQ(NivorSim::STOP_REASON, NivorSim::StopReason::StopOrder);
    }

    if (*c.postMortem.code) {
        const std::string routine =
            ReadTape(TAPES + "/Postmortem Routines/" + c.postMortem.code + ".txt");
        options = {};
        options.keepStore = true; // Start keeps the store the program left
        ASSERT_EQ(
            RunTape(WithRange(routine, c.postMortem.first, c.postMortem.last), options, &trace),
            NivorRun::StoppedOnStopOrder);
        EXPECT_EQ(UnclearCalls(trace), std::vector<int>{}) << c.postMortem.code << "'s calls";
    }
    EXPECT_EQ(NivorRun::PaperText(), c.paper);
}

INSTANTIATE_TEST_SUITE_P(
    Tutorial, Lesson,
    testing::Values(
        LessonCase{"Characters", "Lesson 1 Characters.txt", Lines({"NIVOR", "2 + 2 = 4", ""})},
        LessonCase{"Loop", "Lesson 2 Loop.txt", Lines({"1 2 3 4 5 6 7 8 9", ""})},
        LessonCase{"Decimal", "Lesson 3 Powers.txt", PowersOfTwo(), {{"T200K", "PI"}}},
        LessonCase{"ReadingData", "Lesson 4 Bars.txt", Bars("31415926")},
        LessonCase{"DialThreeThenTen", "Lesson 5 Dial.txt", Counts("30"), {}, "30"},
        LessonCase{"SingleSteps", "Lesson 6 Steps.txt", Lines({"OK"}), {}, "", 10},
        LessonCase{"PostMortemOfTheTable",
                   "Lesson 7 Squares.txt",
                   SquaresInTheStore(),
                   {},
                   "",
                   0,
                   {"PMI", 100, 109}},
        LessonCase{"PostMortemOfThePlantedOrder",
                   "Lesson 7 Squares.txt",
                   Lines({"66 U 79 F", "67 T 110 F", "68 A 80 F", ""}),
                   {},
                   "",
                   0,
                   {"PMO", 66, 68}},
        LessonCase{"SomethingToPrint", "Lesson 8 Times Table.txt", TimesTable(), {{"T200K", "PI"}}},
        LessonCase{"Multiplication", "Lesson 9 Multiply.txt", QuartersOfN(), {{"T200K", "PI"}}},
        LessonCase{"LongNumbers", "Lesson 10 Long Numbers.txt", Lines({""})}, // prints nothing
        LessonCase{
            "FractionRoutine", "Lesson 11 Fractions.txt", SumsToTenPlaces(), {{"T200K", "PF"}}},
        LessonCase{"AFaultToFind", "Lesson 12 Debugger.txt", Lines({"1 3 5", ""})},
        LessonCase{"ShiftCounts",
                   "Lesson 13 Shifts.txt",
                   Lines({"2", "4", "8", "4", "32", "4096", "8192", ""}),
                   {{"T200K", "PI"}}},
        LessonCase{"Overflow",
                   "Lesson 14 Overflow.txt",
                   Lines({"15000", "30000", "45000", "60000", "-56072", ""}),
                   {{"T200K", "PS"}}},
        LessonCase{"WholeProducts",
                   "Lesson 15 Whole Products.txt",
                   Lines({"35 35", ""}),
                   {{"T200K", "PS"}, {"T300K", "MI"}}},
        LessonCase{"Division",
                   "Lesson 16 Division.txt",
                   Lines({"14 2", "0.3333333333", ""}),
                   {{"T200K", "PI"}, {"T300K", "DI"}, {"T350K", "DF"}, {"T400K", "PF"}}},
        LessonCase{"ReadingNumbers",
                   "Lesson 17 Reading Numbers.txt",
                   Lines({"42 42", "-7 35", "12 47", "1000 1047", "-0.375", ""}),
                   {{"T200K", "PS"}, {"T300K", "RI"}, {"T350K", "RF"}, {"T450K", "PF"}}},
        LessonCase{"OwnSubroutine", "Lesson 18 Subroutine.txt", Lines({"===", "=====", ""})},
        LessonCase{"WalkingATable",
                   "Lesson 19 Table.txt",
                   Lines({"3 3", "1 4", "4 8", "1 9", "5 14", "9 23", "2 25", "6 31", ""}),
                   {{"T200K", "PI"}}},
        LessonCase{"GoingBack", "Lesson 20 Going Back.txt", Lines({"40", ""}), {{"T200K", "PI"}}},
        LessonCase{"ALoopOnceTooOften",
                   "Lesson 21 Line Breakpoint.txt",
                   Lines({"114", ""}),
                   {{"T200K", "PI"}}}),
    [](const testing::TestParamInfo<LessonCase> &info) { return std::string(info.param.name); });

// A change the guide's "Try this" asks for: the text on the tape and what replaces it.
struct Edit {
    const char *from;
    const char *to;
};

struct TryThisCase {
    const char *name;
    const char *file; // in "Nivor Tapes/Tutorial"
    std::vector<Edit> edits;
    std::string paper;
};

void PrintTo(const TryThisCase &c, std::ostream *os) {
    *os << c.file << " changed";
}

class TryThis : public testing::TestWithParam<TryThisCase> {};

// Each change is made where the guide says, in a tape that has the text once.
TEST_P(TryThis, PrintsWhatTheGuideShows) {
    const TryThisCase &c = GetParam();
    std::string tape = ReadTape(TAPES + "/Tutorial/" + c.file);
    for (const Edit &edit : c.edits) {
        const std::size_t at = tape.find(edit.from);
        ASSERT_NE(at, std::string::npos) << edit.from;
        ASSERT_EQ(tape.find(edit.from, at + 1), std::string::npos) << edit.from << " twice";
        tape.replace(at, std::string(edit.from).size(), edit.to);
    }
    std::string trace;
    ASSERT_EQ(RunTape(tape, {}, &trace), NivorRun::StoppedOnStopOrder);
    EXPECT_EQ(UnclearCalls(trace), std::vector<int>{}) << "calls made with the accumulator full";
    EXPECT_EQ(NivorRun::PaperText(), c.paper);
}

INSTANTIATE_TEST_SUITE_P(
    Tutorial, TryThis,
    testing::Values(
        TryThisCase{"OnlyTheLowestBitCounts",
                    "Lesson 13 Shifts.txt",
                    {{"L3F       [22", "L6F       [22"}},
                    Lines({"2", "4", "8", "8", "32", "4096", "8192", ""})},
        TryThisCase{"DAddsOne",
                    "Lesson 13 Shifts.txt",
                    {{"L1024F    [36", "L1024D    [36"}},
                    Lines({"2", "4", "8", "4", "32", "2", "8192", ""})},
        TryThisCase{"ShiftingThree",
                    "Lesson 13 Shifts.txt",
                    {{"PD        [50 one]", "P1D       [50 one]"}},
                    Lines({"6", "12", "24", "12", "96", "12288", "24576", ""})},
        TryThisCase{"ALargerStep",
                    "Lesson 14 Overflow.txt",
                    {{"P7500F ", "P10000F"}},
                    Lines({"20000", "40000", "60000", "-51072", ""})},
        TryThisCase{"HalfAndHalf",
                    "Lesson 14 Overflow.txt",
                    {{"P7500F ", "IF     "}},
                    Lines({"32768", "-65536", ""})},
        TryThisCase{"TwoHundredFiftySquared",
                    "Lesson 15 Whole Products.txt",
                    {{"P2D       [19", "P125F     [19"}, {"P3D       [20", "P125F     [20"}},
                    Lines({"62500 62500", ""})},
        TryThisCase{"AProductTooLarge",
                    "Lesson 15 Whole Products.txt",
                    {{"P2D       [19", "P150F     [19"}, {"P3D       [20", "P150F     [20"}},
                    Lines({"-41072 -41072", ""})},
        TryThisCase{"ANegativeFactor",
                    "Lesson 15 Whole Products.txt",
                    {{"P3D       [20", "V2044D    [20"}},
                    Lines({"-35 -35", ""})},
        TryThisCase{"AThousandBySeven",
                    "Lesson 16 Division.txt",
                    {{"P50F      [28", "P500F     [28"}},
                    Lines({"142 6", "0.3333333333", ""})},
        TryThisCase{"AnEighthByThreeQuarters",
                    "Lesson 16 Division.txt",
                    {{"RF        [30", "WF        [30"}},
                    Lines({"14 2", "0.1666666666", ""})},
        TryThisCase{"ASignEndsANumber",
                    "Lesson 17 Reading Numbers.txt",
                    {{"42F -7F", "42-7F"}},
                    Lines({"42 42", "7 49", "12 61", "1000 1061", "-0.375", ""})},
        TryThisCase{"BlanksAreSkipped",
                    "Lesson 17 Reading Numbers.txt",
                    {{"1000F", "10 00F"}},
                    Lines({"42 42", "-7 35", "12 47", "1000 1047", "-0.375", ""})},
        TryThisCase{"TheTapeIsReadInOrder",
                    "Lesson 17 Reading Numbers.txt",
                    {{"4F                   [the count", "2F                   [the count"}},
                    Lines({"42 42", "-7 35", "0.119", ""})},
        TryThisCase{"AnEmptyBar",
                    "Lesson 18 Subroutine.txt",
                    {{"P2D       [12", "PF        [12"}},
                    Lines({"===", "", ""})},
        TryThisCase{"TheRoutineMoved",
                    "Lesson 18 Subroutine.txt",
                    {{"G100F     [ 4", "G300F     [ 4"},
                     {"G100F     [ 8", "G300F     [ 8"},
                     {"T100K", "T300K"}},
                    Lines({"===", "=====", ""})},
        TryThisCase{"TheFirstFour",
                    "Lesson 19 Table.txt",
                    {{"P4F       [32", "P2F       [32"}},
                    Lines({"3 3", "1 4", "4 8", "1 9", ""})},
        TryThisCase{"EveryOtherNumber",
                    "Lesson 19 Table.txt",
                    {{"P1F       [28", "P2F       [28"}, {"P4F       [32", "P2F       [32"}},
                    Lines({"3 3", "4 7", "5 12", "2 14", ""})},
        TryThisCase{"TheCountMended",
                    "Lesson 21 Line Breakpoint.txt",
                    {{"P2D       [26", "P2F       [26"}},
                    Lines({"14", ""})}),
    [](const testing::TestParamInfo<TryThisCase> &info) { return std::string(info.param.name); });

// Lesson 21's breakpoint on word 0's line, with a condition on c and with a count: both stop
// on the sixth pass, about to fetch the hundred after the table, as the guide shows.
TEST(Tutorial, TheLineBreakpointStopsOnThePassThatGoesWrong) {
    const std::string tape = ReadTape(TAPES + "/Tutorial/Lesson 21 Line Breakpoint.txt");
    NivorDebug::BreakpointTerms onC5;
    onC5.conditional = true;
    onC5.condition = NivorDebug::Condition{86, NivorDebug::Comparison::Equal, 5};
    NivorDebug::BreakpointTerms sixth;
    sixth.count = 6;
    for (const NivorDebug::BreakpointTerms &terms : {onC5, sixth}) {
        NivorRun::RunOptions options;
        options.breakpoints = {NivorRun::Breakpoint(64, terms)};
        std::ostringstream messages, trace;
        const NivorRun::RunResult result = NivorRun::RunTape(tape, options, messages, trace);
        EXPECT_EQ(result.end, NivorRun::StoppedAtBreakpoint);
        EXPECT_EQ(result.orders, 3437u);
        EXPECT_EQ(NivorSim::STORE[64], (NivorSim::Code('A') << 12) | (98 << 1)) << "A 98 F";
        EXPECT_EQ(NivorSim::STORE[85], 14) << "s";
        EXPECT_EQ(NivorSim::STORE[86], 5) << "c";
    }
}

// The sums that lesson 6 has the reader find on the tube with the pointer, and the orders
// that the readouts say wrote them.
TEST(Tutorial, SingleStepsLeaveTheSumsWhereTheGuideSays) {
    ASSERT_EQ(RunTape(ReadTape(TAPES + "/Tutorial/Lesson 6 Steps.txt")),
              NivorRun::StoppedOnStopOrder);
    for (int step = 0; step < 10; ++step)
        NivorSim::ExecuteOrder();
    EXPECT_EQ(NivorSim::STORE[80], 5 + 7);
    EXPECT_EQ(NivorSim::STORE[82], 0x8000 + 0x4000) << "1/2 + 1/4 is 3/4 of 2^16";
    for (const auto &[word, order] : {std::pair{80, 67}, std::pair{82, 70}}) {
        const NivorProvenance::Origin origin = NivorProvenance::OriginOf(word);
        EXPECT_EQ(origin.writer, NivorProvenance::Writer::Order) << word;
        EXPECT_EQ(origin.place, order) << "the readout: written by the order at " << order;
    }
}

// The two sums that lesson 10 has the reader read on the tube: the long one as near 1/3
// as 35 bits come, (2^34 - 1) / 3, and the short one as near as 17, (2^16 - 1) / 3.
TEST(Tutorial, LongNumbersLeaveTheSumsWhereTheGuideSays) {
    ASSERT_EQ(RunTape(ReadTape(TAPES + "/Tutorial/Lesson 10 Long Numbers.txt")),
              NivorRun::StoppedOnStopOrder);
    const std::int64_t longSum = (std::int64_t(NivorSim::STORE[67]) << 18) | NivorSim::STORE[66];
    EXPECT_EQ(longSum, ((std::int64_t(1) << 34) - 1) / 3);
    EXPECT_EQ(NivorSim::STORE[67], NivorSim::STORE[68]) << "its upper half is the short sum";
    EXPECT_EQ(NivorSim::STORE[68], 65535 / 3);
}

// Lesson 12: a breakpoint on the order that adds the step stops the machine after the first
// digit; the step is mended in the store, the breakpoint removed, and Reset finishes the
// line. A watchpoint on the digit sees it loaded from the tape, then the wrong step.
TEST(Tutorial, ABreakpointFindsTheWrongStepAndTheMendedWordFinishesTheLine) {
    const std::string tape = ReadTape(TAPES + "/Tutorial/Lesson 12 Debugger.txt");
    NivorRun::RunOptions options;
    options.breakpoints = {69};
    std::ostringstream messages, trace;
    ASSERT_EQ(NivorRun::RunTape(tape, options, messages, trace).end, NivorRun::StoppedAtBreakpoint);
    EXPECT_EQ(NivorRun::PaperText(), "1\n");
    EXPECT_EQ(NivorSim::SCR, 69);
    EXPECT_EQ(NivorSim::STORE[79], 2 << 12) << "the step W 0 F, which the store window shows";
    NivorSim::STORE[79] = 1 << 12; // Q F typed into the store window
    NivorSim::StartRunning();      // Reset
    NivorSim::RunOrders(UINT64_MAX);
    EXPECT_EQ(NivorSim::STOP_REASON, NivorSim::StopReason::StopOrder);
    EXPECT_EQ(NivorRun::PaperText(), Lines({"1 2 3 4 5", ""}));

    options = {};
    options.watchpoints = {77};
    messages.str("");
    ASSERT_EQ(NivorRun::RunTape(tape, options, messages, trace).end, NivorRun::StoppedAtWatchpoint);
    EXPECT_NE(messages.str().find("word 77 changed from 0 to 4096 by the order at 22"),
              std::string::npos)
        << "the initial orders load the digit: " << messages.str();
    NivorDebug::SetWatchpoint(77, true);
    NivorSim::StartRunning(); // Reset
    NivorSim::RunOrders(UINT64_MAX);
    EXPECT_EQ(NivorDebug::StopText(), "stopped: word 77 changed from 4096 to 12288 (order at 70)");
    NivorDebug::RemoveAll();
}

// Lesson 20: from the wrong sum a watchpoint on s and Run Back find the order that made it,
// the fetch of the word after the table; once more back, the sum of the table, where the
// count mended in the store (a new future) finishes the run with the right sum.
TEST(Tutorial, GoingBackFromTheWrongSumFindsTheFetchPastTheTable) {
    using NivorSim::Code;
    ASSERT_EQ(RunTape(ReadTape(TAPES + "/Tutorial/Lesson 20 Going Back.txt")),
              NivorRun::StoppedOnStopOrder);
    EXPECT_EQ(NivorSim::STORE[85], 40) << "s, the sum printed";
    EXPECT_EQ(NivorTimeline::Furthest(), 3663u);
    NivorDebug::SetWatchpoint(85, true);
    ASSERT_TRUE(NivorTimeline::RunBack());
    EXPECT_EQ(NivorTimeline::Now(), 3534u);
    EXPECT_EQ(NivorDebug::StopText(), "stopped: word 85 changed from 31 to 40 (order at 66)");
    EXPECT_EQ(NivorSim::STORE[64], Code('A') << 12 | 100 << 1) << "A 100 F: past the table";
    EXPECT_EQ(NivorSim::STORE[100], 9) << "the count, P4D";
    ASSERT_TRUE(NivorTimeline::RunBack());
    EXPECT_EQ(NivorTimeline::Now(), 3521u);
    EXPECT_EQ(NivorDebug::StopText(), "stopped: word 85 changed from 25 to 31 (order at 66)");
    EXPECT_EQ(NivorSim::STORE[64], Code('A') << 12 | 99 << 1) << "A 99 F: the table's last";
    NivorDebug::RemoveAll();
    NivorTimeline::SetWordByHand(100, 8); // typed into the store window
    NivorSim::StartRunning();             // Reset
    NivorTimeline::RunOrders(UINT64_MAX);
    EXPECT_EQ(NivorSim::STOP_REASON, NivorSim::StopReason::StopOrder);
    EXPECT_EQ(NivorSim::STORE[85], 31);
    EXPECT_EQ(NivorTimeline::Furthest(), NivorTimeline::Now()) << "the wrong future is gone";
    const std::string paper = NivorInOut::Paper.Text();
    EXPECT_EQ(paper.substr(paper.size() - 3), "31\n");
}

} // namespace
