// Proves the tapes that ship in "Nivor Tapes" by running them headless: every library
// subroutine inserted into a small program, every post-mortem routine on the store a
// program left, and every sample.
#include "UnclearCalls.h"
#include "cli/NivorRun.h"
#include "simulator/NivorSim.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <numeric>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using NivorSim::LIMB_MASK;
using NivorSim::SHORT_MASK;
using NivorSim::STORE;

const std::string TAPES = NIVOR_TAPES;
// A long number has 35 bits in two's complement, so it runs from -2^34 to 2^34 - 1 and wraps at 2
// * LONG_ONE. One half is 2^33.
constexpr std::int64_t LONG_ONE = std::int64_t{1} << 34; // a long fraction's unit
constexpr int ARGUMENTS = 1000; // where call.txt finds the arguments the test leaves

// A failed read is recorded as a test failure, but the function still returns, so the caller goes
// on with whatever text holds.
std::string ReadTape(const std::string &path) {
    std::string text, error;
    EXPECT_TRUE(NivorRun::ReadTapeFile(path, text, error)) << error;
    return text;
}

std::string Fixture(const std::string &name) {
    return ReadTape(std::string(NIVOR_FIXTURES) + "/library/" + name);
}

std::string Routine(const std::string &code) {
    return ReadTape(TAPES + "/Subroutine Library/" + code + ".txt");
}

// Replaces each <<XX>> by the text of routine XX, as the Insert command puts it at the
// caret; <<ROUTINE>> stands for the routine under test.
std::string InsertRoutines(std::string text, const std::string &underTest = "") {
    // The search starts again from the front after each replacement, so a marker inside an
    // inserted routine would be replaced as well. The loop ends when no "<<" is left, which means
    // the text of a routine must not contain one of its own.
    for (std::size_t at; (at = text.find("<<")) != std::string::npos;) {
        std::size_t end = text.find(">>", at);
        std::string code = text.substr(at + 2, end - at - 2);
        // In "a<<PI>>b", at is 1 and end is 5: the code is the 2 characters from 3, and 6
        // characters are replaced, both pairs of brackets included. A text with <<ROUTINE>> needs
        // underTest, since the default is an empty code.
        text.replace(at, end + 2 - at, Routine(code == "ROUTINE" ? underTest : code));
    }
    return text;
}

// Runs a tape headless; with a place for it, the trace of every order too.
NivorRun::RunEnd RunTape(const std::string &tape, NivorRun::RunOptions options = {},
                         std::string *traced = nullptr) {
    std::ostringstream messages, trace;
    // Whether a trace is made depends on the pointer alone; a value that the caller set in
    // options.trace is overwritten.
    options.trace = traced != nullptr;
    const NivorRun::RunEnd end = NivorRun::RunTape(tape, options, messages, trace).end;
    if (traced)
        *traced = trace.str();
    return end;
}

std::string Paper(const std::string &line) {
    return line + "\n";
}

// Reads the low 17 bits as two's complement and ignores the sandwich bit above them. 0x0FFFF is
// 65535, 0x10000 is -65536 and 0x1FFFF is -1.
std::int32_t ShortAt(int address) {
    std::int32_t word = STORE[address] & 0x1FFFF;
    return word >= 0x10000 ? word - 0x20000 : word;
}

// A long number in units of its last place: cells 2m+1 (upper 17 bits) and 2m (lower 18).
std::int64_t LongAt(int address) {
    // The address must be the even one of the pair. The lower cell gives all 18 of its bits, the
    // sandwich bit among them, so the upper cell moves up by 18.
    std::int64_t value =
        (std::int64_t{STORE[address + 1] & 0x1FFFF} << 18) | (STORE[address] & 0x3FFFF);
    // Values from 2^34 up have the sign bit set. With all 35 bits set the sum is 2^35 - 1, which
    // becomes -1.
    return value >= LONG_ONE ? value - 2 * LONG_ONE : value;
}

// Rounds to the nearest unit: -0.3 * 2^34 is -5153960755.2 and gives -5153960755. The fraction
// must be below 1, because 1.0 gives 2^34, which reads back as -1.
std::int64_t LongOf(double fraction) {
    return std::llround(fraction * static_cast<double>(LONG_ONE));
}

// Arguments are words for locations 4 onwards; a long number takes two of them.
using Words = std::vector<std::int32_t>;

// Splits a long number into the two words that LongAt joins, lower word first because it belongs
// in the even location. The mask keeps 35 bits of the two's complement, so -1 gives 0x3FFFF and
// 0x1FFFF.
Words Long(std::int64_t value) {
    std::uint64_t bits = static_cast<std::uint64_t>(value) & (2 * LONG_ONE - 1);
    return {static_cast<std::int32_t>(bits & 0x3FFFF), static_cast<std::int32_t>(bits >> 18)};
}

// Joins two argument lists end to end; it does not add numbers. Long(x) + Words{7} puts x in
// locations 4 and 5 and the 7 in location 6.
Words operator+(Words a, const Words &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Runs call.txt with the routine inserted on the given arguments (and tape data after
// the program); the routine's results are left in locations 4 to 7.
NivorRun::RunEnd CallRoutine(const std::string &code, const Words &arguments,
                             const std::string &tapeData = "") {
    // There is room for four words. Unused places are set to 0, so that nothing from an earlier
    // run reaches the routine. The mask keeps 18 bits, because the lower word of a long number
    // needs the sandwich bit too.
    for (int i = 0; i < 4; ++i)
        STORE[ARGUMENTS + i] = i < static_cast<int>(arguments.size()) ? arguments[i] & 0x3FFFF : 0;
    NivorRun::RunOptions options;
    options.keepStore = true; // the arguments are in the store before the tape is read
    // The data follows the program on the same tape, so a reading routine finds it where the
    // loading of the program stopped.
    return RunTape(InsertRoutines(Fixture("call.txt"), code) + tapeData, options);
}

// Decimal places of |value| / 2^34, cut off, as a schoolboy divides.
std::string FractionText(std::int64_t value, int places) {
    // The magnitude must be below 2^34. For -2^34 the first step would give the digit 10, which is
    // no character from 0 to 9; FractionLine deals with that value by itself.
    std::uint64_t rest = static_cast<std::uint64_t>(value < 0 ? -value : value);
    std::string text = value < 0 ? "-0." : "0.";
    for (int i = 0; i < places; ++i) {
        // One decimal place per turn: the whole part above bit 34 is the digit and the bits below
        // are carried on. For 2^33, ten times the rest is 5 * 2^34, which gives 5 and leaves 0.
        // The rest stays below 2^34, so the product fits easily.
        rest *= 10;
        text += static_cast<char>('0' + (rest >> 34));
        rest &= LONG_ONE - 1;
    }
    return text;
}

// ---------------------------------------------------------------- printing routines

struct PrintCase {
    const char *name;
    // Code of the routine under test, which is also the name of its file in the library. Together
    // with name it makes the name of the test.
    const char *code;
    Words arguments;
    std::string paper;
};

// GoogleTest finds this by the type of its argument, so it has to stay in the namespace of
// PrintCase. The same holds for the other PrintTo functions here.
void PrintTo(const PrintCase &c, std::ostream *os) {
    *os << c.code << " " << c.name;
}

class PrintingRoutine : public testing::TestWithParam<PrintCase> {};

TEST_P(PrintingRoutine, PrintsTheNumberItWasGiven) {
    const PrintCase &c = GetParam();
    // A run that ended in some other way leaves paper that proves nothing, so the test stops here.
    ASSERT_EQ(CallRoutine(c.code, c.arguments), NivorRun::StoppedOnStopOrder);
    EXPECT_EQ(NivorRun::PaperText(), c.paper);
}

// PI is tried up to 65535 and PS down to -65536, the ends of a 17-bit word read without and with a
// sign. PF takes a long number in 4 and 5 and the count of places in 6. The smallest number,
// 2^-34, comes out at twelve places as ten noughts followed by 58.
INSTANTIATE_TEST_SUITE_P(
    Library, PrintingRoutine,
    testing::Values(PrintCase{"Zero", "PI", {0}, Paper("0")},
                    PrintCase{"OneDigit", "PI", {7}, Paper("7")},
                    PrintCase{"InnerZeros", "PI", {10203}, Paper(std::to_string(10203))},
                    PrintCase{"Largest", "PI", {65535}, Paper(std::to_string(65535))},
                    PrintCase{"Positive", "PS", {30000}, Paper(std::to_string(30000))},
                    PrintCase{"MinusOne", "PS", {-1}, Paper("-1")},
                    PrintCase{"MostNegative", "PS", {-65536}, Paper(std::to_string(-65536))},
                    PrintCase{"Negative", "PS", {-9990}, Paper(std::to_string(-9990))},
                    PrintCase{"Half", "PF", Long(LONG_ONE / 2) + Words{4}, Paper("0.5000")},
                    PrintCase{"NegativeSevenPlaces", "PF", Long(LongOf(-0.3)) + Words{7},
                              Paper(FractionText(LongOf(-0.3), 7))},
                    PrintCase{"SmallestTwelvePlaces", "PF", Long(1) + Words{12},
                              Paper(FractionText(1, 12))},
                    PrintCase{"NearlyOne", "PF", Long(LONG_ONE - 1) + Words{10},
                              Paper(FractionText(LONG_ONE - 1, 10))},
                    PrintCase{"NoPlaces", "PF", Long(LongOf(0.7)) + Words{0}, Paper("0.")}),
    [](const testing::TestParamInfo<PrintCase> &info) {
        // Test names must be unique within the suite and hold no spaces or signs. The code in
        // front keeps apart cases that share a short name.
        return std::string(info.param.code) + info.param.name;
    });

TEST(Library, MessageAndNewLineRoutinesPrintTheCallersText) {
    ASSERT_EQ(RunTape(InsertRoutines(Fixture("message.txt"))), NivorRun::StoppedOnStopOrder);
    EXPECT_EQ(NivorRun::PaperText(), "NIVOR\n1\n");
    // The program starts at 64, so this fixes the place of the stop as well as the text: a return
    // to the wrong word after the message would show here even if the paper were right.
    EXPECT_EQ(NivorSim::SCRPREV, 64 + 16) << "PM returns after the message's blank";
}

// ---------------------------------------------------------------- reading the tape

struct ReadCase {
    const char *name;
    const char *code;
    std::string tapeData;
    // Held in 64 bits for both kinds, because a long number does not fit in 32.
    std::int64_t expected; // an integer in location 4, or a long number in 4D
};

void PrintTo(const ReadCase &c, std::ostream *os) {
    *os << c.code << " " << c.tapeData;
}

class ReadingRoutine : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadingRoutine, ReadsTheNumberThatFollowsTheProgram) {
    const ReadCase &c = GetParam();
    ASSERT_EQ(CallRoutine(c.code, {}, c.tapeData), NivorRun::StoppedOnStopOrder);
    // RI leaves a short integer, so only location 4 is read; RF leaves a long fraction in 4 and 5.
    // Both are widened to 64 bits before they are compared.
    EXPECT_EQ(std::string(c.code) == "RI" ? ShortAt(4) : LongAt(4), c.expected);
}

// N / 10^digits cut off at the last place of a long number, towards 0.
std::int64_t Decimal(bool negative, std::int64_t digits, std::int64_t tenToThePlaces) {
    std::int64_t magnitude =
        static_cast<std::int64_t>((static_cast<unsigned __int128>(digits) << 34) / tenToThePlaces);
    return negative ? -magnitude : magnitude;
}

// Spaces and line ends between digits are passed over: "\n+7\n7F" reads as 77. In " 12P 42F" the P
// counts as 0, so RI gives 12042 and RF gives 12042 / 100000.
INSTANTIATE_TEST_SUITE_P(
    Library, ReadingRoutine,
    testing::Values(
        ReadCase{"Unsigned", "RI", " 1234F", 1234}, ReadCase{"Negative", "RI", " -1234F", -1234},
        ReadCase{"PlusAndLineEnds", "RI", "\n+7\n7F", 77},
        ReadCase{"Largest", "RI", " 65535F", 65535}, ReadCase{"Zero", "RI", " 0F", 0},
        // P to O have the digits' codes; a sign after the digits ends the number.
        ReadCase{"LettersOfTheDigits", "RI", " 12P 42F", 12042},
        ReadCase{"EndedByASign", "RI", " N35+", -35},
        ReadCase{"FractionLettersOfTheDigits", "RF", " 12P 42F", Decimal(false, 12042, 100000)},
        ReadCase{"Half", "RF", " 5F", LONG_ONE / 2},
        ReadCase{"NegativeThreeEighths", "RF", " -375F", -(3 * LONG_ONE / 8)},
        ReadCase{"OneTenth", "RF", " 1F", Decimal(false, 1, 10)},
        ReadCase{"TenDigits", "RF", " 9999999999F", Decimal(false, 9999999999, 10000000000)},
        ReadCase{"NegativeThirds", "RF", " -333333F", Decimal(true, 333333, 1000000)}),
    [](const testing::TestParamInfo<ReadCase> &info) {
        return std::string(info.param.code) + info.param.name;
    });

// ---------------------------------------------------------------- arithmetic and functions

struct IntegerCase {
    const char *code;
    std::int32_t a, b;
    // For MI, first is the whole product and second is not compared, since the product fills both
    // locations.
    std::int64_t first, second; // expected in locations 4 and 5
};

void PrintTo(const IntegerCase &c, std::ostream *os) {
    *os << c.code << " " << c.a << " " << c.b;
}

// Quotient and remainder as C++ cuts them off: 1000 by 7 gives 142 and 6, and 5 by 9 gives 0 and
// 5. The divisor must not be 0.
IntegerCase Divide(std::int32_t a, std::int32_t b) {
    return {"DI", a, b, a / b, a % b};
}
// The routine ends with the same value in both locations, so the divisor is expected twice: 1071
// and 462 give 21 in 4 and in 5.
IntegerCase Gcd(std::int32_t a, std::int32_t b) {
    return {"GC", a, b, std::gcd(a, b), std::gcd(a, b)};
}
// One factor is widened first, because 65535 * 65535 is 4294836225 and would overflow 32 bits. It
// still fits below the 2^34 limit of a long number.
IntegerCase Multiply(std::int32_t a, std::int32_t b) {
    return {"MI", a, b, std::int64_t{a} * b, 0};
}

class IntegerRoutine : public testing::TestWithParam<IntegerCase> {};

TEST_P(IntegerRoutine, LeavesTheResultInLocationsFourAndFive) {
    const IntegerCase &c = GetParam();
    ASSERT_EQ(CallRoutine(c.code, {c.a, c.b}), NivorRun::StoppedOnStopOrder);
    if (std::string(c.code) == "MI") {
        EXPECT_EQ(LongAt(4), c.first) << "the product as a long integer";
    } else {
        EXPECT_EQ(ShortAt(4), c.first);
        EXPECT_EQ(ShortAt(5), c.second);
    }
}

INSTANTIATE_TEST_SUITE_P(Library, IntegerRoutine,
                         testing::Values(Divide(1000, 7), Divide(65535, 32767), Divide(5, 9),
                                         Divide(0, 1), Divide(65535, 1), Divide(12345, 123),
                                         Gcd(12, 18), Gcd(1071, 462), Gcd(17, 17), Gcd(65535, 4369),
                                         Multiply(-300, -700), Multiply(65535, 65535),
                                         Multiply(-65535, 3), Multiply(0, 123)),
                         [](const testing::TestParamInfo<IntegerCase> &info) {
                             // A minus sign is not allowed in a test name, so it is spelled out:
                             // -300 and -700 give MIMinus300ByMinus700.
                             auto name = [](std::int32_t n) {
                                 return (n < 0 ? "Minus" : "") + std::to_string(std::abs(n));
                             };
                             return std::string(info.param.code) + name(info.param.a) + "By" +
                                    name(info.param.b);
                         });

struct FractionCase {
    const char *name;
    const char *code;
    Words arguments;
    std::int64_t expected; // in 4D
};

void PrintTo(const FractionCase &c, std::ostream *os) {
    *os << c.code << " " << c.name;
}

// The quotient in units of 2^-34 is |a| * 2^34 / |b|, worked out on magnitudes so that it is cut
// off towards 0 before the sign goes on. A quarter by a half is 2^32 * 2^34 / 2^33 = 2^33, one
// half. b must not be 0, and |a| must be below |b| for the result to be a fraction that a long
// number holds.
FractionCase DivideFractions(const char *name, std::int64_t a, std::int64_t b) {
    std::int64_t magnitude =
        static_cast<std::int64_t>((static_cast<unsigned __int128>(std::llabs(a)) << 34) /
                                  static_cast<std::uint64_t>(std::llabs(b)));
    return {name, "DF", Long(a) + Long(b), (a < 0) != (b < 0) ? -magnitude : magnitude};
}

FractionCase SquareRoot(const char *name, std::int64_t x) {
    // The largest y with y * y <= x * 2^34, found by Newton's method in whole numbers.
    unsigned __int128 square = static_cast<unsigned __int128>(x) << 34;
    // The start is at or above the root and each step comes down, so the first step that does not
    // get smaller marks the answer. For x = 0 both y and next are 0 and the loop is skipped, which
    // avoids a division by 0. For x = 1 the square is 2^34 and the root 2^17.
    unsigned __int128 y = square, next = (y + 1) / 2;
    while (next < y) {
        y = next;
        next = (y + square / y) / 2;
    }
    // SquareRootsPaper uses the same calculation with an empty name and takes just the expected
    // value from it.
    return {name, "SQ", Long(x), static_cast<std::int64_t>(y)};
}

class FractionRoutine : public testing::TestWithParam<FractionCase> {};

TEST_P(FractionRoutine, LeavesTheExactResultInFourD) {
    const FractionCase &c = GetParam();
    ASSERT_EQ(CallRoutine(c.code, c.arguments), NivorRun::StoppedOnStopOrder);
    EXPECT_EQ(LongAt(4), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Library, FractionRoutine,
    testing::Values(DivideFractions("QuarterByHalf", LONG_ONE / 4, LONG_ONE / 2),
                    DivideFractions("NegativeByPositive", LongOf(-0.1), LongOf(0.3)),
                    DivideFractions("PositiveByNegative", LongOf(0.3), LongOf(-0.7)),
                    DivideFractions("NegativeByNegative", LongOf(-0.3), LongOf(-0.7)),
                    DivideFractions("SmallestByLargest", 1, LONG_ONE - 1),
                    DivideFractions("Zero", 0, LongOf(0.9)), SquareRoot("Quarter", LONG_ONE / 4),
                    SquareRoot("Half", LONG_ONE / 2), SquareRoot("Zero", 0),
                    SquareRoot("Smallest", 1), SquareRoot("Largest", LONG_ONE - 1),
                    SquareRoot("Tenth", LongOf(0.1))),
    [](const testing::TestParamInfo<FractionCase> &info) {
        return std::string(info.param.code) + info.param.name;
    });

struct PowerCase {
    double x;
    int n;
};

class PowerRoutine : public testing::TestWithParam<PowerCase> {};

TEST_P(PowerRoutine, IsWithinOneLastPlacePerProductOfThePower) {
    const PowerCase &c = GetParam();
    ASSERT_EQ(CallRoutine("PW", Long(LongOf(c.x)) + Words{c.n}), NivorRun::StoppedOnStopOrder);
    // The power is taken of the rounded number that the routine was really given, not of c.x. The
    // rounding of 0.99 would otherwise be multiplied by the power and use up part of the
    // tolerance.
    double x = static_cast<double>(LongOf(c.x)) / LONG_ONE;
    // The tolerance is n units of 2^-34, so a hundredth power may be off by 100 units, about 6e-9.
    EXPECT_NEAR(static_cast<double>(LongAt(4)) / LONG_ONE, std::pow(x, c.n),
                c.n / static_cast<double>(LONG_ONE));
}

INSTANTIATE_TEST_SUITE_P(Library, PowerRoutine,
                         testing::Values(PowerCase{0.5, 1}, PowerCase{0.5, 3}, PowerCase{-0.9, 5},
                                         PowerCase{0.99, 100}, PowerCase{-0.75, 2}),
                         [](const testing::TestParamInfo<PowerCase> &info) {
                             // The values of x have points and signs that a name cannot hold, so
                             // the index keeps the cases apart, as in Case1Power3.
                             return "Case" + std::to_string(info.index) + "Power" +
                                    std::to_string(info.param.n);
                         });

// ---------------------------------------------------------------- utilities

TEST(Library, ClearEmptiesExactlyTheBlockItIsGiven) {
    // Each cell holds its own address, so a cell that was cleared or overwritten by mistake can be
    // told from its neighbours. With 902 and 5, locations 902 to 906 become 0 while 901 and 907
    // stay.
    for (int a = 900; a < 910; ++a)
        STORE[a] = a;
    ASSERT_EQ(CallRoutine("CL", {902, 5}), NivorRun::StoppedOnStopOrder);
    for (int a = 900; a < 910; ++a)
        EXPECT_EQ(STORE[a], a >= 902 && a < 907 ? 0 : a) << "location " << a;
}

TEST(Library, CopyMovesTheBlockAndLeavesTheRest) {
    for (int a = 900; a < 920; ++a)
        STORE[a] = a * 7;
    ASSERT_EQ(CallRoutine("CP", {901, 911, 4}), NivorRun::StoppedOnStopOrder);
    for (int a = 900; a < 920; ++a) {
        // Locations 911 to 914 take the values of 901 to 904, so 911 must hold 901 * 7 = 6307.
        // Every other cell, the source among them, keeps its own multiple of 7.
        int expected = a >= 911 && a < 915 ? (a - 10) * 7 : a * 7;
        EXPECT_EQ(STORE[a], expected) << "location " << a;
    }
}

// Long numbers in locations 880 to 959, as a program leaves them: each even cell holds
// the lower 18 bits of its number, the top one of them the sandwich bit, which is set in
// all but every fourth pair. The long number -(2^34 div 3) stands at 900D.
constexpr int BLOCK_FROM = 880, BLOCK_TO = 960;
std::vector<std::int32_t> FillWithLongNumbers() {
    // The fixed seed gives the same numbers on every call. CallingSequence depends on this, as it
    // compares two runs that must begin with equal stores.
    std::mt19937 random(16);
    for (int a = BLOCK_FROM; a < BLOCK_TO; a += 2) {
        const Words number = Long(static_cast<std::int64_t>(random() % (2 * LONG_ONE)) - LONG_ONE);
        // In the pairs where a % 8 is 6 nothing is added, and the sandwich bit stays as the number
        // itself has it.
        STORE[a] = number[0] | (a % 8 == 6 ? 0 : NivorSim::SANDWICH_BIT);
        STORE[a + 1] = number[1];
    }
    // This replaces one random pair, so that the copy test has a known long number to look for.
    const Words third = Long(-(LONG_ONE / 3));
    STORE[900] = third[0];
    STORE[901] = third[1];
    // The result is a copy of the block taken before the routine runs. Location a is found in it
    // at index a - BLOCK_FROM.
    return std::vector<std::int32_t>(STORE + BLOCK_FROM, STORE + BLOCK_TO);
}

struct BlockCase {
    const char *name;
    int from, to, count; // CL clears from..from+count-1; CP copies it to to..to+count-1
};

void PrintTo(const BlockCase &c, std::ostream *os) {
    *os << c.from << " " << c.to << " " << c.count;
}

// The cases cover even and odd starts, odd counts that split a pair, and single words. In the
// last, 906 to 913 moves down to 903 to 910, so a copy that did not go upwards would overwrite
// words it had yet to read. All blocks must lie within 880 to 959, where the tests look.
const auto BLOCKS = testing::Values(
    BlockCase{"EvenToEven", 900, 920, 6}, BlockCase{"OddToOdd", 901, 931, 4},
    BlockCase{"EvenEndsAlone", 902, 922, 5}, BlockCase{"OddToEven", 901, 920, 5},
    BlockCase{"EvenToOdd", 900, 925, 6}, BlockCase{"OneOddWord", 903, 933, 1},
    BlockCase{"OneEvenWord", 904, 934, 1}, BlockCase{"DownOverItself", 906, 903, 8});

class BlockRoutine : public testing::TestWithParam<BlockCase> {};

TEST_P(BlockRoutine, ClearLeavesZerosThatReadAsZeroShortAndLong) {
    const BlockCase &c = GetParam();
    const std::vector<std::int32_t> before = FillWithLongNumbers();
    ASSERT_EQ(CallRoutine("CL", {c.from, c.count}), NivorRun::StoppedOnStopOrder);
    for (int a = BLOCK_FROM; a < BLOCK_TO; ++a) {
        // The end is not included: for 902 and 5, location 906 is cleared, but 907, the other half
        // of its pair, must keep its word.
        const bool cleared = a >= c.from && a < c.from + c.count;
        EXPECT_EQ(STORE[a], cleared ? 0 : before[a - BLOCK_FROM])
            << "location " << a << ", sandwich bit included";
    }
}

TEST_P(BlockRoutine, CopyEqualsTheOriginalShortAndLong) {
    const BlockCase &c = GetParam();
    const std::vector<std::int32_t> before = FillWithLongNumbers();
    ASSERT_EQ(CallRoutine("CP", {c.from, c.to, c.count}), NivorRun::StoppedOnStopOrder);
    // With the block moved by an even number of words every cell goes whole, and the long
    // numbers with it; moved by an odd number, a long number cannot keep its pair, so
    // only the short words go, and the even cells they reach hold no sandwich bit.
    const bool whole = (c.to - c.from) % 2 == 0;
    for (int a = BLOCK_FROM; a < BLOCK_TO; ++a) {
        // Expected values come from the copy made before the run, since the store has changed and,
        // where the blocks overlap, the source has too. For 900 to 920, location 920 takes index
        // 20, which is location 900.
        std::int32_t expected = before[a - BLOCK_FROM];
        if (a >= c.to && a < c.to + c.count)
            expected = before[a - c.to + c.from - BLOCK_FROM] & (whole ? LIMB_MASK : SHORT_MASK);
        EXPECT_EQ(STORE[a], expected) << "location " << a << ", sandwich bit included";
    }
    // The known number stands at 900 and 901, so it arrives whole only if the block starts there,
    // holds both words and lands on an even address. This applies to the case that moves 900 to
    // 920.
    if (c.from == 900 && whole && c.count >= 2) {
        EXPECT_EQ(LongAt(c.to), -(LONG_ONE / 3)) << "the long number at 900D";
    }
}

INSTANTIATE_TEST_SUITE_P(Library, BlockRoutine, BLOCKS,
                         [](const testing::TestParamInfo<BlockCase> &info) {
                             return std::string(info.param.name);
                         });

// ---------------------------------------------------------------- the calling sequence

struct CallCase {
    const char *code;
    Words arguments;
    // Empty for routines that read nothing from the tape; the data is joined on after the program.
    std::string tapeData = "";
};

void PrintTo(const CallCase &c, std::ostream *os) {
    *os << c.code;
}

class CallingSequence : public testing::TestWithParam<CallCase> {};

// The caller's A k F adds to the accumulator, so its upper 17 bits must be 0 at the call;
// every routine then clears the whole accumulator with the T that plants its return, and
// so does not mind what the bits below held.
TEST_P(CallingSequence, BitsBelowTheUpperSeventeenDoNotChangeTheResult) {
    const CallCase &c = GetParam();
    struct Run {
        std::string paper;
        int stoppedAt;
        std::vector<std::int32_t> store;
    };
    // One run from a store that is the same each time apart from lowerBits. The block is filled
    // again because CL and CP change it, and the arguments are set again in case the routine
    // altered them.
    auto run = [&c](std::int32_t lowerBits) {
        (void)FillWithLongNumbers();
        for (int i = 0; i < 4; ++i)
            STORE[ARGUMENTS + i] =
                i < static_cast<int>(c.arguments.size()) ? c.arguments[i] & LIMB_MASK : 0;
        STORE[ARGUMENTS + 4] = lowerBits; // 1004D: the upper half, 1005, is 0
        STORE[ARGUMENTS + 5] = 0;
        NivorRun::RunOptions options;
        options.keepStore = true;
        const std::string tape = InsertRoutines(Fixture("call-unclear.txt"), c.code) + c.tapeData;
        EXPECT_EQ(RunTape(tape, options), NivorRun::StoppedOnStopOrder);
        // Copies locations 4 to 16 and then the block. The copy has to be made here, because the
        // next run writes over the same store.
        std::vector<std::int32_t> store(STORE + 4, STORE + 17);
        store.insert(store.end(), STORE + BLOCK_FROM, STORE + BLOCK_TO);
        return Run{NivorRun::PaperText(), NivorSim::SCRPREV, store};
    };
    // 0x2AAAA sets every other one of the 18 bits, the top one included. The run with 0 comes
    // first and gives the values that the other must match.
    const Run clear = run(0), unclear = run(0x2AAAA);
    // The first run is held to a fixed address, 75 or for PM 77, so two runs that returned to the
    // same wrong place would not pass.
    EXPECT_EQ(clear.stoppedAt, 64 + (std::string(c.code) == "PM" ? 13 : 11))
        << "the stop after the call";
    EXPECT_EQ(unclear.paper, clear.paper);
    EXPECT_EQ(unclear.stoppedAt, clear.stoppedAt) << "it returned to the same place";
    EXPECT_EQ(unclear.store, clear.store) << "locations 4 to 16 and the block at 880";
}

// Each case is named by its code alone, so a routine can stand here just once; GoogleTest rejects
// repeated names.
INSTANTIATE_TEST_SUITE_P(
    Library, CallingSequence,
    testing::Values(CallCase{"PI", {1957}}, CallCase{"PS", {-1957}},
                    CallCase{"PF", Long(LongOf(-0.3)) + Words{7}}, CallCase{"PL", {}},
                    CallCase{"PM", {}}, CallCase{"RI", {}, " -1234F"}, CallCase{"RF", {}, " -375F"},
                    CallCase{"DI", {1000, 7}},
                    CallCase{"DF", Long(LongOf(-0.1)) + Long(LongOf(0.3))},
                    CallCase{"MI", {-300, -700}}, CallCase{"SQ", Long(LongOf(0.1))},
                    CallCase{"PW", Long(LongOf(-0.9)) + Words{5}}, CallCase{"GC", {1071, 462}},
                    CallCase{"CL", {901, 10}}, CallCase{"CP", {900, 921, 10}}),
    [](const testing::TestParamInfo<CallCase> &info) { return std::string(info.param.code); });

// ---------------------------------------------------------------- catalogues

// The entries of a catalogue section, read plainly: key=value lines after [section].
std::vector<std::string> CatalogueEntries(const std::string &path, const std::string &section,
                                          const std::string &keyPrefix) {
    std::vector<std::string> entries;
    std::istringstream lines(ReadTape(path));
    std::string line, current;
    while (std::getline(lines, line)) {
        // A header line changes the current section, and the lines after it belong to that section
        // until the next header. For "[Categories]" the bracket is at 11, so 10 characters are
        // taken from position 1.
        if (!line.empty() && line[0] == '[')
            current = line.substr(1, line.find(']') - 1);
        else if (current == section && line.rfind(keyPrefix, 0) == 0 &&
                 line.find('=') != std::string::npos && line.substr(0, 3) != "num")
            entries.push_back(line.substr(line.find('=') + 1));
    }
    return entries;
}

TEST(Library, EveryCatalogueEntryNamesATapeThatLoads) {
    const std::string library = TAPES + "/Subroutine Library/Catalog.ini";
    // The catalogue has two levels: each value under Categories is itself the name of a section,
    // whose entries are the routines.
    std::vector<std::string> categories = CatalogueEntries(library, "Categories", "c");
    EXPECT_GE(categories.size(), 5u);
    std::size_t routines = 0;
    for (const std::string &category : categories) {
        for (const std::string &entry : CatalogueEntries(library, category, "s")) {
            // An entry starts with its code, two characters if a space comes third and three
            // otherwise.
            std::string code = entry.substr(0, entry[2] == ' ' ? 2 : 3);
            // The routine is placed from 64 and a stop order at 500, and control goes straight to
            // 500. The routine is therefore loaded but not carried out, and needs no arguments.
            SCOPED_TRACE(code);
            // Loading the routine alone, then stopping: every word of it reads.
            EXPECT_EQ(RunTape("T64K " + Routine(code) + " T500K ZF E500KPF"),
                      NivorRun::StoppedOnStopOrder);
            ++routines;
        }
    }
    // A catalogue that read as empty would leave the loops with nothing to test, so the counts
    // have lower limits.
    EXPECT_GE(routines, 15u);
    std::vector<std::string> postMortems =
        CatalogueEntries(TAPES + "/Postmortem Routines/Catalog.ini", "Postmortem Routines", "f");
    // The post-mortem tapes are just counted here; PostMortemRoutine runs them.
    EXPECT_GE(postMortems.size(), 3u);
}

// The samples, the lessons and the post-mortem routines carry routines of the library,
// inserted as the Insert command puts them: each copy is the library's text to the letter.
TEST(Library, EveryCopyOfARoutineInAShippedTapeIsTheLibrarysOwn) {
    const std::string library = TAPES + "/Subroutine Library/Catalog.ini";
    std::vector<std::string> codes;
    for (const std::string &category : CatalogueEntries(library, "Categories", "c"))
        for (const std::string &entry : CatalogueEntries(library, category, "s"))
            codes.push_back(entry.substr(0, entry[2] == ' ' ? 2 : 3));
    int copies = 0;
    for (const char *folder : {"Samples", "Tutorial", "Postmortem Routines"}) {
        for (const auto &file : std::filesystem::directory_iterator(TAPES + "/" + folder)) {
            // The folders can hold other files, such as a catalogue, which are not tapes.
            if (file.path().extension() != ".txt")
                continue;
            const std::string tape = ReadTape(file.path().string());
            for (const std::string &code : codes) {
                // The opening comment, such as "[PI: ", shows that a tape carries the routine; the
                // whole text is then searched for. A change to a library routine therefore has to
                // be made in each tape that carries it.
                if (tape.find("[" + code + ": ") == std::string::npos)
                    continue;
                EXPECT_NE(tape.find(Routine(code)), std::string::npos)
                    << code << " in " << folder << "/" << file.path().filename().string();
                // A routine counts once for each tape that has it, however often it stands there.
                // The limit below fails if the folders or the markers are no longer found.
                ++copies;
            }
        }
    }
    EXPECT_GE(copies, 20);
}

// ---------------------------------------------------------------- post-mortem routines

struct PostMortemCase {
    const char *code;
    // Gives the line that the routine should print for one word. The word comes without its
    // sandwich bit, and the line without its line end.
    std::string (*line)(int address, std::int32_t word);
};

void PrintTo(const PostMortemCase &c, std::ostream *os) {
    *os << c.code;
}

// Every word its own line: the address as the tape writes it, 1024 and over when the
// spare bit 11 is set, and a code without a letter of its own as its number.
std::string OrderLine(int address, std::int32_t word) {
    // The top 5 of the 17 bits are the function code, the next 11 the address and the last one the
    // length. The word 0x1005 has code 1, address 2 and the letter D.
    const int code = word >> 12;
    const char letter = NivorSim::ORDER_LETTERS[code];
    const std::string function = std::string("#*.@!&").find(letter) != std::string::npos
                                     ? std::to_string(code)
                                     : std::string(1, letter);
    return std::to_string(address) + " " + function + " " + std::to_string((word >> 1) & 2047) +
           " " + (word & 1 ? "D" : "F");
}

std::string IntegerLine(int address, std::int32_t word) {
    return std::to_string(address) + " " + std::to_string(word >= 0x10000 ? word - 0x20000 : word);
}

std::string FractionLine(int address, std::int32_t word) {
    // A short word counts in units of 2^-16, so 2^18 brings it to the scale of FractionText:
    // 0x8000 becomes 2^33 and prints as 0.50000. The word 0x10000 is exactly -1, which
    // FractionText cannot write, so it has its own text below.
    std::int64_t asLong = std::int64_t{word >= 0x10000 ? word - 0x20000 : word} * (1 << 18);
    return std::to_string(address) + " " + (word == 0x10000 ? "-1.00000" : FractionText(asLong, 5));
}

class PostMortemRoutine : public testing::TestWithParam<PostMortemCase> {};

TEST_P(PostMortemRoutine, PrintsTheStoreThatTheProgramLeft) {
    const PostMortemCase &c = GetParam();
    ASSERT_EQ(RunTape(Fixture("leaves.txt")), NivorRun::StoppedOnStopOrder);
    // Kept before the second run, for the expected lines and for the proof that the routine
    // changes nothing in 64 to 79.
    std::vector<std::int32_t> left(STORE + 64, STORE + 80);
    std::string routine = ReadTape(TAPES + "/Postmortem Routines/" + c.code + ".txt");
    const std::string range = "P64F      [H: the first address]\nP99F";
    // replace() would throw if the text were not found, so the test stops here with a message
    // first.
    ASSERT_NE(routine.find(range), std::string::npos) << "the range is set where its comment says";
    routine.replace(routine.find(range), range.size(), "P65F      [H: the first address]\nP79F");
    NivorRun::RunOptions options;
    // Without this the words left by the first program would not be there for the routine to
    // print.
    options.keepStore = true;
    ASSERT_EQ(RunTape(routine, options), NivorRun::StoppedOnStopOrder);
    std::string expected;
    // Both ends of the range are printed, 15 lines in all. The copy starts at 64, so address 65 is
    // at index 1.
    for (int address = 65; address <= 79; ++address)
        expected += c.line(address, left[address - 64] & 0x1FFFF) + "\n";
    EXPECT_EQ(NivorRun::PaperText(), expected + "\n");
    EXPECT_EQ(std::vector<std::int32_t>(STORE + 64, STORE + 80), left)
        << "the range is left as it was";
}

INSTANTIATE_TEST_SUITE_P(Library, PostMortemRoutine,
                         testing::Values(PostMortemCase{"PMO", OrderLine},
                                         PostMortemCase{"PMI", IntegerLine},
                                         PostMortemCase{"PMF", FractionLine}),
                         [](const testing::TestParamInfo<PostMortemCase> &info) {
                             return std::string(info.param.code);
                         });

} // namespace

namespace {

// ---------------------------------------------------------------- samples

struct SampleCase {
    const char *name;
    const char *file;
    // The set of initial orders that the tape is written for. The sample must also name this
    // number in its opening comment.
    int ios;
    // The digits to be dialled during the run, in order; empty for a sample that does not use the
    // dial.
    const char *dial;
    bool literal;
    std::string paper;
};

void PrintTo(const SampleCase &c, std::ostream *os) {
    *os << c.file;
}

std::string Lines(const std::vector<std::string> &lines) {
    std::string text;
    for (const std::string &line : lines)
        text += line + "\n";
    return text;
}

std::string SquaresPaper() {
    std::vector<std::string> lines;
    for (int n = 1; n <= 12; ++n)
        lines.push_back(std::to_string(n) + "  " + std::to_string(n * n));
    return Lines(lines) + "\n";
}

// Trial division goes up to the square root. For 2 and 3 the inner loop does not run at all, so
// they count as primes. All the primes stand on one line with single spaces between them.
std::string PrimesPaper() {
    std::string line;
    for (int n = 2; n < 100; ++n) {
        bool prime = true;
        for (int d = 2; d * d <= n; ++d)
            prime = prime && n % d != 0;
        if (prime)
            line += (line.empty() ? "" : " ") + std::to_string(n);
    }
    return Lines({line}) + "\n";
}

std::string SquareRootsPaper() {
    std::vector<std::string> lines;
    for (std::int64_t k = 1; k <= 15; ++k) {
        // Sixteenths are exact in four decimal places, so cutting off loses nothing: k = 1 gives
        // 0.0625. The root is cut off at six places, and k = 4 gives "0.2500  0.500000".
        std::int64_t x = k * LONG_ONE / 16;
        lines.push_back(FractionText(x, 4) + "  " + FractionText(SquareRoot("", x).expected, 6));
    }
    return Lines(lines) + "\n";
}

// The tables follow in the order dialled, nine lines each with no gap, and one empty line comes
// after the last. The digits 7 and 3 give 7 to 63 and then 3 to 27.
std::string TimesTablesPaper(const std::vector<int> &digits) {
    std::vector<std::string> lines;
    for (int d : digits)
        for (int k = 1; k <= 9; ++k)
            lines.push_back(std::to_string(d * k));
    return Lines(lines) + "\n";
}

std::string CodesPaper() {
    std::vector<std::string> groups;
    // The letters are stored in the order of their codes, so the 32 of them make eight lines of
    // four.
    for (int code = 0; code < 32; code += 4)
        groups.push_back(std::string(NivorSim::ORDER_LETTERS + code, 4));
    return Lines(groups) + "\n";
}

class Sample : public testing::TestWithParam<SampleCase> {};

TEST_P(Sample, SaysWhatItNeedsAndPrintsWhatItSays) {
    const SampleCase &c = GetParam();
    std::string tape = ReadTape(TAPES + "/Samples/" + c.file);
    EXPECT_EQ(tape.substr(0, 1), "[") << "it opens with a comment";
    // The search stops at the first closing bracket, so the number must be named in the opening
    // comment itself and not further down the tape.
    EXPECT_NE(tape.substr(0, tape.find(']')).find("initial orders " + std::to_string(c.ios)),
              std::string::npos);
    NivorRun::RunOptions options;
    options.ios = c.ios;
    options.dial = c.dial;
    options.literal = c.literal;
    std::string trace;
    // The test goes on after a wrong ending, so the paper and the calls are reported too and show
    // how far the tape came.
    EXPECT_EQ(RunTape(tape, options, &trace), NivorRun::StoppedOnStopOrder);
    EXPECT_EQ(NivorRun::PaperText(), c.paper);
    EXPECT_EQ(UnclearCalls(trace), std::vector<int>{}) << "calls made with the accumulator full";
}

// A dialled 0 counts as ten, so its table is 10 to 90. The numbers in Sum From Tape are on the
// sample itself, and 12 + 30 - 5 + 100 gives 137.
INSTANTIATE_TEST_SUITE_P(
    Tapes, Sample,
    testing::Values(SampleCase{"Hello", "Hello.txt", 2, "", false, "HELLO WORLD\n"},
                    SampleCase{"Squares", "Squares.txt", 2, "", false, SquaresPaper()},
                    SampleCase{"Primes", "Primes.txt", 2, "", false, PrimesPaper()},
                    SampleCase{"SquareRoots", "Square Roots.txt", 2, "", false, SquareRootsPaper()},
                    SampleCase{"SumFromTape", "Sum From Tape.txt", 2, "", false,
                               Lines({std::to_string(12 + 30 - 5 + 100)}) + "\n"},
                    SampleCase{"DialTimesTable", "Dial Times Table.txt", 2, "73", false,
                               TimesTablesPaper({7, 3})},
                    SampleCase{"DialTenWithTheHoleMarkedNought", "Dial Times Table.txt", 2, "0",
                               false, TimesTablesPaper({10})},
                    SampleCase{"LiteralCodes", "Literal Codes.txt", 2, "", true, CodesPaper()},
                    SampleCase{"CountInitialOrders1", "Count IO1.txt", 1, "", false,
                               "0123456789\n\n"}),
    [](const testing::TestParamInfo<SampleCase> &info) { return std::string(info.param.name); });

} // namespace
