// Everything the program does that a test must not wait for or cannot see: modal
// message boxes, file dialogs, outside processes, the time of day. Each is a function
// object with the real behaviour by default; tests replace them.
#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <functional>

class QDialog;
class QPrinter;
class QWidget;

namespace NivorSeams {

// A modal error box with an OK button.
extern std::function<void(QWidget *parent, const QString &text)> ShowErrorBox;
// A modal information box with an OK button.
extern std::function<void(QWidget *parent, const QString &text)> ShowInformationBox;
// A modal question; the answer is one of buttons.
extern std::function<QMessageBox::StandardButton(QWidget *parent, const QString &title,
                                                 const QString &text,
                                                 QMessageBox::StandardButtons buttons)>
    AskQuestion;
// A modal message box with an icon (or none), a title and fixed buttons; the answer is
// the button pressed.
extern std::function<QMessageBox::StandardButton(QWidget *parent, QMessageBox::Icon icon,
                                                 const QString &title, const QString &text,
                                                 QMessageBox::StandardButtons buttons)>
    ShowMessageBox;
// File dialogs: the chosen path, or empty when cancelled.
extern std::function<QString(QWidget *parent, const QString &title, const QString &folder,
                             const QString &filter)>
    GetOpenFileName;
extern std::function<QString(QWidget *parent, const QString &title, const QString &path,
                             const QString &filter)>
    GetSaveFileName;
// Runs a program with arguments, waits for it, returns its standard output.
extern std::function<QString(const QString &program, const QStringList &arguments)> RunCommand;
// Opens a document with the system's default application; false when that failed.
extern std::function<bool(const QString &path)> OpenDocument;
// Opens a web address in the system's browser; false when that failed.
extern std::function<bool(const QString &address)> OpenAddress;
// Whether the user may write the file at path; false when there is none.
extern std::function<bool(const QString &path)> FileWritable;
// Shows a dialog modally; its result.
extern std::function<int(QDialog *dialog)> ExecDialog;
// The print dialog for a print job on printer; true when the user chose to print.
extern std::function<bool(QWidget *parent, QPrinter *printer)> ExecPrintDialog;
// Milliseconds since midnight, local time.
extern std::function<qint64()> TimeOfDayMs;
// Milliseconds on a clock that only goes forward, whatever the time of day does: how
// long a run-timer tick has taken.
extern std::function<qint64()> SteadyMs;
// Lets the calling thread sleep, as the real-time wait does in short steps.
extern std::function<void(int milliseconds)> SleepMs;

} // namespace NivorSeams
