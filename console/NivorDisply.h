// The console's monitor: the long-tank tube, the register strips, the stop light and
// the clock, drawn bit by bit into the console picture. Each cache holds the value last
// drawn at its place, so an update paints only the bits that changed.
#pragma once

#include <QString>
#include <cstdint>

class QImage;
class QLabel;
class QWidget;
class TCircleShape;

namespace NivorDisply {

// What the monitor draws on, handed to it by the visible console; a test may
// hand it a picture of its own. While Picture is null nothing is drawn, and while one of
// the others is null that part is left alone.
extern QImage *Picture;         // tabulaRasa: tubes, strips and clock are drawn here
extern QWidget *Screen;         // imMediumScreen: repainted where the picture changed
extern TCircleShape *StopLight; // shapeStopLight
extern QLabel *ClockReadout;    // Label1, the digital clock

// Geometry in pixels of the console picture: SetDisplayParameters takes it from the
// row of the size table (ConsoleSizes.h) for SF.
extern int DOT_PITCH;
extern int ROW_PITCH;
extern int TUBE_X, TUBE_Y;
extern int LIMB_WIDTH;
extern int SCR_X, SCR_Y;
extern int ORDER_X, ORDER_Y;
extern int MPR_X, MPR_Y;
extern int MPD_X, MPD_Y;
extern int ACC_X, ACC_Y;
extern int CLOCK_X, CLOCK_Y;
extern int FACE_RADIUS;
extern int MINUTE_HAND;
extern int SECOND_HAND;
extern int HOUR_MARKS; // radius of the circle of hour marks

// The values last drawn.
extern uint32_t TUBE[32];
extern uint32_t ACCPREV[4];
extern uint32_t MPRPREV[2];
extern uint32_t MPDPREV[2];
extern uint32_t ORDERPREV;
extern uint32_t SCRPREVPREV;

void SetDisplayParameters();
// A marked cell is drawn in the red of a breakpoint rather than green.
void DrawBit(int bit, int x, int y, bool marked = false);
void DrawReg(uint32_t newValue, uint32_t oldValue, int x, int y, int count, bool marked = false);
// The word at address in its place on the tube, red while it has a breakpoint.
void MonitorWord(int address);
// The word drawn again after its breakpoint was set or removed, if the tube shows it.
void MonitorMark(int address);
void MonitorStore();
void MonitorRegs();
void ZeroizeDisplay();
void ForcedRedraw();
// 0 off, 1 lit; a screen reader reads the lamp's name, which says which.
void SetStopLight(int state);
QString StopLightName(bool lit);
void DrawClock();

// Repaints, on the screen, only the part of the picture drawn since the last repaint.
void RepaintChanges();

// What ClearStore and ClearRegs make the monitor forget: every cell is drawn again.
void ForgetStore();
void ForgetRegs();

// Nearest integer, halves to even: how every angle's offset is rounded.
int RoundToEven(double value);

} // namespace NivorDisply
