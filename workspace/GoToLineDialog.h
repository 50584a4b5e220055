// The Go to Line dialog (Edit > Go to Line..., Ctrl+L): a line number of the front tape.
#pragma once

#include <QDialog>

class QLabel;
class QSpinBox;

class TfmGoToLine : public QDialog {
  public:
    // Offers the lines 1 to lineCount, starting at current.
    TfmGoToLine(QWidget *parent, int lineCount, int current);
    int Line() const;

    QLabel *Label1;
    QSpinBox *seLine;
};
