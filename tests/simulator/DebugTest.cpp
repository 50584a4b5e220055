// Breakpoints, watchpoints, the history and the stop's words.
#include "MachineFixture.h"
#include "simulator/NivorDebug.h"
#include "simulator/NivorIOs.h"
#include "simulator/NivorProvenance.h"

#include <array>
#include <fstream>
#include <iterator>
#include <string>

using namespace NivorSim;

namespace {

// Drives the order loop, by batches or by single orders, with breakpoints, watchpoints and the
// history set, and checks where it stops, what it reports and that the machine's results stay the
// same. Tests place a short program or a tape fixture in the global store, run it, and often run
// it again another way from the same start. RunOrders may go a plain or a checked way, and many
// cases compare the two. StartRunning stands for Reset, while ClearRegs starts afresh and forgets
// what a continued run remembers. Debug settings are global, so the fixture removes them around
// each test.
std::string Fixture(const std::string &name) {
    std::ifstream file(std::string(NIVOR_FIXTURES) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Clears breakpoints, watchpoints and the history on both sides of a test, so a test may rely on
// the plain way of the loop until it sets something.
class DebugTest : public MachineTest {
  protected:
    void SetUp() override {
        MachineTest::SetUp();
        NivorDebug::RemoveAll();
        NivorDebug::KeepHistory(false);
    }
    void TearDown() override {
        NivorDebug::RemoveAll();
        NivorDebug::KeepHistory(false);
        MachineTest::TearDown();
    }

    // A small program at 64: 5 is added and stored at 81, a jump leads to 70 over a stop
    // at 67, 70 adds 81 back, keeps it at 82, stores the long word at 84 and stops at 73.
    static void PlaceProgram() {
        // Seven orders are obeyed: 64, 65, 66, 70, 71, 72 and 73. The accumulator is not set here
        // and has to be 0 at the start. T clears it after storing, so E at 66 finds 0 and jumps; U
        // keeps it, so 72 still has the 5 to store.
        const int32_t program[] = {
            Order(Code('A'), 80),    // 64
            Order(Code('T'), 81),    // 65
            Order(Code('E'), 70),    // 66
            Order(Code('Z'), 0),     // 67, jumped over
            Order(Code('X'), 0),     // 68
            Order(Code('X'), 0),     // 69
            Order(Code('A'), 81),    // 70
            Order(Code('U'), 82),    // 71
            Order(Code('T'), 84, 1), // 72: 85 := 5, 84 := 0
            Order(Code('Z'), 0),     // 73
        };
        for (int i = 0; i < 10; ++i)
            STORE[64 + i] = program[i];
        STORE[80] = 5;
        // A value other than 0, so that the long store's 0 in the even half is a change a
        // watchpoint can see.
        STORE[84] = 7;
        SCR = 64;
        StartRunning();
    }

    // Obeys orders by the runs' loop until the machine stops; the orders that count.
    static int Run(int limit = 1000000) {
        return static_cast<int>(RunOrders(static_cast<std::uint64_t>(limit)).obeyed);
    }

    struct Machine {
        std::array<int32_t, STORE_SIZE> store;
        std::array<int32_t, 4> acc;
        int32_t scr, clock;
        std::string paper;
        // The multiplier, multiplicand and stop reason are not compared; tests that care about the
        // reason check it separately.
        bool operator==(const Machine &other) const {
            return store == other.store && acc == other.acc && scr == other.scr &&
                   clock == other.clock && paper == other.paper;
        }
    };
    static Machine Now() {
        Machine m;
        std::copy(std::begin(STORE), std::end(STORE), m.store.begin());
        std::copy(std::begin(ACC), std::end(ACC), m.acc.begin());
        m.scr = SCR;
        m.clock = CLOCK;
        m.paper = NivorInOut::Paper.Text();
        return m;
    }
};

// ---- Breakpoints ----------------------------------------------------------------------

struct BreakCase {
    const char *what;
    int at;
    // Counts along the path taken, not by address: 70 comes after three orders because the jump at
    // 66 passes over 67 to 69.
    int obeyedBefore; // orders obeyed before the stop
    int32_t acc;      // the accumulator at the stop
};

struct BreakAndGoOn {
    BreakCase stop;
    bool singleEP; // continued by Single E.P and then Reset, rather than Reset alone
};

std::ostream &operator<<(std::ostream &out, const BreakAndGoOn &c) {
    return out << c.stop.what
               << (c.singleEP ? " continued with Single EP" : " continued with Reset");
}

class Breakpoints : public DebugTest, public ::testing::WithParamInterface<BreakAndGoOn> {};

TEST_P(Breakpoints, StopBeforeTheOrderAndGoOnAsIfNothingWasSet) {
    const BreakCase &c = GetParam().stop;
    PlaceProgram();
    const int plainObeyed = Run();
    const Machine plain = Now();

    // The fixture's record still holds what the first run left, so it is emptied to let the check
    // below see the breakpoint's own signal alone.
    stopLights.clear();
    InitialiseSimulator();
    CLOCK = 0;
    PlaceProgram();
    NivorDebug::SetBreakpoint(c.at, true);
    const int32_t clockBefore = CLOCK;
    int obeyed = Run();
    EXPECT_EQ(obeyed, c.obeyedBefore);
    EXPECT_EQ(STOP_REASON, StopReason::Breakpoint);
    EXPECT_FALSE(RUNNING);
    EXPECT_TRUE(HALTED);
    EXPECT_TRUE(RESET_ENABLED);
    EXPECT_EQ(SCR, c.at) << "the sequence control stays at the breakpoint";
    EXPECT_EQ(ACC[0], c.acc);
    // An ordinary order takes 15 clock units, so the stop before 70 comes 45 units after the
    // start.
    EXPECT_EQ(CLOCK, clockBefore + 15 * c.obeyedBefore) << "the order at it took no time";
    EXPECT_EQ(stopLights, std::vector<int>{1});
    EXPECT_EQ(NivorDebug::StopText(), "stopped at breakpoint " + std::to_string(c.at));

    if (GetParam().singleEP) {
        NivorDebug::ObeySingleOrder();
        EXPECT_TRUE(NivorDebug::OrderObeyed());
        ++obeyed;
        EXPECT_NE(SCR, c.at) << "Single E.P obeys the order at the breakpoint";
    }
    // With the breakpoint at 73 the single order is the stop order itself and the program is over;
    // another Reset would run on into 74.
    if (STOP_REASON != StopReason::StopOrder) { // Single E.P may have obeyed the stop itself
        StartRunning();                         // Reset
        obeyed += Run();
    }
    EXPECT_EQ(STOP_REASON, StopReason::StopOrder) << "the breakpoint did not stop it again";
    // For the breakpoint at 70 with Single E.P this is 3 before the stop, 1 by hand and 3 after
    // it, the same 7 as the plain run.
    EXPECT_EQ(obeyed, plainObeyed) << "the order at the breakpoint was counted once";
    EXPECT_TRUE(Now() == plain) << "store, accumulator, sequence control and clock as before";
}

constexpr BreakCase BREAK_CASES[] = {
    {"before the first order", 64, 0, 0},
    {"on a jump target", 70, 3, 0},
    {"on a stop order", 73, 6, 0},
    {"on an order after a jump", 71, 4, 5},
};

INSTANTIATE_TEST_SUITE_P(
    Cases, Breakpoints,
    ::testing::Values(BreakAndGoOn{BREAK_CASES[0], false}, BreakAndGoOn{BREAK_CASES[0], true},
                      BreakAndGoOn{BREAK_CASES[1], false}, BreakAndGoOn{BREAK_CASES[1], true},
                      BreakAndGoOn{BREAK_CASES[2], false}, BreakAndGoOn{BREAK_CASES[2], true},
                      BreakAndGoOn{BREAK_CASES[3], false}),
    PrintedName());

TEST_F(DebugTest, ABreakpointInALoopStopsEachTimeRound) {
    // 64: A 70 F, 65: G 64 F while negative: -3 + 1 + 1 + 1 reaches 0 after three times round.
    STORE[64] = Order(Code('A'), 70);
    STORE[65] = Order(Code('G'), 64);
    STORE[66] = Order(Code('Z'), 0);
    STORE[70] = 1;
    // The mask gives -3 as a 17-bit word, 0x1FFFD. The jump back is taken at -2 and -1 and not at
    // 0, so 64 is reached three times.
    ACC[0] = SHORT_MASK & -3;
    SCR = 64;
    StartRunning();
    NivorDebug::SetBreakpoint(64, true);
    int stops = 0;
    do {
        Run();
        if (STOP_REASON == StopReason::Breakpoint) {
            ++stops;
            StartRunning();
        }
    } while (STOP_REASON != StopReason::StopOrder && stops < 10);
    // Going on from a stop passes the breakpoint once; the next time round it must stop again. The
    // limit of 10 in the loop keeps the test finite if it never gets away.
    EXPECT_EQ(stops, 3);
}

TEST_F(DebugTest, StartingAfreshStopsAtTheSameBreakpointAgain) {
    PlaceProgram();
    NivorDebug::SetBreakpoint(64, true);
    Run();
    ASSERT_EQ(STOP_REASON, StopReason::Breakpoint);
    ClearRegs(); // as Start does, before the run begins at the same place
    SCR = 64;
    StartRunning();
    // A plain Reset at 64 would obey the order without stopping. ClearRegs has to cancel that
    // permission, or the new run would miss a breakpoint at its first order.
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(STOP_REASON, StopReason::Breakpoint);
}

TEST_F(DebugTest, AnInputOrderThatFailedAtABreakpointGoesOnWithoutStoppingAgain) {
    STORE[64] = Order(Code('I'), 90);
    STORE[65] = Order(Code('Z'), 0);
    SCR = 64;
    StartRunning();
    NivorDebug::SetBreakpoint(64, true);
    RunOrders(1); // the stop before it
    StartRunning();
    // This attempt is allowed past the breakpoint but obeys nothing, so the sequence control stays
    // at 64 and the permission to pass must last until the order succeeds.
    RunOrders(1); // the tape is empty
    EXPECT_EQ(STOP_REASON, StopReason::EndOfTape);
    EXPECT_FALSE(NivorDebug::OrderObeyed());
    NivorInOut::TapeText = "A";
    StartRunning();
    Run();
    EXPECT_EQ(STOP_REASON, StopReason::StopOrder);
    EXPECT_EQ(STORE[90], Code('A'));
}

TEST_F(DebugTest, SettingAndRemovingKeepTheListsInStep) {
    for (int a : {5, 1023, 0, 5})
        NivorDebug::SetBreakpoint(a, true);
    for (int a : {-1, 1024})
        NivorDebug::SetBreakpoint(a, true); // outside the store: nothing
    NivorDebug::SetWatchpoint(7, true);
    NivorDebug::SetWatchpoint(9, true);
    NivorDebug::SetWatchpoint(7, false);
    // The list is sorted and holds 5 once although it was set twice. The addresses -1 and 1024
    // leave no trace.
    EXPECT_EQ(NivorDebug::Breakpoints(), (std::vector<int>{0, 5, 1023}));
    EXPECT_EQ(NivorDebug::Watchpoints(), std::vector<int>{9});
    EXPECT_TRUE(NivorDebug::ARMED);
    NivorDebug::SetBreakpoint(5, false);
    EXPECT_FALSE(NivorDebug::IsBreakpoint(5));
    EXPECT_TRUE(NivorDebug::IsBreakpoint(1023));
    NivorDebug::RemoveAll();
    EXPECT_TRUE(NivorDebug::Breakpoints().empty());
    EXPECT_TRUE(NivorDebug::Watchpoints().empty());
    EXPECT_FALSE(NivorDebug::ARMED) << "nothing set: the loops obey the plain way";
}

// ---- Watchpoints ----------------------------------------------------------------------

struct WatchCase {
    const char *what;
    int watched;
    // Chosen against what the program will store, so a case can make the same write either a
    // change or no change.
    int32_t preset; // the watched word before the run
    bool stops;
    int orderAt;
    const char *text;
};

std::ostream &operator<<(std::ostream &out, const WatchCase &c) {
    return out << c.what;
}

class Watchpoints : public DebugTest, public ::testing::WithParamInterface<WatchCase> {};

TEST_P(Watchpoints, StopAfterTheOrderThatChangedTheWord) {
    const WatchCase &c = GetParam();
    PlaceProgram();
    // This comes after PlaceProgram, which writes 84 itself and would otherwise overwrite the
    // preset.
    STORE[c.watched] = c.preset;
    NivorDebug::SetWatchpoint(c.watched, true);
    Run();
    if (!c.stops) {
        EXPECT_EQ(STOP_REASON, StopReason::StopOrder);
        return;
    }
    EXPECT_EQ(STOP_REASON, StopReason::Watchpoint);
    EXPECT_FALSE(RUNNING);
    EXPECT_TRUE(RESET_ENABLED);
    EXPECT_EQ(SCRPREV, c.orderAt);
    // Unlike a breakpoint, a watchpoint stops once the order is done, so the sequence control is
    // already on the next one.
    EXPECT_EQ(SCR, c.orderAt + 1) << "stopped after the order";
    EXPECT_EQ(stopLights, std::vector<int>{1});
    EXPECT_EQ(NivorDebug::LAST_CHANGE.orderAt, c.orderAt);
    EXPECT_EQ(NivorDebug::StopText(), c.text);
    StartRunning();
    Run();
    EXPECT_EQ(STOP_REASON, StopReason::StopOrder) << "Reset goes on";
}

// In the last case word 84 reads as 0 before and after, since the sandwich bit is not among its 17
// bits. The text therefore gives the long word: the odd half times 262144 plus the even half,
// which goes from 131072 to 5 x 262144 = 1310720.
INSTANTIATE_TEST_SUITE_P(
    Cases, Watchpoints,
    ::testing::Values(WatchCase{"a word written", 81, 12, true, 65,
                                "stopped: word 81 changed from 12 to 5 (order at 65)"},
                      WatchCase{"a word written with the same value", 82, 5, false, 0, ""},
                      WatchCase{"the odd half of a long write", 85, 0, true, 72,
                                "stopped: word 85 changed from 0 to 5 (order at 72)"},
                      WatchCase{"the even half of a long write", 84, 7, true, 72,
                                "stopped: word 84 changed from 7 to 0 (order at 72)"},
                      WatchCase{"a word only read", 80, 5, false, 0, ""},
                      WatchCase{"a negative word", 81, SHORT_MASK, true, 65,
                                "stopped: word 81 changed from -1 to 5 (order at 65)"},
                      WatchCase{"only the sandwich bit of the even half", 84, SANDWICH_BIT, true,
                                72,
                                "stopped: the long word at 84-85 changed from 131072 to 1310720 "
                                "(order at 72)"}),
    PrintedName());

TEST_F(DebugTest, AnInputOrderStopsAWatchOnTheWordItReads) {
    STORE[64] = Order(Code('I'), 90);
    STORE[65] = Order(Code('Z'), 0);
    NivorInOut::TapeText = "A";
    SCR = 64;
    StartRunning();
    NivorDebug::SetWatchpoint(90, true);
    Run();
    EXPECT_EQ(STOP_REASON, StopReason::Watchpoint);
    EXPECT_EQ(NivorDebug::StopText(), "stopped: word 90 changed from 0 to 28 (order at 64)");
}

TEST_F(DebugTest, PlacingTheInitialOrdersIsNotWatchedButTheirOrdersAre) {
    // Word 0 is placed as T 0 F, which its own first obeying clears.
    NivorDebug::SetWatchpoint(0, true);
    // Set before the tape is read in, so the second stop shows the initial orders storing the
    // program's first word.
    NivorDebug::SetWatchpoint(64, true);
    NivorInOut::TapeText = Fixture("hi42.txt");
    int orderNumber = 0;
    ASSERT_TRUE(NivorIOs::PlaceInitialOrders(2, orderNumber, true));
    EXPECT_TRUE(RUNNING);
    EXPECT_EQ(Run(), 1);
    // 20480 is T's code 5 in the function bits, 5 x 4096. Placing that word caused no stop; the
    // order then stores the empty accumulator over itself.
    EXPECT_EQ(NivorDebug::StopText(), "stopped: word 0 changed from 20480 to 0 (order at 0)");
    // Word 0 has served its purpose, and leaving it watched could stop the run before 64 is
    // written.
    NivorDebug::SetWatchpoint(0, false);
    StartRunning();
    Run();
    ASSERT_EQ(STOP_REASON, StopReason::Watchpoint);
    EXPECT_EQ(NivorDebug::LAST_CHANGE.address, 64) << "the first word read from the tape";
    // The mask leaves out the sandwich bit, which is not part of the order being compared.
    EXPECT_EQ(NivorDebug::LAST_CHANGE.to & SHORT_MASK, Order(Code('O'), 71));
    EXPECT_LT(NivorDebug::LAST_CHANGE.orderAt, 41) << "an order of the initial orders";
}

TEST_F(DebugTest, SingleEPReportsAChangeOfAWatchedWord) {
    PlaceProgram();
    NivorDebug::SetWatchpoint(81, true);
    for (int i = 0; i < 2; ++i)
        NivorDebug::ObeySingleOrder();
    // The first single order adds and changes no word. The second stores 5 at 81, so the
    // watchpoint has to work outside the batch loop as well.
    EXPECT_EQ(STOP_REASON, StopReason::Watchpoint);
    EXPECT_EQ(SCR, 66);
}

// ---- Setting the next order and the registers by hand ----------------------------------

TEST_F(DebugTest, ARunGoesOnFromTheOrderSetNextWithoutStoppingAtItsBreakpoint) {
    PlaceProgram();
    Run();
    ASSERT_EQ(SCR, 74) << "stopped on the stop order at 73";
    STORE[82] = 0; // mended by hand; 70 on keeps the sum at 82 again
    NivorDebug::SetBreakpoint(70, true);
    // 1024 + 70 is 1094, whose remainder by 1024 is 70. Choosing the next order also grants one
    // pass of the breakpoint there, as Reset does after a stop.
    NivorDebug::SetNextOrder(1024 + 70);
    EXPECT_EQ(SCR, 70) << "taken modulo the store's size";
    EXPECT_EQ(STOP_REASON, StopReason::None) << "the last stop's reason is over";
    EXPECT_TRUE(RESET_ENABLED);
    StartRunning();
    Run();
    EXPECT_EQ(STOP_REASON, StopReason::StopOrder) << "not at the breakpoint it went on from";
    // The first run left 5 at 81 and an empty accumulator, so obeying from 70 gives 5 again
    // without the start of the program.
    EXPECT_EQ(STORE[82], 5);
}

TEST_F(DebugTest, AStopThatCannotBeContinuedMayGoOnFromTheOrderSetNext) {
    STORE[64] = 0; // P 0 F, a code that is not an order
    STORE[65] = Order(Code('Z'), 0);
    SCR = 64;
    StartRunning();
    Run();
    ASSERT_EQ(STOP_REASON, StopReason::NotAnOrder);
    ASSERT_FALSE(RESET_ENABLED);
    NivorDebug::SetNextOrder(65);
    // A code that is not an order leaves Reset disabled, since going on in place makes no sense.
    // Naming another order enables it again.
    EXPECT_TRUE(RESET_ENABLED);
    StartRunning();
    Run();
    EXPECT_EQ(STOP_REASON, StopReason::StopOrder);
    EXPECT_EQ(SCRPREV, 65);
}

TEST_F(DebugTest, TheOrdersObeyedSinceStartCountEveryWayOfObeyingThem) {
    PlaceProgram();
    ClearRegs();
    EXPECT_EQ(ORDERS_OBEYED, 0u);
    // ClearRegs came after PlaceProgram, so the starting address and the running state are set
    // once more.
    SCR = 64;
    StartRunning();
    NivorDebug::ObeySingleOrder(); // 64
    NivorDebug::SetBreakpoint(71, true);
    Run(); // 65, 66, 70, then the stop before 71 does not count
    EXPECT_EQ(ORDERS_OBEYED, 4u);
    StartRunning();
    const int obeyed = Run(); // 71, 72, 73
    EXPECT_EQ(obeyed, 3);
    EXPECT_EQ(ORDERS_OBEYED, 7u);
    ClearRegs();
    EXPECT_EQ(ORDERS_OBEYED, 0u) << "Start and Clear count afresh";
}

TEST_F(DebugTest, RegistersSetByHandKeepOnlyTheirLimbsBits) {
    const int32_t limbs[4] = {-1, 0x7FFFF, 0x40001, 5};
    NivorDebug::SetRegister(NivorDebug::Register::Accumulator, limbs);
    // The top limb keeps 17 bits and the others 18, so -1 becomes 0x1FFFF, 0x7FFFF becomes 0x3FFFF
    // and 0x40001 becomes 1.
    EXPECT_EQ((std::array<int32_t, 4>{ACC[0], ACC[1], ACC[2], ACC[3]}),
              (std::array<int32_t, 4>{SHORT_MASK, LIMB_MASK, 1, 5}));
    NivorDebug::SetRegister(NivorDebug::Register::Multiplier, limbs);
    EXPECT_EQ(MPR[0], SHORT_MASK);
    EXPECT_EQ(MPR[1], LIMB_MASK);
    // The two-limb registers read two values from the pointer. Passing limbs + 2 offers 0x40001
    // and 5, and the first is cut to 1 by the top limb's 17 bits.
    NivorDebug::SetRegister(NivorDebug::Register::Multiplicand, limbs + 2);
    EXPECT_EQ(MPD[0], 0x00001);
    EXPECT_EQ(MPD[1], 5);
    EXPECT_EQ(ACC[3], 5) << "the others untouched";
}

// ---- The history ----------------------------------------------------------------------

TEST_F(DebugTest, TheHistoryKeepsTheLastThousandOrdersWhenAskedFor) {
    NivorInOut::TapeText = Fixture("squares.txt");
    int orderNumber = 0;
    NivorIOs::PlaceInitialOrders(2, orderNumber, true);
    NivorDebug::KeepHistory(true);
    const int obeyed = Run();
    // The tape has to run longer than the history holds, otherwise the test would not show old
    // entries being dropped.
    ASSERT_GT(obeyed, NivorDebug::HISTORY_SIZE);
    const std::vector<NivorDebug::HistoryEntry> history = NivorDebug::History();
    ASSERT_EQ(history.size(), static_cast<size_t>(NivorDebug::HISTORY_SIZE));
    const NivorDebug::HistoryEntry &last = history.back();
    EXPECT_EQ(last.address, 100) << "the stop order";
    EXPECT_EQ(last.order, ORDER);
    EXPECT_TRUE(std::equal(std::begin(last.acc), std::end(last.acc), ACC));
    EXPECT_EQ(history[history.size() - 2].address, 99);

    // Turning the history off also discards its entries, and as nothing else is set the loop is no
    // longer armed.
    NivorDebug::KeepHistory(false);
    EXPECT_TRUE(NivorDebug::History().empty());
    EXPECT_FALSE(NivorDebug::ARMED);
}

TEST_F(DebugTest, TheHistoryIsNotKeptUnlessAskedFor) {
    PlaceProgram();
    // A breakpoint away from the program arms the loop without stopping it, which shows that being
    // armed does not by itself record orders.
    NivorDebug::SetBreakpoint(1000, true);
    Run();
    EXPECT_TRUE(NivorDebug::History().empty());
}

// ---- Nothing changes the machine's results -----------------------------------------

struct FixtureRun {
    const char *tape;
    // The number of the initial orders to place, handed on to PlaceInitialOrders; it has to suit
    // the tape.
    int ios;
};

// The machine cleared, the fixture in the reader and its initial orders placed, ready to run.
void LoadFixture(const FixtureRun &run) {
    using namespace NivorSim;
    InitialiseSimulator();
    NivorInOut::InitialiseInOut();
    NivorInOut::DiscardOutput();
    CLOCK = 0;
    NivorInOut::TapeText = Fixture(run.tape);
    NivorInOut::ResetInput();
    int orderNumber = 0;
    NivorIOs::PlaceInitialOrders(run.ios, orderNumber, true);
}

// The ways the loop may go, chosen by what is set.
enum class Way { History, Checks, ChecksAndHistory };

std::ostream &operator<<(std::ostream &out, const FixtureRun &c) {
    return out << c.tape;
}
std::ostream &operator<<(std::ostream &out, Way way) {
    // Indexed by the enum's value, so the words must stay in the order in which Way lists its
    // members.
    const char *names[] = {"the history kept", "checks set", "checks set and the history kept"};
    return out << names[static_cast<int>(way)];
}

class UnchangedRuns : public DebugTest,
                      public ::testing::WithParamInterface<std::tuple<FixtureRun, Way, bool>> {
  protected:
    void TearDown() override {
        // The flag is global and half of the cases switch it off, so it is put back to true for
        // the tests that follow.
        NivorProvenance::KEEP = true;
        DebugTest::TearDown();
    }
    // The fixture run to its stop; the orders counted.
    int RunFixture() {
        LoadFixture(std::get<0>(GetParam()));
        return Run(200000);
    }
};

TEST_P(UnchangedRuns, GiveTheSamePaperStoreClockAndCountWhateverWayTheLoopGoes) {
    const auto [fixture, way, keepOrigins] = GetParam();
    // The first run is the measure for the second, so nothing may be set that would take it off
    // the plain way.
    ASSERT_FALSE(NivorDebug::ARMED);
    const int plainObeyed = RunFixture();
    const Machine plain = Now();
    const StopReason plainReason = STOP_REASON;
    const int plainCount = static_cast<int>(messages.size());

    // Changed after the plain run, so a case with origins off compares a run without them against
    // one made under the usual setting.
    NivorProvenance::KEEP = keepOrigins;
    if (way != Way::History) { // a breakpoint and a watchpoint that nothing reaches
        NivorDebug::SetBreakpoint(1023, true);
        NivorDebug::SetWatchpoint(1022, true);
    }
    // The history is kept for two of the three ways. With checks alone it stays off, and the count
    // of recorded orders is not tested.
    NivorDebug::KeepHistory(way != Way::Checks);
    EXPECT_EQ(RunFixture(), plainObeyed);
    EXPECT_TRUE(Now() == plain);
    EXPECT_EQ(STOP_REASON, plainReason);
    // Messages gather over both runs and are not cleared between them, so an unchanged second run
    // doubles the number.
    EXPECT_EQ(static_cast<int>(messages.size()), 2 * plainCount) << "the same messages again";
    if (way != Way::Checks) {
        EXPECT_EQ(NivorDebug::OrdersRecorded(), static_cast<std::uint64_t>(plainObeyed))
            << "every order that counts is in the history";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, UnchangedRuns,
    ::testing::Combine(
        ::testing::Values(FixtureRun{"hi42.txt", 2}, FixtureRun{"squares.txt", 2},
                          FixtureRun{"nivor-io1.txt", 1}, FixtureRun{"illegal.txt", 2},
                          FixtureRun{"unfinished.txt", 2}, FixtureRun{"empty-program.txt", 2}),
        ::testing::Values(Way::History, Way::Checks, Way::ChecksAndHistory), ::testing::Bool()),
    PrintedName());

// ---- The history is the same in batches of any size ------------------------------------

// The plain way with the history kept writes only the last orders of a batch as it goes and
// obeys the others again to write them where a batch ends early; the checked way writes
// every order as it goes. The two must agree entry for entry, wherever the batches end.
class SameHistory : public DebugTest,
                    public ::testing::WithParamInterface<std::tuple<FixtureRun, int>> {
  protected:
    // The fixture run to its stop in batches of the size, the history kept; the history.
    std::vector<NivorDebug::HistoryEntry> RunFixture(bool checked) {
        LoadFixture(std::get<0>(GetParam()));
        // The flag both sets and removes: true puts a breakpoint where the tape does not go, which
        // forces the checked way, and false takes it off again.
        NivorDebug::SetBreakpoint(1023, checked); // where nothing goes: the checked way
        NivorDebug::KeepHistory(true);
        const auto batch = static_cast<std::uint64_t>(std::get<1>(GetParam()));
        // The bound on batches stops a run that would not end, even at one order a batch. A batch
        // ending at its limit leaves RUNNING true, so the loop goes on from there.
        for (int batches = 0; RUNNING && batches < 200000; ++batches)
            RunOrders(batch);
        return NivorDebug::History();
    }
};

TEST_P(SameHistory, AsTheCheckedWayWritesIt) {
    const std::vector<NivorDebug::HistoryEntry> checked = RunFixture(true);
    const std::uint64_t checkedCount = NivorDebug::OrdersRecorded();
    // Empties the history and its count, so the second run is not compared with entries or totals
    // left from the first.
    NivorDebug::KeepHistory(false);
    const std::vector<NivorDebug::HistoryEntry> plain = RunFixture(false);
    // The history alone arms the loop but does not make it check, so this confirms that the second
    // run really took the other way.
    ASSERT_FALSE(NivorDebug::CHECKING);
    EXPECT_EQ(NivorDebug::OrdersRecorded(), checkedCount);
    ASSERT_EQ(plain.size(), checked.size());
    ASSERT_FALSE(plain.empty());
    for (std::size_t i = 0; i < plain.size(); ++i) {
        const NivorDebug::HistoryEntry &a = plain[i], &b = checked[i];
        ASSERT_TRUE(a.address == b.address && a.order == b.order &&
                    std::equal(std::begin(a.acc), std::end(a.acc), std::begin(b.acc)))
            << "entry " << i << " of " << plain.size() << ": order at " << a.address << " against "
            << b.address;
    }
}

// Sizes just below, at and just above a thousand orders lie round the history's own length, where
// a batch changes from adding to the history to filling it. One order at a time and the whole run
// in one batch are the extremes.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, SameHistory,
    ::testing::Combine(::testing::Values(FixtureRun{"hi42.txt", 2}, FixtureRun{"squares.txt", 2},
                                         FixtureRun{"nivor-io1.txt", 1},
                                         FixtureRun{"illegal.txt", 2}),
                       ::testing::Values(1, 999, 1000, 1001, 1500, 2999, 4096, 200000)),
    PrintedName());

// A count down of 1,504 orders within the machine and a stop, in batches that end before
// the stop, at it, and after it: where the stop comes less than a history after orders that
// were not recorded as they went, those are obeyed again for it.
TEST_F(DebugTest, TheHistoryBeforeAStopIsTheSameInBatchesOfAnySize) {
    const auto countDown = [] {
        InitialiseSimulator();
        // The count goes from 750 to -1, which takes 751 subtractions. With a jump after each, the
        // first order and the stop, that makes 2 x 751 + 2 = 1504 orders.
        const int32_t program[] = {
            Order(Code('A'), 80, 1), // 64: the count, 750
            Order(Code('S'), 82, 1), // 65: less 1
            Order(Code('E'), 65),    // 66: again while not below zero
            Order(Code('Z'), 0),     // 67
        };
        std::copy(std::begin(program), std::end(program), STORE + 64);
        // These are the even, lower halves of long words, so the values count in the smallest unit
        // of a long word.
        STORE[80] = 750;
        STORE[82] = 1;
        SCR = 64;
        StartRunning();
    };
    // With 1200 the second batch has 304 orders, so a history of a thousand still needs 696
    // entries from the first. With 2000 and more the stop falls inside the first batch, earlier
    // than the batch's length would suggest.
    for (std::uint64_t batch : {1200, 1500, 2000, 2500, 5000}) {
        std::vector<NivorDebug::HistoryEntry> histories[2];
        for (bool checked : {true, false}) {
            countDown();
            NivorDebug::SetBreakpoint(1023, checked);
            // Off and on again empties the history and starts its count from 0 for this run.
            NivorDebug::KeepHistory(false);
            NivorDebug::KeepHistory(true);
            while (RUNNING)
                RunOrders(batch);
            EXPECT_EQ(NivorDebug::OrdersRecorded(), 1504u);
            // The bool is the index: the plain way's history goes to 0 and the checked way's to 1.
            histories[checked] = NivorDebug::History();
        }
        ASSERT_EQ(histories[0].size(), histories[1].size());
        for (std::size_t i = 0; i < histories[0].size(); ++i) {
            const NivorDebug::HistoryEntry &a = histories[0][i], &b = histories[1][i];
            ASSERT_TRUE(a.address == b.address && a.order == b.order &&
                        std::equal(std::begin(a.acc), std::end(a.acc), std::begin(b.acc)))
                << "in batches of " << batch << ", entry " << i;
        }
    }
}

// Orders obeyed again to write the history are obeyed quietly: the clock turning midnight
// among them is told once.
TEST_F(DebugTest, OrdersObeyedAgainForTheHistoryTellNothingAgain) {
    int zeroized = 0;
    ZeroizeClock = [&] { ++zeroized; };
    for (int i = 0; i < 20; ++i)
        STORE[64 + i] = Order(Code('X'), 0);
    STORE[84] = Order(Code('Z'), 0);
    SCR = 64;
    // Ten orders of 15 units bring the clock to a full day and back to 0. The other ten X orders
    // and the stop then leave it at 11 x 15.
    CLOCK = DAY - 10 * 15; // the tenth order turns it
    StartRunning();
    NivorDebug::KeepHistory(true);
    // The limit is far beyond the 21 orders there are, so the batch ends early and its orders have
    // to be obeyed again to fill the history.
    EXPECT_EQ(RunOrders(5000).obeyed, 21u);
    // A second call here would mean that the repeated orders were announced as if they were new.
    EXPECT_EQ(zeroized, 1);
    EXPECT_EQ(CLOCK, 11 * 15);
    const std::vector<NivorDebug::HistoryEntry> history = NivorDebug::History();
    ASSERT_EQ(history.size(), 21u);
    EXPECT_EQ(history.front().address, 64);
    EXPECT_EQ(history.back().address, 84);
    EXPECT_EQ(history.back().order, Order(Code('Z'), 0));
}

// ---- The order loop's batches ----------------------------------------------------------

struct BatchCase {
    const char *what;
    std::vector<int32_t> program; // at 64, where the run starts
    std::uint64_t limit;
    bool endAtOutput;
    Batch expected;
    // In tenths of a millisecond, so an output order followed by a stop makes 1515 + 15 = 1530.
    int32_t clock; // the orders' time: 1.5 ms each, 151.5 ms for an output order
};

std::ostream &operator<<(std::ostream &out, const BatchCase &c) {
    return out << c.what;
}

class Batches : public DebugTest,
                public ::testing::WithParamInterface<std::tuple<BatchCase, bool>> {};

TEST_P(Batches, EndAtTheLimitAtTheStopOrAfterAnOutputOrderAndCountWhatWasObeyed) {
    const auto [c, checked] = GetParam();
    // A breakpoint the programs do not reach sends the loop the checked way, so both ways are held
    // to the same expected batch.
    if (checked)
        NivorDebug::SetBreakpoint(1000, true);
    for (std::size_t i = 0; i < c.program.size(); ++i)
        STORE[64 + i] = c.program[i];
    SCR = 64;
    StartRunning();
    const Batch batch = RunOrders(c.limit, c.endAtOutput);
    EXPECT_EQ(batch.obeyed, c.expected.obeyed);
    EXPECT_EQ(batch.end, c.expected.end);
    // Reaching the limit or an output order is just a pause, and the machine can take another
    // batch; a stop ends the run.
    EXPECT_EQ(RUNNING, c.expected.end != BatchEnd::Stopped);
    EXPECT_EQ(CLOCK, c.clock) << "every order counted took its time, and only those";
}

// Written out as the function code from bit 12 up and the address from bit 1 up. E jumps while the
// accumulator is not negative, and at 0 it stays so, which makes the loop endless.
const int32_t JUMP_TO_ITSELF = (Code('E') << 12) | (64 << 1);
const int32_t PRINT = (Code('O') << 12) | (70 << 1);
const int32_t STOP = Code('Z') << 12;
const int32_t READ = (Code('I') << 12) | (90 << 1);

// The failed input order gives a count and a time of 0 but still ends as stopped. With a limit of
// 0 the stop order at 64 is not even looked at, so the batch ends at its limit.
INSTANTIATE_TEST_SUITE_P(
    Cases, Batches,
    ::testing::Combine(
        ::testing::Values(
            BatchCase{"an endless loop to the limit",
                      {JUMP_TO_ITSELF},
                      10,
                      false,
                      {10, BatchEnd::Limit},
                      150},
            BatchCase{"a stop before the limit", {STOP}, 10, false, {1, BatchEnd::Stopped}, 15},
            BatchCase{
                "an output order when asked", {PRINT, STOP}, 10, true, {1, BatchEnd::Output}, 1515},
            BatchCase{"an output order when not asked",
                      {PRINT, STOP},
                      10,
                      false,
                      {2, BatchEnd::Stopped},
                      1530},
            BatchCase{
                "a failed input order, not counted", {READ}, 10, false, {0, BatchEnd::Stopped}, 0},
            BatchCase{"no orders at all", {STOP}, 0, false, {0, BatchEnd::Limit}, 0}),
        ::testing::Bool()),
    PrintedName());

TEST_F(DebugTest, ABatchOfAStoppedMachineObeysNothing) {
    STORE[64] = JUMP_TO_ITSELF;
    SCR = 64;
    const Batch batch = RunOrders(10);
    EXPECT_EQ(batch.obeyed, 0u);
    // StartRunning was not called, so the batch reports a stopped machine rather than a limit, and
    // the order at 64 is left alone.
    EXPECT_EQ(batch.end, BatchEnd::Stopped);
    EXPECT_EQ(SCR, 64);
}

// ---- Why it stopped, in words ---------------------------------------------------------

struct StopWords {
    StopReason reason;
    const char *text;
};

TEST_F(DebugTest, EveryStopIsToldWithItsPlace) {
    // Two different addresses show which one a text uses. Stops caused by an order name the order
    // just obeyed, 83, while the button, a breakpoint and the order limit act between orders and
    // name the next one, 84.
    SCRPREV = 83;
    SCR = 84;
    const StopWords cases[] = {
        {StopReason::None, ""},
        {StopReason::StopOrder, "stopped on a stop order at 83"},
        {StopReason::NotAnOrder, "stopped on a code that is not an order at 83"},
        {StopReason::EndOfTape, "stopped at the end of the tape at 83"},
        {StopReason::IllegalCharacter, "stopped on an illegal tape character at 83"},
        {StopReason::StopButton, "stopped by the Stop button at 84"},
        {StopReason::Breakpoint, "stopped at breakpoint 84"},
        {StopReason::OrderLimit, "order limit reached at 84"},
    };
    for (const StopWords &c : cases) {
        STOP_REASON = c.reason;
        EXPECT_EQ(NivorDebug::StopText(), c.text);
    }
}

TEST_F(DebugTest, ACodeThatIsNotAnOrderIsToldToo) {
    STORE[64] = 0; // P 0 F
    SCR = 64;
    StartRunning();
    Run();
    // Reached here by a real run, so it also checks that the loop leaves the address of the bad
    // code, and not the next one, for the text to name.
    EXPECT_EQ(NivorDebug::StopText(), "stopped on a code that is not an order at 64");
}

} // namespace
