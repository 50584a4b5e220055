#include "ConsoleFixture.h"

#include "console/ConsoleControls.h"
#include "console/ConsoleSizes.h"
#include "console/NivorDisply.h"
#include "simulator/NivorSim.h"

#include <QImage>
#include <QLabel>
#include <array>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using namespace NivorDisply;
using ConsoleSizes::CONSOLE_SIZES;
using ConsoleSizes::ConsoleSize;

const QRgb LIME = qRgb(0, 255, 0);
const QRgb BLACK = qRgb(0, 0, 0);

// The monitor draws into the picture it is handed: these tests hand it a picture, a lamp
// and a clock readout of their own, and look at no console window. Afterwards the
// console's own are handed back and every cell and the clock drawn on them again.
class DisplayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        saved = {Picture, Screen, StopLight, ClockReadout};
        Picture = &picture;
        Screen = nullptr;
        StopLight = &lamp;
        ClockReadout = readout;
        UseSize(100);
    }

    void TearDown() override {
        NivorSettings::SF = 100;
        SetDisplayParameters();
        std::tie(Picture, Screen, StopLight, ClockReadout) = saved;
        MonitorStore();
        MonitorRegs();
        ForcedRedraw();
        DrawClock();
    }

    // A black picture of the window's size at sf, showing the machine as it stands.
    void UseSize(int sf) {
        NivorSettings::SF = sf;
        SetDisplayParameters();
        const ConsoleSize &size = ConsoleSizes::SizeFor(sf);
        picture = QImage(size.window.width, size.window.height, QImage::Format_RGB32);
        picture.fill(Qt::black);
        MonitorStore();
        MonitorRegs();
        ForcedRedraw();
    }

    QRgb Pixel(int x, int y) const { return picture.pixel(x, y); }

    // The lime pixels within the 5 x 5 square a cell may cover around (x, y), as offsets.
    std::set<std::pair<int, int>> LitAround(int x, int y) const {
        std::set<std::pair<int, int>> lit;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                if (Pixel(x + dx, y + dy) == LIME)
                    lit.insert({dx, dy});
        return lit;
    }

    QImage picture;
    TCircleShape lamp{nullptr};
    QWidget holder; // never shown: the readout is shown or hidden within it
    QLabel *readout = new QLabel(&holder);

  private:
    std::tuple<QImage *, QWidget *, TCircleShape *, QLabel *> saved;
};

std::set<std::pair<int, int>> Pixels(const ConsoleSizes::Offset *offsets, int count) {
    std::set<std::pair<int, int>> pixels;
    for (int i = 0; i < count; ++i)
        pixels.insert({offsets[i].dx, offsets[i].dy});
    return pixels;
}

// Where every cell of the tube (16 rows of 35) and of the five strips lies.
std::vector<QPoint> CellPoints() {
    std::vector<QPoint> cells;
    const auto run = [&cells](int x0, int y, int count) {
        for (int i = 0; i < count; ++i)
            cells.push_back(QPoint(x0 - i * DOT_PITCH, y));
    };
    for (int row = 0; row < 16; ++row) {
        const int y = TUBE_Y - row * ROW_PITCH;
        run(TUBE_X, y, 18);
        run(TUBE_X - 18 * DOT_PITCH, y, 17);
    }
    run(SCR_X, SCR_Y, 10);
    run(ORDER_X, ORDER_Y, 17);
    for (const QPoint &limbs : {QPoint(MPR_X, MPR_Y), QPoint(MPD_X, MPD_Y)}) {
        run(limbs.x() - LIMB_WIDTH, limbs.y(), 17);
        run(limbs.x(), limbs.y(), 18);
    }
    run(ACC_X - 3 * LIMB_WIDTH, ACC_Y, 17);
    for (int limb = 1; limb < 4; ++limb)
        run(ACC_X - (3 - limb) * LIMB_WIDTH, ACC_Y, 18);
    return cells;
}

class SizedDisplayTest : public DisplayTest, public ::testing::WithParamInterface<ConsoleSize> {};

// A 1 lights the whole cell of its size; a 0 only its core.
TEST_P(SizedDisplayTest, TubeWordShowsItsBits) {
    const ConsoleSize &z = GetParam();
    NivorMain::LT = 0;
    NivorSim::ClearStore();
    UseSize(z.sf);
    const auto cell = Pixels(z.cell.pixels, z.cell.count);
    const auto core = Pixels(z.cell.core, z.cell.coreCount);
    const int x = TUBE_X, y = TUBE_Y;
    EXPECT_EQ(LitAround(x, y), core);
    EXPECT_EQ(Pixel(x, y), LIME);

    NivorSim::STORE[0] = 1 | NivorSim::SANDWICH_BIT; // bit 0 and the 18th cell from the right
    MonitorStore();
    EXPECT_EQ(LitAround(x, y), cell);
    EXPECT_EQ(LitAround(x - 17 * DOT_PITCH, y), cell);
    EXPECT_EQ(LitAround(x - DOT_PITCH, y), core);

    NivorSim::ClearStore();
    MonitorStore();
    EXPECT_EQ(LitAround(x, y), core);
    EXPECT_EQ(LitAround(x - 17 * DOT_PITCH, y), core);
}

// After the display is zeroized on a cleared machine every cell shows a 0.
TEST_P(SizedDisplayTest, ZeroizedDisplayShowsEveryCellAsZero) {
    const ConsoleSize &z = GetParam();
    NivorMain::LT = 0;
    NivorSim::ClearStore();
    NivorSim::ClearRegs();
    UseSize(z.sf);
    picture.fill(Qt::black);
    ZeroizeDisplay();
    const auto core = Pixels(z.cell.core, z.cell.coreCount);
    const std::vector<QPoint> cells = CellPoints();
    EXPECT_EQ(cells.size(), 16u * 35 + 10 + 17 + 35 + 35 + 71);
    for (const QPoint &p : cells)
        ASSERT_EQ(LitAround(p.x(), p.y()), core) << "cell at " << p.x() << ", " << p.y();
}

// The geometry is the table's row, and every value but the dot pitch is SF*k div 100 with
// the k of Parts 2.2 and 2.3.
TEST_P(SizedDisplayTest, GeometryIsTheTablesRowScaledFromTheDesign) {
    const ConsoleSize &z = GetParam();
    UseSize(z.sf);
    const int sf = z.sf;
    const auto scaled = [sf](int k) { return sf * k / 100; };
    EXPECT_EQ(DOT_PITCH, z.dotPitch);
    const std::tuple<const char *, int, int> rule[] = {
        {"ROW_PITCH", ROW_PITCH, 11},
        {"TUBE_X", TUBE_X, 244},
        {"TUBE_Y", TUBE_Y, 221},
        {"LIMB_WIDTH", LIMB_WIDTH, 108},
        {"SCR_X", SCR_X, 73},
        {"SCR_Y", SCR_Y, 297},
        {"ORDER_X", ORDER_X, 223},
        {"ORDER_Y", ORDER_Y, 297},
        {"MPR_X", MPR_X, 223},
        {"MPR_Y", MPR_Y, 297 + 24},
        {"MPD_X", MPD_X, 223},
        {"MPD_Y", MPD_Y, 297 + 2 * 24},
        {"ACC_X", ACC_X, 439},
        {"ACC_Y", ACC_Y, 369},
        {"CLOCK_X", CLOCK_X, 555},
        {"CLOCK_Y", CLOCK_Y, 231},
        {"FACE_RADIUS", FACE_RADIUS, 25},
        {"MINUTE_HAND", MINUTE_HAND, 16},
        {"SECOND_HAND", SECOND_HAND, 24},
        {"HOUR_MARKS", HOUR_MARKS, 30},
    };
    for (const auto &[name, value, k] : rule)
        EXPECT_EQ(value, scaled(k)) << name;
    const std::pair<int, int> fromTable[] = {{ROW_PITCH, z.rowPitch},
                                             {TUBE_X, z.tube.x},
                                             {TUBE_Y, z.tube.y},
                                             {LIMB_WIDTH, z.limbWidth},
                                             {SCR_X, z.scr.x},
                                             {SCR_Y, z.scr.y},
                                             {ORDER_X, z.order.x},
                                             {ORDER_Y, z.order.y},
                                             {MPR_X, z.mpr.x},
                                             {MPR_Y, z.mpr.y},
                                             {MPD_X, z.mpd.x},
                                             {MPD_Y, z.mpd.y},
                                             {ACC_X, z.acc.x},
                                             {ACC_Y, z.acc.y},
                                             {CLOCK_X, z.clock.x},
                                             {CLOCK_Y, z.clock.y},
                                             {FACE_RADIUS, z.faceRadius},
                                             {MINUTE_HAND, z.minuteHand},
                                             {SECOND_HAND, z.secondHand},
                                             {HOUR_MARKS, z.hourMarks}};
    for (const auto &[value, row] : fromTable)
        EXPECT_EQ(value, row);
    // The digital readout: SF*537 div 100 moved by (SF - 100)*4 div 35, and SF*240 div 100.
    EXPECT_EQ(z.clockReadout.x, scaled(537) + (sf - 100) * 4 / 35);
    EXPECT_EQ(z.clockReadout.y, scaled(240));
}

// The readout stands where the table puts it, in the table's font.
TEST_P(SizedDisplayTest, ClockReadoutIsPlacedByTheTable) {
    const ConsoleSize &z = GetParam();
    UseSize(z.sf);
    DrawClock();
    EXPECT_EQ(readout->pos(), QPoint(z.clockReadout.x, z.clockReadout.y));
    EXPECT_EQ(readout->font().pointSize(), z.fonts.clockReadout);
}

INSTANTIATE_TEST_SUITE_P(FiveSizes, SizedDisplayTest, ::testing::ValuesIn(CONSOLE_SIZES), SizeName);

TEST_F(DisplayTest, DrawsNothingWithoutAPicture) {
    Picture = nullptr;
    StopLight = nullptr;
    ClockReadout = nullptr;
    NivorSim::STORE[32 * NivorMain::LT] = 1;
    ZeroizeDisplay();
    DrawClock();
    SetStopLight(1);
    RepaintChanges();
    NivorSim::STORE[32 * NivorMain::LT] = 0;
    EXPECT_EQ(picture.pixel(TUBE_X + 1, TUBE_Y), BLACK);
}

TEST_F(DisplayTest, StopLightTakesOnlyItsTwoStates) {
    SetStopLight(1);
    EXPECT_EQ(lamp.BrushColor(), QColor(255, 0, 0));
    SetStopLight(2);
    EXPECT_EQ(lamp.BrushColor(), QColor(255, 0, 0));
    SetStopLight(0);
    EXPECT_EQ(lamp.BrushColor(), QColor(128, 0, 0));
    SetStopLight(-1);
    EXPECT_EQ(lamp.BrushColor(), QColor(128, 0, 0));
}

TEST_F(DisplayTest, ClockReadoutShowsAfterAnHour) {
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
        EXPECT_EQ(!readout->isHidden(), c.visible) << c.clock;
        EXPECT_EQ(readout->text(), c.text);
    }
    NivorSettings::DIGITAL_CLOCK = false;
    NivorForm->ZeroizeClock();
    EXPECT_EQ(NivorSim::CLOCK, 0);
    EXPECT_TRUE(readout->isHidden());
}

TEST_F(DisplayTest, ClockHandsPointUpAtZero) {
    NivorSim::CLOCK = 0;
    DrawClock();
    // Minute hand from (X+1, Y) up, the red second hand from (X, Y) up.
    EXPECT_EQ(Pixel(CLOCK_X + 1, CLOCK_Y - MINUTE_HAND + 2), qRgb(255, 255, 255));
    EXPECT_EQ(Pixel(CLOCK_X, CLOCK_Y - SECOND_HAND + 1), qRgb(255, 0, 0));
    EXPECT_EQ(Pixel(CLOCK_X + 10, CLOCK_Y + 10), BLACK);
    // A cardinal hour mark is a short white stroke outwards.
    EXPECT_EQ(Pixel(CLOCK_X + HOUR_MARKS + 2, CLOCK_Y), qRgb(255, 255, 255));
}

TEST_F(DisplayTest, ClockHandsStepBySixDegrees) {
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

// ---- The monitor in the console

QRgb ConsolePixel(int x, int y) {
    return NivorForm1->tabulaRasa.pixel(x, y);
}

TEST_F(ConsoleTest, ShortTanksOffShowsZerosAndKeepsTheRegisters) {
    NivorSim::ACC[0] = 1;
    NivorSim::ORDER = 2;
    NivorForm->cbShortTanksChange(true);
    const int accX = ACC_X - 3 * LIMB_WIDTH;
    EXPECT_EQ(ConsolePixel(accX - 2, ACC_Y), LIME);
    EXPECT_EQ(ConsolePixel(ORDER_X - DOT_PITCH - 2, ORDER_Y), LIME);

    NivorForm->cbShortTanksChange(false);
    EXPECT_EQ(ConsolePixel(accX - 2, ACC_Y), BLACK);
    EXPECT_EQ(ConsolePixel(ORDER_X - DOT_PITCH - 2, ORDER_Y), BLACK);
    EXPECT_EQ(NivorSim::ACC[0], 1);
    EXPECT_EQ(NivorSim::ORDER, 2);

    NivorForm->cbShortTanksChange(true);
    EXPECT_EQ(ConsolePixel(accX - 2, ACC_Y), LIME);
    NivorSim::ClearRegs();
    MonitorRegs();
    EXPECT_EQ(ConsolePixel(accX - 2, ACC_Y), BLACK);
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
        EXPECT_EQ(ConsolePixel(TUBE_X + 1, TUBE_Y), LIME) << sf;
        EXPECT_EQ(ConsolePixel(TUBE_X - DOT_PITCH + 1, TUBE_Y), BLACK) << sf;
        EXPECT_EQ(ConsolePixel(ACC_X + 1, ACC_Y), LIME) << sf;
        EXPECT_EQ(ConsolePixel(ACC_X - DOT_PITCH + 1, ACC_Y), BLACK) << sf;
    }
    NivorSim::ClearStore();
    NivorSim::ClearRegs();
    NivorDisply::MonitorStore();
    NivorDisply::MonitorRegs();
}

} // namespace
