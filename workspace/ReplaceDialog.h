// The Replace dialog (Edit > Replace..., Ctrl+H): what to find and what to put in its
// place, in the front tape. It stays open beside the tape while the user replaces match
// by match; closing it gives the keys back to the tape.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

class TfmReplace : public QDialog {
  public:
    explicit TfmReplace(QWidget *parent);

    // Shown and brought forward, the find box holding text and selected.
    void ShowWith(const QString &text);

    void buFindNextClick();
    void buReplaceClick();
    void buReplaceAllClick();

    QLineEdit *edFind, *edReplace;
    QPushButton *buFindNext, *buReplace, *buReplaceAll, *buClose;
};
