#include "ConsoleFixture.h"

#include "console/NivorDisply.h"
#include "simulator/NivorSim.h"

#include <array>

namespace {

using namespace NivorDisply;

const QRgb LIME = qRgb(0, 255, 0);
const QRgb BLACK = qRgb(0, 0, 0);

QRgb Pixel(int x, int y) {
    return NivorForm1->tabulaRasa.pixel(x, y);
}

// A 1 lights the whole cell; a 0 only its core: the point, and its left neighbour at
// 150 and 200 percent.
struct CellCase {
    int sf, cellPixels, corePixels;
};

class CellTest : public ConsoleTest, public ::testing::WithParamInterface<CellCase> {};

// Lime pixels within the 5 x 5 square a cell may cover around (x, y).
int LitAround(int x, int y) {
    int lit = 0;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            lit += Pixel(x + dx, y + dy) == LIME;
    return lit;
}

TEST_P(CellTest, TubeWordShowsItsBits) {
    const CellCase c = GetParam();
    ShowAt(c.sf);
    NivorMain::LT = 0;
    NivorSim::ClearStore();
    ZeroizeDisplay();
    const int x = TUBE_X, y = TUBE_Y;
    EXPECT_EQ(LitAround(x, y), c.corePixels);
    EXPECT_EQ(Pixel(x, y), LIME);

    NivorSim::STORE[0] = 1 | NivorSim::SANDWICH_BIT; // bit 0 and the 18th cell from the right
    MonitorStore();
    EXPECT_EQ(LitAround(x, y), c.cellPixels);
    EXPECT_EQ(LitAround(x - 17 * DOT_PITCH, y), c.cellPixels);
    EXPECT_EQ(LitAround(x - DOT_PITCH, y), c.corePixels);

    NivorSim::ClearStore();
    MonitorStore();
    EXPECT_EQ(LitAround(x, y), c.corePixels);
    EXPECT_EQ(LitAround(x - 17 * DOT_PITCH, y), c.corePixels);
}

INSTANTIATE_TEST_SUITE_P(Sizes, CellTest,
                         ::testing::Values(CellCase{83, 5, 1}, CellCase{100, 12, 1},
                                           CellCase{133, 12, 1}, CellCase{150, 21, 2},
                                           CellCase{200, 21, 2}),
                         [](const ::testing::TestParamInfo<CellCase> &info) {
                             return "SF" + std::to_string(info.param.sf);
                         });

TEST_F(ConsoleTest, GeometryFollowsTheSize) {
    // SF, then DOT_PITCH, ROW_PITCH, TUBE_X, TUBE_Y, LIMB_WIDTH, SCR_X, SCR_Y, ORDER_X, ORDER_Y,
    // MPR_Y, MPD_Y, ACC_X, ACC_Y, CLOCK_X, CLOCK_Y, FACE_RADIUS, MINUTE_HAND, SECOND_HAND and
    // the radius of the hour marks.
    using Row = std::array<int, 20>;
    // clang-format off
    const Row cases[] = {
        {83,  5,  9,  202, 183, 89,  60,  246, 185, 246, 266, 286, 364, 306, 460,  191, 20, 13, 19, 24},
        {100, 6,  11, 244, 221, 108, 73,  297, 223, 297, 321, 345, 439, 369, 555,  231, 25, 16, 24, 30},
        {133, 8,  14, 324, 293, 143, 97,  395, 296, 395, 426, 458, 583, 490, 738,  307, 33, 21, 31, 39},
        {150, 9,  16, 366, 331, 162, 109, 445, 334, 445, 481, 517, 658, 553, 832,  346, 37, 24, 36, 45},
        {200, 12, 22, 488, 442, 216, 146, 594, 446, 594, 642, 690, 878, 738, 1110, 462, 50, 32, 48, 60},
    };
    // clang-format on
    for (const Row &expected : cases) {
        NivorSettings::SF = expected[0];
        SetDisplayParameters();
        const Row got = {NivorSettings::SF,
                         DOT_PITCH,
                         ROW_PITCH,
                         TUBE_X,
                         TUBE_Y,
                         LIMB_WIDTH,
                         SCR_X,
                         SCR_Y,
                         ORDER_X,
                         ORDER_Y,
                         MPR_Y,
                         MPD_Y,
                         ACC_X,
                         ACC_Y,
                         CLOCK_X,
                         CLOCK_Y,
                         FACE_RADIUS,
                         MINUTE_HAND,
                         SECOND_HAND,
                         HOUR_MARKS};
        EXPECT_EQ(got, expected);
        // The multiplier and the multiplicand start under the order tank.
        EXPECT_EQ(MPR_X, ORDER_X);
        EXPECT_EQ(MPD_X, ORDER_X);
    }
    NivorSettings::SF = 100;
    SetDisplayParameters();
}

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

TEST_F(ConsoleTest, ClockHandsStepBySixDegrees) {
    const QRgb RED = qRgb(255, 0, 0), WHITE = qRgb(255, 255, 255);
    // At 59 seconds the second hand points at 264 degrees, reckoned with pi as 3.142: it
    // ends 2 pixels left of the centre line, not 3.
    NivorSim::CLOCK = 59 * 10000;
    DrawClock();
    EXPECT_EQ(Pixel(CLOCK_X - 2, CLOCK_Y - 23), RED);
    EXPECT_NE(Pixel(CLOCK_X - 3, CLOCK_Y - 23), RED);
    EXPECT_EQ(Pixel(CLOCK_X + 1, CLOCK_Y - 15), WHITE);
    // A second later it points up again and the minute hand has moved on by 6 degrees.
    NivorSim::CLOCK = 60 * 10000;
    DrawClock();
    EXPECT_EQ(Pixel(CLOCK_X, CLOCK_Y - 23), RED);
    EXPECT_NE(Pixel(CLOCK_X - 2, CLOCK_Y - 23), RED);
    EXPECT_EQ(Pixel(CLOCK_X + 3, CLOCK_Y - 15), WHITE);
    EXPECT_NE(Pixel(CLOCK_X + 1, CLOCK_Y - 15), WHITE);
    NivorSim::CLOCK = 0;
    DrawClock();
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
