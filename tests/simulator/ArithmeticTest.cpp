// The accumulator's limb arithmetic, shifts and multiplication against exact integers.
#include "LimbValues.h"
#include "MachineFixture.h"

#include <algorithm>
#include <iterator>

using namespace NivorSim;

namespace {

// Checks adding, subtracting, shifting and multiplying on the accumulator by turning its limbs
// into wide integers and comparing with exact results. A length n of 0, 1 or 2 covers 1, 2 or 4
// limbs, and answers are wrapped to that many bits, since the registers drop what overflows.
// Trials fed by a LimbSource cover ordinary values, while the small tables pin chosen carries and
// signs by hand. The tests share the global registers and store, and the later ones build on the
// one-place shifts and on adding, so a fault in those shows there too.
constexpr int TRIALS = 3000;

class ArithmeticTest : public MachineTest {};

TEST_F(ArithmeticTest, AddAndSubtractWrapLikeExactArithmetic) {
    LimbSource source(1);
    for (int n = 0; n <= 2; ++n) {
        for (int trial = 0; trial < TRIALS; ++trial) {
            int32_t before[4], X[4], copy[4];
            source.Fill(before, 4);
            source.Fill(X, 4);
            // The operand has to survive the call, so a copy is kept for the comparison at the end
            // of the trial.
            std::copy(std::begin(X), std::end(X), copy);
            const bool subtract = trial % 2 == 1;
            std::copy(std::begin(before), std::end(before), ACC);
            if (subtract)
                SubFromAcc(n, X);
            else
                AddToAcc(n, X);
            const Int128 a = SignedValue(n, before), x = SignedValue(n, X);
            // The exact sum is formed without overflow and then wrapped. At n = 0 there are 17
            // bits, so 65535 + 1 has to come out as -65536.
            ASSERT_TRUE(Pack(n, ACC) == Wrap(subtract ? a - x : a + x, BitCount(n)))
                << "n " << n << " trial " << trial;
            for (int k = LimbCount(n); k < 4; ++k)
                ASSERT_EQ(ACC[k], before[k]) << "limbs past the length take no carry";
            ASSERT_TRUE(std::equal(std::begin(X), std::end(X), copy));
        }
    }
}

struct AddCase {
    const char *what;
    int n;
    // Limbs left out of a case's braces are 0, so {0x08000} is one half in limb 0 with nothing
    // below it.
    int32_t acc[4];
    int32_t x[4];
    int32_t expected[4];
};

// Names the case in the test's name.
std::ostream &operator<<(std::ostream &out, const AddCase &c) {
    return out << c.what;
}

class AddCases : public MachineTest, public ::testing::WithParamInterface<AddCase> {};

TEST_P(AddCases, GiveTheWrappedSum) {
    const AddCase &c = GetParam();
    std::copy(std::begin(c.acc), std::end(c.acc), ACC);
    AddToAcc(c.n, c.x);
    // Four limbs are compared whatever n is, so a change outside the length fails as well as a
    // wrong sum inside it.
    EXPECT_TRUE(std::equal(std::begin(c.expected), std::end(c.expected), ACC)) << c.what;
}

// In the last case 0x20000 + 0x20000 overflows limb 2's 18 bits and leaves 0; the carry turns limb
// 1 from 0x3FFFF to 0, and the next carry makes limb 0 6. Limb 3 lies below the addition and stays
// 7.
INSTANTIATE_TEST_SUITE_P(
    Limbs, AddCases,
    ::testing::Values(
        AddCase{"1/2 + 1/2 is -1", 0, {0x08000}, {0x08000}, {0x10000}},
        AddCase{"-2^-16 + 2^-16 is 0", 0, {0x1FFFF}, {0x00001}, {0}},
        AddCase{"a short add takes no carry from limb 1", 0, {0, 0x3FFFF}, {0, 1}, {0, 0x3FFFF}},
        AddCase{"a long add carries from limb 1", 1, {0, 0x3FFFF, 0, 0}, {0, 1}, {1, 0, 0, 0}},
        AddCase{"the rounding constant carries up",
                2,
                {5, 0x3FFFF, 0x20000, 7},
                {0, 0, 0x20000, 0},
                {6, 0, 0, 7}}),
    PrintedName());

TEST_F(ArithmeticTest, OnePlaceShiftsHalveAndDouble) {
    LimbSource source(2);
    for (int n = 0; n <= 2; ++n) {
        for (int trial = 0; trial < TRIALS; ++trial) {
            int32_t before[4], X[4];
            source.Fill(before, 4);
            std::copy(std::begin(before), std::end(before), X);
            const Int128 v = SignedValue(n, before);
            if (trial % 2 == 0) {
                RShift(n, X);
                // Taking off the low bit first makes the division exact, so it rounds down for
                // negative numbers too: -3 becomes -4 and then -2, where plain C++ division would
                // give -1.
                const Int128 half = (v - (v & 1)) / 2; // towards minus infinity
                ASSERT_TRUE(Pack(n, X) == Wrap(half, BitCount(n))) << "n " << n;
            } else {
                LShift(n, X);
                ASSERT_TRUE(Pack(n, X) == Wrap(v * 2, BitCount(n))) << "n " << n;
            }
            for (int k = LimbCount(n); k < 4; ++k)
                ASSERT_EQ(X[k], before[k]);
        }
    }
}

// The shift orders: one place, and one more for each 0 bit at the bottom of the order.
struct ShiftCase {
    const char *order;
    int32_t word;
    // One more than the position of the lowest 1 bit in the word. 0x04008 has its lowest 1 at bit
    // 3 and shifts 4 places; in 0x04000 the address and length bits are 0, so the function code's
    // own bit 14 decides and gives 15.
    int places;
    bool right;
};

// Names the case in the test's name.
std::ostream &operator<<(std::ostream &out, const ShiftCase &c) {
    return out << c.order;
}

class ShiftOrders : public MachineTest, public ::testing::WithParamInterface<ShiftCase> {};

TEST_P(ShiftOrders, ShiftTheWholeAccumulator) {
    const ShiftCase &c = GetParam();
    LimbSource source(3);
    for (int trial = 0; trial < 500; ++trial) {
        int32_t expected[4];
        source.Fill(ACC, 4);
        std::copy(std::begin(ACC), std::end(ACC), expected);
        // The expected value comes from repeated one-place shifts at length 2, which the test
        // above checks against integers.
        for (int k = 0; k < c.places; ++k)
            (c.right ? RShift : LShift)(2, expected);
        SCR = 0;
        Obey(c.word);
        ASSERT_TRUE(std::equal(std::begin(expected), std::end(expected), ACC)) << c.order;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Counts, ShiftOrders,
    ::testing::Values(ShiftCase{"R D", 0x04001, 1, true}, ShiftCase{"R 1 F", 0x04002, 2, true},
                      ShiftCase{"R 4 F", 0x04008, 4, true}, ShiftCase{"R 16 F", 0x04020, 6, true},
                      ShiftCase{"R 0 F", 0x04000, 15, true},
                      ShiftCase{"R 0 F, sandwich bit", 0x24000, 15, true},
                      ShiftCase{"L 0 D", 0x19001, 1, false}, ShiftCase{"L 8 F", 0x19010, 5, false},
                      ShiftCase{"L 1024 F", 0x19800, 12, false},
                      ShiftCase{"L 0 F", 0x19000, 13, false}),
    PrintedName());

// 0x0C000 is 3/4. Doubled it is 3/2, outside the range from -1 up to but not including 1, so it
// wraps to 3/2 - 2 = -1/2, which is 0x18000.
TEST_F(ArithmeticTest, LeftShiftOfThreeQuartersGivesMinusAHalf) {
    ACC[0] = 0x0C000;
    Obey(0x19001); // L 0 D
    EXPECT_EQ(ACC[0], 0x18000);
}

// The machine's own way to the product: 34 shift-and-add steps on a four-limb copy of the
// multiplicand, then a correction for the multiplier's sign.
void ShiftAndAddProduct(bool subtract) {
    int32_t P[4] = {MPD[0], MPD[1], 0, 0};
    int32_t Q[2] = {MPR[0], MPR[1]};
    // The multiplicand sits at the top of 71 bits with 36 zero bits below it, so 34 right shifts
    // lose nothing and leave four times its 35-bit integer, with the sign carried down.
    for (int k = 0; k < 34; ++k)
        RShift(2, P);
    for (int k = 0; k < 34; ++k) {
        // Step k adds the multiplicand times 4 times 2^k when bit k of the multiplier is 1. These
        // 34 steps cover the bits below the sign.
        if (Q[1] & 1)
            (subtract ? SubFromAcc : AddToAcc)(2, P);
        RShift(1, Q);
        LShift(2, P);
    }
    // RShift keeps the sign, so Q[0] still shows the multiplier's sign after 34 shifts. That bit
    // weighs -2^34, hence the opposite operation. P is back in its first two limbs with zeros
    // below, so length 1 is enough.
    if (Q[0] & SIGN_BIT)
        (subtract ? AddToAcc : SubFromAcc)(1, P);
}

TEST_F(ArithmeticTest, MultiplicationAddsTheExactSignedProduct) {
    LimbSource source(4);
    for (int trial = 0; trial < 20000; ++trial) {
        const bool subtract = trial % 2 == 1;
        // Halving the trial number first gives adding and subtracting the same lengths: trials 0
        // and 1 are short, 2 to 5 long, and so on.
        const int length = (trial / 2) % 3 == 0 ? 0 : 1;
        int32_t operand[2], start[4];
        source.Fill(operand, 2);
        source.Fill(MPR, 2);
        source.Fill(start, 4);
        if (length == 0) {
            // The sandwich bit is outside a short word's 17 bits. Setting it in some trials shows
            // that a short multiplication ignores it, as MPD[0] must equal the operand without it.
            STORE[100] = operand[0] | (trial % 5 == 0 ? SANDWICH_BIT : 0);
            operand[1] = 0;
        } else {
            // A long word keeps its upper 17 bits at the odd address and its lower 18 at the even
            // one.
            STORE[101] = operand[0];
            STORE[100] = operand[1];
        }
        const int32_t multiplier[2] = {MPR[0], MPR[1]};

        // By the machine's steps, from the same accumulator.
        MPD[0] = operand[0];
        MPD[1] = operand[1];
        std::copy(std::begin(start), std::end(start), ACC);
        ShiftAndAddProduct(subtract);
        int32_t stepwise[4];
        std::copy(std::begin(ACC), std::end(ACC), stepwise);

        std::copy(std::begin(start), std::end(start), ACC);
        // The stepwise method left the operand in MPD. Clearing it makes the later checks prove
        // that the order itself loads the multiplicand.
        MPD[0] = MPD[1] = 0;
        SCR = 0;
        Obey(Order(subtract ? 22 : 31, 100 + length, length));

        // The factors are integers scaled by 2^34 and the accumulator is scaled by 2^70, so the
        // product needs a factor of 4. For 1/2 x 1/2 that is 4 x 2^33 x 2^33 = 2^68, a quarter of
        // 2^70.
        const Int128 product = 4 * SignedValue(1, operand) * SignedValue(1, multiplier);
        const Int128 acc = SignedValue(2, start);
        ASSERT_TRUE(Pack(2, ACC) == Wrap(subtract ? acc - product : acc + product, 71))
            << "trial " << trial;
        ASSERT_TRUE(std::equal(std::begin(stepwise), std::end(stepwise), ACC)) << trial;
        ASSERT_EQ(MPD[0], operand[0]);
        ASSERT_EQ(MPD[1], operand[1]);
        ASSERT_EQ(MPR[0], multiplier[0]);
        ASSERT_EQ(MPR[1], multiplier[1]);
    }
}

struct ProductCase {
    const char *what;
    int32_t multiplier; // short words
    int32_t multiplicand;
    int32_t limb0Change; // added to limb 0 by V, the other limbs staying 0
};

// Names the case in the test's name.
std::ostream &operator<<(std::ostream &out, const ProductCase &c) {
    return out << c.what;
}

class Products : public MachineTest, public ::testing::WithParamInterface<ProductCase> {};

TEST_P(Products, OfShortWords) {
    const ProductCase &c = GetParam();
    for (int f : {Code('V'), Code('N')}) {
        ClearRegs();
        MPR[0] = c.multiplier;
        STORE[7] = c.multiplicand;
        Obey(Order(f, 7));
        // N gives the negative within 17 bits. For -1 x 1/2, V leaves 0x18000 and N leaves
        // 0x08000; for -1 x -1 both leave 0x10000, because +1 wraps to -1.
        const int32_t expected = (f == Code('V') ? c.limb0Change : -c.limb0Change) & SHORT_MASK;
        EXPECT_EQ(ACC[0], expected) << c.what << (f == Code('V') ? " V" : " N");
        EXPECT_EQ(ACC[1] | ACC[2] | ACC[3], 0) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(Fractions, Products,
                         ::testing::Values(ProductCase{"1/2 x 1/2", 0x08000, 0x08000, 0x04000},
                                           ProductCase{"-1 x -1", 0x10000, 0x10000, 0x10000},
                                           ProductCase{"-1 x 1/2", 0x10000, 0x08000, 0x18000},
                                           ProductCase{"0 x -1", 0, 0x10000, 0}),
                         PrintedName());

} // namespace
