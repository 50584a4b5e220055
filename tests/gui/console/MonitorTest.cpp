#include "ConsoleFixture.h"

#include "NivorSim.h"
#include "console/NivorDisply.h"

namespace {

using namespace NivorDisply;

const QRgb LIME = qRgb(0, 255, 0);
const QRgb BLACK = qRgb(0, 0, 0);

QRgb Pixel(int x, int y) {
    return NivorForm1->tabulaRasa.pixel(x, y);
}

// A 1 lights the whole cell; a 0 only its core (the point, and its left neighbour at
// 150 and 200 percent). (dx, dy) is a cell pixel outside every core.
struct CellCase {
    int sf, dx, dy;
    bool wideCore;
};

class CellTest : public ConsoleTest, public ::testing::WithParamInterface<CellCase> {};

TEST_P(CellTest, TubeWordShowsItsBits) {
    const CellCase c = GetParam();
    ShowAt(c.sf);
    NivorMain::LT = 0;
    NivorSim::ClearStore();
    ZeroizeDisplay();
    const int x = TUBE_X, y = TUBE_Y;
    EXPECT_EQ(Pixel(x, y), LIME);
    EXPECT_EQ(Pixel(x - 1, y), c.wideCore ? LIME : BLACK);
    EXPECT_EQ(Pixel(x + c.dx, y + c.dy), BLACK);

    NivorSim::STORE[0] = 1 | NivorSim::SANDWICH_BIT; // bit 0 and the 18th cell from the right
    MonitorStore();
    EXPECT_EQ(Pixel(x + c.dx, y + c.dy), LIME);
    EXPECT_EQ(Pixel(x - 17 * DOT_PITCH + c.dx, y + c.dy), LIME);
    EXPECT_EQ(Pixel(x - DOT_PITCH + c.dx, y + c.dy), BLACK);

    NivorSim::ClearStore();
    MonitorStore();
    EXPECT_EQ(Pixel(x + c.dx, y + c.dy), BLACK);
    EXPECT_EQ(Pixel(x, y), LIME);
}

INSTANTIATE_TEST_SUITE_P(Sizes, CellTest,
                         ::testing::Values(CellCase{83, 0, -1, false}, CellCase{100, -2, 0, false},
                                           CellCase{133, 1, -1, false}, CellCase{150, 2, 1, true},
                                           CellCase{200, -2, -1, true}));

TEST_F(ConsoleTest, ShortTanksOffShowsZerosAndKeepsTheRegisters) {
    NivorSim::ACC[0] = 1;
    NivorSim::ORDER = 2;
    NivorForm->cbShortTanksChange(true);
    const int accX = ACC_X - 3 * LIMB_WIDTH;
    EXPECT_EQ(Pixel(accX - 2, ACC_Y), LIME);
    EXPECT_EQ(Pixel(ORDER_X - DOT_PITCH - 2, ORDER_Y), LIME);

    NivorForm->cbShortTanksChange(false);
    EXPECT_EQ(Pixel(accX - 2, ACC_Y), BLACK);
    EXPECT_EQ(Pixel(ORDER_X - DOT_PITCH - 2, ORDER_Y), BLACK);
    EXPECT_EQ(NivorSim::ACC[0], 1);
    EXPECT_EQ(NivorSim::ORDER, 2);

    NivorForm->cbShortTanksChange(true);
    EXPECT_EQ(Pixel(accX - 2, ACC_Y), LIME);
    NivorSim::ClearRegs();
    MonitorRegs();
    EXPECT_EQ(Pixel(accX - 2, ACC_Y), BLACK);
}

TEST_F(ConsoleTest, LongTankChoiceRedrawsOnlyTheDifference) {
    NivorSim::ClearStore();
    NivorMain::LT = 0;
    ZeroizeDisplay();
    NivorSim::STORE[32 + 5] = 0x1FFFF;
    const QImage before = NivorForm1->tabulaRasa.copy();
    NivorForm->miLT_UpClick();
    EXPECT_NE(NivorForm1->tabulaRasa, before);
    NivorForm->miLT_DownClick();
    EXPECT_EQ(NivorForm1->tabulaRasa, before);
    NivorSim::ClearStore();
}

TEST_F(ConsoleTest, ClockReadoutShowsAfterAnHour) {
    struct Case {
        int32_t clock;
        bool digital;
        bool visible;
        const char *text;
    };
    const Case cases[] = {{0, false, false, "00:00:00"},
                          {0, true, true, "00:00:00"},
                          {36000000, false, true, "01:00:00"},
                          {36000000 + 1500000 + 300000, false, true, "01:03:00"}};
    for (const Case &c : cases) {
        NivorSim::CLOCK = c.clock;
        NivorSettings::DIGITAL_CLOCK = c.digital;
        DrawClock();
        EXPECT_EQ(NivorForm1->Label1->isVisible(), c.visible) << c.clock;
        EXPECT_EQ(NivorForm1->Label1->text(), c.text);
    }
    NivorSettings::DIGITAL_CLOCK = false;
    NivorForm->ZeroizeClock();
    EXPECT_EQ(NivorSim::CLOCK, 0);
    EXPECT_FALSE(NivorForm1->Label1->isVisible());
}

TEST_F(ConsoleTest, ClockReadoutIsPlacedPerSize) {
    const std::tuple<int, QPoint, int> cases[] = {{83, {444, 199}, 6},
                                                  {100, {537, 240}, 7},
                                                  {133, {717, 319}, 8},
                                                  {150, {810, 360}, 8},
                                                  {200, {1085, 480}, 9}};
    for (const auto &[sf, place, points] : cases) {
        ShowAt(sf);
        DrawClock();
        EXPECT_EQ(NivorForm1->Label1->pos(), place) << sf;
        EXPECT_EQ(NivorForm1->Label1->font().pointSize(), points) << sf;
    }
}

TEST_F(ConsoleTest, ClockHandsPointUpAtZero) {
    NivorSim::CLOCK = 0;
    DrawClock();
    // Minute hand from (X+1, Y) up, the red second hand from (X, Y) up.
    EXPECT_EQ(Pixel(CLOCK_X + 1, CLOCK_Y - MINUTE_HAND + 2), qRgb(255, 255, 255));
    EXPECT_EQ(Pixel(CLOCK_X, CLOCK_Y - SECOND_HAND + 1), qRgb(255, 0, 0));
    EXPECT_EQ(Pixel(CLOCK_X + 10, CLOCK_Y + 10), BLACK);
    // A cardinal hour mark is a short white stroke outwards.
    EXPECT_EQ(Pixel(CLOCK_X + HOUR_MARKS + 2, CLOCK_Y), qRgb(255, 255, 255));
}

} // namespace

namespace {

TEST_F(ConsoleTest, ShowingAgainKeepsTheMachineAndRedrawsEveryCell) {
    NivorMain::LT = 0;
    NivorSim::ClearStore();
    NivorDisply::ZeroizeDisplay();
    NivorSim::STORE[0] = 1;
    NivorSim::ACC[3] = 1;
    NivorDisply::MonitorStore();
    NivorDisply::MonitorRegs();
    for (int sf : {150, 83, 100}) {
        ShowAt(sf);
        EXPECT_EQ(NivorSim::STORE[0], 1) << sf;
        // Bit 0 of the word is lit, bit 1 shows its zero core only.
        EXPECT_EQ(Pixel(TUBE_X + 1, TUBE_Y), LIME) << sf;
        EXPECT_EQ(Pixel(TUBE_X - DOT_PITCH + 1, TUBE_Y), BLACK) << sf;
        EXPECT_EQ(Pixel(ACC_X + 1, ACC_Y), LIME) << sf;
        EXPECT_EQ(Pixel(ACC_X - DOT_PITCH + 1, ACC_Y), BLACK) << sf;
    }
    NivorSim::ClearStore();
    NivorSim::ClearRegs();
    NivorDisply::MonitorStore();
    NivorDisply::MonitorRegs();
}

} // namespace
