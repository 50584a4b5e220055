/*
 * Lets the user change the next order or a register while the machine stands. Each change follows
 * one path: Refused turns it away with a sound while the machine is busy, NivorDebug makes it,
 * NivorTimeline is told, and ShowChange brings the views up to date. AskNextOrder only gathers an
 * address and hands it to SetNextOrder.
 */
#include "console/MachineByHand.h"

#include "console/NivorDisply.h"
#include "console/NivorMain.h"
#include "console/StoreEntry.h"
#include "console/StoreWindow.h"
#include "settings/NivorSeams.h"
#include "settings/NivorSettings.h"
#include "simulator/NivorSim.h"
#include "simulator/NivorSound.h"
#include "simulator/NivorTimeline.h"

#include <QInputDialog>
#include <QTimer>

namespace MachineByHand {

namespace {

bool Refused() {
    if (!MachineBusy())
        return false;
    NivorSound::PlayNivorSound(NivorSound::beeep);
    return true;
}

// The strips, the store window and its registers show the change at once.
void ShowChange() {
    // Strips that are switched off stand drawn as zeros, and MonitorRegs would draw the register
    // values over them.
    if (NivorSettings::STSENABLED)
        NivorDisply::MonitorRegs();
    NivorDisply::RepaintChanges();
    if (NivorMain::FollowMachine)
        NivorMain::FollowMachine();
}

} // namespace

// Timer2 is active while the initial orders go in; before NivorForm exists only RUNNING counts.
bool MachineBusy() {
    return NivorSim::RUNNING || (NivorForm && NivorForm->Timer2->isActive());
}

bool SetNextOrder(int address) {
    if (Refused())
        return false;
    NivorDebug::SetNextOrder(address);
    NivorTimeline::MachineChanged(); // going back replays the run from here as it now stands
    ShowChange();
    if (NivorMain::ShowStatus)
        NivorMain::ShowStatus(
            QStringLiteral("The next order is at %1: Reset goes on from there").arg(NivorSim::SCR));
    return true;
}

void AskNextOrder(QWidget *parent) {
    if (Refused())
        return;
    const bool row =
        StoreWindow && StoreWindow->isVisible() && StoreWindow->Table->currentIndex().isValid();
    // The mask keeps the offered address inside the store should SCR lie past its end, and relies
    // on STORE_SIZE being a power of two.
    const int offered =
        row ? StoreWindow->Table->currentIndex().row() : NivorSim::SCR & (NivorSim::STORE_SIZE - 1);
    QInputDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Set Next Order"));
    dialog.setLabelText(QStringLiteral("&Address of the next order (0 to 1023):"));
    dialog.setTextValue(QString::number(offered));
    if (NivorSeams::ExecDialog(&dialog) != QDialog::Accepted)
        return;
    int address = 0;
    QString why;
    if (!StoreEntry::ReadAddress(dialog.textValue(), address, why)) {
        NivorSeams::ShowErrorBox(parent, why);
        return;
    }
    // SetNextOrder tests for a busy machine again, which matters if it was started while the
    // dialog stood open.
    SetNextOrder(address);
}

bool SetRegister(NivorDebug::Register which, const int32_t *limbs) {
    if (Refused())
        return false;
    NivorDebug::SetRegister(which, limbs);
    NivorTimeline::MachineChanged();
    ShowChange();
    return true;
}

} // namespace MachineByHand
