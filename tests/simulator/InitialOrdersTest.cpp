// The three sets of initial orders.
#include "MachineFixture.h"
#include "simulator/NivorIOs.h"
#include "simulator/NivorSim.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

// A word written as an order: letter, address, F or D.
std::string OrderText(int w) {
    std::ostringstream out;
    // Bits 12 to 16 pick the letter, bits 1 to 10 are the address and bit 0 is the length: the
    // word 11 gives letter 0, address 5 and D.
    out << NivorSim::ORDER_LETTERS[(w >> 12) & 31] << ((w >> 1) & 1023) << ((w & 1) ? 'D' : 'F');
    return out.str();
}

struct SetCase {
    int ios;
    // Split at white space when read, so the number of entries is also the length expected of the
    // set.
    const char *orders; // each word as an order, the numbers of set 3 as "#" + decimal
};

// Names the case in the test's name.
std::ostream &operator<<(std::ostream &out, const SetCase &c) {
    // PrintedName turns this text into the test's name: "set 1" becomes Set1.
    return out << "set " << c.ios;
}

class InitialOrderSets : public ::testing::TestWithParam<SetCase> {};

TEST_P(InitialOrderSets, HoldTheirWordsAndEndWithTheMarker) {
    const SetCase &c = GetParam();
    std::istringstream orders(c.orders);
    std::string expected;
    int n = 0;
    while (orders >> expected) {
        const int w = NivorIOs::InitialOrder(c.ios, n);
        // The fatal checks end the test before a word out of range is used to index the letters.
        ASSERT_GE(w, 0);
        ASSERT_LE(w, 0x1FFFF) << "a short word";
        // The two numbers in set 3, 131042 and 16371, have bit 11 set, which OrderText leaves out,
        // so they are compared as whole values.
        if (expected[0] == '#')
            EXPECT_EQ(w, std::stoi(expected.substr(1))) << "set " << c.ios << " word " << n;
        else
            EXPECT_EQ(OrderText(w), expected) << "set " << c.ios << " word " << n;
        ++n;
    }
    // By now n counts the listed words, so a set that is longer or shorter than its list fails
    // here.
    EXPECT_EQ(NivorIOs::InitialOrdersLength(c.ios), n);
    // The words are numbered from 0, so n is the first index past the end. Later and negative
    // indexes must give the marker too.
    EXPECT_EQ(NivorIOs::InitialOrder(c.ios, n), NivorIOs::END_MARKER);
    EXPECT_EQ(NivorIOs::InitialOrder(c.ios, n + 1), NivorIOs::END_MARKER);
    EXPECT_EQ(NivorIOs::InitialOrder(c.ios, -1), NivorIOs::END_MARKER);
}

INSTANTIATE_TEST_SUITE_P(
    Sets, InitialOrderSets,
    ::testing::Values(
        SetCase{1, "T0F H2F T0F E6F P1F P5F T0F I0F A0F R16F T0D I2F A2F S5F E21F T3F V1F L8F A2F "
                   "T1F E11F R4F A1F L0D A0F T31F A25F A4F U25F S31F G6F"},
        SetCase{2, "T0F E20F P1F U2F A39F R4F V0F L8F T0F I1F A1F S39F G4F L0D S39F E17F S7F A35F "
                   "T20F A0F H8F A40F T43F A22F A2F T22F E34F A43F E8F A42F A40F E25F A22F T42F "
                   "I40D A40D R16F T40D E8F P5D P0D"},
        SetCase{3, "T0F A29F E32F A34F E1F Q0F A27F I0F A0F E7F A27F E44F A5F A1F T1F A1F E13F A1F "
                   "I1F E12F T0F A0F A0F A1F E30F A0F A0F #131042 A27F A32F T27F E18F A7F A7F "
                   "#16371 A27F A38F E41F P14D A38F T1F A1F E39F A27F A38F E6F"}),
    PrintedName());

TEST(InitialOrders, UnknownSetsHaveNoWords) {
    // 0 and 4 lie just outside the sets 1 to 3.
    for (int ios : {0, 4, -1}) {
        EXPECT_EQ(NivorIOs::InitialOrdersLength(ios), 0);
        EXPECT_EQ(NivorIOs::InitialOrder(ios, 0), NivorIOs::END_MARKER);
    }
}

} // namespace

namespace {

using namespace NivorSim;

class PlacingInitialOrders : public MachineTest {};

TEST_F(PlacingInitialOrders, OneWordATimeOrTheWholeSetThenTheMachineStartsAtZero) {
    for (int ios : {1, 2, 3}) {
        const int length = NivorIOs::InitialOrdersLength(ios);
        // Without this, words left by the set before could pass for words placed now.
        ClearStore();
        // These start values are the opposite of what is checked at the end, so the checks pass
        // only if placing the last word changes them.
        RUNNING = false;
        HALTED = true;
        SCR = 500;
        int orderNumber = 0;
        // Stops one call short of the end: for the 31 words of set 1, 30 calls return false and
        // the 31st returns true.
        for (int placed = 1; placed < length; ++placed) {
            EXPECT_FALSE(NivorIOs::PlaceInitialOrders(ios, orderNumber, false)) << ios;
            EXPECT_EQ(orderNumber, placed);
            EXPECT_FALSE(RUNNING);
        }
        EXPECT_TRUE(NivorIOs::PlaceInitialOrders(ios, orderNumber, false)) << ios;
        for (int n = 0; n < length; ++n)
            EXPECT_EQ(STORE[n], NivorIOs::InitialOrder(ios, n)) << ios << " word " << n;
        // The location after the last word stays clear, so the end marker is not stored.
        EXPECT_EQ(STORE[length], 0);
        EXPECT_EQ(SCR, 0);
        EXPECT_TRUE(RUNNING);
        EXPECT_FALSE(HALTED);

        // In fast mode the whole set goes in at once.
        ClearStore();
        // Starts again from the first word, as the calls above moved the number on.
        orderNumber = 0;
        EXPECT_TRUE(NivorIOs::PlaceInitialOrders(ios, orderNumber, true));
        EXPECT_EQ(orderNumber, length);
        EXPECT_EQ(STORE[length - 1], NivorIOs::InitialOrder(ios, length - 1));
    }
}

} // namespace
