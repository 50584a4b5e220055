#include "console/BreakpointsDialog.h"

#include "console/DebugMarks.h"
#include "console/StoreEntry.h"
#include "settings/NivorSeams.h"
#include "simulator/NivorDebug.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

TBreakpointsDialog *BreakpointsDialog = nullptr;

namespace {

// Each list entry keeps its address and whether it is a watchpoint.
constexpr int ADDRESS_ROLE = Qt::UserRole;
constexpr int WATCH_ROLE = Qt::UserRole + 1;

} // namespace

TBreakpointsDialog::TBreakpointsDialog(QWidget *parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Breakpoints"));
    auto *label = new QLabel(QStringLiteral("&Address:"), this);
    AddressEdit = new QLineEdit(this);
    AddressEdit->setPlaceholderText(QStringLiteral("0 to 1023"));
    label->setBuddy(AddressEdit);
    buAddBreakpoint = new QPushButton(QStringLiteral("Add &Breakpoint"), this);
    buAddWatchpoint = new QPushButton(QStringLiteral("Add &Watchpoint"), this);
    buRemove = new QPushButton(QStringLiteral("&Remove"), this);
    buRemoveAll = new QPushButton(QStringLiteral("Remove A&ll"), this);
    buAddBreakpoint->setDefault(true); // Enter in the address box adds a breakpoint
    MarkList = new QListWidget(this);
    MarkList->setAccessibleName(QStringLiteral("Breakpoints and watchpoints set"));
    MarkList->setSelectionMode(QAbstractItemView::ExtendedSelection);

    connect(buAddBreakpoint, &QPushButton::clicked, this, [this] { AddBreakpointClick(); });
    connect(buAddWatchpoint, &QPushButton::clicked, this, [this] { AddWatchpointClick(); });
    connect(buRemove, &QPushButton::clicked, this, [this] { RemoveClick(); });
    connect(buRemoveAll, &QPushButton::clicked, this, [this] { RemoveAllClick(); });

    auto *grid = new QGridLayout(this);
    grid->addWidget(label, 0, 0);
    grid->addWidget(AddressEdit, 0, 1);
    grid->addWidget(buAddBreakpoint, 1, 0);
    grid->addWidget(buAddWatchpoint, 1, 1);
    grid->addWidget(MarkList, 2, 0, 1, 2);
    grid->addWidget(buRemove, 3, 0);
    grid->addWidget(buRemoveAll, 3, 1);
    ShowMarks();
}

TBreakpointsDialog::~TBreakpointsDialog() {
    if (BreakpointsDialog == this)
        BreakpointsDialog = nullptr;
}

void TBreakpointsDialog::ShowMarks() {
    MarkList->clear();
    const auto add = [this](int address, bool watch) {
        auto *item = new QListWidgetItem(
            (watch ? QStringLiteral("Watchpoint on %1") : QStringLiteral("Breakpoint at %1"))
                .arg(address),
            MarkList);
        item->setData(ADDRESS_ROLE, address);
        item->setData(WATCH_ROLE, watch);
    };
    for (int address = 0; address < NivorSim::STORE_SIZE; ++address) {
        if (NivorDebug::IsBreakpoint(address))
            add(address, false);
        if (NivorDebug::IsWatchpoint(address))
            add(address, true);
    }
    buRemoveAll->setEnabled(MarkList->count() > 0);
}

bool TBreakpointsDialog::TypedAddress(int &address) {
    QString why;
    if (StoreEntry::ReadAddress(AddressEdit->text(), address, why))
        return true;
    NivorSeams::ShowErrorBox(this, why);
    AddressEdit->setFocus();
    AddressEdit->selectAll();
    return false;
}

void TBreakpointsDialog::AddBreakpointClick() {
    int address = 0;
    if (TypedAddress(address))
        DebugMarks::SetBreakpoint(address, true);
}

void TBreakpointsDialog::AddWatchpointClick() {
    int address = 0;
    if (TypedAddress(address))
        DebugMarks::SetWatchpoint(address, true);
}

void TBreakpointsDialog::RemoveClick() {
    const QList<QListWidgetItem *> selected = MarkList->selectedItems();
    if (selected.isEmpty()) {
        int address = 0;
        if (!TypedAddress(address))
            return;
        DebugMarks::SetBreakpoint(address, false);
        DebugMarks::SetWatchpoint(address, false);
        return;
    }
    std::vector<std::pair<int, bool>> marks; // taken first: each removal fills the list again
    for (const QListWidgetItem *item : selected)
        marks.emplace_back(item->data(ADDRESS_ROLE).toInt(), item->data(WATCH_ROLE).toBool());
    for (const auto &[address, watch] : marks) {
        if (watch)
            DebugMarks::SetWatchpoint(address, false);
        else
            DebugMarks::SetBreakpoint(address, false);
    }
}

void TBreakpointsDialog::RemoveAllClick() {
    DebugMarks::RemoveAll();
}

void ShowBreakpointsDialog() {
    if (!BreakpointsDialog)
        BreakpointsDialog = new TBreakpointsDialog;
    BreakpointsDialog->ShowMarks();
    BreakpointsDialog->show();
    BreakpointsDialog->raise();
    BreakpointsDialog->activateWindow();
    BreakpointsDialog->AddressEdit->setFocus();
}
