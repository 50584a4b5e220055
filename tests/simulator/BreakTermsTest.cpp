// Breakpoints with a count and a condition, and the profile, against a model: a plain loop
// that obeys the orders one by one and does its own counting.
#include "MachineFixture.h"
#include "simulator/NivorDebug.h"
#include "simulator/NivorIOs.h"
#include "simulator/NivorProfile.h"
#include "simulator/NivorProvenance.h"

#include <array>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

using namespace NivorSim;
using NivorDebug::Comparison;

namespace {

// Runs tapes twice, first through ExecuteOrder with the test doing its own counting, then through
// RunOrders with breakpoint terms or the profile set, and expects the same stops, registers and
// totals. Load brings the global machine to the same start before either run, which the comparison
// depends on. Both sides leave out an input order that failed and stay within this many orders, so
// a tape that does not stop still ends the test. Smaller tests cover the text form of conditions
// and how terms, counts and the profile are reset.
constexpr int MOST_ORDERS = 300000;

// Binary mode hands over the tape's bytes without translating line ends. A file that cannot be
// opened gives an empty string rather than an error.
std::string Fixture(const std::string &name) {
    std::ifstream file(std::string(NIVOR_FIXTURES) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A store word as a signed integer, worked out here from its bits rather than asked for.
int Signed(int32_t cell) {
    // The mask drops the sandwich bit above the 17 bits of the word. 0x0FFFF then reads as 65535,
    // 0x10000 as -65536 and 0x1FFFF as -1.
    const int word = cell & 0x1FFFF;
    return word >= 0x10000 ? word - 0x20000 : word;
}

bool Compare(int left, Comparison comparison, int right) {
    switch (comparison) {
    case Comparison::Equal:
        return left == right;
    case Comparison::NotEqual:
        return left != right;
    case Comparison::Less:
        return left < right;
    case Comparison::LessOrEqual:
        return left <= right;
    case Comparison::Greater:
        return left > right;
    case Comparison::GreaterOrEqual:
        return left >= right;
    }
    return false;
}

// These two reasons mean that an input order got no usable character. Such an order is not counted
// as obeyed, so the models leave their loops before counting it.
bool InputFailed() {
    return STOP_REASON == StopReason::EndOfTape || STOP_REASON == StopReason::IllegalCharacter;
}

class TermsTest : public MachineTest {
  protected:
    // Breakpoints and the profile are global, so they are removed both before and after a test;
    // otherwise one left behind would change the way the next test's orders are obeyed.
    void SetUp() override {
        MachineTest::SetUp();
        NivorDebug::RemoveAll();
        NivorProfile::Keep(false);
    }
    void TearDown() override {
        NivorDebug::RemoveAll();
        NivorProfile::Keep(false);
        MachineTest::TearDown();
    }

  public:
    // The tape read in by the initial orders 2 as Start places them, the machine running.
    static void Load(const char *tape) {
        InitialiseSimulator();
        NivorInOut::InitialiseInOut();
        NivorInOut::DiscardOutput();
        CLOCK = 0;
        NivorInOut::TapeText = Fixture(tape);
        NivorInOut::ResetInput();
        // This also sets the breakpoints' counts back to 0 and empties the profile, so a second
        // Load begins its counting afresh.
        ClearRegs();
        int orderNumber = 0;
        NivorIOs::PlaceInitialOrders(2, orderNumber, true);
    }

    // Where a run stopped: the orders that counted before it, the place and the machine.
    struct Stop {
        std::uint64_t obeyed;
        StopReason reason;
        int32_t scr, clock;
        std::array<int32_t, 4> acc;
        // The clock and accumulator take part, so stopping at the right address after a different
        // course of orders still fails.
        bool operator==(const Stop &o) const {
            return obeyed == o.obeyed && reason == o.reason && scr == o.scr && clock == o.clock &&
                   acc == o.acc;
        }
    };
    // Reads the machine's globals as they stand, so it has to be called before StartRunning or
    // another Load changes them.
    static Stop Here(std::uint64_t obeyed) {
        Stop stop{obeyed, STOP_REASON, SCR, CLOCK, {}};
        std::copy(std::begin(ACC), std::end(ACC), stop.acc.begin());
        return stop;
    }
};

// For failure messages. The clock and accumulator are not printed, so two lists may read alike and
// still be unequal.
std::ostream &operator<<(std::ostream &out, const std::vector<TermsTest::Stop> &stops) {
    for (const auto &s : stops)
        out << "[" << s.obeyed << " orders, reason " << static_cast<int>(s.reason) << ", scr "
            << s.scr << "] ";
    return out;
}

// ---- Counts and conditions ------------------------------------------------------------

struct TermsCase {
    const char *what;
    const char *tape;
    int at;
    // The time at which stopping begins, not a single time: with 5 it stops at the fifth, sixth
    // and seventh. With a condition, just the times it holds are counted.
    std::uint64_t count;
    bool conditional;
    // The address of the store word that is tested; it plays no part when the case is not
    // conditional.
    int word;
    Comparison comparison;
    int value;
    int breakpointStops; // of at most three, as the model finds them: the case means something
};

std::ostream &operator<<(std::ostream &out, const TermsCase &c) {
    return out << c.what;
}

class Terms : public TermsTest, public ::testing::WithParamInterface<TermsCase> {};

// The model: orders obeyed one at a time; at the breakpoint's address the condition is
// tested from the word's bits and the times counted. It stops as the breakpoint would and
// goes on after the stop as Reset does, up to three stops at the breakpoint.
std::vector<TermsTest::Stop> ModelStops(const TermsCase &c) {
    std::vector<TermsTest::Stop> stops;
    std::uint64_t obeyed = 0, reached = 0;
    bool goingOn = false; // the order just stopped before is obeyed without a test
    while (RUNNING && obeyed < MOST_ORDERS) {
        const int at = SCR & 1023;
        // The order of these tests matters. The count goes up last, so a visit with the condition
        // false, or the visit being continued after a stop, does not add to it.
        if (at == c.at && !goingOn &&
            (!c.conditional || Compare(Signed(STORE[c.word]), c.comparison, c.value)) &&
            ++reached >= c.count) {
            // The model has no breakpoint set, so the reason is written in by hand. The order at
            // the address has not been obeyed yet and is not in the count.
            stops.push_back(TermsTest::Stop{obeyed, StopReason::Breakpoint, SCR, CLOCK, {}});
            std::copy(std::begin(ACC), std::end(ACC), stops.back().acc.begin());
            if (stops.size() == 3)
                return stops;
            // The loop comes back to the same address without having obeyed anything. Without this
            // flag it would stop there again at once and never move on.
            goingOn = true;
            continue;
        }
        goingOn = false;
        ExecuteOrder();
        // A stop order also ends RUNNING but does count, so the reason has to be looked at before
        // the order is added.
        if (!RUNNING && InputFailed())
            break;
        ++obeyed;
    }
    stops.push_back(TermsTest::Here(obeyed));
    return stops;
}

TEST_P(Terms, StopWhereTheModelStopsAndAgainOnGoingOn) {
    const TermsCase &c = GetParam();
    Load(c.tape);
    // The model runs before any breakpoint is set, so its result does not lean on the code being
    // tested.
    const std::vector<Stop> expected = ModelStops(c);
    int atBreakpoint = 0;
    for (const Stop &s : expected)
        atBreakpoint += s.reason == StopReason::Breakpoint;
    // Guards the case itself: if the tape no longer reached the address as intended, the two runs
    // could agree while showing nothing.
    EXPECT_EQ(atBreakpoint, c.breakpointStops) << expected;

    Load(c.tape);
    NivorDebug::BreakpointTerms terms;
    terms.count = c.count;
    terms.conditional = c.conditional;
    terms.condition = NivorDebug::Condition{c.word, c.comparison, c.value};
    NivorDebug::SetBreakpoint(c.at, terms);
    std::vector<Stop> stops;
    std::uint64_t obeyed = 0;
    while (stops.size() < 3) {
        // Each batch gets what is left of the limit, so the stretches between stops together are
        // bounded as the model's single loop is.
        obeyed += RunOrders(MOST_ORDERS - obeyed).obeyed;
        stops.push_back(Here(obeyed));
        if (STOP_REASON != StopReason::Breakpoint)
            break;
        // The count runs on past the first stop. With terms.count 5 it reads 5, 6 and 7 at the
        // three stops.
        EXPECT_EQ(NivorDebug::TimesReached(c.at), c.count + stops.size() - 1);
        StartRunning(); // Reset
    }
    EXPECT_TRUE(stops == expected) << "run: " << stops << "\nmodel: " << expected;
}

// Three is the most stops looked for, so it also stands for more. The two cases at address 9
// bracket its number of visits: counting from 20 still stops three times, while counting from 28
// stops once, so there are exactly 28.
INSTANTIATE_TEST_SUITE_P(
    Tapes, Terms,
    ::testing::Values(
        TermsCase{"the loop's fifth time round", "squares.txt", 67, 5, false, 0, Comparison::Equal,
                  0, 3},
        TermsCase{"a count never reached", "squares.txt", 67, 10, false, 0, Comparison::Equal, 0,
                  0},
        TermsCase{"n equal to 6", "squares.txt", 67, 1, true, 103, Comparison::Equal, 6, 1},
        TermsCase{"n not 0", "squares.txt", 67, 1, true, 103, Comparison::NotEqual, 0, 3},
        TermsCase{"the square above 40 in the division", "squares.txt", 74, 1, true, 104,
                  Comparison::Greater, 40, 3},
        TermsCase{"the third time with the square at least 49", "squares.txt", 74, 3, true, 104,
                  Comparison::GreaterOrEqual, 49, 3},
        TermsCase{"the scratch word below 0", "squares.txt", 94, 1, true, 111, Comparison::Less, 0,
                  3},
        TermsCase{"the scratch word at most -1 the second time", "squares.txt", 94, 2, true, 111,
                  Comparison::LessOrEqual, -1, 3},
        TermsCase{"a condition never met", "squares.txt", 100, 1, true, 103, Comparison::NotEqual,
                  9, 0},
        TermsCase{"in the initial orders, the twentieth time", "hi42.txt", 9, 20, false, 0,
                  Comparison::Equal, 0, 3},
        TermsCase{"in the initial orders, the last time", "hi42.txt", 9, 28, false, 0,
                  Comparison::Equal, 0, 1},
        TermsCase{"a printing loop's hundredth character", "print-loop.txt", 64, 100, false, 0,
                  Comparison::Equal, 0, 3}),
    PrintedName());

TEST_F(TermsTest, ConditionsAreReadAndWrittenInTheStoreWindowsIntegers) {
    struct Reading {
        const char *text;
        const char *written; // empty: refused
    };
    // Addresses run from 0 to 1023 and values from -65536 to 65535, the range of a signed 17-bit
    // word; the refused lines step just outside these. Accepted text comes back with single spaces
    // round the comparison and without a plus sign.
    const Reading readings[] = {
        {"[77] = 5", "[77] = 5"},
        {"[77]!=0", "[77] != 0"},
        {" [ 100 ] <  -65536 ", "[100] < -65536"},
        {"[1023] <= 65535", "[1023] <= 65535"},
        {"[0] > +3", "[0] > 3"},
        {"[5] >= -1", "[5] >= -1"},
        {"[1024] = 5", ""},
        {"[-1] = 5", ""},
        {"77 = 5", ""},
        {"[77 = 5", ""},
        {"[77] == 5", ""},
        {"[77] =< 5", ""},
        {"[77] = 65536", ""},
        {"[77] = -65537", ""},
        {"[77] = 99999999999999999999", ""},
        {"[77] = ", ""},
        {"[77] = 5 and more", ""},
        {"", ""},
    };
    for (const Reading &r : readings) {
        NivorDebug::Condition condition;
        std::string error;
        const bool read = NivorDebug::ParseCondition(r.text, condition, error);
        EXPECT_EQ(read, *r.written != '\0') << r.text;
        if (read)
            EXPECT_EQ(NivorDebug::ConditionText(condition), r.written);
        else
            EXPECT_FALSE(error.empty()) << r.text;
    }
}

TEST_F(TermsTest, APlainBreakpointAfterTermsStopsEveryTimeAgain) {
    NivorDebug::BreakpointTerms terms;
    terms.count = 4;
    terms.conditional = true;
    terms.condition = NivorDebug::Condition{77, Comparison::Less, 0};
    NivorDebug::SetBreakpoint(70, terms);
    EXPECT_EQ(NivorDebug::TermsOf(70).count, 4u);
    EXPECT_TRUE(NivorDebug::TermsOf(70).conditional);
    // Setting with true replaces the earlier terms by a count of 1 and no condition; it does not
    // just switch the old breakpoint on.
    NivorDebug::SetBreakpoint(70, true);
    EXPECT_EQ(NivorDebug::TermsOf(70).count, 1u);
    EXPECT_FALSE(NivorDebug::TermsOf(70).conditional);
    NivorDebug::SetBreakpoint(70, terms);
    NivorDebug::SetBreakpoint(70, false);
    NivorDebug::SetBreakpoint(70, true);
    EXPECT_FALSE(NivorDebug::TermsOf(70).conditional) << "removing it took its terms";
}

// ---- The profile ----------------------------------------------------------------------

class Profiles : public TermsTest, public ::testing::WithParamInterface<const char *> {};

TEST_P(Profiles, CountEachAddresssOrdersAndTimeAsTheModelDoes) {
    Load(GetParam());
    // A map keeps its addresses in rising order, which lets the loop below walk it side by side
    // with the profile's rows.
    std::map<int, std::pair<std::uint64_t, std::uint64_t>> model; // orders and time
    std::uint64_t obeyed = 0;
    const int32_t start = CLOCK;
    while (RUNNING && obeyed < MOST_ORDERS) {
        // The address is taken before the order is obeyed, because obeying moves the sequence
        // control on.
        const int at = SCR & 1023;
        const int32_t before = CLOCK;
        ExecuteOrder();
        if (!RUNNING && InputFailed())
            break;
        ++obeyed;
        ++model[at].first;
        model[at].second += static_cast<std::uint64_t>(CLOCK - before);
    }
    const Stop plain = Here(obeyed);

    Load(GetParam());
    EXPECT_FALSE(NivorDebug::CHECKING) << "with nothing asked the loop goes the plain way";
    NivorProfile::Keep(true);
    EXPECT_TRUE(NivorDebug::CHECKING);
    const Stop profiled = Here(RunOrders(MOST_ORDERS).obeyed);
    EXPECT_TRUE(profiled == plain) << "the same run";

    const std::vector<NivorProfile::Row> rows = NivorProfile::Rows();
    // This must end the test on failure, since the loop below steps through the model once for
    // each row and would run past its end.
    ASSERT_EQ(rows.size(), model.size());
    std::uint64_t orders = 0, time = 0;
    std::string csv = "address,orders,milliseconds\n";
    auto expected = model.begin();
    for (const NivorProfile::Row &row : rows) {
        EXPECT_EQ(row.address, expected->first);
        EXPECT_EQ(row.orders, expected->second.first) << "at " << row.address;
        EXPECT_EQ(row.time, expected->second.second) << "at " << row.address;
        orders += row.orders;
        time += row.time;
        const std::uint64_t t = expected->second.second;
        // Time is kept in tenths of a millisecond, so an order of 15 units is written as 1.5.
        csv += std::to_string(expected->first) + "," + std::to_string(expected->second.first) +
               "," + std::to_string(t / 10) + "." + std::to_string(t % 10) + "\n";
        ++expected;
    }
    EXPECT_EQ(orders, obeyed);
    EXPECT_EQ(time, static_cast<std::uint64_t>(CLOCK - start));
    EXPECT_EQ(NivorProfile::Csv(), csv);

    NivorProfile::Keep(false);
    EXPECT_FALSE(NivorDebug::CHECKING) << "let go, the profile costs the loop nothing";
    EXPECT_TRUE(NivorProfile::Rows().empty());
}

INSTANTIATE_TEST_SUITE_P(Tapes, Profiles,
                         ::testing::Values("squares.txt", "hi42.txt", "print-loop.txt",
                                           "unfinished.txt", "illegal.txt"),
                         PrintedName());

TEST_F(TermsTest, StartBeginsTheProfileAndTheCountsAfresh) {
    Load("squares.txt");
    NivorProfile::Keep(true);
    NivorDebug::BreakpointTerms terms;
    terms.count = 3;
    NivorDebug::SetBreakpoint(67, terms);
    RunOrders(MOST_ORDERS);
    EXPECT_EQ(NivorDebug::TimesReached(67), 3u);
    EXPECT_FALSE(NivorProfile::Rows().empty());
    // The run stopped at the third visit with the counts and rows still there for reading;
    // clearing the registers is what empties them.
    ClearRegs();
    EXPECT_EQ(NivorDebug::TimesReached(67), 0u);
    EXPECT_TRUE(NivorProfile::Rows().empty());
}

} // namespace
