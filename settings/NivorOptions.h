// The options dialog: every option, the console's size and font, the editor font.
#pragma once

#include <QDialog>

class QPushButton;

class TfmNivorOptions : public QDialog {
  public:
    explicit TfmNivorOptions(QWidget *parent = nullptr);

    QPushButton *buOK;
};

extern TfmNivorOptions *fmNivorOptions;
