// The About box: what the program is, who made it, and two links to its pages.
#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class TfmNivorAbout : public QDialog {
  public:
    explicit TfmNivorAbout(QWidget *parent = nullptr);

    void buOKClick();
    // Each link turns red under the pointer; a click opens "http://" + its caption.
    void Label1Click();
    void Label1MouseEnter();
    void Label1MouseLeave();
    void Label2Click();
    void Label2MouseEnter();
    void Label2MouseLeave();

    QLabel *Image1;
    QPlainTextEdit *Memo1;
    QLabel *Label2, *Label1;
    QPushButton *buOK;

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

extern TfmNivorAbout *fmNivorAbout;
