// Going back in time: the machine put at a moment of a run is, word for word, the machine of
// a fresh run stopped there, and going forward again gives the run that happened.
#include "cli/NivorRun.h"
#include "simulator/NivorDebug.h"
#include "simulator/NivorInOut.h"
#include "simulator/NivorProvenance.h"
#include "simulator/NivorSim.h"
#include "simulator/NivorTimeline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using NivorTimeline::MachineState;

struct TapeCase {
    const char *name;
    const char *path; // under the fixtures, or under the shipped tapes
    int ios;
    const char *dial;
    bool literal;
};

void PrintTo(const TapeCase &c, std::ostream *os) {
    *os << c.path;
}

std::string TapeOf(const TapeCase &c) {
    const std::string path = std::strncmp(c.path, "Samples/", 8) == 0
                                 ? std::string(NIVOR_TAPES) + "/" + c.path
                                 : std::string(NIVOR_FIXTURES) + "/" + c.path;
    std::string text, error;
    EXPECT_TRUE(NivorRun::ReadTapeFile(path, text, error)) << error;
    return text;
}

NivorRun::RunOptions OptionsOf(const TapeCase &c, std::uint64_t maxOrders) {
    NivorRun::RunOptions options;
    options.ios = c.ios;
    options.dial = c.dial;
    options.literal = c.literal;
    options.maxOrders = maxOrders;
    // A listing makes the runner keep the words' origins, which a moment holds too.
    options.listingFile = "listing";
    return options;
}

// The most orders of a whole run: the tapes that print for ever stop there.
constexpr std::uint64_t WHOLE = 3000000;

// The runner's run of the tape, stopped after maxOrders orders. The machine is left as the
// Stop button leaves it where the run was going on; where it stood at a stop order with a
// digit still to dial, as that order left it.
void RunTapeFor(const TapeCase &c, std::uint64_t maxOrders) {
    std::ostringstream messages, trace;
    NivorRun::RunTape(TapeOf(c), OptionsOf(c, maxOrders), messages, trace);
    if (NivorSim::RUNNING)
        NivorSim::StopMachine();
}

// Every part of two moments compared, each by its name, the store word by word.
void ExpectSameMoment(const MachineState &a, const MachineState &b) {
    EXPECT_EQ(a.orders, b.orders);
    EXPECT_EQ(a.dialled, b.dialled);
    for (int w = 0; w < NivorSim::STORE_SIZE; ++w)
        ASSERT_EQ(a.store[w], b.store[w]) << "word " << w;
    EXPECT_EQ(std::vector<int32_t>(a.acc, a.acc + 4), std::vector<int32_t>(b.acc, b.acc + 4));
    EXPECT_EQ(std::vector<int32_t>(a.mpr, a.mpr + 2), std::vector<int32_t>(b.mpr, b.mpr + 2));
    EXPECT_EQ(std::vector<int32_t>(a.mpd, a.mpd + 2), std::vector<int32_t>(b.mpd, b.mpd + 2));
    EXPECT_EQ(a.order, b.order);
    EXPECT_EQ(a.scr, b.scr);
    EXPECT_EQ(a.scrPrev, b.scrPrev);
    EXPECT_EQ(a.funcshun, b.funcshun);
    EXPECT_EQ(a.address, b.address);
    EXPECT_EQ(a.lenth, b.lenth);
    EXPECT_EQ(a.lastch, b.lastch);
    EXPECT_EQ(a.clock, b.clock);
    EXPECT_EQ(a.halted, b.halted);
    EXPECT_EQ(a.running, b.running);
    EXPECT_EQ(a.resetEnabled, b.resetEnabled);
    EXPECT_EQ(a.stopReason, b.stopReason);
    EXPECT_EQ(a.tapePos, b.tapePos);
    EXPECT_EQ(a.tapeLine, b.tapeLine);
    EXPECT_EQ(a.ignoreCase, b.ignoreCase);
    EXPECT_EQ(a.shiftOffset, b.shiftOffset);
    EXPECT_EQ(a.printColumn, b.printColumn);
    EXPECT_EQ(a.literalGroup, b.literalGroup);
    EXPECT_EQ(a.literalOutput, b.literalOutput);
    EXPECT_EQ(a.paper.line, b.paper.line);
    EXPECT_TRUE(a.paper.text == b.paper.text) << "the print position's line";
    EXPECT_EQ(a.paper.column, b.paper.column);
    EXPECT_EQ(a.passes.passedBreakpoint, b.passes.passedBreakpoint);
    EXPECT_EQ(a.passes.reached, b.passes.reached);
    ASSERT_TRUE(a.origins && b.origins) << "the origins are kept";
    for (int w = 0; w < NivorSim::STORE_SIZE; ++w) {
        ASSERT_EQ(a.origins->writtenBy[w], b.origins->writtenBy[w]) << "word " << w;
        if (a.origins->writtenBy[w] == NivorProvenance::FROM_TAPE) {
            ASSERT_EQ(a.origins->lineOf[w], b.origins->lineOf[w]) << "word " << w;
        }
    }
}

// A moment of the machine, the paper printed up to it, and the words the tape stored (line,
// address, word), as the listing and the tape window's gutter give them.
struct Moment {
    MachineState state;
    std::string paper;
    std::vector<std::array<int32_t, 3>> tapeWords;
};

Moment Now() {
    Moment now{NivorTimeline::Capture(), NivorInOut::Paper.Text(), {}};
    for (const NivorProvenance::TapeWord &w : NivorProvenance::TapeWords())
        now.tapeWords.push_back({w.line, w.address, w.word});
    return now;
}

// The machine goes on as the runner would: a stop order answered by the next digit, and the
// run continued after a stop by the Stop button or after Single E.P, up to the moment after
// `until` orders, where it is stopped as RunTapeFor leaves it.
void RunOn(const TapeCase &c, std::uint64_t until) {
    using NivorSim::StopReason;
    const std::string dial = c.dial;
    while (NivorTimeline::Now() < until) {
        if (!NivorSim::RUNNING) {
            const StopReason reason = NivorSim::STOP_REASON;
            if (reason == StopReason::StopOrder && NivorTimeline::Dialled() < dial.size()) {
                const int digit = dial[NivorTimeline::Dialled()] - '0';
                NivorTimeline::Dial(digit == 0 ? 10 : digit);
            } else if (reason == StopReason::StopButton || reason == StopReason::None) {
                NivorSim::StartRunning(); // Reset
            } else {
                return;
            }
        }
        NivorTimeline::RunOrders(until - NivorTimeline::Now());
    }
    if (NivorSim::RUNNING)
        NivorSim::StopMachine();
}

class GoingBack : public testing::TestWithParam<TapeCase> {
  protected:
    void SetUp() override { NivorProvenance::KEEP = true; }
};

TEST_P(GoingBack, GivesTheMachineOfAFreshRunStoppedThere) {
    const TapeCase &c = GetParam();
    RunTapeFor(c, WHOLE);
    const std::uint64_t whole = NivorTimeline::Now();
    ASSERT_GT(whole, 10u);
    // The ends, the first orders, and orders chosen at random, the same ones every time.
    std::mt19937_64 random(whole);
    std::vector<std::uint64_t> moments = {1, 2, whole / 2, whole - 1, whole};
    for (int k = 0; k < 6; ++k)
        moments.push_back(1 + random() % whole);

    std::vector<Moment> fresh;
    for (std::uint64_t m : moments) {
        RunTapeFor(c, m);
        fresh.push_back(Now());
    }
    RunTapeFor(c, WHOLE);
    const Moment end = Now();
    EXPECT_EQ(NivorTimeline::Furthest(), whole);
    for (std::size_t k = 0; k < moments.size(); ++k) {
        SCOPED_TRACE("after " + std::to_string(moments[k]) + " orders");
        ASSERT_TRUE(NivorTimeline::GoToOrder(moments[k]));
        EXPECT_EQ(NivorTimeline::Now(), moments[k]);
        EXPECT_EQ(NivorSim::ORDERS_OBEYED, moments[k]) << "the orders the registers count";
        const Moment there = Now();
        ExpectSameMoment(there.state, fresh[k].state);
        EXPECT_TRUE(there.paper == fresh[k].paper)
            << "the paper printed" << there.paper.size() << " " << fresh[k].paper.size() << " "
            << std::mismatch(there.paper.begin(), there.paper.end(), fresh[k].paper.begin()).first -
                   there.paper.begin();
        EXPECT_EQ(there.tapeWords, fresh[k].tapeWords) << "the words the tape stored";
        EXPECT_EQ(NivorTimeline::Furthest(), whole) << "the future is kept";
    }

    // Back a step from the middle, and on again to the end: the run that happened.
    ASSERT_TRUE(NivorTimeline::GoToOrder(whole / 2));
    ASSERT_TRUE(NivorTimeline::StepBack());
    EXPECT_EQ(NivorTimeline::Now(), whole / 2 - 1);
    EXPECT_TRUE(NivorTimeline::ObeySingleOrder());
    RunOn(c, WHOLE);
    const Moment again = Now();
    ExpectSameMoment(again.state, end.state);
    EXPECT_TRUE(again.paper == end.paper) << "the paper printed";
    EXPECT_EQ(again.tapeWords, end.tapeWords) << "the words the tape stored";
    EXPECT_EQ(NivorTimeline::Furthest(), whole);
}

INSTANTIATE_TEST_SUITE_P(
    Tapes, GoingBack,
    testing::Values(TapeCase{"Hello", "Samples/Hello.txt", 2, "", false},
                    TapeCase{"Squares", "Samples/Squares.txt", 2, "", false},
                    TapeCase{"Primes", "Samples/Primes.txt", 2, "", false},
                    TapeCase{"SquareRoots", "Samples/Square Roots.txt", 2, "", false},
                    TapeCase{"SumFromTape", "Samples/Sum From Tape.txt", 2, "", false},
                    TapeCase{"DialTimesTable", "Samples/Dial Times Table.txt", 2, "730", false},
                    TapeCase{"LiteralCodes", "Samples/Literal Codes.txt", 2, "", true},
                    TapeCase{"CountIO1", "Samples/Count IO1.txt", 1, "", false},
                    TapeCase{"Dial", "dial.txt", 2, "3190", false},
                    TapeCase{"Squares2", "squares.txt", 2, "", false},
                    TapeCase{"Illegal", "illegal.txt", 2, "", false},
                    TapeCase{"Unfinished", "unfinished.txt", 2, "", false},
                    TapeCase{"PrintLoop", "print-loop.txt", 2, "", false},
                    TapeCase{"LongLine", "long-line.txt", 2, "", false}),
    [](const testing::TestParamInfo<TapeCase> &info) { return std::string(info.param.name); });

const TapeCase SQUARES{"Squares", "squares.txt", 2, "", false};
const TapeCase DIAL{"Dial", "dial.txt", 2, "3", false};
const TapeCase PRINT_LOOP{"PrintLoop", "print-loop.txt", 2, "", false};

// Squares keeps n at 103, and the order at 69 stores it: n goes 1, 2, ... 9.
constexpr int N_WORD = 103;
constexpr int STORES_N = 69;

TEST(RunBack, GoesToTheLastChangeOfAWatchedWordAndToABreakpointBeforeIt) {
    NivorProvenance::KEEP = true;
    RunTapeFor(SQUARES, WHOLE);
    NivorDebug::SetWatchpoint(N_WORD, true);
    ASSERT_TRUE(NivorTimeline::RunBack());
    EXPECT_EQ(NivorSim::STOP_REASON, NivorSim::StopReason::Watchpoint);
    EXPECT_EQ(NivorDebug::StopText(), "stopped: word 103 changed from 8 to 9 (order at 69)");
    const std::uint64_t ninth = NivorTimeline::Now();
    ASSERT_TRUE(NivorTimeline::RunBack());
    EXPECT_EQ(NivorDebug::StopText(), "stopped: word 103 changed from 7 to 8 (order at 69)");
    const std::uint64_t eighth = NivorTimeline::Now();
    EXPECT_LT(eighth, ninth);

    NivorDebug::RemoveAll();
    NivorDebug::SetBreakpoint(STORES_N, true);
    ASSERT_TRUE(NivorTimeline::RunBack());
    EXPECT_EQ(NivorDebug::StopText(), "stopped at breakpoint 69");
    EXPECT_EQ(NivorTimeline::Now(), eighth - 1) << "just before the order that stored 8";
    EXPECT_EQ(NivorDebug::ShortInteger(NivorSim::STORE[N_WORD]), 7);
    EXPECT_EQ(NivorDebug::TimesReached(STORES_N), 8u);
    // Going on from the breakpoint obeys its order: n is 8 one order later.
    NivorSim::StartRunning();
    EXPECT_EQ(NivorTimeline::RunOrders(1).obeyed, 1u);
    EXPECT_EQ(NivorDebug::ShortInteger(NivorSim::STORE[N_WORD]), 8);

    NivorDebug::RemoveAll();
    ASSERT_TRUE(NivorTimeline::RunBack());
    EXPECT_EQ(NivorTimeline::Now(), 0u) << "with nothing set, back to the run's first order";
    EXPECT_FALSE(NivorTimeline::StepBack()) << "nothing before it";
    EXPECT_FALSE(NivorTimeline::GoToOrder(NivorTimeline::Furthest() + 1));
}

// With no stop before it, Run Back searches the whole run, telling how much it has
// searched; given up, it leaves the machine where it stood.
TEST(RunBack, TellsHowFarItHasSearchedAndCanBeGivenUp) {
    NivorProvenance::KEEP = true;
    RunTapeFor(PRINT_LOOP, WHOLE);
    NivorDebug::SetBreakpoint(1000, true); // no order there
    const Moment before = Now();

    std::vector<double> searched;
    EXPECT_FALSE(NivorTimeline::RunBack([&searched](double share) {
        searched.push_back(share);
        return false;
    }));
    ASSERT_EQ(searched.size(), 1u);
    EXPECT_GT(searched[0], 0.0);
    EXPECT_LT(searched[0], 1.0);
    const Moment after = Now();
    ExpectSameMoment(after.state, before.state);
    EXPECT_TRUE(after.paper == before.paper) << "the paper printed";

    searched.clear();
    ASSERT_TRUE(NivorTimeline::RunBack([&searched](double share) {
        searched.push_back(share);
        return true;
    }));
    EXPECT_EQ(NivorTimeline::Now(), NivorTimeline::First());
    ASSERT_GE(searched.size(), 2u) << "a stretch at a time";
    EXPECT_TRUE(std::is_sorted(searched.begin(), searched.end()));
    EXPECT_DOUBLE_EQ(searched.back(), 1.0);
}

// Words set by hand and the Stop button between batches: going back gives each moment as it
// was, and the inputs come again where they came.
TEST(Inputs, AreGivenAgainWhereTheyCame) {
    NivorProvenance::KEEP = true;
    RunTapeFor(PRINT_LOOP, 1000);
    NivorTimeline::SetWordByHand(1000, 1234);
    NivorSim::StartRunning();
    NivorTimeline::RunOrders(500);
    NivorSim::StopMachine();
    NivorSim::StartRunning();
    NivorTimeline::RunOrders(500);
    NivorSim::StopMachine();
    const Moment end = Now();

    ASSERT_TRUE(NivorTimeline::GoToOrder(1000));
    EXPECT_EQ(NivorSim::STORE[1000], 0) << "the word set at 1000 is still to come";
    ASSERT_TRUE(NivorTimeline::GoToOrder(1001));
    EXPECT_EQ(NivorSim::STORE[1000], 1234);
    ASSERT_TRUE(NivorTimeline::GoToOrder(2000));
    ExpectSameMoment(Now().state, end.state);
    EXPECT_TRUE(Now().paper == end.paper);

    // The same word set again keeps the future; another starts a new one.
    ASSERT_TRUE(NivorTimeline::GoToOrder(1000));
    NivorTimeline::SetWordByHand(1000, 1234);
    EXPECT_EQ(NivorTimeline::Furthest(), 2000u);
    NivorTimeline::SetWordByHand(1000, 99);
    EXPECT_EQ(NivorTimeline::Furthest(), 1000u);
    ASSERT_FALSE(NivorTimeline::GoToOrder(1001));
}

TEST(Inputs, ADifferentDigitStartsANewFuture) {
    NivorProvenance::KEEP = true;
    RunTapeFor(DIAL, WHOLE); // dials 3, and stands at the stop waiting for the next digit
    const std::uint64_t waiting = NivorTimeline::Now();
    NivorTimeline::Dial(1);
    RunOn(DIAL, WHOLE);
    const std::uint64_t end = NivorTimeline::Now();
    ASSERT_GT(end, waiting);
    EXPECT_EQ(NivorRun::PaperText(), "31\n");

    ASSERT_TRUE(NivorTimeline::GoToOrder(waiting));
    EXPECT_EQ(NivorRun::PaperText(), "3\n") << "the paper as it was then";
    NivorTimeline::Dial(1);
    EXPECT_EQ(NivorTimeline::Furthest(), end) << "the digit dialled before";
    RunOn(DIAL, WHOLE);
    EXPECT_EQ(NivorRun::PaperText(), "31\n");

    ASSERT_TRUE(NivorTimeline::GoToOrder(waiting));
    NivorTimeline::Dial(5);
    EXPECT_EQ(NivorTimeline::Furthest(), waiting) << "another digit: a new future";
    RunOn(DIAL, WHOLE);
    EXPECT_EQ(NivorRun::PaperText(), "35\n");
}

} // namespace
