// The splash screen shown for a moment while the program starts.
#pragma once

#include <QWidget>

class QLabel;

class TNivorSplashForm : public QWidget {
  public:
    TNivorSplashForm();

    void FormShow();

    QLabel *Image1;
    QLabel *laAppName;
    QLabel *laSubtitle; // "The Nivor Simulator"

  protected:
    void showEvent(QShowEvent *event) override;
};

extern TNivorSplashForm *nivorSplashForm;

// Makes the splash screen, shows it on top at once, waits 1500 ms and takes it away.
void ShowSplash();
