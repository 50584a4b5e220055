// The Go to Line dialog (Edit > Go to Line..., Ctrl+L): a line number of the front tape.
#pragma once

#include <QDialog>

class QLabel;
class QSpinBox;

class TfmGoToLine : public QDialog {
  public:
    // Offers the lines 1 to lineCount, starting at current.
    TfmGoToLine(QWidget *parent, int lineCount, int current);
    // The line typed, the nearest of the tape's for a number beyond them (-5 is line 1).
    int Line() const;

    QLabel *Label1;
    QSpinBox *seLine;

  private:
    static constexpr int TYPED_LIMIT = 999999999; // nine digits, either sign
    int lastLine;
};
