#include "console/NivorMain.h"

#include "console/ConsoleSizes.h"
#include "console/NivorDisply.h"
#include "console/NivorMain1.h"
#include "console/ProfileViews.h"
#include "settings/NivorSeams.h"
#include "settings/NivorSettings.h"
#include "simulator/NivorDebug.h"
#include "simulator/NivorIOs.h"
#include "simulator/NivorInOut.h"
#include "simulator/NivorProfile.h"
#include "simulator/NivorProvenance.h"
#include "simulator/NivorSim.h"
#include "simulator/NivorSound.h"
#include "simulator/NivorTimeline.h"

#include <QTimer>
#include <algorithm>
#include <cmath>
#include <map>

namespace NivorMain {

int LT = 0;
int ORDERNUMBER = 0;
double RealStart = 0;
int32_t ClockAtStart = 0;
int32_t RealElapsed = 0;
QPointer<QWidget> TapeEditor;

std::function<QWidget *()> FrontTape;
std::function<std::string(QWidget *tape)> TapeTextOf;
std::function<void()> RefreshMenus;
std::function<void(const QString &text)> ShowStatus;
std::function<void(QWidget *tape, const TapePlace &place)> ShowTapePlace;
std::function<void()> FollowMachine;
std::function<std::vector<NivorDebug::LineBreakpoint>(QWidget *tape)> TakeTapeLines;
std::function<void()> FollowTapeLines;
bool MenusStale = false;

namespace {

constexpr double MS_PER_DAY = 86400000.0;

// The run timer's period.
constexpr qint64 RUN_PERIOD_MS = 20;
// A tick up to this late (a busy computer) is made up by starting the next ones sooner.
constexpr qint64 MADE_UP_MS = 5 * RUN_PERIOD_MS;
// Full Speed obeys orders until this much of a tick has passed, and leaves the rest of
// the period to the drawing and to the events of every window.
constexpr qint64 FULL_SPEED_BUSY_MS = 15;
// Orders obeyed at full speed between two readings of the clock: some tens of microseconds.
constexpr int ORDERS_PER_CLOCK_READING = 4096;

// When the next tick of the run timer is due, on the steady clock.
qint64 NextTickDue = 0;

// Full Speed shows the whole paper afresh at most this often (some 15 ms for the 10,000 lines
// it keeps), and when it last did.
constexpr qint64 WHOLE_PAPER_EVERY_MS = 100;
qint64 PaperShownWholeAt = 0;

// Whether the menus were last refreshed with the clock away from zero.
bool MenusShowClockRunning = false;

// The letters that name a short and a long word under the chosen initial orders.
QChar ShortLetter() {
    return QLatin1Char(NivorSettings::IOS == 1 ? 'S' : 'F');
}
QChar LongLetter() {
    return QLatin1Char(NivorSettings::IOS == 1 ? 'L' : 'D');
}

void Show(const QString &text) {
    if (ShowStatus)
        ShowStatus(text);
}

// The tapes put in the reader, by their number (NivorProvenance::TAPE): the window and its
// name then, kept for the words read from them.
struct ReadTape {
    QPointer<QWidget> window;
    QString name;
};
std::map<int32_t, ReadTape> ReadTapes;

// A tape's name: its window's caption while the window is open, else its name when read.
QString NameOf(const ReadTape &tape) {
    return tape.window && tape.window->isVisible() ? tape.window->windowTitle() : tape.name;
}

// Every stop says why in the status bar: "Stopped on a stop order at 83".
void ShowStopReason() {
    QString text = QString::fromStdString(NivorDebug::StopText());
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    Show(text);
}

} // namespace

QString NumberToStr(int32_t w) {
    return QString::number((w & 0xFFFF) - (w & 0x10000));
}

QString OrderToStr(int32_t w) {
    return QString::fromStdString(NivorSim::OrderText(w, NivorSettings::IOS == 1));
}

QString FractionToStr(int32_t a, int32_t b, int32_t c, int32_t d, int n) {
    const bool negative = (a & 0x10000) != 0;
    // A negative number is shown by its complement, one unit of 2^-69 short of its size.
    if (negative) {
        a = ~a;
        b = ~b;
        c = ~c;
        d = ~d;
    }
    a &= 0x1FFFF;
    b &= 0x3FFFF;
    c &= 0x3FFFF;
    d &= 0x1FFFF;
    const double x =
        ((((d * std::ldexp(1.0, -17)) + c) * std::ldexp(1.0, -18) + b) * std::ldexp(1.0, -18) + a) *
        std::ldexp(1.0, -16);
    long double value = x;
    long double rounding = 0.5L;
    for (int i = 0; i < n; ++i)
        rounding /= 10;
    value += rounding;
    QString text = QLatin1String(negative ? "-" : "");
    // A magnitude that rounds to one (-1 as a short word, for one) is written as one.
    if (value >= 1)
        return text + QLatin1String("1.") + QString(n, QLatin1Char('0'));
    text += QLatin1String("0.");
    for (int i = 0; i < n; ++i) {
        value *= 10;
        const int digit = static_cast<int>(value);
        text += QLatin1Char(static_cast<char>('0' + digit));
        value -= digit;
    }
    return text;
}

int TubeAddress(int x, int y) {
    // The pointer's height in hsLT is scaled to 16 rows of the tube's row pitch.
    const ConsoleSizes::ConsoleSize &size = ConsoleSizes::SizeFor(NivorSettings::SF);
    const int half = ConsoleSizes::Scale(size.sf, 110); // the odd word's cells lie left of this
    const int rowHeight = size.rowPitch;
    const int scaledY = (y * 16 * rowHeight) / size.hsLT.height;
    const int row = std::clamp(scaledY / rowHeight, 0, 15);
    int address = 32 * LT + 2 * (15 - row);
    if (x <= half)
        ++address; // the left half of a row is the odd word
    return address;
}

QString OriginText(int address) {
    using namespace NivorProvenance;
    const Origin origin = OriginOf(address);
    if (origin.writer == Writer::Order)
        return QLatin1String("written by the order at ") + QString::number(origin.place);
    if (origin.writer == Writer::Hand)
        return QStringLiteral("set by hand");
    const auto tape = ReadTapes.find(origin.tape);
    if (origin.writer == Writer::Tape && tape != ReadTapes.end())
        return QLatin1String("from line ") + QString::number(origin.place) + QLatin1String(" of ") +
               NameOf(tape->second);
    return QString();
}

QString FromText(int address) {
    using namespace NivorProvenance;
    const Origin origin = OriginOf(address);
    switch (origin.writer) {
    case Writer::Tape:
        return QLatin1String("line ") + QString::number(origin.place);
    case Writer::Order:
        return QLatin1String("order at ") + QString::number(origin.place);
    case Writer::Hand:
        return QStringLiteral("set by hand");
    case Writer::InitialOrders:
        return QStringLiteral("initial orders");
    case Writer::Nothing:
        break;
    }
    return QString();
}

bool ShowLineOf(int address) {
    using namespace NivorProvenance;
    const Origin origin = OriginOf(address);
    const auto tape = ReadTapes.find(origin.tape);
    if (origin.writer != Writer::Tape || tape == ReadTapes.end() || !tape->second.window ||
        !tape->second.window->isVisible() || !ShowTapePlace)
        return false;
    ShowTapePlace(tape->second.window, TapePlace{TapePlace::Line, origin.place});
    return true;
}

QString TubeReadout(int x, int y) {
    const int address = TubeAddress(x, y);
    const int32_t word = NivorSim::STORE[address];
    const QString number = QString::number(address);
    QString text = QLatin1String("      WORD ") + number + QLatin1String("   Order = ") +
                   OrderToStr(word) + QLatin1String("   Integer ") + number + ShortLetter() +
                   QLatin1String(" = ") + NumberToStr(word) + QLatin1String("   Fraction ");
    if (address % 2 == 0)
        text += number + ShortLetter() + QLatin1String(" = ") + FractionToStr(word, 0, 0, 0, 6);
    else
        text += QString::number(address - 1) + LongLetter() + QLatin1String(" = ") +
                FractionToStr(word, NivorSim::STORE[address - 1], 0, 0, 11);
    const QString origin = OriginText(address);
    return origin.isEmpty() ? text : text + QLatin1String("   ") + origin;
}

} // namespace NivorMain

TNivorForm *NivorForm = nullptr;

using namespace NivorMain;

TNivorForm::TNivorForm(QObject *parent) : QObject(parent) {
    Timer1 = new QTimer(this);
    Timer1->setInterval(RUN_PERIOD_MS);
    Timer1->setTimerType(
        Qt::PreciseTimer); // a coarse timer may fire 5 % late: 9,500 orders a second
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    Timer1->start();
    Timer2 = new QTimer(this);
    Timer2->setInterval(100);
    connect(Timer2, &QTimer::timeout, this, [this] { Timer2Timer(); });
}

bool TNivorForm::Loading() const {
    return Timer2->isActive();
}

void TNivorForm::TakeFrontTape(QWidget *front) {
    NivorInOut::TapeText = TapeTextOf ? TapeTextOf(front) : std::string();
    TapeEditor = front;
    NivorDebug::SetLineBreakpoints(TakeTapeLines ? TakeTapeLines(front)
                                                 : std::vector<NivorDebug::LineBreakpoint>());
    ReadTapes[NivorProvenance::NewTape()] = ReadTape{front, front->windowTitle()};
    NivorInOut::ResetInput();
    MarkedTapePos = NivorInOut::TapePos;
}

void TNivorForm::TapeLoaded(QWidget *front) {
    TapeEditor = front;
    ReadTapes[NivorProvenance::TAPE] = ReadTape{front, front->windowTitle()};
    MarkedTapePos = 0; // its line is marked afresh
}

void TNivorForm::MarkReaderLine() {
    if (NivorInOut::TapePos == MarkedTapePos || !TapeEditor || !ShowTapePlace)
        return;
    MarkedTapePos = NivorInOut::TapePos;
    // The line of the last character read: the line ends read before it, plus one.
    ShowTapePlace(TapeEditor, TapePlace{TapePlace::ReaderLine, NivorInOut::TapeLine + 1});
}

void TNivorForm::ShowReaderStop() {
    using NivorSim::StopReason;
    if (!TapeEditor || !ShowTapePlace)
        return;
    MarkReaderLine();
    if (NivorSim::STOP_REASON == StopReason::EndOfTape) {
        ShowTapePlace(TapeEditor, TapePlace{TapePlace::End});
    } else if (NivorSim::STOP_REASON == StopReason::IllegalCharacter) {
        // The refused character was the last one read.
        const std::string &text = NivorInOut::TapeText;
        const std::size_t at = static_cast<std::size_t>(NivorInOut::TapePos) - 2;
        const std::size_t lineEnd = at == 0 ? std::string::npos : text.rfind('\n', at - 1);
        const std::size_t lineStart = lineEnd == std::string::npos ? 0 : lineEnd + 1;
        ShowTapePlace(TapeEditor, TapePlace{TapePlace::Character, NivorInOut::TapeLine + 1,
                                            static_cast<int>(at - lineStart)});
    }
}

void TNivorForm::hsLTDoubleClick(int x, int y) {
    ShowLineOf(TubeAddress(x, y));
}

void TNivorForm::buStartClick() {
    QWidget *front = FrontTape ? FrontTape() : nullptr;
    if (!front) { // no tape window open: the label reads "Output From: No Program"
        NivorSound::PlayNivorSound(NivorSound::beeep);
        NivorSeams::ShowErrorBox(NivorForm1, QStringLiteral("Please load a program "));
        return;
    }
    if (NivorSim::RUNNING) {
        NivorSound::PlayNivorSound(NivorSound::beeep);
        return;
    }
    NivorDisply::SetStopLight(0);
    Show(QString()); // the last stop's words go as the machine starts
    InitializeRealtime();
    TakeFrontTape(front);
    NivorSim::ClearRegs();
    NivorTimeline::Forget();                // the run begins when the initial orders are placed
    NivorProfile::Clear();                  // the profile is of the run since Start
    LT = NivorForm1->LT_UpDown->Position(); // the tube keeps showing the same tank
    ORDERNUMBER = 0;
    Timer2->start(); // during loading, the loading begins again
}

void TNivorForm::Timer2Timer() {
    const bool loaded =
        NivorIOs::PlaceInitialOrders(NivorSettings::IOS, ORDERNUMBER, !NivorSettings::REALTIME);
    NivorDisply::MonitorStore();
    Timer2->setInterval(NivorSettings::REALTIME ? 100 : 1);
    NivorSim::CLOCK += 1000; // the tick's 0.1 s
    if (loaded) {
        Timer2->stop();
        NivorTimeline::Begin(); // the run's first moment has the loading's time in its clock
    }
    NivorDisply::DrawClock();
}

void TNivorForm::Timer1Timer() {
    using namespace NivorSim;
    // No tick starts while this one works: a reader's message box may hold it for long.
    // A timer that a test stopped stays stopped.
    const bool enabled = Timer1->isActive();
    Timer1->stop();
    // The period counts from when this tick was due, so a late start does not lengthen
    // it; a tick held for long (a reader's message box) starts afresh rather than with a
    // burst of ticks, and so does one called before it was due.
    const qint64 started = NivorSeams::SteadyMs();
    const qint64 late = started - NextTickDue;
    const qint64 due = late >= 0 && late < MADE_UP_MS ? NextTickDue : started;
    NextTickDue = due + RUN_PERIOD_MS;
    const bool wasRunning = RUNNING;
    if (RUNNING && NivorSettings::FULLSPEED) {
        RunAtFullSpeed(started + FULL_SPEED_BUSY_MS);
        if (HALTED)
            ShowReaderStop();
    } else {
        // A paper left waiting by Full Speed shows when the run stops or slows.
        if (NivorForm1)
            NivorForm1->memoNivorOutput->LetGo();
    }
    if (RUNNING && !NivorSettings::FULLSPEED) {
        // An output order ends the batch, so that each character shows (and, in real
        // time, is paced) before the next.
        NivorTimeline::RunOrders(NivorSettings::REALTIME ? 50 : 200, true);
        NivorDisply::MonitorStore();
        if (NivorSettings::STSENABLED)
            NivorDisply::MonitorRegs();
        if (HALTED)
            ShowReaderStop();
    }
    MarkReaderLine();
    if (NivorSettings::REALTIME)
        WaitForRealTime();
    NivorDisply::DrawClock();
    NivorDisply::RepaintChanges();
    if (wasRunning && !RUNNING)
        ShowStopReason();
    if (FollowMachine)
        FollowMachine();
    if (FollowTapeLines)
        FollowTapeLines();
    ProfileViews::Follow();
    // The menus show the paper and whether the clock stands at zero.
    if (MenusStale || MenusShowClockRunning != (CLOCK != 0)) {
        MenusStale = false;
        MenusShowClockRunning = CLOCK != 0;
        if (RefreshMenus)
            RefreshMenus();
    }
    if (enabled)
        Timer1->start(static_cast<int>(std::max<qint64>(0, NextTickDue - NivorSeams::SteadyMs())));
}

// Nothing is drawn between the orders: the tube, the strips and the paper show the state
// the batch leaves, and the teleprinter prints in silence. A program printing more lines in
// a tick than the paper keeps calls for the whole paper afresh every tick, which would
// double the tick: the paper is shown whole at most every WHOLE_PAPER_EVERY_MS instead, in
// the time of a tick of its own, and the ticks between only note what printed.
void TNivorForm::RunAtFullSpeed(qint64 deadline) {
    using namespace NivorSim;
    TeleprinterView *paper = NivorForm1 ? NivorForm1->memoNivorOutput : nullptr;
    if (paper && paper->WholePaperWaiting() &&
        NivorSeams::SteadyMs() - PaperShownWholeAt >= WHOLE_PAPER_EVERY_MS) {
        paper->LetGo();
        PaperShownWholeAt = NivorSeams::SteadyMs();
    }
    if (paper)
        paper->Hold();
    NivorSound::TELEPRINTER_SILENT = true;
    while (NivorTimeline::RunOrders(ORDERS_PER_CLOCK_READING).end == BatchEnd::Limit) {
        if (NivorSeams::SteadyMs() >= deadline)
            break;
    }
    NivorSound::TELEPRINTER_SILENT = false;
    if (paper) {
        if (RUNNING)
            paper->LetGoUnlessWhole();
        else // what a stopped machine printed shows at once
            paper->LetGo();
    }
    NivorDisply::MonitorStore();
    if (NivorSettings::STSENABLED)
        NivorDisply::MonitorRegs();
}

// The wall clock is read to the millisecond. Sleeping in steps of a millisecond holds the
// tick as a busy wait would, without holding a whole core.
void TNivorForm::WaitForRealTime() {
    for (;;) {
        qint64 now = NivorSeams::TimeOfDayMs();
        if (now < std::llround(RealStart * MS_PER_DAY)) { // midnight has passed
            InitializeRealtime();
            now = NivorSeams::TimeOfDayMs();
        }
        const qint64 elapsed = now - std::llround(RealStart * MS_PER_DAY);
        RealElapsed = static_cast<int32_t>(elapsed * 10 + ClockAtStart);
        if (RealElapsed >= NivorSim::CLOCK)
            return;
        NivorSeams::SleepMs(1);
    }
}

void TNivorForm::InitializeRealtime() {
    RealStart = NivorSeams::TimeOfDayMs() / MS_PER_DAY;
    ClockAtStart = NivorSim::CLOCK;
}

void TNivorForm::ZeroizeClock() {
    NivorSim::CLOCK = 0;
    NivorDisply::DrawClock();
    InitializeRealtime();
    if (RefreshMenus)
        RefreshMenus();
}

void TNivorForm::buClearClick() {
    if (NivorSim::RUNNING || Loading()) {
        NivorSound::PlayNivorSound(NivorSound::beeep);
        return;
    }
    NivorDisply::SetStopLight(0);
    NivorSim::ClearStore();
    NivorDisply::MonitorStore();
    NivorSim::ClearRegs();
    NivorTimeline::Forget();
    NivorDisply::MonitorRegs();
}

void TNivorForm::buSingleEPClick() {
    if (NivorSim::RUNNING || Loading()) {
        NivorSound::PlayNivorSound(NivorSound::beeep);
        return;
    }
    NivorDisply::SetStopLight(0);
    NivorTimeline::ObeySingleOrder();
    NivorDisply::MonitorStore();
    if (NivorSettings::STSENABLED)
        NivorDisply::MonitorRegs();
    if (NivorSim::HALTED)
        ShowReaderStop();
    MarkReaderLine();
    // An order that stops the machine says why; any other clears the last stop's words.
    ShowStopReason();
    if (FollowMachine)
        FollowMachine();
    if (FollowTapeLines)
        FollowTapeLines();
    ProfileViews::Follow();
}

void TNivorForm::buStopClick() {
    if (NivorSim::RUNNING) {
        NivorDisply::SetStopLight(0);
        NivorSound::PlayNivorSound(NivorSound::bell);
        NivorSim::StopMachine();
        ShowStopReason();
    }
    if (Loading()) // the loading goes on, and the machine starts when it ends
        NivorSound::PlayNivorSound(NivorSound::beeep);
}

void TNivorForm::buResetClick() {
    if (NivorSim::RUNNING || !NivorSim::RESET_ENABLED || Loading()) {
        NivorSound::PlayNivorSound(NivorSound::beeep);
        return;
    }
    NivorDisply::SetStopLight(0);
    Show(QString());
    InitializeRealtime(); // the time stood at the stop is not made up for
    NivorSim::StartRunning();
    // A newly chosen tape is read from its start; the same tape goes on where it was.
    QWidget *front = FrontTape ? FrontTape() : nullptr;
    if (front && front != TapeEditor) {
        TakeFrontTape(front);
        NivorTimeline::MachineChanged();
    }
}

void TNivorForm::DoDial(int digit) {
    if (NivorSim::RUNNING || !NivorSim::RESET_ENABLED || Loading()) {
        NivorSound::PlayNivorSound(NivorSound::beeep);
        return;
    }
    NivorTimeline::Dial(digit);
    NivorSound::PlayNivorSound(NivorSound::dial);
    NivorDisply::SetStopLight(0);
    Show(QString());
    // Re-based after the dial's pause: the time stood at the stop is not made up for.
    InitializeRealtime();
}

// The hidden console keeps no picture of its own: the visible one is the only one drawn.
void TNivorForm::SetupScreen() {}

void TNivorForm::FormShow() {
    SetupScreen();
    NivorDisply::SetDisplayParameters();
    if (!FIRSTTIMETHRU) {
        NivorDisply::ForcedRedraw();
        return;
    }
    NivorSim::InitialiseSimulator();
    NivorDisply::ZeroizeDisplay();
    NivorInOut::InitialiseInOut();
    NivorDisply::SetStopLight(0);
    InitializeRealtime();
    NivorSettings::STSENABLED = ShortTanksChecked;
    NivorSim::CLOCK = 0;
    FIRSTTIMETHRU = false;
}

void TNivorForm::miLT_UpClick() {
    if (LT < 31) {
        ++LT;
        NivorForm1->ShowLongTank();
    }
}

void TNivorForm::miLT_DownClick() {
    if (LT > 0) {
        --LT;
        NivorForm1->ShowLongTank();
    }
}

void TNivorForm::cbShortTanksChange(bool checked) {
    using namespace NivorSim;
    NivorSettings::STSENABLED = checked;
    SetHints(NivorSettings::HINTS);
    if (checked) {
        NivorDisply::MonitorRegs();
        return;
    }
    // Draw the strips as zeros and leave the machine as it was.
    const int32_t acc[4] = {ACC[0], ACC[1], ACC[2], ACC[3]};
    const int32_t mpr[2] = {MPR[0], MPR[1]}, mpd[2] = {MPD[0], MPD[1]};
    const int32_t order = ORDER, scrPrev = SCRPREV;
    std::fill(std::begin(ACC), std::end(ACC), 0);
    MPR[0] = MPR[1] = MPD[0] = MPD[1] = ORDER = SCRPREV = 0;
    NivorDisply::MonitorRegs();
    std::copy(std::begin(acc), std::end(acc), ACC);
    std::copy(std::begin(mpr), std::end(mpr), MPR);
    std::copy(std::begin(mpd), std::end(mpd), MPD);
    ORDER = order;
    SCRPREV = scrPrev;
}

void TNivorForm::SetHints(bool on) {
    NivorSettings::HINTS = on;
    for (THoverShape *area : {NivorForm1->hsLT, NivorForm1->hsLTouter})
        area->setEnabled(on);
    for (THoverShape *area : {NivorForm1->hsSCR, NivorForm1->hsOrder, NivorForm1->hsMPR,
                              NivorForm1->hsMPD, NivorForm1->hsACC})
        area->setEnabled(on && NivorSettings::STSENABLED);
}

QString NivorMain::StripReadout(Strip strip) {
    using namespace NivorSim;
    switch (strip) {
    case Strip::SequenceControl:
        return QLatin1String("      SEQUENCE CONTROL = ") + QString::number(SCRPREV);
    case Strip::OrderTank:
        return QLatin1String("      ORDER TANK = ") + OrderToStr(ORDER);
    case Strip::Multiplier:
        return QLatin1String("      MULTIPLIER    Integer = ") + NumberToStr(MPR[0]) +
               QLatin1String("    Fraction = ") + FractionToStr(MPR[0], MPR[1], 0, 0, 11);
    case Strip::Multiplicand:
        return QLatin1String("      MULTIPLICAND    Integer = ") + NumberToStr(MPD[0]) +
               QLatin1String("    Fraction = ") + FractionToStr(MPD[0], MPD[1], 0, 0, 11);
    case Strip::Accumulator:
        return QLatin1String("       ACCUMULATOR  Integer = ") + NumberToStr(ACC[0]) +
               QLatin1String("    ") + QLatin1String("Fraction = ") +
               FractionToStr(ACC[0], ACC[1], ACC[2], ACC[3], 21);
    }
    return QString();
}

void TNivorForm::hsOrderMouseMove() {
    Show(StripReadout(Strip::OrderTank));
}

void TNivorForm::hsMPRMouseMove() {
    Show(StripReadout(Strip::Multiplier));
}

void TNivorForm::hsMPDMouseMove() {
    Show(StripReadout(Strip::Multiplicand));
}

void TNivorForm::hsACCMouseMove() {
    Show(StripReadout(Strip::Accumulator));
}

// The readout goes with the pointer; while the machine stands, the stop's words come back.
void TNivorForm::hsLTouterMouseMove() {
    if (NivorSim::RUNNING || Loading())
        Show(QString());
    else
        ShowStopReason();
}
