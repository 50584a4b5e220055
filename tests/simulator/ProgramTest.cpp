// Whole programs read from tape by the initial orders and run to their stop.
#include "MachineFixture.h"
#include "simulator/NivorIOs.h"

#include <fstream>
#include <iterator>
#include <string>

using namespace NivorSim;

namespace {

struct ProgramCase {
    const char *what;
    int ios;
    const char *file; // in the fixtures folder
    const char *printed;
    // Z stands one address before this, at 70 for the first case and 38 for the second.
    int32_t stopScr; // the order after the stop
    int32_t lastCharacter;
};

// Names the case in the test's name.
std::ostream &operator<<(std::ostream &out, const ProgramCase &c) {
    return out << c.what;
}

// The text of a tape in the fixtures folder.
std::string Fixture(const std::string &name) {
    // Binary mode hands the line ends to the reader unchanged. A file that cannot be opened gives
    // an empty string, which the test using it has to catch.
    std::ifstream file(std::string(NIVOR_FIXTURES) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

class Programs : public MachineTest, public ::testing::WithParamInterface<ProgramCase> {};

// The tape must be in the reader before the machine runs, since the initial orders fetch the
// program from it. The cell at 200 is a marker that neither loading nor running may touch.
TEST_P(Programs, RunFromTapeToTheStop) {
    const ProgramCase &c = GetParam();
    STORE[200] = 0x2ABCD;
    NivorInOut::TapeText = Fixture(c.file);
    ASSERT_FALSE(NivorInOut::TapeText.empty()) << c.file;
    NivorInOut::ResetInput();
    const int length = NivorIOs::InitialOrdersLength(c.ios);
    int orderNumber = 0;
    EXPECT_TRUE(NivorIOs::PlaceInitialOrders(c.ios, orderNumber, true));
    EXPECT_EQ(orderNumber, length);
    int obeyed = 0;
    // The limit ends a program that never stops; the check of HALTED then reports it.
    while (RUNNING && obeyed < 1000000) {
        ExecuteOrder();
        ++obeyed;
    }
    EXPECT_EQ(NivorInOut::Paper.Text(), c.printed) << c.what;
    EXPECT_TRUE(messages.empty()) << c.what << ": " << (messages.empty() ? "" : messages[0]);
    EXPECT_TRUE(HALTED);
    EXPECT_TRUE(RESET_ENABLED) << "stopped on Z";
    EXPECT_EQ(FUNCSHUN, Code('Z'));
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
    ::testing::Values(ProgramCase{"HI42 with set 2", 2, "hi42.txt", "HI42", 71, 2},
                      ProgramCase{"NIVOR with set 1", 1, "nivor-io1.txt", "NIVOR", 39, 4}),
    PrintedName());

// Here the initial orders are copied word by word up to their end marker, and RUNNING is set by
// hand.
TEST_F(MachineTest, HI42LeavesTheProgramInTheStore) {
    NivorInOut::TapeText = Fixture("hi42.txt");
    for (int n = 0; NivorIOs::InitialOrder(2, n) != NivorIOs::END_MARKER; ++n)
        STORE[n] = NivorIOs::InitialOrder(2, n);
    RUNNING = true;
    while (RUNNING)
        ExecuteOrder();
    // An order word holds the code from bit 12 up and the address from bit 1 up, with the length
    // in bit 0.
    const int32_t O = Code('O') << 12;
    // Six O orders at 64 to 69 print the cells at 71 to 76, and Z at 70 keeps the machine from
    // running into them. Those cells hold letter shift, H, I, figure shift, then R and W, whose
    // codes 4 and 2 print as figures.
    const int32_t program[] = {O | (71 << 1),   O | (72 << 1),   O | (73 << 1),   O | (74 << 1),
                               O | (75 << 1),   O | (76 << 1),   Code('Z') << 12, Code('*') << 12,
                               Code('H') << 12, Code('I') << 12, Code('#') << 12, Code('R') << 12,
                               Code('W') << 12};
    // The mask removes the sandwich bit, which is no part of the short words compared.
    for (int k = 0; k < 13; ++k)
        EXPECT_EQ(STORE[64 + k] & SHORT_MASK, program[k]) << "address " << 64 + k;
    EXPECT_EQ(NivorInOut::ShiftOffset, 32) << "left in figure shift";
}

} // namespace
