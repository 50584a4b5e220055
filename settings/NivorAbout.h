// The About box: what the program is.
#pragma once

#include <QDialog>

class QPushButton;

class TfmNivorAbout : public QDialog {
  public:
    explicit TfmNivorAbout(QWidget *parent = nullptr);

    QPushButton *buOK;
};

extern TfmNivorAbout *fmNivorAbout;
