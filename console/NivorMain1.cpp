/*
 * Builds the visible console window, lays it out for the chosen size, and turns mouse and button
 * events into calls on NivorForm, the console that holds the command handlers. The constructor
 * creates the controls and lends NivorDisply the picture, the lamp and the clock label to draw
 * into. SetupScreen then makes a fresh picture and places the controls. The hidden console must
 * exist before the visible one handles an event, and the machine's hooks are connected last
 * because they reach both.
 */
#include "console/NivorMain1.h"

#include "console/ConsoleAccessibility.h"
#include "console/ConsoleSizes.h"
#include "console/DebugMarks.h"
#include "console/NivorDisply.h"
#include "console/NivorMain.h"
#include "console/TimeTravel.h"
#include "settings/NivorSeams.h"
#include "settings/NivorSettings.h"
#include "simulator/NivorInOut.h"
#include "simulator/NivorSim.h"
#include "simulator/NivorTimeline.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <cmath>

TNivorForm1 *NivorForm1 = nullptr;
// Empty until it is installed from elsewhere; dropEvent tests it and ignores dropped files while
// it is empty.
std::function<void(const QStringList &paths)> OpenDroppedFiles;

using NivorSettings::SF;

namespace {

const QColor SILVER(192, 192, 192);
const QColor WHITE(255, 255, 255);

// The console image drawn for a size; a plain dark-grey panel of that size stands in
// while the art is missing from the resources.
QImage ConsoleImage(const ConsoleSizes::ConsoleSize &size) {
    QImage image(QStringLiteral(":/console/Nivor%1.png").arg(size.sf));
    if (!image.isNull())
        return image;
    image = QImage(size.picture.width, size.picture.height, QImage::Format_RGB32);
    image.fill(QColor(64, 64, 64));
    return image;
}

// The family standing in for a designed font that this system may not have.
QString FamilyOr(const QString &family) {
    return QFontDatabase::families().contains(family)
               ? family
               : QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

// The fill has to be switched on as well: a child label does not paint its own Window colour by
// default, so without it the background set here would not show.
void SetColours(QWidget *widget, const QColor &text, const QColor &background) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Window, background);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// Changes a copy of the widget's present font, so family and weight survive. Setting a point size
// also replaces any pixel size given earlier, as happens to laMemo between the constructor and
// SetupScreen.
void SetPointSize(QWidget *widget, int points) {
    QFont font = widget->font();
    font.setPointSize(points);
    widget->setFont(font);
}

void SetGeometry(QWidget *widget, const ConsoleSizes::Box &box) {
    widget->setGeometry(box.left, box.top, box.width, box.height);
}

} // namespace

// The children get this window as their parent, which deletes them with it. Most have no place or
// final font size until SetupScreen runs.
TNivorForm1::TNivorForm1(QWidget *parent) : QWidget(parent) {
    InstallConsoleAccessibility();
    setWindowTitle(QStringLiteral("Nivor"));
    // Dialog-like: a title and a close box (which the window refuses), no resizing.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setAcceptDrops(true);

    // Created bottom to top: the picture, the hover areas (outer under inner), then the
    // controls, so no transparent area covers a control.
    imMediumScreen = new TScreenImage(&tabulaRasa, this);
    auto hover = [this] { return new THoverShape(this); };
    hsLTouter = hover();
    hsREGSouter = hover();
    hsLT = hover();
    hsSCR = hover();
    hsOrder = hover();
    hsMPR = hover();
    hsMPD = hover();
    hsACC = hover();
    for (THoverShape *area : {hsLT, hsSCR, hsOrder, hsMPR, hsMPD, hsACC})
        area->setCursor(Qt::UpArrowCursor);
    hsSCR->setAccessibleName(QStringLiteral("Sequence Control"));
    hsOrder->setAccessibleName(QStringLiteral("Order Tank"));
    hsMPR->setAccessibleName(QStringLiteral("Multiplier"));
    hsMPD->setAccessibleName(QStringLiteral("Multiplicand"));
    hsACC->setAccessibleName(QStringLiteral("Accumulator"));

    // Makes a push button whose click calls one of this class's methods through a member pointer.
    // Passing this as the connection's context ends the connection when the window is destroyed.
    auto button = [this](const char *caption, void (TNivorForm1::*handler)()) {
        auto *b = new QPushButton(QString::fromLatin1(caption), this);
        connect(b, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
        return b;
    };
    buClear = button("Clear", &TNivorForm1::buClearClick);
    buReset = button("Reset", &TNivorForm1::buResetClick);
    buStart = button("Start", &TNivorForm1::buStartClick);
    buStop = button("Stop", &TNivorForm1::buStopClick);
    buSingleEP = button("Single E.P", &TNivorForm1::buSingleEPClick);
    QPalette stopPalette = buStop->palette();
    stopPalette.setColor(QPalette::ButtonText, QColor(128, 0, 0));
    buStop->setPalette(stopPalette);

    laMemo = new QLabel(QStringLiteral("Output From: No Program"), this);
    laMemo->setAlignment(Qt::AlignCenter);
    SetColours(laMemo, WHITE, QColor(0, 0, 128));
    QFont memoFont(FamilyOr(QStringLiteral("System")));
    memoFont.setPixelSize(13);
    laMemo->setFont(memoFont);

    memoNivorOutput = new TeleprinterView(this);

    // Holds the addresses of the ten member pointers, so the loop can fill stDial1 to stDial10 by
    // index; hole i goes to entry i - 1.
    TDialLabel **holes[10] = {&stDial1, &stDial2, &stDial3, &stDial4, &stDial5,
                              &stDial6, &stDial7, &stDial8, &stDial9, &stDial10};
    for (int i = 1; i <= 10; ++i) {
        auto *hole = new TDialLabel(QString::number(i), this);
        // Hole 10 takes the base code itself and the others the base plus their number, so hole 3
        // gets 0xF083. LayOutDial replaces these with plain digits when Wingdings is not
        // installed.
        hole->setText(QChar(i == 10 ? 0xF080 : 0xF080 + i));
        QFont font(QStringLiteral("Wingdings"));
        font.setBold(true);
        font.setPixelSize(20);
        hole->setFont(font);
        hole->SetFontColor(SILVER);
        hole->OnClick = [this](TDialLabel *h) { DialClick(h); };
        hole->OnMouseEnter = [this](TDialLabel *h) { DialMouseEnter(h); };
        hole->OnMouseLeave = [this](TDialLabel *h) { DialMouseLeave(h); };
        *holes[i - 1] = hole;
    }

    // The limits match the range of NivorMain::LT, which LT_UpDownClick sets straight from this
    // control's position.
    LT_UpDown = new TUpDown(0, 31, this);
    LT_UpDown->OnClick = [this] { LT_UpDownClick(); };
    LT_UpDown->setAccessibleName(QStringLiteral("Long tank"));
    stLTindex = new QLabel(QStringLiteral("0"), this);
    stLTindex->setAlignment(Qt::AlignCenter);
    SetColours(stLTindex, QColor(0, 255, 0), Qt::black);
    LTindicator = new QLabel(QStringLiteral("0"), this);
    LTindicator->hide();

    shapeStopLight = new TCircleShape(this);
    shapeStopLight->setAccessibleName(NivorDisply::StopLightName(false));

    // A hidden one-pixel label that gives NivorDisply somewhere to put the clock's text.
    Label1 = new QLabel(this);
    QFont clockFont = Label1->font();
    clockFont.setBold(true);
    clockFont.setPixelSize(10);
    Label1->setFont(clockFont);
    Label1->setGeometry(0, 0, 1, 1);
    QPalette clockPalette = Label1->palette();
    clockPalette.setColor(QPalette::WindowText, WHITE);
    Label1->setPalette(clockPalette);
    Label1->hide();

    // The monitor draws into this window's picture and lamp, and sets its clock readout.
    NivorDisply::Picture = &tabulaRasa;
    NivorDisply::Screen = imMediumScreen;
    NivorDisply::StopLight = shapeStopLight;
    NivorDisply::ClockReadout = Label1;

    // The readouts: the tube's follows the pointer, a strip's is taken as it enters.
    hsLT->OnMouseMove = [this](int x, int y) { hsLTMouseMove(x, y); };
    // These handlers look up NivorForm when the event arrives, not when they are installed, so it
    // must be set by the time the pointer can reach the window.
    hsLT->OnDoubleClick = [](int x, int y) { NivorForm->hsLTDoubleClick(x, y); };
    hsOrder->OnMouseEnter = [] { NivorForm->hsOrderMouseMove(); };
    hsMPR->OnMouseEnter = [] { NivorForm->hsMPRMouseMove(); };
    hsMPD->OnMouseEnter = [] { NivorForm->hsMPDMouseMove(); };
    hsACC->OnMouseEnter = [] { NivorForm->hsACCMouseMove(); };
    hsLTouter->OnMouseLeave = [] { NivorForm->hsLTouterMouseMove(); };
    hsREGSouter->OnMouseLeave = [] { NivorForm->hsLTouterMouseMove(); };
}

// The machine must not call into a console that is gone.
TNivorForm1::~TNivorForm1() {
    NivorSim::RemoveHooks();
    // The four pointers are set together, so testing the picture answers for all of them. If
    // another window's picture has been installed since, its pointers are left alone.
    if (NivorDisply::Picture == &tabulaRasa) {
        NivorDisply::Picture = nullptr;
        NivorDisply::Screen = nullptr;
        NivorDisply::StopLight = nullptr;
        NivorDisply::ClockReadout = nullptr;
    }
}

void TNivorForm1::hsLTMouseMove(int x, int y) {
    // The function is empty until the main window installs it, and calling an empty std::function
    // throws.
    if (NivorMain::ShowStatus)
        NivorMain::ShowStatus(NivorMain::TubeReadout(x, y));
}

// Entry 0 is hole 1 and entry 9 is hole 10, so callers index with the hole's number less one.
std::array<TDialLabel *, 10> TNivorForm1::DialHoles() const {
    return {stDial1, stDial2, stDial3, stDial4, stDial5,
            stDial6, stDial7, stDial8, stDial9, stDial10};
}

void TNivorForm1::FormShow() {
    SetupScreen();
}

// Every place, size and font comes from the size table's row for SF (ConsoleSizes.h).
void TNivorForm1::SetupScreen() {
    // May be run again after SF changes: everything below is worked out afresh from the new row.
    // The picture then holds only the console art, and whatever the monitor had drawn on it is
    // gone until it draws again.
    const ConsoleSizes::ConsoleSize &size = ConsoleSizes::SizeFor(SF);
    const QSize window(size.window.width, size.window.height);
    // Assigning to the member keeps its address, so NivorDisply::Picture and imMediumScreen, both
    // given that address in the constructor, go on to the new image.
    tabulaRasa = QImage(window, QImage::Format_RGB32);
    tabulaRasa.fill(Qt::black);
    show();
    // The painter is a temporary, so painting on the image ends with this statement. The art is
    // drawn unscaled, and any part of the window it does not cover stays black.
    QPainter(&tabulaRasa).drawImage(0, 0, ConsoleImage(size));
    setFixedSize(window);
    imMediumScreen->setGeometry(0, 0, window.width(), window.height());

    // Boxes are in window coordinates. The order of rows does not matter, since setting a geometry
    // leaves the stacking made in the constructor unchanged. The dial holes are placed by
    // LayOutDial instead.
    const std::pair<QWidget *, ConsoleSizes::Box> places[] = {
        {buClear, size.buClear},
        {buReset, size.buReset},
        {buStart, size.buStart},
        {buStop, size.buStop},
        {buSingleEP, size.buSingleEP},
        {laMemo, size.laMemo},
        {memoNivorOutput, size.memoNivorOutput},
        {hsSCR, size.hsSCR},
        {hsOrder, size.hsOrder},
        {hsMPR, size.hsMPR},
        {hsMPD, size.hsMPD},
        {hsACC, size.hsACC},
        {hsLT, size.hsLT},
        {hsLTouter, size.hsLTouter},
        {hsREGSouter, size.hsREGSouter},
        {LT_UpDown, size.LT_UpDown},
        {stLTindex, size.stLTindex},
        {shapeStopLight, size.shapeStopLight},
    };
    for (const auto &[control, box] : places)
        SetGeometry(control, box);

    for (QPushButton *b : {buClear, buReset, buStart, buStop, buSingleEP}) {
        QFont font = b->font();
        font.setBold(true);
        font.setPointSize(size.fonts.buttons);
        b->setFont(font);
    }
    SetPointSize(laMemo, size.fonts.memoLabel);
    SetPointSize(stLTindex, size.fonts.longTankIndex);

    // Undoes the up-arrow cursor the constructor gave all six inner areas: this strip has no hover
    // handler there.
    hsSCR->setCursor(Qt::ArrowCursor);
    LayOutDial(size);
    update();
}

void TNivorForm1::LayOutDial(const ConsoleSizes::ConsoleSize &size) {
    const bool wingdings = QFontDatabase::families().contains(QStringLiteral("Wingdings"));
    const std::array<TDialLabel *, 10> holes = DialHoles();
    for (int i = 10; i >= 1; --i) {
        TDialLabel *hole = holes[i - 1];
        QFont font = hole->font();
        font.setPointSize(size.fonts.dial);
        // Without Wingdings the symbol codes would not show as dial figures, so each hole gets its
        // digit: 3 for hole 3, and 10 % 10 = 0 for hole 10. The plain size replaces the one set
        // just above.
        if (!wingdings) {
            font.setFamily(QStringLiteral("default"));
            hole->setText(QString::number(i % 10));
            font.setPointSize(size.fonts.dialPlain);
        }
        hole->setFont(font);
        const double a = ConsoleSizes::Radians(ConsoleSizes::DialHoleDegrees(i));
        const int inset = ConsoleSizes::Design::HOLE_INSET;
        // Finds a point on the dial's circle and steps back by the inset to get the hole's top
        // left corner. With a centre x of 100, a radius of 50, a cosine of 0.5 and an inset of 10,
        // the left edge is 100 + 25 - 10 = 115.
        hole->setGeometry(
            size.dialCentre.x + NivorDisply::RoundToEven(size.dialRadius * std::cos(a)) - inset,
            size.dialCentre.y + NivorDisply::RoundToEven(size.dialRadius * std::sin(a)) - inset,
            size.dialHole.width, size.dialHole.height);
    }
}

// Takes the keyboard focus off the button just clicked; otherwise a later press of the space bar
// would press it again. With nothing focused it does nothing.
void TNivorForm1::ClearActiveControl() {
    if (QWidget *focused = focusWidget())
        focused->clearFocus();
}

// As in the other four button handlers, the command runs first and the focus is dropped after it
// returns.
void TNivorForm1::buStartClick() {
    NivorForm->buStartClick();
    ClearActiveControl();
}

void TNivorForm1::buClearClick() {
    NivorForm->buClearClick();
    ClearActiveControl();
}

void TNivorForm1::buSingleEPClick() {
    NivorForm->buSingleEPClick();
    ClearActiveControl();
}

void TNivorForm1::buStopClick() {
    NivorForm->buStopClick();
    ClearActiveControl();
}

void TNivorForm1::buResetClick() {
    NivorForm->buResetClick();
    ClearActiveControl();
}

void TNivorForm1::DoDial(int digit) {
    NivorForm->DoDial(digit);
}

void TNivorForm1::DialClick(TDialLabel *hole) {
    // The hole's number comes from its hint, not its face, so the hole showing 0 dials 10, within
    // the 1 to 10 that DoDial expects.
    DoDial(hole->Hint.toInt());
}

void TNivorForm1::DialMouseEnter(TDialLabel *hole) {
    hole->SetFontColor(WHITE);
}

void TNivorForm1::DialMouseLeave(TDialLabel *hole) {
    hole->SetFontColor(SILVER);
}

// The new tank must be stored before ShowLongTank, which reads it back from NivorMain::LT.
void TNivorForm1::LT_UpDownClick() {
    NivorMain::LT = LT_UpDown->Position();
    ShowLongTank();
}

// Brings the up-down control, both labels and the picture into line with NivorMain::LT, so code
// that changes the tank by other means can set LT and call this. The final update asks for a
// repaint of the picture once the monitor has drawn into it.
void TNivorForm1::ShowLongTank() {
    LT_UpDown->SetPosition(NivorMain::LT);
    stLTindex->setText(QString::number(NivorMain::LT));
    LTindicator->setText(QString::number(NivorMain::LT));
    NivorDisply::MonitorStore();
    imMediumScreen->update();
}

// Ctrl+click on a word of the tube sets or removes a breakpoint on it. The hover area over
// the tube leaves the click to the console, with Hints on or off.
void TNivorForm1::mousePressEvent(QMouseEvent *event) {
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ControlModifier) &&
        hsLT->geometry().contains(at)) {
        // TubeAddress wants coordinates within hsLT, while the event gives them within the window.
        // With hsLT at (40, 60), a click at (55, 70) becomes (15, 10).
        const QPoint inTube = at - hsLT->pos();
        DebugMarks::ToggleBreakpoint(NivorMain::TubeAddress(inTube.x(), inTube.y()));
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

// The console stays open for the life of the program.
void TNivorForm1::closeEvent(QCloseEvent *event) {
    event->ignore();
}

void TNivorForm1::dragEnterEvent(QDragEnterEvent *event) {
    // Accepts a drag carrying URLs of whatever kind; dropEvent sorts out which of them are local
    // files.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TNivorForm1::dropEvent(QDropEvent *event) {
    QStringList paths;
    for (const QUrl &url : event->mimeData()->urls())
        if (url.isLocalFile())
            paths << url.toLocalFile();
    // URLs that are not local files have been left out, so two files dropped with a web link open
    // as two paths, and a link alone opens nothing.
    if (!paths.isEmpty() && OpenDroppedFiles) {
        event->acceptProposedAction();
        OpenDroppedFiles(paths);
    }
}

void CreateHiddenConsole() {
    NivorForm = new TNivorForm;
}

void CreateConsole() {
    CreateHiddenConsole();
    CreateVisibleConsole();
}

void CreateVisibleConsole() {
    // The global is set only once the constructor has returned, so nothing run from the
    // constructor may rely on NivorForm1.
    NivorForm1 = new TNivorForm1;
    NivorInOut::Paper.KeepTail(true); // a program may print for ever
    NivorForm1->memoNivorOutput->Attach(&NivorInOut::Paper);
    InstallMachineHooks();
}

// The one place where the machine's hooks are connected to the console.
void InstallMachineHooks() {
    // Starts from no hooks, so calling this again does not depend on what was connected before.
    NivorSim::RemoveHooks();
    NivorSim::SetStopLight = NivorDisply::SetStopLight;
    NivorSim::OnClearStore = NivorDisply::ForgetStore;
    NivorSim::OnClearRegs = NivorDisply::ForgetRegs;
    NivorSim::ZeroizeClock = [] { NivorForm->ZeroizeClock(); };
    // The reader's messages quote a tape byte as it stands, which need not be UTF-8 on
    // its own: each byte shows as one character.
    NivorInOut::ShowErrorMessage = [](const std::string &message) {
        // Latin-1 maps each byte to the character with the same code, so a lone byte 0xE9 shows as
        // é, where decoding it as UTF-8 would fail.
        NivorSeams::ShowErrorBox(NivorForm1, QString::fromLatin1(message));
    };
    // Printing marks the menus stale; the run timer's tick refreshes them once.
    NivorInOut::UpdateMenus = [] { NivorMain::MenusStale = true; };
    // Going back in time moves the machine with the paper's view held, and redraws after.
    NivorTimeline::BeforeMove = TimeTravel::BeforeMove;
    NivorTimeline::AfterMove = TimeTravel::AfterMove;
}
