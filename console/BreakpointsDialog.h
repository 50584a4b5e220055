// Nivor > Breakpoints ...: a small window that lists the breakpoints and watchpoints
// set, and sets or removes them by address.
#pragma once

#include <QDialog>

class QLineEdit;
class QListWidget;
class QPushButton;

class TBreakpointsDialog : public QDialog {
  public:
    explicit TBreakpointsDialog(QWidget *parent = nullptr);
    ~TBreakpointsDialog() override;

    // The list again, from the machine's marks.
    void ShowMarks();
    void AddBreakpointClick();
    void AddWatchpointClick();
    // Removes the marks selected in the list; with none selected, both marks at the
    // address typed.
    void RemoveClick();
    void RemoveAllClick();

    QLineEdit *AddressEdit;
    QPushButton *buAddBreakpoint, *buAddWatchpoint, *buRemove, *buRemoveAll;
    QListWidget *MarkList;

  private:
    // The address typed; false after telling the user why it is none.
    bool TypedAddress(int &address);
};

extern TBreakpointsDialog *BreakpointsDialog;
// Made at the first call, then shown and raised.
void ShowBreakpointsDialog();
