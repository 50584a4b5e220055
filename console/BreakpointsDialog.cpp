/*
 * Lets the user set, list, change and remove the breakpoints and watchpoints of the store. What is
 * typed goes through TypedAddress and, for a breakpoint, the pass count and condition boxes, then
 * to DebugMarks, which makes the change. The list holds no marks of its own: ShowMarks rebuilds it
 * from what NivorDebug reports, so it must run again whenever the marks change. One window at a
 * time is reached through the global BreakpointsDialog, which ShowBreakpointsDialog fills and the
 * destructor clears.
 */
#include "console/BreakpointsDialog.h"

#include "console/DebugMarks.h"
#include "console/DialKeys.h"
#include "console/StoreEntry.h"
#include "settings/NivorSeams.h"
#include "simulator/NivorDebug.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <iterator>

// Null until ShowBreakpointsDialog first makes the window, and null again once that window is
// destroyed, so test it before use.
TBreakpointsDialog *BreakpointsDialog = nullptr;

namespace {

// Each list entry keeps its address and whether it is a watchpoint.
constexpr int ADDRESS_ROLE = Qt::UserRole;
// Needed beside the address because one address can carry both kinds of mark, each with its own
// entry.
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
    auto *countLabel = new QLabel(QStringLiteral("Stop from &pass:"), this);
    sePassCount = new QSpinBox(this);
    // A count of 1 is the plain breakpoint, which stops the first time its order is reached. The
    // upper end still fits the int that a spin box holds.
    sePassCount->setRange(1, 999999999);
    sePassCount->setToolTip(
        QStringLiteral("A breakpoint stops from the N-th time its order is reached on"));
    countLabel->setBuddy(sePassCount);
    auto *conditionLabel = new QLabel(QStringLiteral("&Condition:"), this);
    ConditionEdit = new QLineEdit(this);
    ConditionEdit->setPlaceholderText(QStringLiteral("none, or as [77] != 0"));
    ConditionEdit->setToolTip(QStringLiteral(
        "A breakpoint stops only while a store word compares so: [77] = 5, [77] != 0, [100] < 0, "
        "with = != < <= > >="));
    conditionLabel->setBuddy(ConditionEdit);
    buAddBreakpoint->setDefault(true); // Enter in the address box adds a breakpoint
    MarkList = new QListWidget(this);
    MarkList->setAccessibleName(QStringLiteral("Breakpoints and watchpoints set"));
    MarkList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The filter sees a key press before the list does, and so before an unhandled Enter could
    // travel up to the dialog and press its default button.
    MarkList->installEventFilter(this);
    connect(MarkList, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { EditItem(item); });

    connect(buAddBreakpoint, &QPushButton::clicked, this, [this] { AddBreakpointClick(); });
    connect(buAddWatchpoint, &QPushButton::clicked, this, [this] { AddWatchpointClick(); });
    connect(buRemove, &QPushButton::clicked, this, [this] { RemoveClick(); });
    connect(buRemoveAll, &QPushButton::clicked, this, [this] { RemoveAllClick(); });

    auto *grid = new QGridLayout(this);
    grid->addWidget(label, 0, 0);
    grid->addWidget(AddressEdit, 0, 1);
    grid->addWidget(countLabel, 1, 0);
    grid->addWidget(sePassCount, 1, 1);
    grid->addWidget(conditionLabel, 2, 0);
    grid->addWidget(ConditionEdit, 2, 1);
    grid->addWidget(buAddBreakpoint, 3, 0);
    grid->addWidget(buAddWatchpoint, 3, 1);
    grid->addWidget(MarkList, 4, 0, 1, 2);
    grid->addWidget(buRemove, 5, 0);
    grid->addWidget(buRemoveAll, 5, 1);
    // Tab goes down the window as it reads: the boxes, then the buttons that use them.
    QWidget *const order[] = {AddressEdit,     sePassCount, ConditionEdit, buAddBreakpoint,
                              buAddWatchpoint, MarkList,    buRemove,      buRemoveAll};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    ShowMarks();
}

TBreakpointsDialog::~TBreakpointsDialog() {
    // Clears the global only if it points at this very window, so destroying another instance
    // leaves it intact.
    if (BreakpointsDialog == this)
        BreakpointsDialog = nullptr;
}

void TBreakpointsDialog::ShowMarks() {
    MarkList->clear();
    // Only a breakpoint has terms to show. Address 70 gives "Watchpoint on 70" or "Breakpoint at
    // 70", the latter followed by a space and its terms if there are some.
    const auto add = [this](int address, bool watch) {
        const QString terms = watch ? QString() : DebugMarks::TermsText(address);
        auto *item = new QListWidgetItem(
            (watch ? QStringLiteral("Watchpoint on %1") : QStringLiteral("Breakpoint at %1"))
                    .arg(address) +
                (terms.isEmpty() ? QString() : QLatin1Char(' ') + terms),
            MarkList);
        item->setData(ADDRESS_ROLE, address);
        item->setData(WATCH_ROLE, watch);
    };
    // Walking the store gives the entries in address order without a sort. An address with both
    // marks gets two entries, the breakpoint first.
    for (int address = 0; address < NivorSim::STORE_SIZE; ++address) {
        if (NivorDebug::IsBreakpoint(address))
            add(address, false);
        if (NivorDebug::IsWatchpoint(address))
            add(address, true);
    }
    // Remove itself stays enabled on an empty list, as it can also work from the address box.
    buRemoveAll->setEnabled(MarkList->count() > 0);
}

// On a bad address this has already told the user why and selected the text for retyping, so a
// caller that gets false just returns.
bool TBreakpointsDialog::TypedAddress(int &address) {
    QString why;
    if (StoreEntry::ReadAddress(AddressEdit->text(), address, why))
        return true;
    NivorSeams::ShowErrorBox(this, why);
    AddressEdit->setFocus();
    AddressEdit->selectAll();
    return false;
}

void TBreakpointsDialog::ReadyForNext() {
    AddressEdit->setFocus();
    AddressEdit->selectAll();
}

void TBreakpointsDialog::AddBreakpointClick() {
    int address = 0;
    if (!TypedAddress(address))
        return;
    NivorDebug::BreakpointTerms terms;
    terms.count = static_cast<std::uint64_t>(sePassCount->value());
    const std::string condition = ConditionEdit->text().trimmed().toStdString();
    std::string fault;
    if (!condition.empty()) {
        // A condition that cannot be read returns before SetBreakpoint: no mark changes, and the
        // boxes keep what was typed for correction.
        if (!NivorDebug::ParseCondition(condition, terms.condition, fault)) {
            NivorSeams::ShowErrorBox(
                this, QStringLiteral("The condition \"%1\" is not one a breakpoint takes: %2.")
                          .arg(ConditionEdit->text().trimmed(), QString::fromStdString(fault)));
            ConditionEdit->setFocus();
            ConditionEdit->selectAll();
            return;
        }
        // Set only after the condition has parsed. With an empty box it is not set here, and the
        // breakpoint depends on the pass count alone.
        terms.conditional = true;
    }
    DebugMarks::SetBreakpoint(address, terms);
    // The next breakpoint starts plain: it does not take this one's terms unseen.
    sePassCount->setValue(1);
    ConditionEdit->clear();
    ReadyForNext();
}

// A watchpoint takes just the address; the pass count and condition boxes are neither read nor
// reset.
void TBreakpointsDialog::AddWatchpointClick() {
    int address = 0;
    if (!TypedAddress(address))
        return;
    DebugMarks::SetWatchpoint(address, true);
    ReadyForNext();
}

// Only loads the entry into the boxes; the mark stays as it is until an Add button is pressed.
// Adding under a different address sets a further mark and leaves the old one in place.
void TBreakpointsDialog::EditItem(const QListWidgetItem *item) {
    if (!item)
        return;
    const int address = item->data(ADDRESS_ROLE).toInt();
    AddressEdit->setText(QString::number(address));
    const NivorDebug::BreakpointTerms terms = NivorDebug::TermsOf(address);
    const bool watch = item->data(WATCH_ROLE).toBool();
    // A watchpoint shows the plain values 1 and no condition, even if a breakpoint with terms sits
    // at the same address.
    sePassCount->setValue(watch ? 1 : static_cast<int>(terms.count));
    ConditionEdit->setText(!watch && terms.conditional
                               ? QString::fromStdString(NivorDebug::ConditionText(terms.condition))
                               : QString());
    ReadyForNext();
}

// Enter on an entry changes it, rather than pressing the default button.
bool TBreakpointsDialog::eventFilter(QObject *watched, QEvent *event) {
    if (watched == MarkList && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && MarkList->currentItem()) {
            EditItem(MarkList->currentItem());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The dial's keys dial from the console and the tapes, not from these boxes.
bool TBreakpointsDialog::event(QEvent *event) {
    // Accepting the override makes Qt deliver the key as an ordinary press to the focused box
    // instead of firing a shortcut bound to it.
    if (event->type() == QEvent::ShortcutOverride &&
        NivorMain::IsDialKey(static_cast<QKeyEvent *>(event))) {
        event->accept();
        return true;
    }
    return QDialog::event(event);
}

void TBreakpointsDialog::RemoveClick() {
    const QList<QListWidgetItem *> selected = MarkList->selectedItems();
    // With nothing selected, the typed address loses both its breakpoint and its watchpoint. A
    // selected entry loses only the kind it stands for.
    if (selected.isEmpty()) {
        int address = 0;
        if (!TypedAddress(address))
            return;
        DebugMarks::SetBreakpoint(address, false);
        DebugMarks::SetWatchpoint(address, false);
        return;
    }
    // Refilling clears the list, which deletes its items, so the pointers in selected would dangle
    // after the first removal. The copied pairs stay valid.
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
    // Marks may have changed while the window was hidden, so the list is rebuilt before it is
    // shown.
    BreakpointsDialog->ShowMarks();
    BreakpointsDialog->show();
    BreakpointsDialog->raise();
    BreakpointsDialog->activateWindow();
    BreakpointsDialog->AddressEdit->setFocus();
}
