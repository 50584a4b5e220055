// What last wrote each store word: the tape line the initial orders were reading, or the
// program's order.
#include "MachineFixture.h"

#include "simulator/NivorDebug.h"
#include "simulator/NivorIOs.h"
#include "simulator/NivorProvenance.h"

#include <utility>
#include <vector>

using namespace NivorProvenance;

namespace {

class ProvenanceTest : public MachineTest {
  protected:
    // As Start does: the tape in the reader, the initial orders placed, then run to a stop.
    void Run(const std::string &tape, int ios = 2) {
        Load(tape, ios);
        for (int i = 0; i < 100000 && NivorSim::RUNNING; ++i)
            NivorSim::ExecuteOrder();
        ASSERT_EQ(NivorSim::STOP_REASON, NivorSim::StopReason::StopOrder);
    }

    void Load(const std::string &tape, int ios = 2) {
        NivorInOut::TapeText = tape;
        NivorInOut::ResetInput();
        tapeNumber = NewTape();
        NivorSim::ClearRegs();
        int orderNumber = 0;
        NivorIOs::PlaceInitialOrders(ios, orderNumber, true);
    }

    Origin FromLine(int line) const { return Origin{Writer::Tape, tapeNumber, line}; }
    static Origin ByOrder(int address) { return Origin{Writer::Order, 0, address}; }

    int32_t tapeNumber = 0;
};

void ExpectOrigin(int address, const Origin &expected) {
    const Origin origin = OriginOf(address);
    EXPECT_EQ(origin.writer, expected.writer) << "word " << address;
    EXPECT_EQ(origin.tape, expected.tape) << "word " << address;
    EXPECT_EQ(origin.place, expected.place) << "word " << address;
}

// 64: A 67 F, 65: T 71 F, 66: Z F, 67: P 5 F; the program stores 10 at 71 and stops.
const std::string TAPE = "T64K GK\n"
                         "A3@ T7@\n"
                         "ZF\n"
                         "[a constant]\n"
                         "P5F\n"
                         "EZPF\n";

TEST_F(ProvenanceTest, WordsLoadedFromATapeNameTheLineTheirOrderStandsOn) {
    Run(TAPE);
    ExpectOrigin(64, FromLine(2));
    ExpectOrigin(65, FromLine(2));
    ExpectOrigin(66, FromLine(3));
    ExpectOrigin(67, FromLine(5));
    ExpectOrigin(42, FromLine(1)); // the origin, set by G K
}

TEST_F(ProvenanceTest, AWordAProgramStoresNamesTheOrderThatStoredIt) {
    Run(TAPE);
    ASSERT_EQ(NivorSim::STORE[71], 10);
    ExpectOrigin(71, ByOrder(65));
    ExpectOrigin(70, Origin{Writer::Nothing, 0, 0});
}

TEST_F(ProvenanceTest, AWordSetByHandIsMarkedSoAndKeepsItsSandwichBit) {
    Run(TAPE);
    NivorSim::STORE[64] |= NivorSim::SANDWICH_BIT;
    NivorSim::SetWordByHand(64, 0x3FFFF); // only the short word's 17 bits are set
    NivorSim::SetWordByHand(71, 12);
    EXPECT_EQ(NivorSim::STORE[64], 0x3FFFF);
    EXPECT_EQ(NivorSim::STORE[71], 12) << "no sandwich bit appears";
    ExpectOrigin(64, Origin{Writer::Hand, 0, 0});
    ExpectOrigin(71, Origin{Writer::Hand, 0, 0});
    ExpectOrigin(65, FromLine(2)); // the neighbours keep theirs
}

TEST_F(ProvenanceTest, ALongStoreNamesTheOrderForBothWordsOfThePair) {
    // 64: A 67 F, 65: T 70 D, 66: Z F, 67: P 5 F.
    Run("T64K GK A3@ T70D ZF P5F EZPF");
    ASSERT_EQ(NivorSim::STORE[71], 10);
    ExpectOrigin(70, ByOrder(65));
    ExpectOrigin(71, ByOrder(65));
}

TEST_F(ProvenanceTest, InitialOrdersOneLoadFromTheTapeToo) {
    // 31: T 33 S stores 0 at 33; 32: Z S. Loading stops at 33, then 31 is obeyed first.
    Run("T33S\nZS", 1);
    ExpectOrigin(31, FromLine(1));
    ExpectOrigin(32, FromLine(2));
    ExpectOrigin(33, ByOrder(31));
}

TEST_F(ProvenanceTest, UntouchedInitialOrdersAreTheirOwnAndClearingForgetsEverything) {
    Run(TAPE);
    ExpectOrigin(39, Origin{Writer::InitialOrders, 0, 0}); // a constant of the set
    NivorSim::ClearStore();
    for (int address : {39, 64, 71})
        ExpectOrigin(address, Origin{Writer::Nothing, 0, 0});
    // No initial orders are left: an order at 0 is the program's.
    NivorSim::STORE[0] = (NivorSim::Code('T') << 12) | (100 << 1);
    NivorSim::SCR = 0;
    NivorSim::ExecuteOrder();
    ExpectOrigin(100, ByOrder(0));
}

TEST_F(ProvenanceTest, EachTapeInTheReaderHasANumberOfItsOwn) {
    Run(TAPE);
    const int32_t first = tapeNumber;
    Run(TAPE);
    EXPECT_NE(tapeNumber, first);
    ExpectOrigin(64, FromLine(2));
}

TEST_F(ProvenanceTest, TheTapesWordsAreListedByLineAsTheTapeStoredThem) {
    // 64: A 68 F, 65: A 68 F, 66: T 68 F, 67: Z F, 68: P 5 F; the program doubles 68.
    Run("T64K GK\nA4@ A4@ T4@\nZF\n[a constant]\nP5F\nEZPF\n");
    ASSERT_EQ(NivorSim::STORE[68], 20);
    std::vector<std::pair<int, int>> program; // line, address
    for (const TapeWord &word : TapeWords())
        if (word.address >= 64)
            program.emplace_back(word.line, word.address);
    const std::vector<std::pair<int, int>> expected{{2, 64}, {2, 65}, {2, 66}, {3, 67}, {5, 68}};
    EXPECT_EQ(program, expected);
    EXPECT_EQ(LOADED_WORD[68], 10) << "P 5 F as the tape stored it, not as the program left it";
    EXPECT_EQ(LOADED_LINE[70], 0);
    EXPECT_EQ(ProgramWordsOf(2), (std::vector<int>{64, 65, 66}));
    EXPECT_TRUE(ProgramWordsOf(1).empty()) << "G K sets the origin, an initial orders' cell";
    NewTape();
    EXPECT_TRUE(TapeWords().empty()) << "a new tape has stored nothing yet";
}

// One order a line: 64 A 68 F, 65 A 68 F, 66 T 68 F, 67 Z F, 68 P 5 F.
const std::string ONE_A_LINE = "T64K GK\nA4@\nA4@\nT4@\nZF\nP5F\nEZPF\n";
// The same with X F put in front: each order a line and an address further on.
const std::string ONE_A_LINE_MOVED = "T64K GK\nXF\nA5@\nA5@\nT5@\nZF\nP5F\nEZPF\n";

TEST_F(ProvenanceTest, BreakpointsOnLinesMoveWithTheirLinesAndTermsAsTheTapeIsRead) {
    // Set on lines 3 and 4 (65 and 66) of the first tape, the second stopping only from the
    // second time; after the edit they are lines 4 and 5, at 66 and 67.
    NivorDebug::RemoveAll();
    NivorDebug::SetBreakpoint(65, NivorDebug::BreakpointTerms{});
    NivorDebug::SetBreakpoint(66, NivorDebug::BreakpointTerms{2, false, {}});
    NivorDebug::SetLineBreakpoints({{4, 65}, {5, 66}});
    Load(ONE_A_LINE_MOVED);
    NivorSim::RunOrders(100000);
    EXPECT_EQ(NivorSim::STOP_REASON, NivorSim::StopReason::Breakpoint);
    EXPECT_EQ(NivorSim::SCR, 66) << "stopped on line 4's order in the same run";
    EXPECT_EQ(NivorDebug::Breakpoints(), (std::vector<int>{66, 67}));
    EXPECT_EQ(NivorDebug::TermsOf(66).count, 1u);
    EXPECT_EQ(NivorDebug::TermsOf(67).count, 2u) << "each line keeps its own terms";
    const std::vector<NivorDebug::LineBreakpoint> lines = NivorDebug::LineBreakpoints();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].address, 66);
    EXPECT_EQ(lines[1].address, 67);
    NivorDebug::SetLineBreakpoints({});
    NivorDebug::RemoveAll();
}

TEST_F(ProvenanceTest, ABreakpointOnALineThatStoresTheSameAddressStaysPut) {
    NivorDebug::RemoveAll();
    NivorDebug::SetBreakpoint(67, true);
    NivorDebug::SetLineBreakpoints({{5, 67}});
    const std::uint64_t moved = NivorDebug::LINE_BREAKPOINTS_MOVED;
    Load(ONE_A_LINE);
    NivorSim::RunOrders(100000);
    EXPECT_EQ(NivorSim::SCR, 67);
    EXPECT_EQ(NivorDebug::Breakpoints(), std::vector<int>{67});
    EXPECT_EQ(NivorDebug::LINE_BREAKPOINTS_MOVED, moved);
    NivorDebug::SetLineBreakpoints({});
    NivorDebug::RemoveAll();
}

} // namespace
