// The hidden console: it owns the run timers and the command handlers that the
// visible console, the main window's menus and its toolbar forward to.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "simulator/NivorDebug.h"

#include <cstdint>
#include <functional>
#include <string>

class QTimer;

namespace NivorMain {

extern int LT;           // the long tank shown on the tube, 0 to 31
extern int ORDERNUMBER;  // next address the initial orders are loaded to
extern double RealStart; // time of day, as a fraction of a day, of the last re-base
extern int32_t ClockAtStart;
extern int32_t RealElapsed;
// The tape window whose text was last copied into the reader's tape.
extern QPointer<QWidget> TapeEditor;

// What the console asks of the main window, which installs these: the front tape window
// (none while no tape window is open), the text the reader takes from a tape window,
// the menus' refresh, and the status bar's text.
extern std::function<QWidget *()> FrontTape;
extern std::function<std::string(QWidget *tape)> TapeTextOf;
extern std::function<void()> RefreshMenus;
extern std::function<void(const QString &text)> ShowStatus;
// Called after every run tick and Single E.P, for a view that follows the machine (the
// store window); empty while none does.
extern std::function<void()> FollowMachine;
// The reader takes a tape: its window numbers the lines as read and gives the breakpoints
// set on them, for the machine to move to their lines' new addresses as it reads.
extern std::function<std::vector<NivorDebug::LineBreakpoint>(QWidget *tape)> TakeTapeLines;
// Called after every run tick and Single E.P for the tape windows' gutters.
extern std::function<void()> FollowTapeLines;

// A place on a tape, shown in its tape window.
struct TapePlace {
    enum Kind {
        ReaderLine, // the line the reader is on: marked, the window left where it is
        Character,  // a character the reader refused: selected, the window brought forward
        End,        // the end of the tape: the caret there, the window brought forward
        Line,       // a line: selected, the caret at its start, the window brought forward
    } kind;
    int line = 0; // from 1
    int byte = 0; // Character: its first byte within the line as the reader reads it, from 0
};
// The main window installs it; the console calls it as the reader moves on or stops, and
// when a tube word's line is asked for.
extern std::function<void(QWidget *tape, const TapePlace &place)> ShowTapePlace;

// Set when the machine changed something the menus show (the paper); the run timer's
// tick refreshes them once.
extern bool MenusStale;

// The value readouts: a short word as a signed integer, a word as an order, and a
// signed binary fraction of up to four limbs with n decimal places.
QString NumberToStr(int32_t w);
QString OrderToStr(int32_t w);
QString FractionToStr(int32_t a, int32_t b, int32_t c, int32_t d, int n);
// A register strip's readout, as the status bar shows it when the pointer enters the strip
// (the sequence control's is only read by a screen reader).
enum class Strip { SequenceControl, OrderTank, Multiplier, Multiplicand, Accumulator };
QString StripReadout(Strip strip);
// The address of the tube's word under the pointer at (x, y) within hsLT.
int TubeAddress(int x, int y);
// The status text for the tube under the pointer at (x, y) within hsLT.
QString TubeReadout(int x, int y);
// What last wrote the word at an address, as the readout names it: "from line 12 of
// squares", "written by the order at 70", or empty.
QString OriginText(int address);
// The same, short, for the store window's From column: "line 12", "order at 70",
// "set by hand", "initial orders", or empty.
QString FromText(int address);
// Brings the tape window that stored the word to its line; false when no open window did.
bool ShowLineOf(int address);

} // namespace NivorMain

class TNivorForm : public QObject {
  public:
    explicit TNivorForm(QObject *parent = nullptr);

    // Console commands.
    void buStartClick();
    void buClearClick();
    void buSingleEPClick();
    void buStopClick();
    void buResetClick();
    void DoDial(int digit); // 1 to 10
    void ZeroizeClock();
    void InitializeRealtime();
    void Timer1Timer(); // the run timer
    void Timer2Timer(); // the loading timer

    // The first call initialises the machine; later ones redraw every cell.
    void FormShow();
    void SetupScreen();

    // Long-tank selection and the main window's "Short Tanks" box.
    void miLT_UpClick();
    void miLT_DownClick();
    void cbShortTanksChange(bool checked);
    void SetHints(bool on);

    // The register readouts, taken as the pointer enters a strip, and the clearing of
    // the status bar as it leaves the outer areas.
    void hsOrderMouseMove();
    void hsMPRMouseMove();
    void hsMPDMouseMove();
    void hsACCMouseMove();
    void hsLTouterMouseMove();
    // A double-click on a tube word read from a tape brings that tape's line forward.
    void hsLTDoubleClick(int x, int y);

    // The state of the main window's "Short Tanks" box when the console is first shown;
    // the workspace sets it before the first FormShow.
    bool ShortTanksChecked = true;
    bool FIRSTTIMETHRU = true;

    QTimer *Timer1;
    QTimer *Timer2;

    // The initial orders are being placed.
    bool Loading() const;
    // The reader's place in its tape window: the line it reads marked as it moves on.
    void MarkReaderLine();
    // A machine state read from a file goes on reading the front tape where it stood.
    void TapeLoaded(QWidget *front);

  private:
    // Full Speed: obeys orders until the machine stops or the steady clock reaches deadline.
    void RunAtFullSpeed(qint64 deadline);
    // In real time: holds the tick until the wall clock has caught up with CLOCK.
    void WaitForRealTime();
    // The front tape becomes the reader's tape, read from its start.
    void TakeFrontTape(QWidget *front);
    // After a stop on a refused character or at the end of the tape, the reader's tape
    // window brought forward there.
    void ShowReaderStop();
    int MarkedTapePos = 0; // the reader's position when its line was last marked
};

extern TNivorForm *NivorForm;
