#include "console/NivorDisply.h"

#include "console/ConsoleControls.h"
#include "console/ConsoleSizes.h"
#include "console/NivorMain.h"
#include "settings/NivorSettings.h"
#include "simulator/NivorDebug.h"
#include "simulator/NivorInOut.h"
#include "simulator/NivorSim.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace NivorDisply {

using NivorSettings::SF;

QImage *Picture = nullptr;
QWidget *Screen = nullptr;
TCircleShape *StopLight = nullptr;
QLabel *ClockReadout = nullptr;

int DOT_PITCH = 0;
int ROW_PITCH, TUBE_X, TUBE_Y, LIMB_WIDTH;
int SCR_X, SCR_Y, ORDER_X, ORDER_Y, MPR_X, MPR_Y, MPD_X, MPD_Y, ACC_X, ACC_Y;
int CLOCK_X, CLOCK_Y, FACE_RADIUS, MINUTE_HAND, SECOND_HAND, HOUR_MARKS;

uint32_t TUBE[32];
uint32_t ACCPREV[4];
uint32_t MPRPREV[2];
uint32_t MPDPREV[2];
uint32_t ORDERPREV;
uint32_t SCRPREVPREV;

namespace {

// The row of the size table that the geometry was last taken from.
const ConsoleSizes::ConsoleSize *Size = &ConsoleSizes::SizeFor(100);

// The part of the picture drawn since the screen last showed it.
QRect Dirty;

// What the clock shows now; a tick that would draw the same clock again draws nothing.
struct ClockFace {
    int32_t seconds = -1; // whole seconds of CLOCK
    int sf = 0;
    bool digital = false;
    bool operator==(const ClockFace &other) const {
        return seconds == other.seconds && sf == other.sf && digital == other.digital;
    }
};
ClockFace ClockShown;

const QRgb LIME = qRgb(0, 255, 0);
const QRgb BLACK = qRgb(0, 0, 0);
const QRgb MARK_RED = qRgb(255, 64, 64); // the dots of a word with a breakpoint

// Kept with a word in TUBE while it is drawn in the breakpoint's red: no word has bit 31.
constexpr uint32_t MARKED = 0x80000000u;

void PaintPixel(QImage &picture, int x, int y, QRgb colour) {
    if (picture.valid(x, y))
        picture.setPixel(x, y, colour);
}

// Offsets of a length at an angle in degrees, clockwise from the x axis.
QPoint Polar(int length, int degrees) {
    const double a = ConsoleSizes::Radians(degrees);
    return QPoint(RoundToEven(length * std::cos(a)), RoundToEven(length * std::sin(a)));
}

} // namespace

int RoundToEven(double value) {
    return static_cast<int>(std::nearbyint(value));
}

void SetDisplayParameters() {
    Size = &ConsoleSizes::SizeFor(SF);
    DOT_PITCH = Size->dotPitch;
    ROW_PITCH = Size->rowPitch;
    TUBE_X = Size->tube.x;
    TUBE_Y = Size->tube.y;
    LIMB_WIDTH = Size->limbWidth;
    SCR_X = Size->scr.x;
    SCR_Y = Size->scr.y;
    ORDER_X = Size->order.x;
    ORDER_Y = Size->order.y;
    MPR_X = Size->mpr.x;
    MPR_Y = Size->mpr.y;
    MPD_X = Size->mpd.x;
    MPD_Y = Size->mpd.y;
    ACC_X = Size->acc.x;
    ACC_Y = Size->acc.y;
    CLOCK_X = Size->clock.x;
    CLOCK_Y = Size->clock.y;
    FACE_RADIUS = Size->faceRadius;
    MINUTE_HAND = Size->minuteHand;
    SECOND_HAND = Size->secondHand;
    HOUR_MARKS = Size->hourMarks;
}

void DrawBit(int bit, int x, int y, bool marked) {
    if (!Picture || Picture->isNull())
        return;
    QImage &picture = *Picture;
    Dirty |= QRect(x - 2, y - 2, 5, 5);
    // Written straight into the picture's rows: the run loop draws thousands of cells
    // a second, and a pixel-by-pixel call costs more than the cell itself.
    const int width = picture.width(), height = picture.height();
    const qsizetype rowBytes = picture.bytesPerLine();
    uchar *bits = picture.bits();
    const auto paint = [&](const ConsoleSizes::Offset *offsets, int count, QRgb colour) {
        for (int i = 0; i < count; ++i) {
            const int px = x + offsets[i].dx, py = y + offsets[i].dy;
            if (px >= 0 && px < width && py >= 0 && py < height)
                reinterpret_cast<QRgb *>(bits + py * rowBytes)[px] = colour;
        }
    };
    const ConsoleSizes::Cell &cell = Size->cell;
    const QRgb lit = marked ? MARK_RED : LIME;
    paint(cell.pixels, cell.count, bit ? lit : BLACK);
    if (!bit)
        paint(cell.core, cell.coreCount, lit);
}

void DrawReg(uint32_t newValue, uint32_t oldValue, int x, int y, int count, bool marked) {
    if (newValue == oldValue)
        return;
    // A forgotten cache (all ones, which no word is) draws every bit: the picture there may
    // show anything, and a bit that stays 1 would otherwise never be drawn.
    const uint32_t redraw = oldValue == ~0u ? ~0u : newValue ^ oldValue;
    for (int i = 0; i < count; ++i)
        if ((redraw >> i) & 1)
            DrawBit((newValue >> i) & 1, x - i * DOT_PITCH, y, marked);
}

void MonitorWord(int address) {
    const int slot = address & 31;
    uint32_t word = static_cast<uint32_t>(NivorSim::STORE[address]);
    if (word == TUBE[slot])
        return; // unchanged and unmarked, as nearly every word at every order
    if (NivorDebug::IsBreakpoint(address))
        word |= MARKED;
    if (word == TUBE[slot])
        return;
    // A word whose mark came or went is drawn whole in its new colour.
    const uint32_t drawn = ((word ^ TUBE[slot]) & MARKED) ? ~word : TUBE[slot];
    const int y = TUBE_Y - (slot / 2) * ROW_PITCH;
    const bool even = (address & 1) == 0;
    const int count = even ? 18 : 17;
    const int x0 = even ? TUBE_X : TUBE_X - 18 * DOT_PITCH;
    DrawReg(word & ~MARKED, drawn & ~MARKED, x0, y, count, (word & MARKED) != 0);
    TUBE[slot] = word;
}

void MonitorMark(int address) {
    if (address / 32 != NivorMain::LT)
        return;
    TUBE[address & 31] = ~static_cast<uint32_t>(NivorSim::STORE[address]); // every dot again
    MonitorWord(address);
}

void MonitorStore() {
    for (int a = 32 * NivorMain::LT; a <= 32 * NivorMain::LT + 31; ++a)
        MonitorWord(a);
}

void MonitorRegs() {
    using namespace NivorSim;
    auto draw = [](int32_t value, uint32_t &cache, int x, int y, int count) {
        DrawReg(static_cast<uint32_t>(value), cache, x, y, count);
        cache = static_cast<uint32_t>(value);
    };
    draw(SCRPREV, SCRPREVPREV, SCR_X, SCR_Y, 10);
    draw(ORDER, ORDERPREV, ORDER_X, ORDER_Y, 17);
    const int accWidths[4] = {17, 18, 18, 18};
    for (int limb = 0; limb < 4; ++limb)
        draw(ACC[limb], ACCPREV[limb], ACC_X - (3 - limb) * LIMB_WIDTH, ACC_Y, accWidths[limb]);
    for (int limb = 0; limb < 2; ++limb)
        draw(MPR[limb], MPRPREV[limb], MPR_X - (1 - limb) * LIMB_WIDTH, MPR_Y, limb ? 18 : 17);
    for (int limb = 0; limb < 2; ++limb)
        draw(MPD[limb], MPDPREV[limb], MPD_X - (1 - limb) * LIMB_WIDTH, MPD_Y, limb ? 18 : 17);
}

void RepaintChanges() {
    if (!Screen || Dirty.isEmpty())
        return;
    Screen->update(Dirty);
    Dirty = QRect();
}

void ForgetStore() {
    std::fill(std::begin(TUBE), std::end(TUBE), ~0u);
}

void ForgetRegs() {
    std::fill(std::begin(ACCPREV), std::end(ACCPREV), ~0u);
    std::fill(std::begin(MPRPREV), std::end(MPRPREV), ~0u);
    std::fill(std::begin(MPDPREV), std::end(MPDPREV), ~0u);
    ORDERPREV = ~0u;
    SCRPREVPREV = ~0u;
}

void ZeroizeDisplay() {
    ForgetStore();
    ForgetRegs();
    MonitorStore();
    MonitorRegs();
}

void ForcedRedraw() {
    auto complement = [](uint32_t &word) { word = ~word; };
    std::for_each(std::begin(TUBE), std::end(TUBE), complement);
    std::for_each(std::begin(ACCPREV), std::end(ACCPREV), complement);
    std::for_each(std::begin(MPRPREV), std::end(MPRPREV), complement);
    std::for_each(std::begin(MPDPREV), std::end(MPDPREV), complement);
    complement(ORDERPREV);
    complement(SCRPREVPREV);
    ClockShown = ClockFace(); // a new picture has no clock yet
    MonitorStore();
    MonitorRegs();
}

QString StopLightName(bool lit) {
    return lit ? QStringLiteral("Stop light: lit") : QStringLiteral("Stop light: not lit");
}

void SetStopLight(int state) {
    if (!StopLight)
        return;
    if (state == 0)
        StopLight->SetBrushColor(QColor(128, 0, 0));
    else if (state == 1)
        StopLight->SetBrushColor(QColor(255, 0, 0));
    if (state == 0 || state == 1)
        StopLight->setAccessibleName(StopLightName(state == 1));
}

void DrawClock() {
    if (!Picture)
        return;
    const int32_t clock = NivorSim::CLOCK;
    const ClockFace face{clock / 10000, SF, NivorSettings::DIGITAL_CLOCK};
    if (face == ClockShown)
        return;
    ClockShown = face;
    Dirty |= QRect(CLOCK_X - HOUR_MARKS - 4, CLOCK_Y - HOUR_MARKS - 4, 2 * HOUR_MARKS + 9,
                   2 * HOUR_MARKS + 9);
    const int seconds = (clock / 10000) % 60;
    const int minutes = (clock / 10000 / 60) % 60;
    const int hours = (clock / 10000 / 3600) % 60;

    QPainter painter(Picture);
    const QColor white(255, 255, 255);
    for (int a = 0; a < 360; a += 30) {
        const QPoint mark = QPoint(CLOCK_X, CLOCK_Y) + Polar(HOUR_MARKS, a);
        PaintPixel(*Picture, mark.x(), mark.y(), white.rgb());
        if (a % 90 == 0) {
            const QPoint outward = Polar(3, a); // exactly 3 pixels along the axis
            painter.setPen(QPen(white, 2));
            painter.drawLine(mark, mark + outward);
        }
    }
    painter.setPen(Qt::black);
    painter.setBrush(Qt::black);
    painter.drawEllipse(QRect(QPoint(CLOCK_X - FACE_RADIUS, CLOCK_Y - FACE_RADIUS),
                              QPoint(CLOCK_X + FACE_RADIUS, CLOCK_Y + FACE_RADIUS)));
    painter.setPen(QPen(white, 2));
    painter.drawLine(QPoint(CLOCK_X + 1, CLOCK_Y),
                     QPoint(CLOCK_X + 1, CLOCK_Y) + Polar(MINUTE_HAND, minutes * 6 - 90));
    painter.setPen(QPen(QColor(255, 0, 0), 1));
    painter.drawLine(QPoint(CLOCK_X, CLOCK_Y),
                     QPoint(CLOCK_X, CLOCK_Y) + Polar(SECOND_HAND, seconds * 6 - 90));
    painter.end();

    QLabel *readout = ClockReadout;
    if (!readout)
        return;
    auto twoDigits = [](int v) { return QString::number(v).rightJustified(2, QLatin1Char('0')); };
    readout->setText(twoDigits(hours) + ':' + twoDigits(minutes) + ':' + twoDigits(seconds));
    QFont font = readout->font();
    font.setPointSize(Size->fonts.clockReadout);
    readout->setFont(font);
    readout->adjustSize();
    readout->move(Size->clockReadout.x, Size->clockReadout.y);
    readout->setVisible(hours >= 1 || NivorSettings::DIGITAL_CLOCK);
}

} // namespace NivorDisply
