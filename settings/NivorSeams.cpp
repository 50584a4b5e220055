/*
 * Gives each replaceable function object its real behaviour, mostly a thin call into Qt. Callers
 * go through the variable, so assigning another function redirects later calls. The objects are
 * set up during static initialisation, so code running that early in another source file may find
 * them still empty. Message boxes, dialogs, RunCommand and SleepMs hold up their caller until they
 * finish.
 */
#include "settings/NivorSeams.h"

#include <QDesktopServices>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QThread>
#include <QTime>
#include <QUrl>

namespace NivorSeams {

std::function<void(QWidget *, const QString &)> ShowErrorBox = [](QWidget *parent,
                                                                  const QString &text) {
    QMessageBox::critical(parent, QStringLiteral("Error"), text, QMessageBox::Ok);
};

std::function<void(QWidget *, const QString &)> ShowInformationBox = [](QWidget *parent,
                                                                        const QString &text) {
    QMessageBox::information(parent, QStringLiteral("Information"), text, QMessageBox::Ok);
};

std::function<QMessageBox::StandardButton(QWidget *, const QString &, const QString &,
                                          QMessageBox::StandardButtons)>
    AskQuestion = [](QWidget *parent, const QString &title, const QString &text,
                     QMessageBox::StandardButtons buttons) {
        return QMessageBox::question(parent, title, text, buttons);
    };

// The box is built by hand because the icon is a parameter, while Qt's ready-made calls each fix
// their own.
std::function<QMessageBox::StandardButton(QWidget *, QMessageBox::Icon, const QString &,
                                          const QString &, QMessageBox::StandardButtons)>
    ShowMessageBox = [](QWidget *parent, QMessageBox::Icon icon, const QString &title,
                        const QString &text, QMessageBox::StandardButtons buttons) {
        QMessageBox box(icon, title, text, buttons, parent);
        box.exec();
        const auto pressed = box.standardButton(box.clickedButton());
        // With no button recorded as clicked, standardButton gives NoButton; callers get Cancel
        // instead, even if Cancel was not among buttons.
        return pressed == QMessageBox::NoButton ? QMessageBox::Cancel : pressed;
    };

std::function<QString(QWidget *, const QString &, const QString &, const QString &)>
    GetOpenFileName =
        [](QWidget *parent, const QString &title, const QString &folder, const QString &filter) {
            return QFileDialog::getOpenFileName(parent, title, folder, filter);
        };

std::function<QString(QWidget *, const QString &, const QString &, const QString &)>
    GetSaveFileName =
        [](QWidget *parent, const QString &title, const QString &path, const QString &filter) {
            // The file need not exist yet, and a file name in path is offered as the suggestion.
            return QFileDialog::getSaveFileName(parent, title, path, filter);
        };

std::function<QString(const QString &, const QStringList &)> RunCommand =
    [](const QString &program, const QStringList &arguments) {
        QProcess process;
        // Program and arguments go separately with no shell between, so an argument containing
        // spaces stays one argument.
        process.start(program, arguments);
        // False after 10 seconds or when the program could not start. Leaving then destroys the
        // QProcess, which kills a program still running. An empty result can therefore also mean
        // failure.
        if (!process.waitForFinished(10000))
            return QString();
        return QString::fromLocal8Bit(process.readAllStandardOutput());
    };

std::function<bool(const QString &)> OpenDocument = [](const QString &path) {
    // fromLocalFile keeps characters such as # in a file name from being read as parts of a URL.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
};

std::function<bool(const QString &)> OpenAddress = [](const QString &address) {
    return QDesktopServices::openUrl(QUrl(address));
};

std::function<bool(const QString &)> FileWritable = [](const QString &path) {
    const QFileInfo info(path);
    return info.exists() && info.isWritable();
};

std::function<int(QDialog *)> ExecDialog = [](QDialog *dialog) { return dialog->exec(); };

std::function<bool(QWidget *, QPrinter *)> ExecPrintDialog = [](QWidget *parent,
                                                                QPrinter *printer) {
    // The dialog stores the user's choices in the caller's printer, which must outlive the call.
    QPrintDialog dialog(printer, parent);
    return dialog.exec() == QDialog::Accepted;
};

std::function<qint64()> TimeOfDayMs = [] {
    // Falls back to 0 at midnight, so 01:00 gives 3600000; durations belong to SteadyMs.
    return qint64(QTime::currentTime().msecsSinceStartOfDay());
};

std::function<qint64()> SteadyMs = [] {
    // The timer starts at the first call, which returns about 0; only differences between two
    // calls mean anything.
    static const QElapsedTimer since = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return since.elapsed();
};

// Handles no events meanwhile. The count must not be negative, as msleep takes an unsigned number.
std::function<void(int)> SleepMs = [](int milliseconds) { QThread::msleep(milliseconds); };

} // namespace NivorSeams
