// Nivor > Breakpoints ...: a small window that lists the breakpoints and watchpoints
// set, and sets or removes them by address; a breakpoint may stop only from the N-th time
// its order is reached, and only while a condition on a store word holds. Enter or a
// double-click on an entry takes it back into the boxes to be changed.
#pragma once

#include <QDialog>

class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QSpinBox;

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
    // The entry's address, pass count and condition into the boxes, ready to be changed.
    void EditItem(const QListWidgetItem *item);

    QLineEdit *AddressEdit;
    QSpinBox *sePassCount;
    QLineEdit *ConditionEdit;
    QPushButton *buAddBreakpoint, *buAddWatchpoint, *buRemove, *buRemoveAll;
    QListWidget *MarkList;

  protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    // The address typed; false after telling the user why it is none.
    bool TypedAddress(int &address);
    // The next address typed replaces the last.
    void ReadyForNext();
};

extern TBreakpointsDialog *BreakpointsDialog;
// Made at the first call, then shown and raised.
void ShowBreakpointsDialog();
