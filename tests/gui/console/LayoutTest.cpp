/*
 * Checks the console window against the table of five sizes, first as bare numbers and then on the
 * live form. The table tests compare rows with fixed values, with their neighbours and with the
 * 100 percent design, and need no window. The form tests go through NivorForm1: where the size
 * matters they call ShowAt first and then read geometry, fonts or pixels. The later tests drive
 * behaviour at the form, such as focus, the long tank selector, file drops, the reader's message
 * and the hover areas. Several of them change global settings or hooks, so they put these back
 * before they end.
 */
#include "ConsoleFixture.h"

#include "console/ConsoleSizes.h"
#include "console/NivorDisply.h"
#include "settings/NivorSeams.h"
#include "simulator/NivorInOut.h"
#include "simulator/NivorSound.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>
#include <array>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <utility>
#include <vector>

namespace {

using ConsoleSizes::CONSOLE_SIZES;
using ConsoleSizes::ConsoleSize;
namespace Design = ConsoleSizes::Design;

// ---- The size table itself

// The few numbers the description fixes for each size by name rather than by a rule.
TEST(ConsoleSizesTable, HoldsTheNumbersTheDescriptionFixes) {
    struct Fixed {
        int sf, dotPitch;
        QSize picture;
        int cellPixels, corePixels;
        QPoint lampNudge;
    };
    // The rows stand in the order of CONSOLE_SIZES, since the loop below pairs the two arrays by
    // index and not by scale factor.
    const Fixed fixed[] = {
        {83, 5, {510, 321}, 5, 1, {0, 1}},       {100, 6, {614, 386}, 12, 1, {0, 0}},
        {133, 8, {817, 514}, 12, 1, {0, 0}},     {150, 9, {921, 579}, 21, 2, {-1, 0}},
        {200, 12, {1228, 772}, 21, 2, {-1, -1}},
    };
    // This is an ASSERT because the loop indexes CONSOLE_SIZES up to the length of fixed; with
    // unequal lengths it must not run.
    ASSERT_EQ(std::size(CONSOLE_SIZES), std::size(fixed));
    for (size_t i = 0; i < std::size(fixed); ++i) {
        const ConsoleSize &z = CONSOLE_SIZES[i];
        const Fixed &f = fixed[i];
        EXPECT_EQ(z.sf, f.sf);
        EXPECT_EQ(z.dotPitch, f.dotPitch) << f.sf;
        EXPECT_EQ(QSize(z.picture.width, z.picture.height), f.picture) << f.sf;
        EXPECT_EQ(z.cell.count, f.cellPixels) << f.sf;
        EXPECT_EQ(z.cell.coreCount, f.corePixels) << f.sf;
        EXPECT_EQ(QPoint(z.lampNudge.dx, z.lampNudge.dy), f.lampNudge) << f.sf;
    }
}

// An unknown factor falls back to the 100 percent row: 99 and 120 are not rounded to a
// neighbouring size, and 0 is no error.
TEST(ConsoleSizesTable, AnyOtherScaleFactorIsShownAt100Percent) {
    for (int sf : {0, 99, 120, 300})
        EXPECT_EQ(ConsoleSizes::SizeFor(sf).sf, 100) << sf;
    // Addresses are compared, so SizeFor must hand back a reference to the table's own row; an
    // equal copy would fail.
    for (const ConsoleSize &z : CONSOLE_SIZES)
        EXPECT_EQ(&ConsoleSizes::SizeFor(z.sf), &z);
}

// A larger console has nothing smaller: no font, pitch, dial hole or picture shrinks.
TEST(ConsoleSizesTable, NothingShrinksAsTheConsoleGrows) {
    // Starts at 1 so that each row is compared with the one before it, which also requires the
    // table to be sorted by scale factor.
    for (size_t i = 1; i < std::size(CONSOLE_SIZES); ++i) {
        const ConsoleSize &a = CONSOLE_SIZES[i - 1], &b = CONSOLE_SIZES[i];
        const std::pair<int, int> grows[] = {
            {a.sf, b.sf},
            {a.dotPitch, b.dotPitch},
            {a.picture.width, b.picture.width},
            {a.picture.height, b.picture.height},
            {a.cell.count, b.cell.count},
            {a.fonts.buttons, b.fonts.buttons},
            {a.fonts.memoLabel, b.fonts.memoLabel},
            {a.fonts.longTankIndex, b.fonts.longTankIndex},
            {a.fonts.clockReadout, b.fonts.clockReadout},
            {a.fonts.dial, b.fonts.dial},
            {a.fonts.dialPlain, b.fonts.dialPlain},
            {a.dialHole.width, b.dialHole.width},
            {a.dialHole.height, b.dialHole.height},
        };
        // Equal neighbours are allowed here, as a cell has 12 pixels at both 100 and 133 percent.
        // The item number in a failure is the pair's index in grows, counted from 0.
        for (size_t g = 0; g < std::size(grows); ++g)
            EXPECT_LE(grows[g].first, grows[g].second) << "item " << g << " from " << a.sf;
        // Only the scale factor must grow strictly, so no size can appear twice in the table.
        EXPECT_LT(a.sf, b.sf);
    }
}

class ConsoleSizesRow : public ::testing::TestWithParam<ConsoleSize> {};

// Every place and size designed at 100 percent is SF*k div 100, truncating.
TEST_P(ConsoleSizesRow, ScalesTheDesign) {
    const ConsoleSize &z = GetParam();
    // Multiplies before dividing, or 83 / 100 would already be 0. Each of the four numbers is
    // truncated on its own: a width of 614 at 83 percent gives 50962 / 100 = 509. A right edge can
    // therefore differ by a pixel from the scaled right edge of the design.
    const auto scaled = [&z](const ConsoleSizes::Box &k) {
        return QRect(z.sf * k.left / 100, z.sf * k.top / 100, z.sf * k.width / 100,
                     z.sf * k.height / 100);
    };
    EXPECT_EQ(QSize(z.window.width, z.window.height), QSize(z.sf * 614 / 100, z.sf * 386 / 100));
    // Each pair holds a control's box in the row under test and its box in the design. A failure
    // names the control by its index here, so the order matters only for reading the message.
    const std::pair<ConsoleSizes::Box, ConsoleSizes::Box> controls[] = {
        {z.buClear, Design::buClear},
        {z.buReset, Design::buReset},
        {z.buStart, Design::buStart},
        {z.buStop, Design::buStop},
        {z.buSingleEP, Design::buSingleEP},
        {z.laMemo, Design::laMemo},
        {z.memoNivorOutput, Design::memoNivorOutput},
        {z.hsSCR, Design::hsSCR},
        {z.hsOrder, Design::hsOrder},
        {z.hsMPR, Design::hsMPR},
        {z.hsMPD, Design::hsMPD},
        {z.hsACC, Design::hsACC},
        {z.hsLT, Design::hsLT},
        {z.hsLTouter, Design::hsLTouter},
        {z.hsREGSouter, Design::hsREGSouter},
        {z.LT_UpDown, Design::LT_UpDown},
        {z.stLTindex, Design::stLTindex},
    };
    for (size_t i = 0; i < std::size(controls); ++i)
        EXPECT_EQ(Rect(controls[i].first), scaled(controls[i].second)) << "control " << i;
    // The stop light is moved onto its painted place by at most a pixel each way.
    EXPECT_EQ(Rect(z.shapeStopLight),
              scaled(Design::shapeStopLight).translated(z.lampNudge.dx, z.lampNudge.dy));
    // The check above takes the nudge from the table itself and would accept one of any size, so
    // its range is limited separately.
    EXPECT_LE(std::abs(z.lampNudge.dx), 1);
    EXPECT_LE(std::abs(z.lampNudge.dy), 1);
    // The dial: the centre moved by its offset, the radius by the rule.
    EXPECT_EQ(z.dialRadius, z.sf * 36 / 100);
}

// The fonts that follow a rule across the sizes follow it.
TEST_P(ConsoleSizesRow, FontsFollowTheirRules) {
    const ConsoleSize &z = GetParam();
    // At 83 percent (83 - 100) / 20 is -17 / 20, which integer division makes 0, so the memo label
    // stays at 10 points; rounding down would give 9. At 133 percent the result is 11 and at 200
    // percent 15.
    const int sf = z.sf;
    // (SF - 100) div 20 + 10, truncating towards zero; the buttons take 7 at 83 percent.
    EXPECT_EQ(z.fonts.memoLabel, (sf - 100) / 20 + 10);
    // The rule alone would give the buttons 10 points at 83 percent, the same as at 100, hence the
    // exception.
    EXPECT_EQ(z.fonts.buttons, sf == 83 ? 7 : (sf - 100) / 20 + 10);
    // 6 at 83, 8 at 133, otherwise (SF - 100) div 35 + 7.
    EXPECT_EQ(z.fonts.clockReadout, sf == 83 ? 6 : sf == 133 ? 8 : (sf - 100) / 35 + 7);
    // Plain dial digits: the Wingdings size less 2 at 83 and 100 percent, less 5 above.
    EXPECT_EQ(z.fonts.dialPlain, z.fonts.dial - (sf <= 100 ? 2 : 5));
}

// The console picture covers the window; at 83 and 133 percent it is a pixel wider and
// higher, and the window clips it.
TEST_P(ConsoleSizesRow, PictureCoversTheWindow) {
    const ConsoleSize &z = GetParam();
    // Runs the same two checks for the width and then for the height.
    for (const auto &[picture, window] : {std::pair{z.picture.width, z.window.width},
                                          std::pair{z.picture.height, z.window.height}}) {
        // At 83 percent the window is 509 x 320 and the picture 510 x 321; at 100 percent both are
        // 614 x 386.
        EXPECT_GE(picture, window);
        EXPECT_LE(picture, window + 1);
    }
}

// Runs each ConsoleSizesRow test once per table row. SizeName supplies the suffix of each test's
// name, which GoogleTest requires to be unique within the suite.
INSTANTIATE_TEST_SUITE_P(FiveSizes, ConsoleSizesRow, ::testing::ValuesIn(CONSOLE_SIZES), SizeName);

// ---- The console laid out by it

class SizeTest : public ConsoleTest, public ::testing::WithParamInterface<ConsoleSize> {};

TEST_P(SizeTest, ClientAreaIsTheTablesWindow) {
    const ConsoleSize &z = GetParam();
    ShowAt(z.sf);
    const QSize size(z.window.width, z.window.height);
    // Size, minimum and maximum are all equal, which is what keeps the user from resizing the
    // window.
    EXPECT_EQ(NivorForm1->size(), size);
    EXPECT_EQ(NivorForm1->minimumSize(), size);
    EXPECT_EQ(NivorForm1->maximumSize(), size);
    // The image the monitor draws into has the window's size and not that of the console picture,
    // which may be a pixel larger.
    EXPECT_EQ(NivorForm1->tabulaRasa.size(), size);
    EXPECT_EQ(NivorForm1->imMediumScreen->geometry(), QRect(QPoint(0, 0), size));
    EXPECT_EQ(NivorForm1->windowTitle(), "Nivor");
}

// Ties a live control to the box it should occupy, with a name for failure messages. The widget is
// only pointed to, not owned.
struct Placed {
    const char *name;
    QWidget *control;
    ConsoleSizes::Box box;
};

// Takes the boxes from the given row but the widgets from NivorForm1 as it stands, so the caller
// must first show the console at that same size. The finger holes are left out because their
// places come from a circle and not from a box.
std::vector<Placed> PlacedControls(const ConsoleSize &z) {
    TNivorForm1 *f = NivorForm1;
    return {{"buClear", f->buClear, z.buClear},
            {"buReset", f->buReset, z.buReset},
            {"buStart", f->buStart, z.buStart},
            {"buStop", f->buStop, z.buStop},
            {"buSingleEP", f->buSingleEP, z.buSingleEP},
            {"laMemo", f->laMemo, z.laMemo},
            {"memoNivorOutput", f->memoNivorOutput, z.memoNivorOutput},
            {"hsSCR", f->hsSCR, z.hsSCR},
            {"hsOrder", f->hsOrder, z.hsOrder},
            {"hsMPR", f->hsMPR, z.hsMPR},
            {"hsMPD", f->hsMPD, z.hsMPD},
            {"hsACC", f->hsACC, z.hsACC},
            {"hsLT", f->hsLT, z.hsLT},
            {"hsLTouter", f->hsLTouter, z.hsLTouter},
            {"hsREGSouter", f->hsREGSouter, z.hsREGSouter},
            {"LT_UpDown", f->LT_UpDown, z.LT_UpDown},
            {"stLTindex", f->stLTindex, z.stLTindex},
            {"shapeStopLight", f->shapeStopLight, z.shapeStopLight}};
}

TEST_P(SizeTest, ControlsAreWhereTheTableSays) {
    const ConsoleSize &z = GetParam();
    ShowAt(z.sf);
    for (const Placed &p : PlacedControls(z))
        EXPECT_EQ(p.control->geometry(), Rect(p.box)) << p.name;
    // Only the size of the finger holes is checked here; DialHolesLieOnTheirCircle checks their
    // places.
    for (TDialLabel *hole : NivorForm1->DialHoles())
        EXPECT_EQ(hole->size(), QSize(z.dialHole.width, z.dialHole.height));
}

TEST_P(SizeTest, FontsAreTheTables) {
    const ConsoleSize &z = GetParam();
    ShowAt(z.sf);
    for (QPushButton *b : {NivorForm1->buClear, NivorForm1->buReset, NivorForm1->buStart,
                           NivorForm1->buStop, NivorForm1->buSingleEP}) {
        EXPECT_EQ(b->font().pointSize(), z.fonts.buttons);
        EXPECT_TRUE(b->font().bold());
    }
    EXPECT_EQ(NivorForm1->laMemo->font().pointSize(), z.fonts.memoLabel);
    EXPECT_EQ(NivorForm1->stLTindex->font().pointSize(), z.fonts.longTankIndex);
    // The dial has two point sizes, and which one applies depends on the fonts installed where the
    // test runs, so the expectation is chosen at run time.
    const bool wingdings = QFontDatabase::families().contains("Wingdings");
    for (TDialLabel *hole : NivorForm1->DialHoles())
        EXPECT_EQ(hole->font().pointSize(), wingdings ? z.fonts.dial : z.fonts.dialPlain);
    EXPECT_EQ(NivorForm1->buStop->palette().color(QPalette::ButtonText), QColor(128, 0, 0));
}

// Every control lies inside the picture, and none covers another: only the tape label
// lies on the paper's top edge, as the design has it (2 + 23 > 24), and the boxes of
// neighbouring finger holes overlap round the dial (their digits do not).
TEST_P(SizeTest, ControlsLieInsideThePictureWithoutOverlapping) {
    const ConsoleSize &z = GetParam();
    ShowAt(z.sf);
    const QRect picture(QPoint(0, 0), NivorForm1->size());
    for (const Placed &p : PlacedControls(z))
        EXPECT_TRUE(picture.contains(p.control->geometry())) << p.name;

    TNivorForm1 *f = NivorForm1;
    // The hover areas (the hs controls) are missing from this list, so they are held to the
    // picture's bounds by the loop above but not to the rule against overlap.
    std::vector<std::pair<std::string, QWidget *>> shown = {{"buClear", f->buClear},
                                                            {"buReset", f->buReset},
                                                            {"buStart", f->buStart},
                                                            {"buStop", f->buStop},
                                                            {"buSingleEP", f->buSingleEP},
                                                            {"laMemo", f->laMemo},
                                                            {"memoNivorOutput", f->memoNivorOutput},
                                                            {"LT_UpDown", f->LT_UpDown},
                                                            {"stLTindex", f->stLTindex},
                                                            {"shapeStopLight", f->shapeStopLight}};
    const std::array<TDialLabel *, 10> holes = f->DialHoles();
    // The names run from stDial1 to stDial10; the number at the end is read back by allowed below.
    for (int i = 0; i < 10; ++i)
        shown.push_back({"stDial" + std::to_string(i + 1), holes[i]});
    // Decides which pairs may overlap. It tests the label and the paper in one order only, which
    // is enough because laMemo comes before memoNivorOutput in shown and the loop passes the
    // earlier entry first.
    const auto allowed = [](const std::string &a, const std::string &b) {
        if (a == "laMemo" && b == "memoNivorOutput")
            return true;
        // rfind with position 0 is a test for a prefix, and substr(6) skips the six letters of
        // stDial. Holes 9 and 10 differ by 1 and may overlap; holes 1 and 10 differ by 9 and may
        // not.
        if (a.rfind("stDial", 0) == 0 && b.rfind("stDial", 0) == 0)
            return std::abs(std::stoi(a.substr(6)) - std::stoi(b.substr(6))) == 1;
        return false;
    };
    for (size_t i = 0; i < shown.size(); ++i) {
        EXPECT_TRUE(picture.contains(shown[i].second->geometry())) << shown[i].first;
        // Starting at i + 1 visits each pair once and never compares a control with itself.
        for (size_t j = i + 1; j < shown.size(); ++j) {
            if (allowed(shown[i].first, shown[j].first))
                continue;
            EXPECT_FALSE(shown[i].second->geometry().intersects(shown[j].second->geometry()))
                << shown[i].first << " and " << shown[j].first;
        }
    }
}

// Each finger hole's point (its label's corner moved in by the inset) lies on the dial's
// circle, hole 1 at -20 degrees and each next 28 degrees on.
TEST_P(SizeTest, DialHolesLieOnTheirCircle) {
    const ConsoleSize &z = GetParam();
    ShowAt(z.sf);
    const std::array<TDialLabel *, 10> holes = NivorForm1->DialHoles();
    for (int i = 1; i <= 10; ++i) {
        // Undoes the inset to get from the label's corner back to the point that was placed on the
        // circle.
        const QPoint point = holes[i - 1]->pos() + QPoint(Design::HOLE_INSET, Design::HOLE_INSET);
        const double dx = point.x() - z.dialCentre.x, dy = point.y() - z.dialCentre.y;
        // The tolerance allows for whole pixels: half a pixel off on both axes is about 0.71 in
        // distance, just under 0.75.
        EXPECT_NEAR(std::hypot(dx, dy), z.dialRadius, 0.75) << "hole " << i;
        // The angles run downwards, from -20 for hole 1 to -20 - 9 * 28 = -272 for hole 10. As y
        // grows down the screen, the holes go round anticlockwise. With a radius of 36 this puts
        // hole 10 about 33 pixels left of hole 1 and 48 below it, as in the 100 percent example
        // further down.
        const double a = ConsoleSizes::Radians(ConsoleSizes::DialHoleDegrees(i));
        EXPECT_NEAR(dx, z.dialRadius * std::cos(a), 0.5) << "hole " << i;
        EXPECT_NEAR(dy, z.dialRadius * std::sin(a), 0.5) << "hole " << i;
        EXPECT_EQ(holes[i - 1]->Hint, QString::number(i));
    }
}

INSTANTIATE_TEST_SUITE_P(FiveSizes, SizeTest, ::testing::ValuesIn(CONSOLE_SIZES), SizeName);

// The description's own examples of the layout.
TEST_F(ConsoleTest, ControlsStandWhereTheDescriptionsExamplesPutThem) {
    ShowAt(200);
    // At 200 percent every number is exactly twice the design's, so nothing is lost to truncation
    // here, unlike at 83 percent.
    EXPECT_EQ(NivorForm1->buSingleEP->geometry(), QRect(698, 492, 182, 40));
    ShowAt(83);
    EXPECT_EQ(NivorForm1->memoNivorOutput->geometry(), QRect(239, 19, 268, 130));
    ShowAt(100);
    const std::array<TDialLabel *, 10> holes = NivorForm1->DialHoles();
    EXPECT_EQ(holes[0]->geometry(), QRect(580, 311, 17, 17));
    EXPECT_EQ(holes[9]->geometry(), QRect(547, 359, 17, 17));
}

// The monitor draws into this window: its picture, its lamp and its clock readout.
TEST_F(ConsoleTest, MonitorDrawsIntoTheVisibleConsole) {
    // These compare pointers: the monitor must hold the form's own image and widgets, since
    // drawing into a copy would never reach the window.
    EXPECT_EQ(NivorDisply::Picture, &NivorForm1->tabulaRasa);
    EXPECT_EQ(NivorDisply::Screen, NivorForm1->imMediumScreen);
    EXPECT_EQ(NivorDisply::StopLight, NivorForm1->shapeStopLight);
    EXPECT_EQ(NivorDisply::ClockReadout, NivorForm1->Label1);
}

TEST_F(ConsoleTest, DialShowsPlainDigitsWithoutWingdings) {
    if (QFontDatabase::families().contains("Wingdings"))
        GTEST_SKIP() << "this system has Wingdings";
    for (const ConsoleSize &z : CONSOLE_SIZES) {
        ShowAt(z.sf);
        const std::array<TDialLabel *, 10> holes = NivorForm1->DialHoles();
        for (int i = 0; i < 10; ++i) {
            // The tenth hole shows 0, as (9 + 1) % 10 is 0, although its hint reads 10.
            EXPECT_EQ(holes[i]->text(), QString::number((i + 1) % 10));
            EXPECT_EQ(holes[i]->font().family(), "default");
            EXPECT_EQ(holes[i]->font().pointSize(), z.fonts.dialPlain) << z.sf;
        }
    }
}

TEST_F(ConsoleTest, DialDigitsStandOnTheDialWithoutABox) {
    for (int sf : {100, 150, 200}) {
        ShowAt(sf);
        NivorForm1->show();
        // Grabbing renders the form with its child widgets, so the labels are in the image.
        // Format_RGB32 makes every pixel opaque, so that a difference in alpha alone cannot upset
        // the comparison.
        const QImage shown = NivorForm1->grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (TDialLabel *hole : NivorForm1->DialHoles()) {
            // One pixel in from the label's corner, a label that painted a background or frame
            // would differ from the picture beneath it.
            const QPoint corner = hole->geometry().topLeft() + QPoint(1, 1);
            EXPECT_EQ(shown.pixel(corner), NivorForm1->tabulaRasa.pixel(corner))
                << "hole " << hole->Hint.toStdString() << " at " << sf;
        }
    }
    NivorForm1->hide();
}

TEST_F(ConsoleTest, DialHoleLightsUnderThePointer) {
    TDialLabel *hole = NivorForm1->stDial7;
    EXPECT_EQ(hole->FontColor(), QColor(192, 192, 192));
    // The events are sent straight to the label and handled before sendEvent returns, so the test
    // needs neither a real pointer nor an event loop.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QCoreApplication::sendEvent(hole, &enter);
    EXPECT_EQ(hole->FontColor(), QColor(255, 255, 255));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(hole, &leave);
    EXPECT_EQ(hole->FontColor(), QColor(192, 192, 192));
}

TEST_F(ConsoleTest, WindowRefusesToClose) {
    // close() returns false when the widget ignores its close event, which is how the refusal
    // shows.
    EXPECT_FALSE(NivorForm1->close());
    EXPECT_TRUE(NivorForm1->isVisible());
}

TEST_F(ConsoleTest, NoButtonKeepsTheFocusAfterAClick) {
    NivorForm1->activateWindow();
    for (QPushButton *b : {NivorForm1->buClear, NivorForm1->buReset, NivorForm1->buStart,
                           NivorForm1->buStop, NivorForm1->buSingleEP}) {
        // The button is given the focus first, so that the click has something to take away.
        b->setFocus();
        b->click();
        EXPECT_FALSE(b->hasFocus()) << b->text().toStdString();
        // The focus must not pass on to another control either; the form is left with no focus
        // widget at all.
        EXPECT_EQ(NivorForm1->focusWidget(), nullptr);
    }
}

TEST_F(ConsoleTest, LongTankSelectorStopsAtBothEnds) {
    // The tank is set directly, so ShowLongTank is needed to bring the selector and both labels
    // into line before the clicks start.
    NivorMain::LT = 29;
    NivorForm1->ShowLongTank();
    // From 29 the four clicks give 30, 31, 31 and 31: the last two must neither pass the end nor
    // wrap round to 0.
    for (int i = 0; i < 4; ++i)
        NivorForm->miLT_UpClick();
    EXPECT_EQ(NivorMain::LT, 31);
    // The menu handler and the selector are separate ways to change the tank, so each is tried at
    // the limit, and the selector, its label and the indicator must agree afterwards.
    NivorForm1->LT_UpDown->Up();
    EXPECT_EQ(NivorMain::LT, 31);
    EXPECT_EQ(NivorForm1->LT_UpDown->Position(), 31);
    EXPECT_EQ(NivorForm1->stLTindex->text(), "31");
    EXPECT_EQ(NivorForm1->LTindicator->text(), "31");

    NivorForm1->LT_UpDown->Down();
    EXPECT_EQ(NivorMain::LT, 30);
    EXPECT_EQ(NivorForm1->stLTindex->text(), "30");
    // Tank 30 needs 30 clicks to reach 0; the other two must have no effect.
    for (int i = 0; i < 32; ++i)
        NivorForm->miLT_DownClick();
    EXPECT_EQ(NivorMain::LT, 0);
    NivorForm1->LT_UpDown->Down();
    EXPECT_EQ(NivorMain::LT, 0);
    EXPECT_EQ(NivorForm1->LT_UpDown->Position(), 0);
    EXPECT_EQ(NivorForm1->stLTindex->text(), "0");
    EXPECT_EQ(NivorForm1->LTindicator->text(), "0");
}

TEST_F(ConsoleTest, DroppedFilesGoToTheWorkspace) {
    QStringList opened;
    // The hook captures the local list by reference, so it is cleared again below before that list
    // goes out of scope.
    OpenDroppedFiles = [&](const QStringList &paths) { opened = paths; };
    QMimeData data;
    // The second name contains a space, to show that paths come out of their URLs unescaped.
    data.setUrls({QUrl::fromLocalFile("/tmp/a.txt"), QUrl::fromLocalFile("/tmp/b c.txt")});
    QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(NivorForm1, &enter);
    // Qt delivers a drop only where the drag was accepted on entry, so accepting this event
    // matters as much as handling the drop.
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(NivorForm1, &drop);
    OpenDroppedFiles = nullptr;
    EXPECT_EQ(opened, QStringList({"/tmp/a.txt", "/tmp/b c.txt"}));
}

TEST_F(ConsoleTest, ReaderMessageShowsTheOffendingByteAsOneCharacter) {
    QStringList shown;
    const auto box = NivorSeams::ShowErrorBox;
    // Records the message instead of opening a box, which could otherwise hold up the test until
    // someone dismissed it.
    NivorSeams::ShowErrorBox = [&shown](QWidget *, const QString &text) { shown << text; };
    const bool sound = NivorSound::SOUND;
    NivorSound::SOUND = false;
    // One byte, 0xA3 or 163. Alone it is not valid UTF-8, so the expected pound sign U+00A3
    // appears only if the byte is read as Latin-1.
    NivorInOut::TapeText = "\xA3";
    NivorInOut::ResetInput();
    int code = 0, status = 0;
    NivorInOut::GetNivorChar(code, status);
    // The hook, the sound and the tape are restored before any check, because a failing ASSERT
    // leaves the test at once.
    NivorSeams::ShowErrorBox = box;
    NivorSound::SOUND = sound;
    NivorInOut::TapeText.clear();
    EXPECT_EQ(status, -1);
    // Guards the access to shown[0] below, and also shows that one bad byte gives exactly one
    // message.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0],
              QStringLiteral("Illegal character on line number 1\n\r[\"\u00A3\" ASCII value 163]"));
}

TEST_F(ConsoleTest, HintsEnableTheHoverAreas) {
    struct Case {
        bool hints, shortTanks;
    };
    // The long tank areas follow the hints alone, the five register areas need both the hints and
    // the short tanks, and hsREGSouter stays enabled throughout.
    for (const Case c : {Case{true, true}, Case{true, false}, Case{false, true}}) {
        // Set before SetHints, whose outcome for the register areas depends on it.
        NivorSettings::STSENABLED = c.shortTanks;
        NivorForm->SetHints(c.hints);
        EXPECT_EQ(NivorForm1->hsLT->isEnabled(), c.hints);
        EXPECT_EQ(NivorForm1->hsLTouter->isEnabled(), c.hints);
        for (QWidget *area : {NivorForm1->hsSCR, NivorForm1->hsOrder, NivorForm1->hsMPR,
                              NivorForm1->hsMPD, NivorForm1->hsACC})
            EXPECT_EQ(area->isEnabled(), c.hints && c.shortTanks);
        EXPECT_TRUE(NivorForm1->hsREGSouter->isEnabled());
    }
    // Both settings outlive this test, so they are put back for the tests that follow.
    NivorSettings::STSENABLED = true;
    NivorForm->SetHints(false);
}

TEST_F(ConsoleTest, HoverAreasAreTransparentWithTheirCursors) {
    for (QWidget *area : {NivorForm1->hsLT, NivorForm1->hsOrder, NivorForm1->hsMPR,
                          NivorForm1->hsMPD, NivorForm1->hsACC})
        EXPECT_EQ(area->cursor().shape(), Qt::UpArrowCursor);
    EXPECT_EQ(NivorForm1->hsSCR->cursor().shape(), Qt::ArrowCursor);
    // Nothing of a hover area shows on the grabbed console.
    NivorForm1->hsLTouter->hide();
    NivorForm1->hsREGSouter->hide();
    NivorForm1->hsACC->hide();
    // The two grabs differ only in whether these three areas are shown, so equal images mean that
    // the areas paint nothing.
    const QImage without = NivorForm1->grab().toImage();
    NivorForm1->hsLTouter->show();
    NivorForm1->hsREGSouter->show();
    NivorForm1->hsACC->show();
    EXPECT_EQ(NivorForm1->grab().toImage(), without);
}

} // namespace
