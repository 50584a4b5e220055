// Whole programs read from tape by the initial orders and run to their stop.
#include "MachineFixture.h"
#include "NivorIOs.h"

using namespace NivorSim;

namespace {

struct ProgramCase {
    const char *what;
    int ios;
    const char *tape;
    const char *printed;
    int32_t stopScr; // the order after the stop
    int32_t lastCharacter;
};

// Names the case in the test's name.
std::ostream &operator<<(std::ostream &out, const ProgramCase &c) {
    return out << CaseName(c.what);
}

class Programs : public MachineTest, public ::testing::WithParamInterface<ProgramCase> {};

TEST_P(Programs, RunFromTapeToTheStop) {
    const ProgramCase &c = GetParam();
    STORE[200] = 0x2ABCD;
    NivorInOut::TapeText = c.tape;
    NivorInOut::ResetInput();
    const int length = NivorIOs::InitialOrdersLength(c.ios);
    int orderNumber = 0;
    EXPECT_TRUE(NivorIOs::PlaceInitialOrders(c.ios, orderNumber, true));
    EXPECT_EQ(orderNumber, length);
    int obeyed = 0;
    while (RUNNING && obeyed < 1000000) {
        ExecuteOrder();
        ++obeyed;
    }
    EXPECT_EQ(NivorInOut::Paper.Text(), c.printed) << c.what;
    EXPECT_TRUE(messages.empty()) << c.what << ": " << (messages.empty() ? "" : messages[0]);
    EXPECT_TRUE(HALTED);
    EXPECT_TRUE(RESET_ENABLED) << "stopped on Z";
    EXPECT_EQ(FUNCSHUN, 13);
    EXPECT_EQ(STOP_REASON, StopReason::StopOrder);
    EXPECT_EQ(SCR, c.stopScr);
    EXPECT_EQ(LASTCH, c.lastCharacter);
    EXPECT_EQ(stopLights, std::vector<int>{1});
    EXPECT_EQ(STORE[200], 0x2ABCD) << "far from the program";
    EXPECT_GT(CLOCK, 0);
    EXPECT_GT(length, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Tapes, Programs,
    ::testing::Values(ProgramCase{"HI42 with set 2", 2,
                                  "T64K GK\n"
                                  "O7@ O8@ O9@ O10@ O11@ O12@    [letter shift, H, I, figure "
                                  "shift, 4, 2]\n"
                                  "ZF                            [stop]\n"
                                  "*F HF IF #F RF WF             [the characters, at 64+7 to "
                                  "64+12]\n"
                                  "EZPF\n",
                                  "HI42", 71, 2},
                      ProgramCase{"O with set 1", 1,
                                  "T37S  [31]  O35S  [32]  O36S  [33]  ZS  [34]  *S  [35]  OS  "
                                  "[36]\n",
                                  "O", 35, 9}));

TEST_F(MachineTest, HI42LeavesTheProgramInTheStore) {
    NivorInOut::TapeText = "T64K GK O7@ O8@ O9@ O10@ O11@ O12@ ZF *F HF IF #F RF WF EZPF";
    for (int n = 0; NivorIOs::InitialOrder(2, n) != NivorIOs::END_MARKER; ++n)
        STORE[n] = NivorIOs::InitialOrder(2, n);
    RUNNING = true;
    while (RUNNING)
        ExecuteOrder();
    const int32_t program[] = {0x09000 | (71 << 1),
                               0x09000 | (72 << 1),
                               0x09000 | (73 << 1),
                               0x09000 | (74 << 1),
                               0x09000 | (75 << 1),
                               0x09000 | (76 << 1),
                               13 << 12,
                               15 << 12,
                               21 << 12,
                               8 << 12,
                               11 << 12,
                               4 << 12,
                               2 << 12};
    for (int k = 0; k < 13; ++k)
        EXPECT_EQ(STORE[64 + k] & SHORT_MASK, program[k]) << "address " << 64 + k;
    EXPECT_EQ(NivorInOut::ShiftOffset, 32) << "left in figure shift";
}

} // namespace
