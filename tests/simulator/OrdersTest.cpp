// Obeying single orders: each order's effect, its duration and the run flags it leaves.
#include "MachineFixture.h"

#include <algorithm>
#include <iterator>

using namespace NivorSim;

namespace {

// An order is tried by loading the global registers and store cells by hand, passing one order
// word to Obey and reading the globals back. The expected values treat a short word as the low 17
// bits of a cell. A long word is an even and odd pair, with the odd cell in limb 0 and the even
// cell in limb 1.
class OrdersTest : public MachineTest {};

// COMPLETES leaves the machine running. The other two both halt it and differ in the reset flag:
// STOPS sets it, NOT_AN_ORDER clears it.
enum Outcome { COMPLETES, STOPS, NOT_AN_ORDER };

struct CodeCase {
    int code;
    // Counted in the units of CLOCK, of which 864000000 make a day, so one unit is a tenth of a
    // millisecond.
    int duration;
    Outcome outcome;
};

// Names the case in the test's name.
std::ostream &operator<<(std::ostream &out, const CodeCase &c) {
    return out << "code " << c.code;
}

class EveryCode : public MachineTest, public ::testing::WithParamInterface<CodeCase> {};

// Each code is obeyed twice, once with the reset flag clear and once with it set. A single pass
// could not tell an order that leaves the flag alone from one that writes the value it already
// had.
TEST_P(EveryCode, TakesItsTimeAndLeavesTheRunFlags) {
    const CodeCase &c = GetParam();
    EXPECT_EQ(ORDER_LETTERS[c.code], "PQWERTYUIOJ#SZK*.F@D!HNM&LXGABCV"[c.code]);
    EXPECT_EQ(OrderDuration(c.code), c.duration);
    for (bool resetEnabled : {false, true}) {
        ClearRegs();
        // The input order, code 8, needs a character to read or it would fail. Resetting the
        // reader gives the second pass the same character again.
        NivorInOut::TapeText = "A";
        NivorInOut::ResetInput();
        SCR = 200;
        CLOCK = 1000;
        RUNNING = true;
        // Set beforehand so that a completing order is seen to clear it.
        HALTED = true;
        RESET_ENABLED = resetEnabled;
        ACC[0] = 0x08000; // positive: E jumps, G does not
        Obey(Order(c.code, 300, 0));
        EXPECT_EQ(CLOCK, 1000 + c.duration) << "code " << c.code;
        EXPECT_EQ(SCRPREV, 200);
        EXPECT_EQ(FUNCSHUN, c.code);
        EXPECT_EQ(ADDRESS, 300);
        EXPECT_EQ(LENTH, 0);
        // The sequence register moves on even when the order halts the machine. Only E takes the
        // jump to 300 here, because the accumulator is positive.
        EXPECT_EQ(SCR, c.code == Code('E') ? 300 : 201) << "code " << c.code;
        EXPECT_EQ(HALTED, c.outcome != COMPLETES) << "code " << c.code;
        EXPECT_EQ(RUNNING, c.outcome == COMPLETES) << "code " << c.code;
        // A stop order sets the flag whatever it was, a completing order keeps the value from
        // before, and a code that is no order clears it even if it was set.
        const bool expectedReset = c.outcome == STOPS || (c.outcome == COMPLETES && resetEnabled);
        EXPECT_EQ(RESET_ENABLED, expectedReset) << "code " << c.code;
        const StopReason reason = c.outcome == STOPS          ? StopReason::StopOrder
                                  : c.outcome == NOT_AN_ORDER ? StopReason::NotAnOrder
                                                              : StopReason::None;
        EXPECT_EQ(STOP_REASON, reason) << "code " << c.code;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Codes, EveryCode,
    ::testing::Values(
        CodeCase{0, 15, NOT_AN_ORDER}, CodeCase{1, 15, NOT_AN_ORDER}, CodeCase{2, 15, NOT_AN_ORDER},
        CodeCase{3, 15, COMPLETES}, CodeCase{4, 15, COMPLETES}, CodeCase{5, 15, COMPLETES},
        CodeCase{6, 15, COMPLETES}, CodeCase{7, 15, COMPLETES}, CodeCase{8, 215, COMPLETES},
        CodeCase{9, 1515, COMPLETES}, CodeCase{10, 15, NOT_AN_ORDER},
        CodeCase{11, 15, NOT_AN_ORDER}, CodeCase{12, 15, COMPLETES}, CodeCase{13, 15, STOPS},
        CodeCase{14, 15, NOT_AN_ORDER}, CodeCase{15, 15, NOT_AN_ORDER},
        CodeCase{16, 15, NOT_AN_ORDER}, CodeCase{17, 15, COMPLETES}, CodeCase{18, 15, NOT_AN_ORDER},
        CodeCase{19, 15, NOT_AN_ORDER}, CodeCase{20, 15, NOT_AN_ORDER}, CodeCase{21, 15, COMPLETES},
        CodeCase{22, 60, COMPLETES}, CodeCase{23, 15, NOT_AN_ORDER}, CodeCase{24, 15, NOT_AN_ORDER},
        CodeCase{25, 15, COMPLETES}, CodeCase{26, 15, COMPLETES}, CodeCase{27, 15, COMPLETES},
        CodeCase{28, 15, COMPLETES}, CodeCase{29, 15, NOT_AN_ORDER}, CodeCase{30, 15, COMPLETES},
        CodeCase{31, 60, COMPLETES}),
    PrintedName());

TEST_F(OrdersTest, StateAfterInitialisingIsEmpty) {
    int storeClears = 0, regClears = 0;
    OnClearStore = [&] { ++storeClears; };
    OnClearRegs = [&] { ++regClears; };
    // Every cell gets all 18 bits set, so a cell that clearing missed would show.
    for (int32_t &cell : STORE)
        cell = 0x3FFFF;
    ACC[2] = MPR[1] = MPD[0] = SCR = SCRPREV = ORDER = LASTCH = 9;
    FUNCSHUN = ADDRESS = LENTH = 1;
    RUNNING = true;
    InitialiseSimulator();
    EXPECT_TRUE(std::all_of(std::begin(STORE), std::end(STORE), [](int32_t c) { return c == 0; }));
    for (int32_t v : {ACC[0], ACC[1], ACC[2], ACC[3], MPR[0], MPR[1], MPD[0], MPD[1], SCR, SCRPREV,
                      ORDER, LASTCH})
        EXPECT_EQ(v, 0);
    // The one bit set is the top of limb 2, which is half a unit in the last place of limb 1.
    // Adding it therefore rounds the accumulator to a long word.
    const int32_t rounding[4] = {0, 0, 0x20000, 0};
    EXPECT_TRUE(std::equal(std::begin(rounding), std::end(rounding), ROUNDINGCONSTANT));
    EXPECT_FALSE(RUNNING);
    EXPECT_EQ(storeClears, 1);
    EXPECT_EQ(regClears, 1);
}

// Bit 17 of a cell, 0x20000, belongs to no short word. A short write must preserve it and a short
// fetch must drop it, while long transfers carry it as data. Writing 1 over 0x3FFFF thus leaves
// 0x20001, which is fetched back as 1.
TEST_F(OrdersTest, ShortWritesKeepTheSandwichBitAndLongOnesCarryIt) {
    STORE[9] = 0x3FFFF;
    const int32_t one[2] = {0x00001, 0};
    StoreWord(0, 9, one);
    EXPECT_EQ(STORE[9], 0x20001);
    int32_t X[2] = {-1, -1};
    FetchWord(0, 9, X);
    EXPECT_EQ(X[0], 0x00001);
    EXPECT_EQ(X[1], 0);
    STORE[8] = STORE[9];
    STORE[9] = 0x0ABCD;
    // Either address of the pair selects the same long word, so 8 and 9 must give identical limbs.
    for (int address : {8, 9}) {
        FetchWord(1, address, X);
        EXPECT_EQ(X[0], 0x0ABCD);
        EXPECT_EQ(X[1], 0x20001);
    }
    const int32_t pair[2] = {0x12345, 0x2FFFF};
    StoreWord(1, 5, pair);
    EXPECT_EQ(STORE[5], 0x12345);
    EXPECT_EQ(STORE[4], 0x2FFFF);
}

struct JumpCase {
    int32_t acc0;
    int code;
    bool jumps;
};

// Names the case in the test's name.
std::ostream &operator<<(std::ostream &out, const JumpCase &c) {
    return out << ORDER_LETTERS[c.code] << ' ' << c.acc0;
}

class Jumps : public MachineTest, public ::testing::WithParamInterface<JumpCase> {};

// The sign is bit 16 of limb 0, value 0x10000. E jumps when it is clear, which includes zero, and
// G jumps when it is set. An order that does not jump goes on to the next address, 11.
TEST_P(Jumps, FollowTheSignOfTheAccumulator) {
    const JumpCase &c = GetParam();
    ACC[0] = c.acc0;
    ACC[1] = 0x3FFFF; // only the sign bit counts
    SCR = 10;
    Obey(Order(c.code, 500));
    EXPECT_EQ(SCR, c.jumps ? 500 : 11);
}

// The values sit on both sides of the sign change: 0x0FFFF is the largest positive limb and
// 0x10000 the most negative. For each value exactly one of E and G jumps.
INSTANTIATE_TEST_SUITE_P(
    Signs, Jumps,
    ::testing::Values(JumpCase{0, Code('E'), true}, JumpCase{0, Code('G'), false},
                      JumpCase{0x0FFFF, Code('E'), true}, JumpCase{0x0FFFF, Code('G'), false},
                      JumpCase{0x10000, Code('E'), false}, JumpCase{0x10000, Code('G'), true},
                      JumpCase{0x1FFFF, Code('E'), false}, JumpCase{0x1FFFF, Code('G'), true}),
    PrintedName());

// T clears all four limbs after storing, while U leaves the accumulator as it was. The short T
// into 0x20000 gives 0x2C000, because the sandwich bit already in the cell is kept.
TEST_F(OrdersTest, TransfersStoreTheAccumulator) {
    STORE[5] = 0x20000;
    ACC[0] = 0x0C000;
    ACC[1] = 0x11111;
    ACC[3] = 3;
    SCR = 100;
    Obey(Order(Code('T'), 5)); // T 5 F
    EXPECT_EQ(STORE[5], 0x2C000);
    EXPECT_EQ(ACC[0] | ACC[1] | ACC[2] | ACC[3], 0);

    ACC[0] = 0x0C000;
    ACC[1] = 0x31111;
    ACC[2] = 0x22;
    Obey(Order(Code('U'), 4, 1)); // U 4 D
    EXPECT_EQ(STORE[5], 0x0C000);
    EXPECT_EQ(STORE[4], 0x31111);
    EXPECT_EQ(ACC[0], 0x0C000);
    EXPECT_EQ(ACC[1], 0x31111);
    EXPECT_EQ(ACC[2], 0x22);

    Obey(Order(Code('T'), 7, 1)); // T 7 D: the pair 6, 7
    EXPECT_EQ(STORE[7], 0x0C000);
    EXPECT_EQ(STORE[6], 0x31111);
    EXPECT_EQ(ACC[0] | ACC[1] | ACC[2] | ACC[3], 0);
}

// Limb 0 wraps at 17 bits and limb 1 at 18. Subtracting 1 from zero gives 0x1FFFF in limb 0, and
// the short operand brings no borrow from the lower limbs. The operand is also left in the
// multiplicand register.
TEST_F(OrdersTest, AddSubtractAndCollateFetchIntoTheMultiplicand) {
    STORE[2] = 0x20001; // the sandwich bit is no part of a short word
    SCR = 100;
    Obey(Order(Code('S'), 2)); // S 2 F
    EXPECT_EQ(ACC[0], 0x1FFFF);
    EXPECT_EQ(ACC[1] | ACC[2] | ACC[3], 0);
    EXPECT_EQ(MPD[0], 1);

    // Adding 1 to 0x1FFFF wraps limb 0 to zero. Limb 1 is full beforehand to show that a short
    // addition does not disturb it.
    ACC[1] = 0x3FFFF;
    Obey(Order(Code('A'), 2)); // A 2 F: limb 0 only
    EXPECT_EQ(ACC[0], 0);
    EXPECT_EQ(ACC[1], 0x3FFFF);

    // Limb 1 becomes 0x3FFFF + 0x3FFFF = 0x7FFFE, so 0x3FFFE stays and 1 is carried into limb 0.
    STORE[10] = 0x3FFFF; // even cell, sandwich bit set
    STORE[11] = 0x00000;
    Obey(Order(Code('A'), 11, 1)); // A 11 D: long, carries into limb 0
    EXPECT_EQ(ACC[0], 1);
    EXPECT_EQ(ACC[1], 0x3FFFE);
    Obey(Order(Code('A'), 2)); // A 2 F
    EXPECT_EQ(ACC[0], 2);

    // With the accumulator empty the result is the bare AND of multiplier and operand: 0x0F0F0
    // with 0x0FF00 gives 0x0F000, and 0x30303 with 0x3FF00 gives 0x30300.
    ClearRegs();
    SCR = 100;
    MPR[0] = 0x0F0F0;
    MPR[1] = 0x30303;
    STORE[12] = 0x3FF00;
    STORE[13] = 0x0FF00;
    Obey(Order(Code('C'), 12, 1)); // C 12 D
    EXPECT_EQ(ACC[0], 0x0F000);
    EXPECT_EQ(ACC[1], 0x30300);
    EXPECT_EQ(MPD[0], 0x0FF00);
    EXPECT_EQ(MPD[1], 0x3FF00);
}

// The rounding bit meets an equal bit in limb 2, which empties and carries into limb 1. That limb
// is full, so it empties too and limb 0 rises from 5 to 6. Limb 3 lies below the rounding bit and
// keeps its value.
TEST_F(OrdersTest, RoundingCarriesIntoTheLongWord) {
    ACC[0] = 0x00005;
    ACC[1] = 0x3FFFF;
    ACC[2] = 0x20000;
    ACC[3] = 0x00123;
    Obey(Order(Code('Y'), 0)); // Y
    EXPECT_EQ(ACC[0], 0x00006);
    EXPECT_EQ(ACC[1], 0);
    EXPECT_EQ(ACC[2], 0);
    EXPECT_EQ(ACC[3], 0x00123);
}

// The short load masks 0x25555 to 0x05555 and must also clear limb 1, or an older long multiplier
// would linger there. The long load keeps all 18 bits of both cells.
TEST_F(OrdersTest, MultiplierLoadsShortOrLong) {
    STORE[20] = 0x3AAAA;
    STORE[21] = 0x25555;
    SCR = 100;
    Obey(Order(Code('H'), 21)); // H 21 F: the short word only
    EXPECT_EQ(MPR[0], 0x05555);
    EXPECT_EQ(MPR[1], 0);
    Obey(Order(Code('H'), 20, 1)); // H 20 D
    EXPECT_EQ(MPR[0], 0x25555);
    EXPECT_EQ(MPR[1], 0x3AAAA);
}

TEST_F(OrdersTest, OutputAndLastCharacter) {
    STORE[30] = 0x20000 | 0x0ABCD;
    SCR = 100;
    Obey(Order(Code('F'), 30)); // F 30 F before any output
    EXPECT_EQ(STORE[30], 0x20000);

    // The character is the top five bits of the operand's limb 0. With a long operand that is the
    // odd cell, even though the order names address 40. Taking the even cell instead would send
    // code 31.
    STORE[41] = (Code('A') << 12) | 0x123; // A in the odd cell
    STORE[40] = 0x3FFFF;
    Obey(Order(Code('O'), 40, 1)); // O 40 D
    EXPECT_EQ(LASTCH, Code('A'));
    EXPECT_EQ(MPD[0], STORE[41]);
    EXPECT_EQ(NivorInOut::Paper.Text(), "A");

    // F puts the last character back at the top of the word, where O takes it from. The short form
    // keeps the sandwich bit, and the long form clears the even cell.
    Obey(Order(Code('F'), 30)); // F 30 F
    EXPECT_EQ(STORE[30], 0x20000 | (Code('A') << 12));
    Obey(Order(Code('F'), 51, 1)); // F 51 D
    EXPECT_EQ(STORE[51], Code('A') << 12);
    EXPECT_EQ(STORE[50], 0);
}

// Input places the code at the low end of the word, unlike F. The blank between the characters is
// skipped. A short input keeps the sandwich bit, and a long one zeroes the even cell.
TEST_F(OrdersTest, InputStoresTheCode) {
    NivorInOut::TapeText = "A Z";
    STORE[60] = 0x3FFFF;
    STORE[62] = 0x3FFFF;
    STORE[63] = 0x1FFFF;
    SCR = 100;
    Obey(Order(Code('I'), 60)); // I 60 F
    EXPECT_EQ(STORE[60], 0x20000 | 28);
    Obey(Order(Code('I'), 63, 1)); // I 63 D
    EXPECT_EQ(STORE[63], 13);
    EXPECT_EQ(STORE[62], 0);
    EXPECT_TRUE(messages.empty());
}

struct InputFailure {
    const char *tape;
    bool resetEnabled;
    StopReason reason;
};

// Names the case in the test's name.
std::ostream &operator<<(std::ostream &out, const InputFailure &c) {
    return out << (*c.tape ? "illegal character" : "end of tape");
}

class InputFailures : public MachineTest, public ::testing::WithParamInterface<InputFailure> {};

// A failed read must leave no trace but the halt, its reason and one message: the address, clock
// and target cell stay as before. Running on then repeats the same order.
TEST_P(InputFailures, LeaveTheInputOrderToBeObeyedAgain) {
    NivorInOut::TapeText = GetParam().tape;
    STORE[70] = 0x3FFFF;
    SCR = 100;
    CLOCK = 500;
    RUNNING = true;
    Obey(Order(Code('I'), 70));
    EXPECT_EQ(SCR, 100);
    EXPECT_EQ(CLOCK, 500);
    EXPECT_TRUE(HALTED);
    EXPECT_FALSE(RUNNING);
    EXPECT_EQ(RESET_ENABLED, GetParam().resetEnabled);
    EXPECT_EQ(STOP_REASON, GetParam().reason);
    EXPECT_EQ(STORE[70], 0x3FFFF);
    EXPECT_EQ(messages.size(), 1u);

    // Continued, the same order reads on.
    NivorInOut::TapeText += "Q";
    RUNNING = true;
    ExecuteOrder();
    EXPECT_EQ(SCR, 101);
    EXPECT_EQ(STORE[70], 0x20001);
    EXPECT_FALSE(HALTED);
    EXPECT_EQ(STOP_REASON, StopReason::None);
    // 500 + 215: the time is charged once, for the attempt that succeeded.
    EXPECT_EQ(CLOCK, 715);
}

INSTANTIATE_TEST_SUITE_P(Tapes, InputFailures,
                         ::testing::Values(InputFailure{"", true, StopReason::EndOfTape},
                                           InputFailure{"?", false, StopReason::IllegalCharacter}),
                         PrintedName());

TEST_F(OrdersTest, StopButtonLetsTheMachineContinue) {
    RUNNING = true;
    RESET_ENABLED = false;
    StopMachine();
    EXPECT_FALSE(RUNNING);
    EXPECT_TRUE(HALTED);
    EXPECT_TRUE(RESET_ENABLED);
    EXPECT_EQ(STOP_REASON, StopReason::StopButton);
    StartRunning();
    EXPECT_TRUE(RUNNING);
    EXPECT_FALSE(HALTED);
    EXPECT_EQ(STOP_REASON, StopReason::None);
}

// The last place of limb 0 is worth two to the minus sixteen, so a digit counts double: 3 adds 6.
// Past 17 bits the sum wraps, as in 0x1FFF0 + 20 = 0x20004, which leaves 4. Dialling also sets the
// halted machine running.
TEST_F(OrdersTest, DialAddsTheDigitAtTwoToTheMinusFifteenAndWraps) {
    const std::tuple<int32_t, int, int32_t> cases[] = {
        {0, 3, 6}, {0, 10, 20}, {0x1FFFF, 1, 0x00001}, {0x1FFF0, 10, 0x00004}};
    for (const auto &[before, digit, after] : cases) {
        ACC[0] = before;
        ACC[3] = 7;
        HALTED = true;
        Dial(digit);
        EXPECT_EQ(ACC[0], after) << before << " + " << digit;
        EXPECT_EQ(ACC[3], 7) << "the lower limbs stay";
        EXPECT_TRUE(RUNNING);
        EXPECT_FALSE(HALTED);
    }
}

TEST_F(OrdersTest, StopRingsTheBellAndLightsTheLamp) {
    NivorSound::STOP_BELL = true;
    SCR = 100;
    RUNNING = true;
    Obey(Order(Code('Z'), 0)); // Z
    EXPECT_EQ(stopLights, std::vector<int>{1});
    EXPECT_EQ(started, std::vector<std::string>{"/res/Sounds/Bell.wav"});
    EXPECT_EQ(SCR, 101);
}

// A cleared cell decodes as P with address 0. Unlike Z it gives no lamp, bell or message and
// leaves the reset flag off.
TEST_F(OrdersTest, ACodeThatIsNoOrderStopsSilently) {
    RUNNING = true;
    RESET_ENABLED = true;
    ExecuteOrder(); // P 0 F from the cleared store
    EXPECT_EQ(SCR, 1);
    EXPECT_TRUE(HALTED);
    EXPECT_FALSE(RUNNING);
    EXPECT_FALSE(RESET_ENABLED);
    EXPECT_TRUE(stopLights.empty());
    EXPECT_TRUE(started.empty());
    EXPECT_TRUE(messages.empty());
}

TEST_F(OrdersTest, AfterTheLastAddressComesAddressZero) {
    SCR = 1023;
    Obey(Order(Code('X'), 0)); // X
    EXPECT_EQ(SCRPREV, 1023);
    EXPECT_EQ(SCR, 0);
}

struct ClockCase {
    int32_t before;
    int code;
    int32_t after;
    bool zeroized;
};

// Names the case in the test's name.
std::ostream &operator<<(std::ostream &out, const ClockCase &c) {
    return out << c.before << ' ' << ORDER_LETTERS[c.code];
}

class ClockCases : public MachineTest, public ::testing::WithParamInterface<ClockCase> {};

// The hook is optional, so each case also runs with it empty. When set, it is called once at the
// wrap and not otherwise.
TEST_P(ClockCases, WrapAtTwentyFourHours) {
    const ClockCase &c = GetParam();
    for (bool withHook : {false, true}) {
        int calls = 0;
        ZeroizeClock = withHook ? std::function<void()>([&] { ++calls; }) : nullptr;
        CLOCK = c.before;
        AdvanceClock(c.code);
        EXPECT_EQ(CLOCK, c.after);
        EXPECT_EQ(calls, withHook && c.zeroized ? 1 : 0);
    }
}

// Reaching 864000000 sets the clock to zero and drops any excess: 863999990 + 15 gives 0, not 5.
// The cases with 863999999 stop one unit short of that.
INSTANTIATE_TEST_SUITE_P(Day, ClockCases,
                         ::testing::Values(ClockCase{863999990, Code('X'), 0, true},
                                           ClockCase{863999984, Code('X'), 863999999, false},
                                           ClockCase{863998485, Code('O'), 0, true},
                                           ClockCase{863998484, Code('O'), 863999999, false},
                                           ClockCase{0, Code('V'), 60, false}),
                         PrintedName());

} // namespace
