// The hidden console: it owns the run timers and the command handlers that the
// visible console, the main window's menus and its toolbar forward to.
#pragma once

#include <QObject>
#include <cstdint>

class QTimer;

namespace NivorMain {

extern int LT;           // the long tank shown on the tube, 0 to 31
extern int ORDERNUMBER;  // next address the initial orders are loaded to
extern double RealStart; // time of day, as a fraction of a day, of the last re-base
extern int32_t ClockAtStart;
extern int32_t RealElapsed;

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

    // The state of the main window's "Short Tanks" box when the console is first shown;
    // the workspace sets it before the first FormShow.
    bool ShortTanksChecked = true;
    bool FIRSTTIMETHRU = true;

    QTimer *Timer1;
    QTimer *Timer2;
};

extern TNivorForm *NivorForm;
