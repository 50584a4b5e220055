// Every number of the console that differs by size, one row per scale factor: the
// monitor's geometry and bit cells, the clock, the places and fonts of the controls,
// the dial and the console picture. The console, the art
// generator (tools/NivorArt.cpp) and the tests all read this table; it needs no Qt.
//
// Most numbers follow one rule: the design value k at 100 percent, taken as SF*k div 100
// with truncating division (Design below). What the rule does not give is chosen for each
// size and written out in CHOSEN: change a font or a nudge at one size there.
#pragma once

namespace ConsoleSizes {

struct Point {
    int x, y;
};
struct Offset {
    int dx, dy;
};
struct Extent {
    int width, height;
};
struct Box {
    int left, top, width, height;
};

// SF*k div 100, truncating.
constexpr int Scale(int sf, int k) {
    return sf * k / 100;
}
constexpr Point Scale(int sf, Point p) {
    return {Scale(sf, p.x), Scale(sf, p.y)};
}
constexpr Extent Scale(int sf, Extent e) {
    return {Scale(sf, e.width), Scale(sf, e.height)};
}
constexpr Box Scale(int sf, Box b) {
    return {Scale(sf, b.left), Scale(sf, b.top), Scale(sf, b.width), Scale(sf, b.height)};
}

// The pixels of one bit cell around its point, and its core: a 1 lights the whole cell,
// a 0 only the core.
struct Cell {
    int count;
    Offset pixels[21];
    int coreCount;
    Offset core[2];

    // How far the cell reaches from its point to each side.
    constexpr int Left() const { return -Least(&Offset::dx); }
    constexpr int Right() const { return Most(&Offset::dx); }
    constexpr int Up() const { return -Least(&Offset::dy); }
    constexpr int Down() const { return Most(&Offset::dy); }

  private:
    constexpr int Least(int Offset::*axis) const {
        int least = 0;
        for (int i = 0; i < count; ++i)
            least = pixels[i].*axis < least ? pixels[i].*axis : least;
        return least;
    }
    constexpr int Most(int Offset::*axis) const {
        int most = 0;
        for (int i = 0; i < count; ++i)
            most = pixels[i].*axis > most ? pixels[i].*axis : most;
        return most;
    }
};

// The three cells, laid out as they look.
// clang-format off
// A plus of 5 pixels.
inline constexpr Cell PLUS_CELL = {5, {
              {0, -1},
    {-1,  0}, {0,  0}, {1,  0},
              {0,  1}},
    1, {{0, 0}}};
// 12 pixels.
inline constexpr Cell MEDIUM_CELL = {12, {
              {-1, -2}, {0, -2},
    {-2, -1}, {-1, -1}, {0, -1}, {1, -1},
    {-2,  0}, {-1,  0}, {0,  0}, {1,  0},
              {-1,  1}, {0,  1}},
    1, {{0, 0}}};
// 21 pixels; its core is a dash of two.
inline constexpr Cell LARGE_CELL = {21, {
              {-1, -2}, {0, -2}, {1, -2},
    {-2, -1}, {-1, -1}, {0, -1}, {1, -1}, {2, -1},
    {-2,  0}, {-1,  0}, {0,  0}, {1,  0}, {2,  0},
    {-2,  1}, {-1,  1}, {0,  1}, {1,  1}, {2,  1},
              {-1,  2}, {0,  2}, {1,  2}},
    2, {{0, 0}, {-1, 0}}};
// clang-format on

// The design at 100 percent: the k of the rule.
namespace Design {

constexpr Extent WINDOW = {614, 386};

// The monitor: bit 0 of the even word of the bottom tube row, and of each strip's limb.
constexpr int ROW_PITCH = 11;
constexpr int LIMB_WIDTH = 108;
constexpr Point TUBE = {244, 221};
constexpr Point SCR = {73, 297};
// The order tank, multiplier and multiplicand are 24 apart, one under the other.
constexpr Point ORDER = {223, 297};
constexpr Point MPR = {223, 297 + 24};
constexpr Point MPD = {223, 297 + 2 * 24};
constexpr Point ACC = {439, 369};

// The clock: its centre, face, hands and the circle of hour marks; the digital readout,
// which also moves right by (SF - 100)*4 div 35.
constexpr Point CLOCK = {555, 231};
constexpr int FACE_RADIUS = 25;
constexpr int MINUTE_HAND = 16;
constexpr int SECOND_HAND = 24;
constexpr int HOUR_MARKS = 30;
constexpr Point CLOCK_READOUT = {537, 240};

// The controls.
constexpr Box buClear = {317, 198, 66, 20};
constexpr Box buReset = {401, 198, 66, 20};
constexpr Box buStart = {317, 222, 66, 20};
constexpr Box buStop = {401, 222, 66, 20};
constexpr Box buSingleEP = {349, 246, 91, 20};
constexpr Box laMemo = {289, 2, 323, 23};
constexpr Box memoNivorOutput = {289, 24, 323, 157};
constexpr Box hsSCR = {14, 292, 97, 16};
constexpr Box hsOrder = {119, 292, 199, 16};
constexpr Box hsMPR = {14, 314, 321, 16};
constexpr Box hsMPD = {14, 339, 321, 16};
constexpr Box hsACC = {14, 360, 475, 16};
constexpr Box hsLT = {35, 52, 215, 176};
constexpr Box hsLTouter = {14, 24, 259, 221};
constexpr Box hsREGSouter = {8, 288, 472, 97};
constexpr Box LT_UpDown = {461, 312, 17, 17};
constexpr Box stLTindex = {430, 312, 25, 15};
constexpr Box shapeStopLight = {322, 295, 7, 7}; // a circle: its height is its width

// The dial: the ten finger holes on a circle round its centre. Each hole's label has its
// top left corner HOLE_INSET up and left of its point on the circle, at every size.
constexpr Point DIAL_CENTRE = {555, 333};
constexpr int DIAL_RADIUS = 36;
constexpr int HOLE_INSET = 5;

} // namespace Design

// Angles are reckoned with pi taken as 3.142, as the machine's description does.
constexpr double DESCRIBED_PI = 3.142;
constexpr double Radians(int degrees) {
    return degrees * DESCRIBED_PI / 180;
}

// Hole 1 of the dial lies 20 degrees above the right-hand horizontal, and each next hole
// 28 degrees further anticlockwise (degrees clockwise from the x axis, as y grows down).
constexpr int DialHoleDegrees(int hole) {
    return (1 - hole) * 28 - 20;
}

// Font sizes in points.
struct Fonts {
    int buttons;       // the five buttons, bold
    int memoLabel;     // laMemo
    int longTankIndex; // stLTindex
    int clockReadout;  // Label1
    int dial;          // the Wingdings finger holes
    int dialPlain;     // the plain digits shown instead when there is no Wingdings
};

struct DialChoice {
    Offset centre; // from the scaled design centre
    Extent hole;   // each finger hole's label
};

// What the rule does not give, chosen for each size.
struct Chosen {
    int sf;
    Extent picture; // the console art: at 83 and 133 one pixel wider and higher than the window
    int dotPitch;
    Cell cell;
    Fonts fonts;
    DialChoice dial;
    Offset lampNudge; // moves the stop light onto its painted place
};

// Fonts: the buttons, laMemo, stLTindex, the clock readout, the dial's Wingdings and the
// plain digits that stand in for them. Dial: the offset of its centre, each hole's size.
// clang-format off
inline constexpr Chosen CHOSEN[] = {
    // SF  picture     pitch  cell         fonts                     dial                    lamp nudge
    {83,  {510, 321},   5,    PLUS_CELL,   { 7, 10,  8, 6,  9,  7},  {{ -2,  -5}, {15, 15}}, { 0,  1}},
    {100, {614, 386},   6,    MEDIUM_CELL, {10, 10, 10, 7, 12, 10},  {{ -4,  -5}, {17, 17}}, { 0,  0}},
    {133, {817, 514},   8,    MEDIUM_CELL, {11, 11, 13, 8, 15, 10},  {{ -6,  -8}, {20, 23}}, { 0,  0}},
    {150, {921, 579},   9,    LARGE_CELL,  {12, 12, 14, 8, 16, 11},  {{ -6, -10}, {24, 28}}, {-1,  0}},
    {200, {1228, 772}, 12,    LARGE_CELL,  {15, 15, 18, 9, 22, 17},  {{-10, -15}, {28, 32}}, {-1, -1}},
};
// clang-format on

// Everything at one size.
struct ConsoleSize {
    int sf;
    Extent window;  // the window's client area and the picture the monitor draws into
    Extent picture; // the console art drawn into it

    // The monitor.
    int dotPitch, rowPitch, limbWidth;
    Point tube, scr, order, mpr, mpd, acc;
    Cell cell;

    // The clock.
    Point clock;
    int faceRadius, minuteHand, secondHand, hourMarks;
    Point clockReadout;

    // The controls; the stop light with its nudge.
    Box buClear, buReset, buStart, buStop, buSingleEP;
    Box laMemo, memoNivorOutput;
    Box hsSCR, hsOrder, hsMPR, hsMPD, hsACC, hsLT, hsLTouter, hsREGSouter;
    Box LT_UpDown, stLTindex, shapeStopLight;
    Offset lampNudge;
    Fonts fonts;

    // The dial.
    Point dialCentre;
    Extent dialHole;
    int dialRadius;
};

constexpr ConsoleSize Sized(const Chosen &c) {
    const int sf = c.sf;
    ConsoleSize s{};
    s.sf = sf;
    s.window = Scale(sf, Design::WINDOW);
    s.picture = c.picture;

    s.dotPitch = c.dotPitch;
    s.rowPitch = Scale(sf, Design::ROW_PITCH);
    s.limbWidth = Scale(sf, Design::LIMB_WIDTH);
    s.tube = Scale(sf, Design::TUBE);
    s.scr = Scale(sf, Design::SCR);
    s.order = Scale(sf, Design::ORDER);
    s.mpr = Scale(sf, Design::MPR);
    s.mpd = Scale(sf, Design::MPD);
    s.acc = Scale(sf, Design::ACC);
    s.cell = c.cell;

    s.clock = Scale(sf, Design::CLOCK);
    s.faceRadius = Scale(sf, Design::FACE_RADIUS);
    s.minuteHand = Scale(sf, Design::MINUTE_HAND);
    s.secondHand = Scale(sf, Design::SECOND_HAND);
    s.hourMarks = Scale(sf, Design::HOUR_MARKS);
    s.clockReadout = Scale(sf, Design::CLOCK_READOUT);
    s.clockReadout.x += (sf - 100) * 4 / 35;

    s.buClear = Scale(sf, Design::buClear);
    s.buReset = Scale(sf, Design::buReset);
    s.buStart = Scale(sf, Design::buStart);
    s.buStop = Scale(sf, Design::buStop);
    s.buSingleEP = Scale(sf, Design::buSingleEP);
    s.laMemo = Scale(sf, Design::laMemo);
    s.memoNivorOutput = Scale(sf, Design::memoNivorOutput);
    s.hsSCR = Scale(sf, Design::hsSCR);
    s.hsOrder = Scale(sf, Design::hsOrder);
    s.hsMPR = Scale(sf, Design::hsMPR);
    s.hsMPD = Scale(sf, Design::hsMPD);
    s.hsACC = Scale(sf, Design::hsACC);
    s.hsLT = Scale(sf, Design::hsLT);
    s.hsLTouter = Scale(sf, Design::hsLTouter);
    s.hsREGSouter = Scale(sf, Design::hsREGSouter);
    s.LT_UpDown = Scale(sf, Design::LT_UpDown);
    s.stLTindex = Scale(sf, Design::stLTindex);
    s.shapeStopLight = Scale(sf, Design::shapeStopLight);
    s.shapeStopLight.left += c.lampNudge.dx;
    s.shapeStopLight.top += c.lampNudge.dy;
    s.lampNudge = c.lampNudge;
    s.fonts = c.fonts;

    s.dialCentre = Scale(sf, Design::DIAL_CENTRE);
    s.dialCentre.x += c.dial.centre.dx;
    s.dialCentre.y += c.dial.centre.dy;
    s.dialHole = c.dial.hole;
    s.dialRadius = Scale(sf, Design::DIAL_RADIUS);
    return s;
}

// The five sizes, smallest first.
inline constexpr ConsoleSize CONSOLE_SIZES[] = {
    Sized(CHOSEN[0]), Sized(CHOSEN[1]), Sized(CHOSEN[2]), Sized(CHOSEN[3]), Sized(CHOSEN[4])};

// The row for a scale factor. The layout is defined for the five only: any other is
// shown at 100 percent.
constexpr const ConsoleSize &SizeFor(int sf) {
    for (const ConsoleSize &size : CONSOLE_SIZES)
        if (size.sf == sf)
            return size;
    return SizeFor(100);
}

} // namespace ConsoleSizes
