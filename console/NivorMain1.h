// The console the user sees: the picture of the machine's front with its buttons,
// dial, long-tank selector, stop lamp, output panel and hover areas, at one of five
// sizes.
#pragma once

#include "console/ConsoleControls.h"
#include "console/TeleprinterView.h"

#include <QImage>
#include <QStringList>
#include <QWidget>
#include <array>
#include <functional>

class QPushButton;
namespace ConsoleSizes {
struct ConsoleSize;
}

class TNivorForm1 : public QWidget {
  public:
    explicit TNivorForm1(QWidget *parent = nullptr);
    ~TNivorForm1() override;

    void FormShow();
    void SetupScreen();

    // Forwarded to NivorForm; afterwards no button keeps the keyboard focus.
    void buStartClick();
    void buClearClick();
    void buSingleEPClick();
    void buStopClick();
    void buResetClick();
    void DoDial(int digit);
    void DialClick(TDialLabel *hole);
    void DialMouseEnter(TDialLabel *hole);
    void DialMouseLeave(TDialLabel *hole);
    void LT_UpDownClick();
    void hsLTMouseMove(int x, int y); // the tube readout
    // Shows the long tank LT on the up-down, both tank captions and the tube.
    void ShowLongTank();

    // The ten finger holes, stDial1 first.
    std::array<TDialLabel *, 10> DialHoles() const;

    QImage tabulaRasa; // the console picture the monitor draws into
    TScreenImage *imMediumScreen;
    QPushButton *buClear, *buReset, *buStart, *buStop, *buSingleEP;
    QLabel *laMemo;
    TeleprinterView *memoNivorOutput;
    TDialLabel *stDial1, *stDial2, *stDial3, *stDial4, *stDial5, *stDial6, *stDial7, *stDial8,
        *stDial9, *stDial10;
    TUpDown *LT_UpDown;
    QLabel *stLTindex;
    QLabel *LTindicator;
    TCircleShape *shapeStopLight;
    THoverShape *hsLT, *hsLTouter, *hsSCR, *hsOrder, *hsMPR, *hsMPD, *hsACC, *hsREGSouter;
    QLabel *Label1; // the digital clock readout

  protected:
    void closeEvent(QCloseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

  private:
    void ClearActiveControl();
    void LayOutDial(const ConsoleSizes::ConsoleSize &size);
};

extern TNivorForm1 *NivorForm1;

// The program makes the hidden console first and the visible one last, with the dialogs
// between them; the visible console connects the machine's hooks to itself.
void CreateHiddenConsole();
void CreateVisibleConsole();
// Connects the machine's hooks (stop light, monitor caches, clock, reader messages,
// menus) to the visible console; the visible console's creation does it.
void InstallMachineHooks();
// Both at once, where nothing comes between them.
void CreateConsole();

// Files dropped on the console; the workspace opens each in a tape window.
extern std::function<void(const QStringList &paths)> OpenDroppedFiles;
