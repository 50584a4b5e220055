/*
 * Takes the stopped machine to other moments of its recorded run, and saves and loads its state as
 * a file. Each click function refuses with a beep while the machine runs or a tape is loading; all
 * but loading also need a recorded run. The moves are made by NivorTimeline, the file's contents
 * by NivorStateFile. BeforeMove and AfterMove belong on either side of a change of the machine:
 * the first holds the teleprinter view, so that changes of the paper are only noted, and the
 * second lets it go and brings the displays, the store window and the status text in step.
 */
#include "console/TimeTravel.h"

#include "console/GoToOrderDialog.h"
#include "console/NivorDisply.h"
#include "console/NivorMain.h"
#include "console/NivorMain1.h"
#include "console/StoreWindow.h"
#include "files/SafeWrite.h"
#include "settings/NivorOptions.h"
#include "settings/NivorSeams.h"
#include "settings/NivorSettings.h"
#include "simulator/NivorDebug.h"
#include "simulator/NivorSim.h"
#include "simulator/NivorSound.h"
#include "simulator/NivorStateFile.h"
#include "simulator/NivorTimeline.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProgressDialog>

namespace TimeTravel {

namespace {

// The machine stands still, with a run to move about in.
bool MayMove() {
    // The beep for a refusal is given here, so a caller that goes on only when this returns true
    // adds no second one.
    if (NivorSim::RUNNING || (NivorForm && NivorForm->Loading()) || !NivorTimeline::Recording()) {
        NivorSound::PlayNivorSound(NivorSound::beeep);
        return false;
    }
    return true;
}

void Show(const QString &text) {
    if (NivorMain::ShowStatus)
        NivorMain::ShowStatus(text);
}

// The stop light glows where an order, a breakpoint or a watchpoint stopped the run.
int StopLightAtMoment() {
    using NivorSim::StopReason;
    const StopReason reason = NivorSim::STOP_REASON;
    // HALTED alone is not enough: a halt for another reason, such as the stop button, leaves the
    // light out.
    return NivorSim::HALTED &&
                   (reason == StopReason::StopOrder || reason == StopReason::Breakpoint ||
                    reason == StopReason::Watchpoint)
               ? 1
               : 0;
}

// "Order 8,919 of 8,919: stopped on a stop order at 75"; a moment the run passed through
// has no stop of its own to tell.
QString MomentText() {
    QString text = PositionText();
    if (NivorSim::STOP_REASON == NivorSim::StopReason::StopButton)
        return text;
    QString stop = QString::fromStdString(NivorDebug::StopText());
    // The prefix is 9 characters long and is cut because the text is joined after a colon:
    // "stopped: X" at order 5 of 9 gives "Order 5 of 9: X", not "Order 5 of 9: stopped: X".
    if (stop.startsWith(QLatin1String("stopped: "))) // a watchpoint's words
        stop.remove(0, 9);
    return stop.isEmpty() ? text : text + QStringLiteral(": ") + stop;
}

} // namespace

// The locale is fixed, so 8919 is written "8,919" whatever the user's own settings are.
QString Count(std::uint64_t n) {
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(qulonglong(n));
}

// Empty while nothing is recorded, as there is then no order to count from.
QString PositionText() {
    if (!NivorTimeline::Recording())
        return QString();
    return QStringLiteral("Order %1 of %2")
        .arg(Count(NivorTimeline::Now()), Count(NivorTimeline::Furthest()));
}

// Must be followed by AfterMove: until LetGo is called the view shows none of the changes. A
// second call before that does no harm, since Hold returns at once when the view is already held.
void BeforeMove() {
    if (NivorForm1)
        NivorForm1->memoNivorOutput->Hold();
}

// Reads everything from the machine as it now stands, so it must come after the last change to it.
void AfterMove() {
    if (NivorForm1)
        NivorForm1->memoNivorOutput->LetGo();
    NivorDisply::MonitorStore();
    if (NivorSettings::STSENABLED)
        NivorDisply::MonitorRegs();
    NivorDisply::SetStopLight(StopLightAtMoment());
    NivorDisply::DrawClock();
    NivorDisply::RepaintChanges();
    if (NivorForm) {
        NivorForm->InitializeRealtime(); // the clock moved: the pacing starts from here
        NivorForm->MarkReaderLine();
    }
    // The window's pointer is null until it is first made, and a closed window has nothing to
    // draw. The history runs oldest first, so the scroll to the bottom brings the order just
    // obeyed into view.
    if (StoreWindow && StoreWindow->isVisible()) {
        StoreWindow->History->Refresh();
        StoreWindow->HistoryTable->scrollToBottom();
        StoreWindow->Follow();
    }
    Show(MomentText());
    if (NivorMain::RefreshMenus)
        NivorMain::RefreshMenus(); // the paper may have gone back to empty
}

void StepBackClick() {
    if (MayMove() && !NivorTimeline::StepBack())
        NivorSound::PlayNivorSound(NivorSound::beeep);
}

// RunBack calls the lambda with the part searched so far, as a fraction: 0.25 sets the bar to 2500
// of 10000. A false return, after Cancel, ends the search.
void RunBackClick() {
    if (!MayMove())
        return;
    // With no stop near, the search goes through the whole run: after half a second it
    // shows how far it has gone, and Cancel leaves the machine where it stood.
    constexpr int STEPS = 10000;
    QProgressDialog progress(QStringLiteral("Running back: looking for a breakpoint or a "
                                            "watchpoint in the run so far..."),
                             QStringLiteral("Cancel"), 0, STEPS, QApplication::activeWindow());
    progress.setWindowTitle(QStringLiteral("Run Back"));
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(500);
    // Otherwise the dialog would reset itself on reaching STEPS, while the search may still be
    // calling back.
    progress.setAutoReset(false);
    progress.setValue(0);
    const bool moved = NivorTimeline::RunBack([&progress](double searched) {
        // For a modal dialog setValue also handles waiting events, which is how a click on Cancel
        // gets through during the search; so the cancel flag is read after it.
        progress.setValue(static_cast<int>(searched * STEPS));
        return !progress.wasCanceled();
    });
    // Asked before the result, so that a cancelled search gets its message and not the beep for
    // finding nothing.
    if (progress.wasCanceled())
        Show(QStringLiteral("Run Back cancelled. ") + MomentText());
    else if (!moved)
        NivorSound::PlayNivorSound(NivorSound::beeep);
}

void GoToOrder(std::uint64_t n) {
    if (MayMove() && !NivorTimeline::GoToOrder(n))
        NivorSound::PlayNivorSound(NivorSound::beeep);
}

void GoToOrderClick(QWidget *parent) {
    // MayMove's conditions are tested apart here, because a missing run gets an explanation
    // besides the beep.
    if (NivorSim::RUNNING || (NivorForm && NivorForm->Loading())) {
        NivorSound::PlayNivorSound(NivorSound::beeep);
        return;
    }
    if (!NivorTimeline::Recording()) {
        NivorSound::PlayNivorSound(NivorSound::beeep);
        NivorSeams::ShowErrorBox(parent, QStringLiteral("There is no run to go back in: press "
                                                        "Start, and every order obeyed from "
                                                        "then on can be gone back to."));
        return;
    }
    TGoToOrderDialog dialog(parent, NivorTimeline::First(), NivorTimeline::Furthest(),
                            NivorTimeline::Now());
    // GoToOrder tests again whether the machine may move, now that the dialog has closed.
    if (NivorSeams::ExecDialog(&dialog) == QDialog::Accepted)
        GoToOrder(dialog.Chosen());
}

// ---- Machine states in files ------------------------------------------------------------

namespace {

const QString STATE_FILTER = QStringLiteral("Machine States (*.json);;All Files (*)");

// The name a state is offered under: the tape's and the moment's.
QString ProposedName() {
    QString tape = NivorMain::TapeEditor ? NivorMain::TapeEditor->windowTitle() : QString();
    // "Primes.TXT" at order 8919 is offered as "Primes at order 8919.json": the ending goes in
    // either case of letters, and the number has no commas, unlike Count's.
    if (tape.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive))
        tape.chop(4);
    if (tape.isEmpty())
        tape = QStringLiteral("Nivor");
    return QStringLiteral("%1 at order %2.json").arg(tape).arg(NivorTimeline::Now());
}

// The file's bytes; false after telling the user why there are none.
bool ReadStateFile(QWidget *parent, const QString &path, std::string &bytes) {
    QFile file(path);
    QString reason;
    // The tests run from cheapest on, and the first that fails gives the reason. Kind and size are
    // settled before the file is opened, so an oversized file is never read into memory.
    if (!QFileInfo(path).isFile())
        reason = QFileInfo::exists(path) ? QStringLiteral("it is not a regular file")
                                         : QStringLiteral("there is no such file");
    else if (file.size() > qint64(NivorStateFile::MAX_FILE_BYTES))
        reason = QStringLiteral("at %1 bytes it is larger than any machine state")
                     .arg(Count(std::uint64_t(file.size())));
    else if (!file.open(QIODevice::ReadOnly))
        reason = file.errorString();
    if (reason.isEmpty()) {
        const QByteArray read = file.readAll(); // its size is known to be bounded
        // readAll returns what it got even when reading broke off, so only the file's error state
        // tells a short read from a whole one.
        if (file.error() != QFileDevice::NoError)
            reason = file.errorString();
        bytes.assign(read.constData(), std::size_t(read.size()));
    }
    if (reason.isEmpty())
        return true;
    NivorSound::PlayNivorSound(NivorSound::beeep);
    // Both arguments go in at one pass, so a "%2" within the path stays as it is.
    NivorSeams::ShowErrorBox(parent, QStringLiteral("Cannot read file %1: %2").arg(path, reason));
    return false;
}

} // namespace

void SaveMachineStateClick(QWidget *parent) {
    if (NivorSim::RUNNING || (NivorForm && NivorForm->Loading())) {
        NivorSound::PlayNivorSound(NivorSound::beeep);
        return;
    }
    if (!NivorTimeline::Recording()) {
        NivorSound::PlayNivorSound(NivorSound::beeep);
        NivorSeams::ShowErrorBox(parent, QStringLiteral("There is no run to save: press Start, "
                                                        "and the machine's state can be saved "
                                                        "wherever it stops."));
        return;
    }
    const QString path = NivorSeams::GetSaveFileName(parent, QStringLiteral("Save Machine State"),
                                                     ProposedName(), STATE_FILTER);
    if (path.isEmpty())
        return;
    // Taken after the file name is chosen, so cancelling that dialog costs nothing.
    const NivorStateFile::SavedRun run =
        NivorStateFile::SaveNow(NivorInOut::Paper.Text(), NivorSettings::IOS, std::string());
    std::string error;
    if (!SafeWrite::WriteFile(QFile::encodeName(path).toStdString(), NivorStateFile::Text(run),
                              error)) {
        NivorSound::PlayNivorSound(NivorSound::beeep);
        NivorSeams::ShowErrorBox(
            parent,
            QStringLiteral("Cannot write file %1: %2").arg(path, QString::fromStdString(error)));
        return;
    }
    Show(QStringLiteral("Machine state saved at order %1: %2")
             .arg(Count(NivorTimeline::Now()), path));
}

// Everything that can be refused is refused before BeforeMove: a cancelled dialog, an unreadable
// file, a bad state or the wrong tape leaves the machine as it was.
void LoadMachineStateClick(QWidget *parent) {
    if (NivorSim::RUNNING || (NivorForm && NivorForm->Loading())) {
        NivorSound::PlayNivorSound(NivorSound::beeep);
        return;
    }
    const QString path = NivorSeams::GetOpenFileName(parent, QStringLiteral("Load Machine State"),
                                                     QString(), STATE_FILTER);
    if (path.isEmpty())
        return;
    std::string bytes, error;
    if (!ReadStateFile(parent, path, bytes))
        return;
    NivorStateFile::SavedRun run;
    if (!NivorStateFile::Read(bytes, run, error)) {
        NivorSound::PlayNivorSound(NivorSound::beeep);
        NivorSeams::ShowErrorBox(parent,
                                 QStringLiteral("%1 is not a machine state that can be loaded: %2")
                                     .arg(path, QString::fromStdString(error)));
        return;
    }
    // The machine goes on reading the tape it was made from, and its place is shown in that
    // tape's window: the tape in front must be it.
    QWidget *front = NivorMain::FrontTape ? NivorMain::FrontTape() : nullptr;
    // The texts must be equal, not just the titles: a tape edited since the state was saved is
    // refused too.
    if (!front || !NivorMain::TapeTextOf || NivorMain::TapeTextOf(front) != run.tape) {
        NivorSound::PlayNivorSound(NivorSound::beeep);
        NivorSeams::ShowErrorBox(
            parent, front ? QStringLiteral("%1 was made from another tape than \"%2\", the tape "
                                           "in front: bring the tape it was made from to the "
                                           "front, as it was then, and load it again.")
                                .arg(path, front->windowTitle())
                          : QStringLiteral("%1 goes on reading the tape it was made from: open "
                                           "that tape, as it was then, and load it again.")
                                .arg(path));
        return;
    }
    BeforeMove();
    NivorStateFile::Put(run);
    NivorForm->TapeLoaded(front);
    if (NivorSim::RUNNING) // the runner's state at its order limit: it waits for Reset here
        NivorSim::StopMachine();
    // The setting is changed before SelectInitialOrders is called, and neither happens when the
    // state uses the initial orders already chosen.
    if (NivorSettings::IOS != run.initialOrders) {
        NivorSettings::IOS = run.initialOrders;
        if (NivorOptions::SelectInitialOrders)
            NivorOptions::SelectInitialOrders();
    }
    // Last, so that the displays and the status text show the loaded state with the machine
    // stopped and its tape attached.
    AfterMove();
}

} // namespace TimeTravel
