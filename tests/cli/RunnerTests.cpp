/*
 * Runs program tapes on a simulated machine and checks how the runs end, either by calling
 * NivorRun::RunTape in this process or by starting the built program through a shell. The
 * in-process tests read the returned result, the message and trace streams and the global machine
 * state in NivorSim, NivorInOut and NivorDebug. A later run overwrites that state, so it has to be
 * checked before RunTape is called again. The parameterised suites take tapes and expected ends
 * from tables. The program tests compare exit status, standard output and written files, including
 * those of runs cut short and resumed.
 */
#include "cli/NivorRun.h"
#include "simulator/NivorDebug.h"
#include "simulator/NivorInOut.h"
#include "simulator/NivorProvenance.h"
#include "simulator/NivorSim.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

std::string Fixture(const std::string &name) {
    return std::string(NIVOR_FIXTURES) + "/" + name;
}

// A file's bytes as they stand, as the runner wrote them.
std::string FileText(const std::string &path) {
    // A file that cannot be opened gives an empty string rather than an error, so callers look for
    // expected content or check the exit status first.
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// A failed read is recorded with its reason but does not stop the test, since EXPECT_TRUE goes on;
// the run that follows then works on whatever text was left.
std::string LoadFixture(const std::string &name) {
    std::string text, error;
    EXPECT_TRUE(NivorRun::ReadTapeFile(Fixture(name), text, error)) << error;
    return text;
}

// One row of the whole-program table: the tape and its settings, then what the run must leave
// behind. The paper is the full text with line ends, so a run that prints nothing is "\n" and not
// an empty string.
struct WholeRun {
    const char *tape;
    int ios;
    const char *dial;
    std::string paper;
    NivorRun::RunEnd end;
    const char *message; // the first message line on standard error
    int stoppedAt;       // the address of the order that stopped the machine
};

// GoogleTest finds this by argument-dependent lookup when it names a parameter in its output;
// without it the struct would be shown as raw bytes. It must stay in the namespace of the struct.
void PrintTo(const WholeRun &run, std::ostream *os) {
    *os << run.tape << " dial " << run.dial;
}

class WholeProgram : public testing::TestWithParam<WholeRun> {};

// Runs the tape twice, first with the paper kept in memory and then with a writer taking it as it
// prints, and expects the same paper and order count from both.
TEST_P(WholeProgram, PrintsItsPaperAndStopsAsExpected) {
    const WholeRun &run = GetParam();
    NivorRun::RunOptions options;
    options.ios = run.ios;
    options.dial = run.dial;
    std::ostringstream messages, trace;
    NivorRun::RunResult result = NivorRun::RunTape(LoadFixture(run.tape), options, messages, trace);
    EXPECT_EQ(result.end, run.end) << messages.str();
    EXPECT_EQ(NivorRun::PaperText(), run.paper);
    // Keeps what stands before the runner's own closing line, which begins with "nivor-run:". If
    // the messages open with that line the result is empty, which is what rows with no message
    // expect.
    std::string firstLine = messages.str().substr(0, messages.str().find("nivor-run:"));
    EXPECT_EQ(firstLine, run.message);
    EXPECT_FALSE(NivorSim::RUNNING);
    EXPECT_TRUE(NivorSim::HALTED);
    // SCRPREV holds the address of the order that stopped the machine, while SCR has already moved
    // on: squares.txt stops at 100 with SCR at 101.
    EXPECT_EQ(NivorSim::SCRPREV, run.stoppedAt);
    // The messages stream is local to this test, so a hook still bound to it after the run would
    // write to a dead object in a later one.
    EXPECT_FALSE(NivorInOut::ShowErrorMessage) << "no hook is left writing to the stream";

    std::string written;
    // The global state of the first run is gone from here on, so the checks on NivorSim and
    // PaperText stand above this call.
    const NivorRun::RunResult streamed =
        NivorRun::RunTape(LoadFixture(run.tape), options, messages, trace,
                          [&written](const std::string &text, std::string &) {
                              written += text;
                              return true;
                          });
    EXPECT_EQ(written, run.paper) << "the same paper, written as it prints";
    EXPECT_EQ(streamed.orders, result.orders);
}

// Printing for ever: a paper writer has each line as its line feed finishes it, long before
// the run ends, and the paper holds no more than the line being printed; a line without a
// line end is held until the end and comes whole, exactly as printed.
TEST(Runner, APaperWriterHasTheLinesAsTheyArePrinted) {
    // The two tapes show both sides of the rule that a line is handed over when it is finished:
    // one finishes lines all the time, the other does not finish its line before the order limit
    // ends the run.
    for (const bool lineEnds : {true, false}) {
        SCOPED_TRACE(lineEnds ? "ten letters and a line end" : "no line end");
        NivorRun::RunOptions options;
        // Both tapes print without end, so this limit is what stops them; it is also large enough
        // to let the unfinished line grow past 300000 letters.
        options.maxOrders = 1000000;
        std::ostringstream messages, trace;
        std::vector<std::string> writes;
        const NivorRun::RunResult result =
            NivorRun::RunTape(LoadFixture(lineEnds ? "print-lines.txt" : "print-loop.txt"), options,
                              messages, trace, [&writes](const std::string &text, std::string &) {
                                  writes.push_back(text);
                                  return true;
                              });
        EXPECT_EQ(result.end, NivorRun::OrderLimitReached);
        std::string all;
        for (const std::string &text : writes) {
            // Each write ends in a line end, even the one for the unfinished line, where the line
            // end is added when the run is over.
            EXPECT_EQ(text.back(), '\n');
            all += text;
        }
        if (lineEnds) {
            ASSERT_GT(writes.size(), 10u) << "written as it prints, not at the end";
            // Ten letters and a line end make 11 characters, so the first 22 are exactly two
            // lines.
            EXPECT_EQ(all.substr(0, 22), "ABCDEFGHIJ\nABCDEFGHIJ\n");
            EXPECT_EQ(NivorInOut::Paper.LineCount(), 1) << "no more kept than the line printed";
        } else {
            EXPECT_EQ(writes.size(), 1u);
            EXPECT_GT(all.size(), 300000u);
            // Rebuilds the expected text from its own length: one character less of the letter A,
            // then the closing line end. A line wrapped or cut anywhere would differ.
            EXPECT_EQ(all, std::string(all.size() - 1, 'A') + "\n") << "one line, as printed";
        }
    }
}

// The paper gains a closing line end after the last character: hi42.txt prints no line feed and
// still gives "HI42\n", while squares.txt ends with a line feed of its own and so closes with two.
// The illegal and unfinished tapes both stop at 34, before their programs start, and leave blank
// paper. The long line has 2 + 1498 = 1500 characters and must come back unbroken.
INSTANTIATE_TEST_SUITE_P(
    Tapes, WholeProgram,
    testing::Values(
        WholeRun{"hi42.txt", 2, "", "HI42\n", NivorRun::StoppedOnStopOrder, "", 70},
        WholeRun{"squares.txt", 2, "", "1\n4\n9\n16\n25\n36\n49\n64\n81\n\n",
                 NivorRun::StoppedOnStopOrder, "", 100},
        WholeRun{"nivor-io1.txt", 1, "", "NIVOR\n", NivorRun::StoppedOnStopOrder, "", 38},
        WholeRun{"dial.txt", 2, "3190", "319\n", NivorRun::StoppedOnStopOrder, "", 66},
        WholeRun{"illegal.txt", 2, "", "\n", NivorRun::IllegalTapeCharacter,
                 "Illegal character on line number 3\n\r[\"%\" ASCII value 37]\n", 34},
        WholeRun{"unfinished.txt", 2, "", "\n", NivorRun::EndOfTape,
                 "End of input tape encountered\n", 34},
        WholeRun{"empty-program.txt", 2, "", "\n", NivorRun::StoppedOnNotAnOrder, "", 64},
        WholeRun{"long-line.txt", 2, "", "BB" + std::string(1498, 'A') + "\nC\n\n",
                 NivorRun::StoppedOnStopOrder, "", 79}),
    [](const testing::TestParamInfo<WholeRun> &info) {
        // GoogleTest accepts letters, digits and underscores in a parameter name and needs the
        // names to be distinct, so hyphens and the file ending cannot be passed through.
        std::string name; // the tape's name in capitalised words: nivor-io1.txt is NivorIo1
        bool wordStarts = true;
        for (const char *c = info.param.tape; *c && *c != '.'; ++c) {
            // The casts to unsigned char matter because isalnum and toupper are undefined for
            // negative values, which a plain char can hold.
            if (std::isalnum(static_cast<unsigned char>(*c)))
                name += wordStarts ? static_cast<char>(std::toupper(static_cast<unsigned char>(*c)))
                                   : *c;
            // A character that is not a letter or digit is left out and makes the next one start a
            // word.
            wordStarts = !std::isalnum(static_cast<unsigned char>(*c));
        }
        return name;
    });

// Looks at the store and registers after the run. The program's origin is 64, so the sums below
// give an address as origin plus position in the program: 64 + 39 is word 103.
TEST(Runner, SquaresLeavesTheMachineAsItsLastOrdersMadeIt) {
    NivorRun::RunOptions options;
    std::ostringstream messages, trace;
    NivorRun::RunResult result =
        NivorRun::RunTape(LoadFixture("squares.txt"), options, messages, trace);
    ASSERT_EQ(result.end, NivorRun::StoppedOnStopOrder);
    using namespace NivorSim;
    EXPECT_EQ(SCRPREV, 64 + 36);
    EXPECT_EQ(SCR, 64 + 37);
    EXPECT_EQ(STORE[64 + 39], 9);  // n
    EXPECT_EQ(STORE[64 + 40], 81); // its square
    // The loop's closing test subtracts 9 from n, so the accumulator is zero when n has reached 9
    // and the program goes on to its stop order at 64 + 36 = 100.
    EXPECT_EQ(ACC[0], 0);          // n - 9
    EXPECT_TRUE(RESET_ENABLED);
    EXPECT_EQ(LASTCH, 24); // the last character was a line feed
    // Every order takes its time: the loading tick, and 15 or 1515 or 215 units each.
    EXPECT_GT(CLOCK, 1000 + static_cast<std::int32_t>(result.orders) * 15);
}

TEST(Runner, OrderLimitStopsAnEndlessProgram) {
    NivorRun::RunOptions options;
    options.maxOrders = 5000;
    std::ostringstream messages, trace;
    NivorRun::RunResult result =
        NivorRun::RunTape(LoadFixture("endless.txt"), options, messages, trace);
    EXPECT_EQ(result.end, NivorRun::OrderLimitReached);
    EXPECT_EQ(result.orders, 5000u);
    // Reaching the limit is not a stop of the machine itself: it still counts as running, unlike
    // after a stop order.
    EXPECT_TRUE(NivorSim::RUNNING);
}

// A tape with its breakpoints and watchpoints and the stop they should cause. The last row of the
// table sets both at addresses the run does not touch, to show that they then change nothing.
struct DebugRun {
    const char *tape;
    std::vector<int> breakpoints, watchpoints;
    NivorRun::RunEnd end;
    const char *stop; // the closing line's account of the stop
    int ordersShort;  // orders fewer than the whole run obeys; -1 for a stop midway
};

void PrintTo(const DebugRun &run, std::ostream *os) {
    *os << run.tape << " " << run.stop;
}

class StopsOfTheDebugger : public testing::TestWithParam<DebugRun> {};

// Takes the order count of an undisturbed run as the measure, then repeats the tape with the stops
// set and compares the end, the count and the opening of the closing line.
TEST_P(StopsOfTheDebugger, EndTheRunWithTheirStatusAndSayWhere) {
    const DebugRun &run = GetParam();
    std::ostringstream messages, trace;
    NivorRun::RunOptions options;
    const std::uint64_t whole =
        NivorRun::RunTape(LoadFixture(run.tape), options, messages, trace).orders;
    // The table holds plain addresses, and assign builds a Breakpoint from each;
    // options.watchpoints takes the addresses as they are.
    options.breakpoints.assign(run.breakpoints.begin(), run.breakpoints.end());
    options.watchpoints = run.watchpoints;
    // The first run's closing line is still in the stream and would otherwise be the one compared
    // below.
    messages.str("");
    NivorRun::RunResult result = NivorRun::RunTape(LoadFixture(run.tape), options, messages, trace);
    EXPECT_EQ(result.end, run.end);
    if (run.ordersShort >= 0) {
        // A breakpoint stops the run before its order is obeyed. In hi42.txt, stopping at 70
        // leaves out one order, and stopping at 64 leaves out the seven from 64 to 70.
        EXPECT_EQ(result.orders + run.ordersShort, whole)
            << "the order at a breakpoint is not counted";
    }
    const std::string line = std::string("nivor-run: ") + run.stop + " after " +
                             std::to_string(result.orders) + " orders; simulated time ";
    // Compares from the first character, so the account of the stop must be the first thing
    // written; the simulated time that follows is left unchecked.
    EXPECT_EQ(messages.str().substr(0, line.size()), line);
    EXPECT_FALSE(NivorDebug::ARMED) << "the run's breakpoints and watchpoints go with it";
    EXPECT_TRUE(NivorProvenance::KEEP) << "the origins, not kept in the run, are kept again";
}

// With 64 and 70 both set, the run stops at 64 because it is reached first. A change made to a
// long word is reported with both its addresses and its value as one number, though the watch was
// set on 72 alone.
INSTANTIATE_TEST_SUITE_P(
    Tapes, StopsOfTheDebugger,
    testing::Values(
        DebugRun{
            "hi42.txt", {70}, {}, NivorRun::StoppedAtBreakpoint, "stopped at breakpoint 70", 1},
        DebugRun{
            "hi42.txt", {64, 70}, {}, NivorRun::StoppedAtBreakpoint, "stopped at breakpoint 64", 7},
        DebugRun{"squares.txt",
                 {},
                 {103},
                 NivorRun::StoppedAtWatchpoint,
                 "stopped: word 103 changed from 0 to 1 by the order at 69",
                 -1},
        DebugRun{"sandwich.txt",
                 {},
                 {72},
                 NivorRun::StoppedAtWatchpoint,
                 "stopped: the long word at 72-73 changed from 0 to 131072 by the order at 66",
                 -1},
        DebugRun{"hi42.txt",
                 {500},
                 {900},
                 NivorRun::StoppedOnStopOrder,
                 "stopped on a stop order at address 70",
                 0}),
    [](const testing::TestParamInfo<DebugRun> &info) {
        // The index keeps the names apart, as two rows end at a breakpoint and two at a
        // watchpoint.
        return std::string(info.param.end == NivorRun::StoppedAtBreakpoint   ? "Breakpoint"
                           : info.param.end == NivorRun::StoppedAtWatchpoint ? "Watchpoint"
                                                                             : "NeverReached") +
               std::to_string(info.index);
    });

// A breakpoint with a count against the trace of the run without it: the N-th line at the
// address is where the run stops, after the orders on the lines before it.
struct CountedBreak {
    const char *tape;
    int at;
    std::uint64_t count;
};

void PrintTo(const CountedBreak &c, std::ostream *os) {
    *os << c.tape << " " << c.at << "@" << c.count;
}

class CountedBreaks : public testing::TestWithParam<CountedBreak> {};

// Works out the expected stop from the trace of a run without breakpoints, so the table needs no
// order counts. A count that the run does not reach must leave its end and its number of orders
// unchanged.
TEST_P(CountedBreaks, StopTheRunWhereTheTraceReachesTheOrderTheNthTime) {
    const CountedBreak &c = GetParam();
    std::ostringstream messages, trace;
    NivorRun::RunOptions options;
    options.trace = true;
    // The same limit holds for both runs. For a tape without an end it decides whether the wanted
    // arrival happens at all, so the two must agree.
    options.maxOrders = 5000; // print-loop.txt prints for ever
    const NivorRun::RunResult whole =
        NivorRun::RunTape(LoadFixture(c.tape), options, messages, trace);
    std::istringstream lines(trace.str());
    std::string line;
    std::uint64_t before = 0, reached = 0;
    while (std::getline(lines, line)) {
        // A trace line begins with the address in four columns, and stoi skips the leading spaces.
        // The second half of the condition runs just for lines at the wanted address, so reached
        // counts arrivals there. Leaving at the N-th one keeps that line out of before, as the
        // order at a breakpoint is not obeyed.
        if (std::stoi(line.substr(0, 4)) == c.at && ++reached == c.count)
            break;
        ++before;
    }
    // The loop leaves as soon as the two are equal, so reached cannot pass the count; a smaller
    // value means the trace ended first.
    const bool stops = reached == c.count;

    options.trace = false;
    NivorDebug::BreakpointTerms terms;
    terms.count = c.count;
    options.breakpoints = {NivorRun::Breakpoint(c.at, terms)};
    messages.str("");
    const NivorRun::RunResult result =
        NivorRun::RunTape(LoadFixture(c.tape), options, messages, trace);
    EXPECT_EQ(result.end, stops ? NivorRun::StoppedAtBreakpoint : whole.end);
    EXPECT_EQ(result.orders, stops ? before : whole.orders);
    // The address is checked for a stop at the breakpoint; in the other case SCR is compared with
    // itself and the check has no effect.
    EXPECT_EQ(NivorSim::SCR, stops ? c.at : NivorSim::SCR);
}

INSTANTIATE_TEST_SUITE_P(
    Tapes, CountedBreaks,
    testing::Values(CountedBreak{"squares.txt", 67, 1}, CountedBreak{"squares.txt", 67, 9},
                    CountedBreak{"squares.txt", 67, 10}, CountedBreak{"squares.txt", 74, 12},
                    CountedBreak{"hi42.txt", 9, 28}, CountedBreak{"print-loop.txt", 65, 500}));

// The table covers the form "address", "address@count" and "address if [word] comparison value",
// then refusals of each part. Limits are taken at their edges: 1023 is the last address, and a
// count of 0 is refused.
TEST(Runner, ABreakpointTakesACountAndAConditionOrSaysWhatIsWrong) {
    struct Reading {
        const char *text;
        bool read;
        int address;
        std::uint64_t count;
        const char *condition; // as written back, empty for none
        const char *fault;     // a part of the message when refused
    };
    const Reading readings[] = {
        {"70", true, 70, 1, "", ""},
        {"70@3", true, 70, 3, "", ""},
        {"70 if [77] != 0", true, 70, 1, "[77] != 0", ""},
        {"1023@12 if [100]<-5", true, 1023, 12, "[100] < -5", ""},
        {"70@0", false, 0, 0, "", "the count after @ is a whole number from 1"},
        {"70@", false, 0, 0, "", "the count after @"},
        {"70@x", false, 0, 0, "", "not \"x\""},
        {"1024@2", false, 0, 0, "", "the address is from 0 to 1023, not \"1024\""},
        {"@2", false, 0, 0, "", "the address"},
        {"70 if", false, 0, 0, "", "the address"},
        {"70 if 77 = 5", false, 0, 0, "", "brackets"},
        {"70 if [77] ~ 5", false, 0, 0, "", "= != < <= > >="},
        {"70 if [77] = 70000", false, 0, 0, "", "from -65536 to 65535"},
        {"70 if [2000] = 1", false, 0, 0, "", "0 to 1023"},
    };
    for (const Reading &r : readings) {
        NivorRun::Breakpoint breakpoint;
        std::string error;
        EXPECT_EQ(NivorRun::ParseBreakpoint(r.text, breakpoint, error), r.read) << r.text;
        if (r.read) {
            EXPECT_EQ(breakpoint.address, r.address) << r.text;
            EXPECT_EQ(breakpoint.terms.count, r.count) << r.text;
            EXPECT_EQ(breakpoint.terms.conditional, *r.condition != '\0') << r.text;
            if (breakpoint.terms.conditional) {
                // The condition is written back in one fixed spacing, so "[100]<-5" returns as
                // "[100] < -5".
                EXPECT_EQ(NivorDebug::ConditionText(breakpoint.terms.condition), r.condition);
            }
        } else {
            // A fragment is looked for instead of the full text, so the wording around it may
            // change; the address and count columns are not compared for a refused row.
            EXPECT_NE(error.find(r.fault), std::string::npos) << r.text << ": " << error;
        }
    }
}

// Sums the rows of the profile and compares the totals with the run's own figures, so an order
// left out or counted twice shows up. A tape that fails while loading is included.
TEST(Runner, TheProfileAddsUpToTheRunsOrdersAndTime) {
    for (const char *tape : {"squares.txt", "hi42.txt", "illegal.txt"}) {
        std::ostringstream messages, trace;
        NivorRun::RunOptions options;
        // Setting a file name is what asks for the profile; the text is then read from the result,
        // not from that file.
        options.profileFile = "p.csv";
        const NivorRun::RunResult result =
            NivorRun::RunTape(LoadFixture(tape), options, messages, trace);
        std::istringstream csv(result.profile);
        std::string line;
        ASSERT_TRUE(std::getline(csv, line));
        EXPECT_EQ(line, "address,orders,milliseconds");
        std::uint64_t orders = 0, tenths = 0;
        // Starting below zero lets address 0 be the first row, and from there the addresses must
        // strictly rise.
        int last = -1;
        while (std::getline(csv, line)) {
            int address = 0, whole = 0, tenth = 0;
            unsigned long long count = 0;
            // Reads the time as two whole numbers around the point, so the sum stays exact: 1.5 ms
            // gives 1 and 5, which is 15 tenths. All four fields must be read or the row is
            // malformed.
            ASSERT_EQ(std::sscanf(line.c_str(), "%d,%llu,%d.%1d", &address, &count, &whole, &tenth),
                      4)
                << line;
            EXPECT_GT(address, last) << "one row an address, in order";
            EXPECT_GT(count, 0u) << line;
            last = address;
            orders += count;
            tenths += static_cast<std::uint64_t>(whole) * 10 + static_cast<std::uint64_t>(tenth);
        }
        EXPECT_EQ(orders, result.orders) << tape;
        // Placing the initial orders at Start took 100 ms that no order took.
        EXPECT_EQ(tenths + 1000, static_cast<std::uint64_t>(NivorSim::CLOCK)) << tape;
        EXPECT_FALSE(NivorDebug::ARMED) << "the profile goes with the run";
    }
}

// Builds the expected listing from a hand-made table and the tape's own lines, then compares it
// whole, spaces included.
TEST(Runner, TheListingGivesEachLinesWordsAsTheTapeLanguageMakesThem) {
    // hi42.txt worked out by hand: letter code x 4096 + number x 2, @ adding the origin 64;
    // T64K GK leaves the origin at 42 and the one of D at 43, and EZPF reads 41, which is 0.
    struct Row {
        int line, address;
        const char *order;
        int integer;
    };
    // O 71 F is 9 x 4096 + 71 x 2 = 37006. A word has 17 bits with sign, so H, code 21, gives
    // 86016, and 86016 - 131072 = -45056. P 0 D is 1 because D sets the lowest bit. Rows follow
    // the tape and not the addresses, which is why 41 comes last.
    const Row rows[] = {
        {1, 42, "P 64 F", 128},   {1, 43, "P 0 D", 1},      {2, 64, "O 71 F", 37006},
        {2, 65, "O 72 F", 37008}, {2, 66, "O 73 F", 37010}, {2, 67, "O 74 F", 37012},
        {2, 68, "O 75 F", 37014}, {2, 69, "O 76 F", 37016}, {3, 70, "Z 0 F", 53248},
        {4, 71, "* 0 F", 61440},  {4, 72, "H 0 F", -45056}, {4, 73, "I 0 F", 32768},
        {4, 74, "# 0 F", 45056},  {4, 75, "R 0 F", 16384},  {4, 76, "W 0 F", 8192},
        {5, 41, "P 0 F", 0},
    };
    const std::string tape = LoadFixture("hi42.txt");
    std::vector<std::string> lines;
    std::istringstream text(tape);
    for (std::string line; std::getline(text, line);)
        lines.push_back(line);
    std::string expected = " line addr  order       integer  text\n";
    for (const Row &r : rows) {
        char columns[64];
        std::snprintf(columns, sizeof columns, "%5d %4d  %-10s %7d  ", r.line, r.address, r.order,
                      r.integer);
        // Line numbers in the table start at 1 and the vector at 0. A tape line holding several
        // words is repeated in full beside each of them.
        expected += columns + lines[static_cast<std::size_t>(r.line - 1)] + "\n";
    }
    std::ostringstream messages, trace;
    NivorRun::RunOptions options;
    options.listingFile = "l.txt";
    EXPECT_EQ(NivorRun::RunTape(tape, options, messages, trace).listing, expected);
    EXPECT_TRUE(NivorProvenance::KEEP) << "the origins are kept again after the run";
}

// The listing shows what the tape loaded, not what the store holds at the end: word 103 is listed
// as 0 although the program has counted it up to 9.
TEST(Runner, TheListingHasTheWordsAsLoadedThoughTheProgramChangedThem) {
    std::ostringstream messages, trace;
    NivorRun::RunOptions options;
    options.listingFile = "l.txt";
    const std::string listing =
        NivorRun::RunTape(LoadFixture("squares.txt"), options, messages, trace).listing;
    EXPECT_EQ(NivorSim::STORE[103], 9) << "n is 9 at the end";
    EXPECT_NE(listing.find("\n   36  103  P 0 F            0  PF          [39  n]\n"),
              std::string::npos)
        << listing;
    EXPECT_NE(listing.find("\n   33  100  Z 0 F        53248  ZF          [36  stop]\n"),
              std::string::npos);
}

// The tape is hi42.txt's program in lower case. By default it runs as if written in capitals; with
// caseSensitive set, the same text is refused as illegal.
TEST(Runner, CaseSensitiveTapeRefusesLowerCase) {
    NivorRun::RunOptions options;
    std::ostringstream messages, trace;
    std::string tape = "t64k gk o7@ o8@ o9@ o10@ o11@ o12@ zf *f hf if #f rf wf ezpf";
    EXPECT_EQ(NivorRun::RunTape(tape, options, messages, trace).end, NivorRun::StoppedOnStopOrder);
    EXPECT_EQ(NivorRun::PaperText(), "HI42\n");
    options.caseSensitive = true;
    EXPECT_EQ(NivorRun::RunTape(tape, options, messages, trace).end,
              NivorRun::IllegalTapeCharacter);
}

// The program sends the six characters * H I # R W. Normally * and # select letters and figures
// and do not print, and R and W come out as 4 and 2, giving HI42. In literal mode each is shown as
// itself, with a new line after four.
TEST(Runner, LiteralModeShowsTheCodesInGroupsOfFour) {
    NivorRun::RunOptions options;
    options.literal = true;
    std::ostringstream messages, trace;
    NivorRun::RunTape(LoadFixture("hi42.txt"), options, messages, trace);
    EXPECT_EQ(NivorRun::PaperText(), "*HI#\nRW\n");
}

TEST(Runner, TraceWritesOneLinePerOrder) {
    NivorRun::RunOptions options;
    options.trace = true;
    std::ostringstream messages, trace;
    NivorRun::RunResult result =
        NivorRun::RunTape(LoadFixture("hi42.txt"), options, messages, trace);
    std::string lines = trace.str();
    EXPECT_EQ(static_cast<std::uint64_t>(std::count(lines.begin(), lines.end(), '\n')),
              result.orders);
    // The first order obeyed is the one at address 0, from the loading orders and not from the
    // tape. CountedBreaks relies on this four-column address.
    EXPECT_EQ(lines.substr(0, lines.find('\n')), "   0 T 0 F     acc 00000 00000 00000 00000");
    EXPECT_NE(lines.find("  70 Z 0 F"), std::string::npos);
}

TEST(Runner, TapeLinesEndAtLfCrOrCrlfAndTheLastLineEndIsDropped) {
    using NivorInOut::TapeTextFromFile;
    // The closing "\n\r" is two line ends, since a line feed followed by a carriage return is not
    // a pair, and just the last is dropped. So one line feed remains after D.
    EXPECT_EQ(TapeTextFromFile("A\r\nB\rC\nD\n\r"), "A\nB\nC\nD\n");
    EXPECT_EQ(TapeTextFromFile("A\nB"), "A\nB");
    // The length is given because the text begins with a zero byte, which would end a plain string
    // literal at once. Zero and 0xff bytes are tape content and must come through.
    EXPECT_EQ(TapeTextFromFile(std::string("\0\xff\r", 3)), std::string("\0\xff", 2));
    EXPECT_EQ(TapeTextFromFile("\xEF\xBB\xBFT64K\r\n"), "T64K") << "a byte-order mark is dropped";
    EXPECT_EQ(TapeTextFromFile("T\xEF\xBB\xBF"), "T\xEF\xBB\xBF") << "only at the start";
}

TEST(Runner, EndlessOrOversizedTapesAreRefusedWithAReason) {
    std::string text, error;
    // A device is refused before it is read: the default limit would read 2 GB of it.
    EXPECT_FALSE(NivorRun::ReadTapeFile("/dev/zero", text, error));
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    error.clear();
    EXPECT_FALSE(NivorRun::ReadTapeFile(Fixture("squares.txt"), text, error, 100));
    EXPECT_NE(error.find("larger than 100 bytes"), std::string::npos) << error;
    EXPECT_TRUE(NivorRun::ReadTapeFile(Fixture("hi42.txt"), text, error, 1000)) << error;
}

// Order words are read as letter code x 4096 + address x 2, plus 1 for D. So 0x1C002 is code 28,
// A, with address 1, and 131071, with all 17 bits set, is V 2047 D.
TEST(Runner, OrdersAndTimesAreWrittenReadably) {
    EXPECT_EQ(NivorSim::OrderText(0x1C002), "A 1 F");
    EXPECT_EQ(NivorSim::OrderText(0x04001), "R 0 D");
    EXPECT_EQ(NivorSim::OrderText(131071), "V 2047 D");
    EXPECT_EQ(NivorSim::OrderText((NivorSim::Code('L') << 12) | 0x800), "L 1024 F");
    EXPECT_EQ(NivorRun::SimulatedTime(0), "00:00:00.0000");
    // 36000000 tenths of a millisecond are one hour, and 1234567 are 123.4567 seconds, or 2
    // minutes and 3.4567 seconds.
    EXPECT_EQ(NivorRun::SimulatedTime(36000000 + 1234567), "01:02:03.4567");
}

struct UsageCase {
    std::vector<const char *> args;
    bool ok;
};

// Parses argument lists without running a tape, so the named files need not exist. Refused are a
// missing or second tape, an unknown option, an option without its value and a value out of range.
TEST(Runner, CommandLineIsCheckedBeforeAnythingRuns) {
    const std::vector<UsageCase> cases = {
        {{"--io", "1", "--dial", "0123", "--max-orders", "0", "t.txt"}, true},
        {{"--case-sensitive", "--literal", "--trace", "--state", "s.json", "t.txt"}, true},
        {{}, false},
        {{"--io", "4", "t.txt"}, false},
        {{"--io"}, false},
        {{"--max-orders", "ten", "t.txt"}, false},
        {{"--dial", "1a", "t.txt"}, false},
        {{"--colour", "t.txt"}, false},
        {{"a.txt", "b.txt"}, false},
        {{"--break", "0", "--watch", "1023", "--break", "73", "--watch", "73", "t.txt"}, true},
        {{"--break", "1024", "t.txt"}, false},
        {{"--watch", "-1", "t.txt"}, false},
        {{"--break", "7a", "t.txt"}, false},
        {{"--watch", "t.txt"}, false},
    };
    for (const UsageCase &c : cases) {
        // The program's name stands first, as in main's argv. The vector holds pointers to string
        // literals, so they stay valid through the call.
        std::vector<const char *> argv = {"nivor-run"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        NivorRun::RunOptions options;
        std::string error;
        EXPECT_EQ(
            NivorRun::ParseArguments(static_cast<int>(argv.size()), argv.data(), options, error),
            c.ok)
            << (c.args.empty() ? "(none)" : c.args[0]) << ": " << error;
        // The error text and the returned value must agree: a message for a refusal and none for
        // an accepted line.
        EXPECT_EQ(error.empty(), c.ok);
    }
}

// The built program, run as a user runs it.
struct Outcome {
    // The exit status, or -1 if the pipe could not be opened or the shell did not end by exiting.
    int status;
    std::string out;
};

// The arguments go to the shell unquoted, so callers can add redirections of their own but must
// quote conditions with spaces or signs such as < and >. Standard error is dropped unless the
// caller redirects it.
Outcome RunProgram(const std::string &arguments, const std::string &redirection = "2>/dev/null") {
    std::string command = std::string(NIVOR_RUN) + " " + arguments + " " + redirection;
    Outcome outcome{-1, ""};
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe)
        return outcome;
    std::array<char, 4096> buffer;
    std::size_t got;
    // Reads to the end of the output before pclose waits; a program with more to print than the
    // pipe holds would otherwise be blocked or lose its reader.
    while ((got = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        outcome.out.append(buffer.data(), got);
    int status = pclose(pipe);
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

// Checks the statuses from end to end: 0 to 6 say how the run ended, 64 that it was refused before
// starting, and 74 that an output could not be written. Status 74 takes the place of the run's
// own, as with illegal.txt, which alone gives 2. The condition at 100 is false because word 103 is
// 9 there, so that run ends normally.
TEST(RunnerProgram, ExitStatusSaysHowTheRunEnded) {
    const std::vector<std::pair<std::string, int>> cases = {
        {Fixture("hi42.txt"), 0},
        {Fixture("empty-program.txt"), 1},
        {Fixture("illegal.txt"), 2},
        {Fixture("unfinished.txt"), 3},
        {"--max-orders 100 " + Fixture("endless.txt"), 4},
        {Fixture("no-such-tape.txt"), 64},
        {std::string(NIVOR_FIXTURES), 64},
        {"--io 9 " + Fixture("hi42.txt"), 64},
        // A state file that cannot be made is found before the run; one that cannot be
        // written after it is an error as the paper is.
        {"--state /no-such-folder/s.json " + Fixture("hi42.txt"), 64},
        {"--state /dev/full " + Fixture("illegal.txt"), 74},
        // The paper lost is an error of its own, whatever the run did.
        {Fixture("hi42.txt") + " >/dev/full", 74},
        {Fixture("illegal.txt") + " >/dev/full", 74},
        {"--break 70 " + Fixture("hi42.txt"), 5},
        {"--watch 103 " + Fixture("squares.txt"), 6},
        {"--break 1024 " + Fixture("hi42.txt"), 64},
        {"--break 67@5 " + Fixture("squares.txt"), 5},
        {"--break '67 if [103] = 6' " + Fixture("squares.txt"), 5},
        {"--break '100 if [103] != 9' " + Fixture("squares.txt"), 0},
        {"--break 67@0 " + Fixture("squares.txt"), 64},
        {"--break '67 if [103] =' " + Fixture("squares.txt"), 64},
        {"--profile /no-such-folder/p.csv " + Fixture("hi42.txt"), 64},
        {"--profile /dev/full " + Fixture("hi42.txt"), 74},
        {"--listing /no-such-folder/l.txt " + Fixture("hi42.txt"), 64},
        {"--listing /dev/full " + Fixture("hi42.txt"), 74},
    };
    for (const auto &[arguments, status] : cases)
        EXPECT_EQ(RunProgram(arguments).status, status) << arguments;
    EXPECT_EQ(RunProgram(Fixture("hi42.txt")).out, "HI42\n");
    EXPECT_EQ(RunProgram("--state /no-such-folder/s.json " + Fixture("hi42.txt")).out, "")
        << "nothing is run";
}

TEST(RunnerProgram, APaperThatCannotBeWrittenIsToldWithTheSystemsReason) {
    // The order of the redirections matters: standard error is joined to the pipe first, then
    // standard output goes to the full device. Swapped, both would go to the device and no message
    // would be read.
    const Outcome full = RunProgram(Fixture("hi42.txt"), "2>&1 >/dev/full");
    EXPECT_EQ(full.status, NivorRun::PaperNotWritten);
    EXPECT_NE(full.out.find("nivor-run: cannot write the paper: No space left on device\n"),
              std::string::npos)
        << full.out;
}

// A program that prints for ever, read by a reader that stops after ten bytes: the run ends
// with a word and its status instead of a signal, and the paper comes as it prints.
TEST(RunnerProgram, AReaderThatGoesAwayEndsTheRunWithAReason) {
    const std::string messages = testing::TempDir() + "nivor-pipe-messages.txt";
    const std::string command =
        std::string(NIVOR_RUN) + " --max-orders 0 " + Fixture("print-lines.txt") + " 2>" + messages;
    // With --max-orders 0 the run has to go on until its paper can no longer be written, so the
    // closed pipe is what ends it.
    FILE *pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::array<char, 10> first{};
    ASSERT_EQ(fread(first.data(), 1, first.size(), pipe), first.size())
        << "the paper comes before the run ends";
    EXPECT_EQ(std::string(first.data(), first.size()), "ABCDEFGHIJ");
    // pclose closes the reading end and then waits for the program. One that ignored the failed
    // write would keep printing, and the test would hang here.
    const int status = pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by a signal";
    EXPECT_EQ(WEXITSTATUS(status), NivorRun::PaperNotWritten);
    const std::string told = FileText(messages);
    EXPECT_NE(told.find("nivor-run: cannot write the paper: Broken pipe\n"), std::string::npos)
        << told;
    EXPECT_NE(told.find("nivor-run: ended as the paper could not be written, at address "),
              std::string::npos)
        << told;
    std::remove(messages.c_str());
}

TEST(RunnerProgram, StateFileHoldsTheWholeMachine) {
    std::string path = testing::TempDir() + "nivor-state.json";
    ASSERT_EQ(RunProgram("--state " + path + " " + Fixture("squares.txt")).status, 0);
    const std::string text = FileText(path);
    std::size_t at = 0;
    for (const char *key :
         {"\"store\":[", "\"acc\":[", "\"mpr\":[", "\"mpd\":[", "\"scr\":101,", "\"scrprev\":100,",
          "\"order\":53248,", "\"lastch\":24,", "\"clock\":", "\"halted\":true,",
          "\"running\":false,", "\"reset_enabled\":true,", "\"orders\":"}) {
        // Each search starts where the last key was found, so the keys must stand in this order as
        // well as be present. Order 53248 is 13 x 4096, the stop order Z 0 F.
        std::size_t found = text.find(key, at);
        ASSERT_NE(found, std::string::npos) << key;
        at = found;
    }
    // Takes the text up to the first closing bracket, which relies on the store being the first
    // array in the file. 1024 words have 1023 commas between them.
    std::string store = text.substr(9, text.find(']') - 9);
    EXPECT_EQ(std::count(store.begin(), store.end(), ','), 1023);
    std::remove(path.c_str());
}

TEST(RunnerProgram, ABadBreakpointIsToldWithItsFault) {
    const Outcome bad = RunProgram("--break '70 if [77] ~ 5' " + Fixture("hi42.txt"), "2>&1");
    EXPECT_EQ(bad.status, NivorRun::BadUsage);
    EXPECT_EQ(bad.out.substr(0, bad.out.find('\n')),
              "nivor-run: --break \"70 if [77] ~ 5\": the comparison is one of = != < <= > >=");
}

TEST(RunnerProgram, TheProfileIsWrittenAsCsv) {
    const std::string path = testing::TempDir() + "nivor-profile.csv";
    ASSERT_EQ(RunProgram("--profile " + path + " " + Fixture("hi42.txt")).status, 0);
    const std::string csv = FileText(path);
    // The header has 27 characters and its line end is at index 27, so searching from 28 finds the
    // end of the first row. That row says the order at address 0 was obeyed once and took 1.5 ms.
    EXPECT_EQ(csv.substr(0, csv.find('\n', 28) + 1), "address,orders,milliseconds\n0,1,1.5\n");
    EXPECT_NE(csv.find("\n70,1,1.5\n"), std::string::npos) << "the stop order at 70";
    std::remove(path.c_str());
}

TEST(RunnerProgram, TheListingIsWrittenToItsFile) {
    const std::string path = testing::TempDir() + "nivor-listing.txt";
    ASSERT_EQ(RunProgram("--listing " + path + " " + Fixture("hi42.txt")).status, 0);
    const std::string listing = FileText(path);
    EXPECT_NE(listing.find("\n    3   70  Z 0 F        53248  ZF"), std::string::npos) << listing;
    std::remove(path.c_str());
}

TEST(RunnerProgram, StateFileHoldsTheMachineAtABreakpoint) {
    std::string path = testing::TempDir() + "nivor-break-state.json";
    ASSERT_EQ(RunProgram("--break 100 --state " + path + " " + Fixture("squares.txt")).status, 5);
    const std::string json = FileText(path);
    // At a breakpoint SCR is still the address of the waiting order, 100; after the stop order has
    // been obeyed it is 101.
    EXPECT_NE(json.find("\"scr\":100,"), std::string::npos) << "before the stop order";
    EXPECT_NE(json.find("\"halted\":true,\"running\":false"), std::string::npos);
    std::remove(path.c_str());
}

// A run stopped after some orders and resumed from its state ends as the run never stopped:
// the same paper on standard output, exit status, messages and closing line (order count and
// clock), state file and listing of the tape's words (the state keeps those read before).
struct ResumedRun {
    const char *tape;
    const char *options; // given to every run, the resumed one too
    // The order counts at which a run is stopped; each is resumed from its own state and compared
    // with the same whole run.
    std::vector<int> cuts;
};

void PrintTo(const ResumedRun &run, std::ostream *os) {
    *os << run.tape << ' ' << run.options;
}

class Resuming : public testing::TestWithParam<ResumedRun> {};

// Makes one whole run as the measure. For each cut it stops a fresh run, resumes it from the state
// file alone and compares everything the two leave behind.
TEST_P(Resuming, EndsAsTheRunNeverStopped) {
    const ResumedRun &run = GetParam();
    // Each case's files of its own: the cases may run side by side.
    std::string dir = testing::UnitTest::GetInstance()->current_test_info()->name();
    // The test's name holds a slash before the case, which in a path would mean a folder. What
    // results is a prefix for file names, not a folder.
    std::replace(dir.begin(), dir.end(), '/', '-');
    dir = testing::TempDir() + dir + "-";
    const std::string tape = Fixture(run.tape);
    const std::string options = std::string(run.options) + " ";
    const Outcome whole =
        RunProgram(options + "--state " + dir + "whole.json --listing " + dir + "whole.lst " + tape,
                   "2>" + dir + "whole.err");
    const std::string listing = FileText(dir + "whole.lst");
    // Without this, listings with nothing but the titles would compare equal and prove nothing.
    ASSERT_GT(std::count(listing.begin(), listing.end(), '\n'), 1) << "words under the titles";
    for (int cut : run.cuts) {
        SCOPED_TRACE("stopped after " + std::to_string(cut) + " orders");
        // The cut's limit comes after the shared options and has to override a --max-orders among
        // them. The status is not checked, as the cut is just a means of getting the state.
        RunProgram(options + "--max-orders " + std::to_string(cut) + " --state " + dir +
                   "cut.json " + tape);
        // No tape is named: the state carries it. A shared --max-orders counts from the start of
        // the first run, so with 150000 and a cut at 3 the resumed run obeys 149997 more orders.
        const Outcome resumed = RunProgram(options + "--resume " + dir + "cut.json --state " + dir +
                                               "resumed.json --listing " + dir + "resumed.lst",
                                           "2>" + dir + "resumed.err");
        EXPECT_EQ(resumed.status, whole.status);
        EXPECT_EQ(resumed.out, whole.out) << "the whole paper since Start";
        EXPECT_EQ(FileText(dir + "resumed.err"), FileText(dir + "whole.err"));
        // Compared inside EXPECT_TRUE, a difference is reported without printing both state files
        // in full.
        EXPECT_TRUE(FileText(dir + "resumed.json") == FileText(dir + "whole.json"))
            << "the same state";
        EXPECT_EQ(FileText(dir + "resumed.lst"), FileText(dir + "whole.lst"));
    }
    for (const char *name : {"whole.json", "whole.err", "whole.lst", "cut.json", "resumed.json",
                             "resumed.err", "resumed.lst"})
        std::remove((dir + name).c_str());
}

// The cases with --watch and --break stop the resumed run as well, at the same order as the whole
// one. A count such as @5 must therefore include arrivals made before the cut.
INSTANTIATE_TEST_SUITE_P(
    Tapes, Resuming,
    testing::Values(ResumedRun{"squares.txt", "", {1, 40, 333, 2000, 100000}},
                    ResumedRun{"dial.txt", "--dial 3190", {5, 40, 41, 60, 95}},
                    ResumedRun{"nivor-io1.txt", "--io 1 --literal", {10, 300}},
                    ResumedRun{"print-loop.txt", "--max-orders 150000", {3, 70001}},
                    ResumedRun{"illegal.txt", "", {20}},
                    ResumedRun{"squares.txt", "--watch 103", {20, 30}},
                    ResumedRun{"squares.txt", "--break '69@5 if [103] > 2'", {100, 600}}),
    [](const testing::TestParamInfo<ResumedRun> &info) {
        return "Case" + std::to_string(info.index);
    });

TEST(RunnerProgram, ADamagedStateIsRefusedWithItsReason) {
    const std::string path = testing::TempDir() + "damaged.json";
    // The stream is a temporary, destroyed at the end of this statement, so the file is written
    // and closed before the program reads it.
    std::ofstream(path) << "{\"store\":[1,2,3]}";
    const Outcome refused = RunProgram("--resume " + path, "2>&1");
    EXPECT_EQ(refused.status, NivorRun::BadUsage);
    EXPECT_EQ(refused.out.substr(0, refused.out.find('\n')),
              "nivor-run: cannot resume from " + path + ": the key \"format\" is missing");
    // Overwrites the damaged file with a good state of hi42.txt. Resuming from it while naming
    // squares.txt must then be refused because of the tape, not the file's form.
    const Outcome other = RunProgram("--state " + path + " " + Fixture("hi42.txt"));
    ASSERT_EQ(other.status, 0);
    const Outcome mismatched =
        RunProgram("--resume " + path + " " + Fixture("squares.txt"), "2>&1");
    EXPECT_EQ(mismatched.status, NivorRun::BadUsage);
    EXPECT_NE(mismatched.out.find("the state was made from another tape"), std::string::npos)
        << mismatched.out;
    std::remove(path.c_str());
}

} // namespace
