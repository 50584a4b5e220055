/*
 * Shows the machine's store as an editable table, with the registers, a profile and a history of
 * the orders obeyed beside it. The store model draws mostly from its own copy of the words, and
 * its Follow compares that copy with the live store, so that only rows that differ are redrawn and
 * lit. The window hooks its own Follow into NivorMain::FollowMachine and passes each call on to
 * the model, the register panel and, less often, the profile and the history. A word typed into a
 * cell goes the other way: StoreEntry reads it, NivorTimeline takes it, and the model then follows
 * the store as after any order. One global pointer leads to the window; the hook, the key handling
 * and the error boxes rely on it.
 */
#include "console/StoreWindow.h"

#include "console/DebugMarks.h"
#include "console/DialKeys.h"
#include "console/MachineByHand.h"
#include "console/NivorDisply.h"
#include "console/NivorMain.h"
#include "console/ProfileViews.h"
#include "console/RegisterPanel.h"
#include "console/StoreEntry.h"
#include "console/TimeTravel.h"
#include "settings/NivorSeams.h"
#include "simulator/NivorSound.h"
#include "simulator/NivorTimeline.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <set>

// Null until ShowStoreWindow has made the window, and null again once the window is destroyed, so
// code outside the window's own methods tests it before use.
TStoreWindow *StoreWindow = nullptr;
// Saved when the window closes and used only when a new window object is made. A default QRect is
// not valid, so the first window keeps the size its constructor works out.
QRect StoreWindowPlace;

namespace {

using NivorSim::STORE;
using NivorSim::STORE_SIZE;

const QColor BREAK_RED(200, 0, 0);
const QColor WATCH_BLUE(0, 90, 200);
const QColor SCR_GREEN(205, 240, 205);
const QString MARK = QString(QChar(0x25CF)); // a filled circle
const QString SCR_ARROW = QString(QChar(0x25B6));

using MachineByHand::MachineBusy;

// A long word's integer: the odd word's 17 bits signed, above the even word's 18.
long long LongInteger(int even) {
    // The address must be even, because the word above it is read as the upper half; CellText
    // tests this before it calls.
    return NivorDebug::LongInteger(STORE[even + 1], STORE[even]);
}

// Made at the first call and then kept. The font database needs the application object, which a
// constant at namespace level would be built too early to find.
const QFont &FixedFont() {
    static const QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    return font;
}

} // namespace

// ---- The store as a table ---------------------------------------------------------------

StoreModel::StoreModel(QObject *parent) : QAbstractTableModel(parent) {
    // Starting level with the store means that the first Follow lights only words changed after
    // this moment.
    std::copy(std::begin(STORE), std::end(STORE), shown_);
    // The mask keeps the row inside the table, and works because the size is a power of two: with
    // 1024 words an SCR of 1025 gives row 1.
    scrRow_ = NivorSim::SCR & (STORE_SIZE - 1);
}

// A valid parent is a cell, and the cells of a table have no children, so Qt expects 0 for it here
// and in columnCount.
int StoreModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : STORE_SIZE;
}

int StoreModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : COLUMN_COUNT;
}

// The one source of a cell's text: display, editing, screen readers and copied rows all come
// through here. The address is not checked and must lie within the store.
QString StoreModel::CellText(int address, int column) const {
    const int32_t word = shown_[address];
    const bool even = address % 2 == 0;
    switch (column) {
    case BreakColumn: {
        if (!NivorDebug::IsBreakpoint(address))
            return QString();
        const QString terms = DebugMarks::TermsText(address); // "@3 if [77] != 0"
        return terms.isEmpty() ? MARK : MARK + QLatin1Char(' ') + terms;
    }
    case WatchColumn:
        return NivorDebug::IsWatchpoint(address) ? MARK : QString();
    case AddressColumn:
        return QString::number(address);
    case OrderColumn:
        return NivorMain::OrderToStr(word);
    case IntegerColumn:
        return NivorMain::NumberToStr(word);
    case FractionColumn:
        // A single word is passed as the top part with three zeros below it; the long fraction
        // passes two words and the history all four of the accumulator.
        return NivorMain::FractionToStr(word, 0, 0, 0, 6);
    case LongIntegerColumn:
        return even ? QString::number(LongInteger(address)) : QString();
    case LongFractionColumn:
        // The upper half goes first: at address 10 that is word 11, followed by word 10 itself.
        // Odd rows stay blank, as their word already shows in the row above.
        return even ? NivorMain::FractionToStr(shown_[address + 1], word, 0, 0, 11) : QString();
    case FromColumn:
        return NivorMain::FromText(address);
    default:
        return QString();
    }
}

QVariant StoreModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid())
        return QVariant();
    const int address = index.row();
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
    // The editor opens on the same text as the cell shows, which StoreEntry::ReadWord can read
    // back because it accepts what the readouts write.
    case Qt::EditRole:
        return CellText(address, column);
    case Qt::AccessibleTextRole:
        // Every cell says something to a screen reader, the empty ones too.
        if (column == BreakColumn)
            return NivorDebug::IsBreakpoint(address) ? QStringLiteral("breakpoint %1")
                                                           .arg(DebugMarks::TermsText(address))
                                                           .trimmed()
                                                     : QStringLiteral("no breakpoint");
        if (column == WatchColumn)
            return NivorDebug::IsWatchpoint(address) ? QStringLiteral("watchpoint")
                                                     : QStringLiteral("no watchpoint");
        // These cells are blank on odd rows, so the reader is sent to the pair's even row: row 11
        // names the long word at 10.
        if (column >= LongIntegerColumn && column <= LongFractionColumn && address % 2 == 1)
            return QStringLiteral("upper half of the long word at %1").arg(address - 1);
        if (column == FromColumn && CellText(address, column).isEmpty())
            return QStringLiteral("not written since the store was cleared");
        return CellText(address, column);
    case Qt::ToolTipRole:
        if (column == BreakColumn)
            return NivorDebug::IsBreakpoint(address)
                       ? QStringLiteral("Click to remove the breakpoint at %1 %2")
                             .arg(address)
                             .arg(DebugMarks::TermsText(address))
                             .trimmed()
                       : QStringLiteral("Click to stop before the order at %1").arg(address);
        if (column == WatchColumn)
            return NivorDebug::IsWatchpoint(address)
                       ? QStringLiteral("Click to stop watching word %1").arg(address)
                       : QStringLiteral("Click to stop when word %1 changes").arg(address);
        if (column >= OrderColumn && column <= FractionColumn)
            return QStringLiteral("Double-click to change word %1 while the machine is stopped")
                .arg(address);
        if (column == FromColumn && !CellText(address, column).isEmpty())
            return QStringLiteral("Double-click to see the tape line");
        return QVariant();
    case Qt::ForegroundRole:
        if (column == BreakColumn)
            return BREAK_RED;
        if (column == WatchColumn)
            return WATCH_BLUE;
        return QVariant();
    case Qt::BackgroundRole:
        // A changed word outranks the next order. When both fall on one row it shows as changed
        // first, and turns green when the highlight runs out.
        if (highlight_[address] > 0)
            return CHANGED_WORD_COLOUR;
        if (address == scrRow_)
            return SCR_GREEN;
        return QVariant();
    case Qt::TextAlignmentRole:
        if (column == BreakColumn || column == WatchColumn)
            return int(Qt::AlignCenter);
        if (column == OrderColumn || column == FromColumn)
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        return int(Qt::AlignRight | Qt::AlignVCenter);
    case Qt::FontRole:
        // The mark columns and From keep the table's own font. FitBreakColumn measures with that
        // font, so giving the Break column another one would make its width wrong.
        return column >= AddressColumn && column != FromColumn ? QVariant(FixedFont()) : QVariant();
    default:
        return QVariant();
    }
}

QVariant StoreModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Vertical) {
        // The sequence control's row: the order that comes next.
        if (role == Qt::DisplayRole)
            return section == scrRow_ ? SCR_ARROW : QString();
        if (role == Qt::AccessibleTextRole || role == Qt::ToolTipRole)
            return section == scrRow_ ? QStringLiteral("sequence control: the next order")
                                      : QString();
        return QVariant();
    }
    if (role == Qt::DisplayRole) {
        // The titles stand in the order of the column numbers, and section indexes them unchecked.
        // A new column needs a title here, a width in the window's constructor and a case in
        // CellText.
        static const char *const TITLES[COLUMN_COUNT] = {
            "Break",    "Watch",        "Address",       "Order", "Integer",
            "Fraction", "Long Integer", "Long Fraction", "From"};
        return QString::fromLatin1(TITLES[section]);
    }
    if (role == Qt::ToolTipRole) {
        if (section == BreakColumn)
            return QStringLiteral("A breakpoint stops the machine before it obeys the order");
        if (section == WatchColumn)
            return QStringLiteral("A watchpoint stops the machine after an order changes the word");
        if (section == FromColumn)
            return QStringLiteral("What last wrote the word: a tape line, an order, or you");
        // From also lies to the right of the long columns, so this test is right only after From
        // has been answered above.
        if (section >= LongIntegerColumn)
            return QStringLiteral("The long word at an even address and the one above it");
    }
    return QVariant();
}

// Asked afresh each time a view wants to edit, so the word columns open and close for editing as
// the machine stops and runs without any signal being sent.
Qt::ItemFlags StoreModel::flags(const QModelIndex &index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const int column = index.column();
    if (column >= OrderColumn && column <= FractionColumn && !MachineBusy())
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool StoreModel::setData(const QModelIndex &index, const QVariant &value, int role) {
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    // flags has already refused to open an editor on a busy machine, but the machine may have been
    // started while one was open, so it is tested again before the word is stored.
    if (MachineBusy()) {
        NivorSound::PlayNivorSound(NivorSound::beeep);
        return false;
    }
    int32_t word = 0;
    QString why, rounded;
    if (!StoreEntry::ReadWord(value.toString(), word, why, rounded)) {
        NivorSeams::ShowErrorBox(StoreWindow, why);
        return false;
    }
    const int address = index.row();
    // shown_ is left alone here, so that the Follow below finds the difference and lights the row
    // just as it does for a word changed by an order.
    NivorTimeline::SetWordByHand(address, word);
    // ShowStatus is a hook that may be unset, so it is tested before the call. The rounding is
    // only reported; the nearest word has been stored all the same.
    if (!rounded.isEmpty() && NivorMain::ShowStatus)
        NivorMain::ShowStatus(QStringLiteral("Word %1: ").arg(address) + rounded);
    NivorDisply::MonitorMark(address);
    NivorDisply::RepaintChanges();
    // This redraws at once instead of waiting for the window's next call. It counts as a full
    // step, so the other highlights fade by one as well.
    Follow();
    return true;
}

// Both ends are included, and the whole width is redrawn because one word feeds several columns,
// as well as the background.
void StoreModel::RowsChanged(int first, int last) {
    emit dataChanged(index(first, 0), index(last, COLUMN_COUNT - 1));
}

// For changes that Follow cannot see because they are not in the words, such as a mark set or
// removed. An address outside the store is ignored.
void StoreModel::RefreshRow(int address) {
    if (address >= 0 && address < STORE_SIZE)
        RowsChanged(address, address);
}

// Brings the table level with the machine in three steps: old highlights fade, changed words are
// copied and lit, and the next order's row moves. Highlights are counted in calls, not in time.
void StoreModel::Follow() {
    // The highlights fade first, so that a row changed again stays lit.
    std::vector<int> stillLit;
    // An address is in lit_ exactly once while its highlight_ is above zero. A word lit with a
    // count of n turns plain at the nth call after, unless it changes again before then.
    for (int address : lit_) {
        if (--highlight_[address] > 0)
            stillLit.push_back(address);
        else
            RowsChanged(address, address);
    }
    // This must come before the comparison below, which adds newly lit words to lit_; swapped
    // later, they would be lost and their rows would never fade.
    lit_.swap(stillLit);

    // The rows whose words changed, and the even rows whose long word changed with them;
    // neighbours are drawn together.
    int first = -1, last = -1;
    // Gathers rows into one run and sends it when a gap appears. If words 5, 6 and 9 changed, the
    // calls are 4, 5, 6, 6, 8, 9: rows 4 to 6 go out when 8 arrives, and 8 to 9 after the loop.
    const auto redraw = [&](int row) {
        if (first >= 0 && row <= last + 1) {
            // A row may come twice, or an even row after its odd one's neighbour, so last must not
            // move back. No row falls below first, since each run starts at an even row.
            last = std::max(last, row);
            return;
        }
        if (first >= 0)
            RowsChanged(first, last);
        first = last = row;
    };
    for (int address = 0; address < STORE_SIZE; ++address) {
        if (STORE[address] == shown_[address])
            continue;
        shown_[address] = STORE[address];
        // A word that is still lit is in the list already. Adding it again would take two from its
        // count at each call.
        if (highlight_[address] == 0)
            lit_.push_back(address);
        highlight_[address] = HIGHLIGHT_TICKS;
        // The long columns of a pair are drawn in its even row, so a change to word 11 must redraw
        // row 10 too.
        redraw(address % 2 == 1 ? address - 1 : address);
        redraw(address);
    }
    // The last run is still waiting when the loop ends; first is still -1 if no word changed.
    if (first >= 0)
        RowsChanged(first, last);

    const int scr = NivorSim::SCR & (STORE_SIZE - 1);
    if (scr != scrRow_) {
        const int old = scrRow_;
        // Set before the signals go out, because the views answer them by asking data and
        // headerData, which compare with scrRow_. The old row needs a redraw as much as the new
        // one, to lose its arrow and its green.
        scrRow_ = scr;
        for (int row : {old, scr}) {
            if (row < 0)
                continue;
            RowsChanged(row, row);
            emit headerDataChanged(Qt::Vertical, row, row);
        }
    }
}

// One line of titles, then a line for each row, with tabs between the cells, so that the text
// pastes into a spreadsheet as columns.
QString HistoryModel::RowsText(const std::vector<int> &rows) const {
    QStringList lines;
    QStringList cells;
    for (int column = 0; column < columnCount(); ++column)
        cells << headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    lines << cells.join(QLatin1Char('\t'));
    for (int row : rows) {
        cells.clear();
        for (int column = 0; column < columnCount(); ++column)
            cells << data(index(row, column), Qt::DisplayRole).toString();
        lines << cells.join(QLatin1Char('\t'));
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// Leaves out the Break and Watch columns, whose circles say little in plain text, and puts the
// marks as words in a last column: a row with both ends in "breakpoint watchpoint".
QString StoreModel::RowsText(const std::vector<int> &rows) const {
    QStringList lines;
    QStringList titles;
    for (int column = AddressColumn; column < COLUMN_COUNT; ++column)
        titles << headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    titles << QStringLiteral("Marks");
    lines << titles.join(QLatin1Char('\t'));
    for (int address : rows) {
        QStringList cells;
        for (int column = AddressColumn; column < COLUMN_COUNT; ++column)
            cells << CellText(address, column);
        QStringList marks;
        if (NivorDebug::IsBreakpoint(address))
            marks << QStringLiteral("breakpoint");
        if (NivorDebug::IsWatchpoint(address))
            marks << QStringLiteral("watchpoint");
        cells << marks.join(QLatin1Char(' '));
        lines << cells.join(QLatin1Char('\t'));
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// ---- The history ------------------------------------------------------------------------

HistoryModel::HistoryModel(QObject *parent) : QAbstractTableModel(parent) {}

int HistoryModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

int HistoryModel::columnCount(const QModelIndex &parent) const {
    // The four columns are numbered by hand, so this count, the cases in data and the titles in
    // headerData must change together.
    return parent.isValid() ? 0 : 4;
}

QVariant HistoryModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid())
        return QVariant();
    const NivorDebug::HistoryEntry &entry = entries_[index.row()];
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        // The accumulator's four words, the most significant first. The third column shows the top
        // word alone as an integer, the fourth all of them as one fraction.
        const int32_t *acc = entry.acc;
        switch (index.column()) {
        case 0:
            return QString::number(entry.address);
        case 1:
            return NivorMain::OrderToStr(entry.order);
        case 2:
            return NivorMain::NumberToStr(acc[0]);
        case 3:
            return NivorMain::FractionToStr(acc[0], acc[1], acc[2], acc[3], 21);
        }
    }
    if (role == Qt::TextAlignmentRole)
        return int((index.column() == 1 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
    if (role == Qt::FontRole)
        return FixedFont();
    std::uint64_t number = 0;
    // The hint appears only where a double-click would work, as the window's handler asks
    // OrderNumber the same question.
    if (role == Qt::ToolTipRole && OrderNumber(index.row(), number))
        return QStringLiteral("Order %1: double-click to go back to the moment after it")
            .arg(TimeTravel::Count(number));
    return QVariant();
}

// Counts back from the newest entry, in the last row. With 1000 entries and a last order of 5000,
// row 999 is order 5000 and row 0 is order 4001. False when nothing was being recorded at the last
// Refresh, when the row does not exist, or when the order lies before the first one the timeline
// holds.
bool HistoryModel::OrderNumber(int row, std::uint64_t &number) const {
    // Worked out in unsigned numbers before the row is checked; a bad row only wraps round to a
    // value that the test below throws away. That test also stops lastOrder_ - back from wrapping.
    const std::uint64_t back = entries_.size() - 1 - static_cast<std::uint64_t>(row);
    if (!numbered_ || row < 0 || row >= rowCount() || back > lastOrder_ ||
        lastOrder_ - back < NivorTimeline::First())
        return false;
    number = lastOrder_ - back;
    return true;
}

QVariant HistoryModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return QVariant();
    // With 1000 entries the rows run from -999 at the top to 0 at the bottom. The size is made an
    // int first, as an unsigned one could not go below zero.
    if (orientation == Qt::Vertical) // counted back from the last order obeyed, which is 0
        return QString::number(section - static_cast<int>(entries_.size()) + 1);
    static const char *const TITLES[4] = {"Address", "Order", "Accumulator",
                                          "Accumulator Fraction"};
    return QString::fromLatin1(TITLES[section]);
}

// The entries, the recording flag and the last order's number are taken together, since
// OrderNumber is right only if lastOrder_ belongs to the newest entry. The reset also makes the
// view drop its selection.
void HistoryModel::Refresh() {
    beginResetModel();
    entries_ = NivorDebug::History();
    numbered_ = NivorTimeline::Recording();
    lastOrder_ = NivorTimeline::Now();
    endResetModel();
}

// ---- The tables -------------------------------------------------------------------------

RowsTable::RowsTable(std::function<QString(const std::vector<int> &)> rowsText, QWidget *parent)
    : QTableView(parent), rowsText_(std::move(rowsText)) {}

// The set holds each row once, though a selected row brings one index for each column, and puts
// the rows in table order whatever order they were picked in.
void RowsTable::CopyRows() {
    std::set<int> rows;
    for (const QModelIndex &index : selectionModel()->selectedIndexes())
        rows.insert(index.row());
    // With nothing selected, the row the caret is in is copied.
    if (rows.empty() && currentIndex().isValid())
        rows.insert(currentIndex().row());
    if (rows.empty())
        return;
    const std::vector<int> list(rows.begin(), rows.end());
    QApplication::clipboard()->setText(rowsText_ ? rowsText_(list) : ShownRowsText(list));
}

// Reads the model the table is showing, which may be a sorting one, so the row numbers and the
// order of the lines are those on the screen.
QString RowsTable::ShownRowsText(const std::vector<int> &rows) const {
    const QAbstractItemModel *shown = model();
    QStringList lines, cells;
    for (int column = 0; column < shown->columnCount(); ++column)
        cells << shown->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    lines << cells.join(QLatin1Char('\t'));
    for (int row : rows) {
        cells.clear();
        for (int column = 0; column < shown->columnCount(); ++column)
            cells << shown->data(shown->index(row, column), Qt::DisplayRole).toString();
        lines << cells.join(QLatin1Char('\t'));
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// Copy and Select All belong to the table while it has the keys, not to a tape's.
bool RowsTable::event(QEvent *event) {
    // Qt asks this before it tries any shortcut. Accepting makes the key arrive as an ordinary key
    // press instead of setting off a menu's action.
    if (event->type() == QEvent::ShortcutOverride && TakesKey(static_cast<QKeyEvent *>(event))) {
        event->accept();
        return true;
    }
    return QTableView::event(event);
}

bool RowsTable::TakesKey(const QKeyEvent *key) const {
    return key->matches(QKeySequence::Copy) || key->matches(QKeySequence::SelectAll);
}

// Only Copy is handled here. Select All is claimed in TakesKey but carried out by QTableView
// itself.
void RowsTable::keyPressEvent(QKeyEvent *event) {
    if (event->matches(QKeySequence::Copy)) {
        CopyRows();
        return;
    }
    QTableView::keyPressEvent(event);
}

StoreTable::StoreTable(std::function<QString(const std::vector<int> &)> rowsText, QWidget *parent)
    : RowsTable(std::move(rowsText), parent) {}

// Space toggles a mark; F2 and Enter edit the word, as in every table, rather than dial.
bool StoreTable::TakesKey(const QKeyEvent *key) const {
    switch (key->key()) {
    case Qt::Key_Space:
    case Qt::Key_F2:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The Enter key of the number pad arrives with KeypadModifier, so that one is let through.
        // With Ctrl, Alt or Shift held, these keys are left to the shortcuts.
        return key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier;
    default:
        return RowsTable::TakesKey(key);
    }
}

void StoreTable::keyPressEvent(QKeyEvent *event) {
    const QModelIndex current = currentIndex();
    const int key = event->key();
    // Space in a mark column does what a click there does, through the same method. In other
    // columns it keeps its usual meaning in a table.
    if (key == Qt::Key_Space && StoreWindow &&
        (current.column() == StoreModel::BreakColumn ||
         current.column() == StoreModel::WatchColumn)) {
        StoreWindow->CellClicked(current);
        return;
    }
    // While an editor is open these keys are passed on, so that a second edit is not begun on top
    // of it.
    if ((key == Qt::Key_F2 || key == Qt::Key_Return || key == Qt::Key_Enter) &&
        state() != EditingState && current.isValid()) {
        EditWord(current);
        return;
    }
    RowsTable::keyPressEvent(event);
}

void StoreTable::EditWord(const QModelIndex &at) {
    // A row's word is edited in the column the caret is in, or as an order.
    const QModelIndex cell =
        at.column() >= StoreModel::OrderColumn && at.column() <= StoreModel::FractionColumn
            ? at
            : at.siblingAtColumn(StoreModel::OrderColumn);
    // The cell's flags would refuse the edit on a busy machine anyway, but in silence; testing
    // first lets the user hear why nothing opens.
    if (MachineBusy()) {
        NivorSound::PlayNivorSound(NivorSound::beeep);
        return;
    }
    setCurrentIndex(cell);
    edit(cell);
}

// ---- The window -------------------------------------------------------------------------

TStoreWindow::TStoreWindow(QWidget *parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("Store"));
    // Makes it a window of its own even when it is given a parent.
    setWindowFlags(Qt::Window);

    auto *goToLabel = new QLabel(QStringLiteral("&Go to address:"), this);
    GoToEdit = new QLineEdit(this);
    GoToEdit->setMaximumWidth(80);
    goToLabel->setBuddy(GoToEdit);
    connect(GoToEdit, &QLineEdit::returnPressed, this, [this] {
        int address = 0;
        QString why;
        if (StoreEntry::ReadAddress(GoToEdit->text(), address, why))
            GoTo(address);
        else
            NivorSeams::ShowErrorBox(this, why);
    });
    cbKeepHistory = new QCheckBox(QStringLiteral("Show &History"), this);
    cbKeepHistory->setToolTip(
        QStringLiteral("Keep and show the last 1,000 orders obeyed, from now on"));
    connect(cbKeepHistory, &QCheckBox::toggled, this, [this](bool on) { KeepHistoryChange(on); });
    laPosition = new QLabel(this);
    laPosition->setToolTip(QStringLiteral("Orders obeyed since Start, of all the run has obeyed"));
    auto *bar = new QHBoxLayout;
    bar->addWidget(goToLabel);
    bar->addWidget(GoToEdit);
    bar->addStretch(1);
    bar->addWidget(laPosition);
    bar->addStretch(1);
    bar->addWidget(cbKeepHistory);

    Model = new StoreModel(this);
    Table = new StoreTable([this](const std::vector<int> &rows) { return Model->RowsText(rows); },
                           this);
    Table->setModel(Model);
    Table->setAccessibleName(QStringLiteral("Store"));
    Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    Table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // These triggers apply to the whole table; which cells really open is settled by the model's
    // flags.
    Table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    Table->setWordWrap(false);
    Table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The cells mix the table's font with the fixed one, so the taller of the two sets the height.
    // The history and the profile use the same height.
    const int rowHeight =
        std::max(Table->fontMetrics().height(), QFontMetrics(FixedFont()).height()) + 4;
    Table->verticalHeader()->setDefaultSectionSize(rowHeight);
    // Only one row carries the arrow at a time, so the header is given room for it whichever row
    // that is.
    Table->verticalHeader()->setMinimumWidth(Table->fontMetrics().horizontalAdvance(SCR_ARROW) + 8);
    QHeaderView *columns = Table->horizontalHeader();
    columns->setSectionResizeMode(QHeaderView::Interactive);
    columns->setStretchLastSection(true);
    const QFontMetrics fixed(FixedFont());
    // Widths in characters of the fixed font; 0 leaves the width to the title. With digits 8
    // pixels wide, Order asks for 10 * 8 + 12 = 92 pixels and gets them unless its title plus 16
    // is wider.
    const int widths[StoreModel::COLUMN_COUNT] = {0, 0, 6, 10, 8, 10, 12, 14, 12};
    for (int column = 0; column < StoreModel::COLUMN_COUNT; ++column) {
        const int title =
            Table->fontMetrics().horizontalAdvance(
                Model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString()) +
            16;
        Table->setColumnWidth(
            column,
            std::max(title, fixed.horizontalAdvance(QLatin1Char('0')) * widths[column] + 12));
    }
    // Kept before FitBreakColumn widens the column for the first time, so that the column can
    // shrink back to it when long terms go.
    breakColumnWidth_ = Table->columnWidth(StoreModel::BreakColumn);
    FitBreakColumn();
    connect(Table, &QTableView::clicked, this, [this](const QModelIndex &i) { CellClicked(i); });
    acSetNextOrder = new QAction(QStringLiteral("Set &Next Order Here"), Table);
    connect(acSetNextOrder, &QAction::triggered, this, [this] {
        if (Table->currentIndex().isValid())
            MachineByHand::SetNextOrder(Table->currentIndex().row());
    });
    Table->addAction(acSetNextOrder);
    Table->setContextMenuPolicy(Qt::ActionsContextMenu);
    // From is tested first because it too lies to the right of Order. The other columns beep on a
    // busy machine, where a double-click opens no editor.
    connect(Table, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.column() == StoreModel::FromColumn)
            ShowFrom(index.row());
        else if (index.column() >= StoreModel::OrderColumn && MachineBusy())
            NivorSound::PlayNivorSound(NivorSound::beeep);
    });

    History = new HistoryModel(this);
    HistoryTable = new RowsTable(
        [this](const std::vector<int> &rows) { return History->RowsText(rows); }, this);
    HistoryTable->setModel(History);
    HistoryTable->setAccessibleName(QStringLiteral("Last orders obeyed"));
    HistoryTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    HistoryTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    HistoryTable->setWordWrap(false);
    HistoryTable->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    HistoryTable->verticalHeader()->setDefaultSectionSize(rowHeight);
    HistoryTable->horizontalHeader()->setStretchLastSection(true);
    HistoryTable->hide();
    // A row whose order the timeline cannot reach has no number, and answers with a beep.
    connect(HistoryTable, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        std::uint64_t number = 0;
        if (History->OrderNumber(index.row(), number))
            TimeTravel::GoToOrder(number);
        else
            NivorSound::PlayNivorSound(NivorSound::beeep);
    });

    // Has to come after the history box is in the bar, as the profile's box is placed just before
    // the last item, and before the splitter, which takes the table made here.
    MakeProfileTable(bar, rowHeight);

    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(Table);
    splitter->addWidget(ProfileTable);
    splitter->addWidget(HistoryTable);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(bar);
    Registers = new TRegisterPanel(this);
    layout->addWidget(Registers);
    layout->addWidget(splitter, 1);
    // Wide enough for every column at its first showing.
    int tableWidth = Table->verticalHeader()->sizeHint().width() + 40;
    for (int column = 0; column < StoreModel::COLUMN_COUNT; ++column)
        tableWidth += Table->columnWidth(column);
    resize(std::max(tableWidth, Registers->sizeHint().width() + 12), 640);

    // Goes through the global pointer and captures nothing. The pointer is set only after this
    // constructor returns, so a call in between does nothing to a half-built window.
    NivorMain::FollowMachine = [] {
        if (StoreWindow)
            StoreWindow->Follow();
    };
}

TStoreWindow::~TStoreWindow() {
    // Only the window the pointer leads to takes the hook away; the end of any other instance
    // leaves it in place.
    if (StoreWindow == this) {
        StoreWindow = nullptr;
        NivorMain::FollowMachine = nullptr;
    }
}

void TStoreWindow::Follow() {
    // While the window is hidden the model's copy stays as it was, so the words that differ from
    // it are all lit together at the next showing.
    if (!isVisible())
        return;
    // The model goes first, because the scrolling below uses the row that it has just brought up
    // to date.
    Model->Follow();
    Registers->Follow();
    laPosition->setText(TimeTravel::PositionText());
    const bool running = NivorSim::RUNNING;
    // The stop shows its row, after a run of one order as after a long one; while the
    // machine runs the list stays where the user put it.
    const bool moved = NivorSim::CLOCK != clockSeen_ || Model->ScrRow() != scrSeen_;
    // A run that starts and ends between two calls is never seen as running; a changed CLOCK or a
    // moved row gives it away.
    if (!running && (wasRunning_ || moved))
        Table->scrollTo(Model->index(Model->ScrRow(), StoreModel::AddressColumn));
    clockSeen_ = NivorSim::CLOCK;
    scrSeen_ = Model->ScrRow();
    // The history is shown again when it grew: at once while the machine stands, twice a
    // second while it runs.
    ++ticks_;
    const std::uint64_t recorded = NivorDebug::OrdersRecorded();
    // A run counts as new for the profile when CLOCK differs from its value at the last refresh.
    // While the machine runs, only every 25th call refreshes, which spares the table a new sort
    // each time.
    if (cbShowProfile->isChecked() && NivorSim::CLOCK != profileClock_ &&
        (!running || ticks_ % 25 == 0)) {
        profileClock_ = NivorSim::CLOCK;
        RefreshProfile();
    }
    // The number of orders recorded is compared, not the length of the history, since a full
    // history keeps its length while its contents move on.
    if (cbKeepHistory->isChecked() && recorded != historyShown_ && (!running || ticks_ % 25 == 0)) {
        historyShown_ = recorded;
        History->Refresh();
        HistoryTable->scrollToBottom();
    }
    // Set last, because the scrolling above needs the value from the call before to notice a stop.
    wasRunning_ = running;
}

// Puts the caret in the Address column, where Space toggles no mark and Enter edits the word as an
// order. The address must be within the store, as ReadAddress makes sure for the box.
void TStoreWindow::GoTo(int address) {
    const QModelIndex index = Model->index(address, StoreModel::AddressColumn);
    Table->setCurrentIndex(index);
    Table->scrollTo(index, QAbstractItemView::PositionAtCenter);
    Table->setFocus();
}

// A mark's terms may be longer or shorter than before, so the column is fitted again as well as
// the row redrawn.
void TStoreWindow::MarksChanged(int address) {
    Model->RefreshRow(address);
    FitBreakColumn();
}

// Measures every breakpoint afresh from the base width, so the column narrows as well as widens.
// With a base of 50 and one text 110 wide it becomes 126, and 50 again when that breakpoint goes.
void TStoreWindow::FitBreakColumn() {
    int widest = breakColumnWidth_;
    const QFontMetrics metrics = Table->fontMetrics();
    for (int address = 0; address < NivorSim::STORE_SIZE; ++address)
        if (NivorDebug::IsBreakpoint(address))
            widest = std::max(
                widest,
                metrics.horizontalAdvance(
                    Model->data(Model->index(address, StoreModel::BreakColumn), Qt::DisplayRole)
                        .toString()) +
                    16);
    Table->setColumnWidth(StoreModel::BreakColumn, widest);
}

void TStoreWindow::CellClicked(const QModelIndex &index) {
    if (!index.isValid())
        return;
    if (index.column() == StoreModel::BreakColumn)
        DebugMarks::ToggleBreakpoint(index.row());
    else if (index.column() == StoreModel::WatchColumn)
        DebugMarks::ToggleWatchpoint(index.row());
}

// The switch is made before the refresh, so the table shows what is held after it. Noting the
// count then keeps Follow from refreshing again until another order is recorded.
void TStoreWindow::KeepHistoryChange(bool on) {
    NivorDebug::KeepHistory(on);
    HistoryTable->setVisible(on);
    History->Refresh();
    historyShown_ = NivorDebug::OrdersRecorded();
}

// The dial's keys dial from the console and the tapes, not from the boxes of this window.
bool TStoreWindow::event(QEvent *event) {
    // The event climbs here from the box or table that has the keys if that one has not accepted
    // it. Accepting it keeps the dial's shortcuts from firing, and the key is then typed as usual.
    if (event->type() == QEvent::ShortcutOverride &&
        NivorMain::IsDialKey(static_cast<QKeyEvent *>(event))) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

// The history costs the run something: it is kept only while the window is open.
void TStoreWindow::closeEvent(QCloseEvent *event) {
    StoreWindowPlace = geometry();
    // Unticking runs the toggled handlers, which stop the keeping and hide the tables. Both boxes
    // are therefore off when the window is shown again.
    cbKeepHistory->setChecked(false);
    cbShowProfile->setChecked(false);
    QWidget::closeEvent(event);
}

void TStoreWindow::MakeProfileTable(QHBoxLayout *bar, int rowHeight) {
    cbShowProfile = new QCheckBox(QStringLiteral("Show &Profile"), this);
    cbShowProfile->setToolTip(
        QStringLiteral("Count the orders and the time spent at each address, from the next Start"));
    connect(cbShowProfile, &QCheckBox::toggled, this, [this](bool on) { ShowProfileChange(on); });
    // Placed before the last item, the history box: the bar holds six items at this point, so the
    // new one goes in at 5.
    bar->insertWidget(bar->count() - 1, cbShowProfile);
    Profile = new ProfileModel(this);
    auto *sorted = new QSortFilterProxyModel(this);
    sorted->setSourceModel(Profile);
    // The rows are sorted by the model's own sort values and not by the text shown, under which
    // "10" would come before "9".
    sorted->setSortRole(ProfileModel::SORT_ROLE);
    // Without a text function, CopyRows falls back on ShownRowsText, which reads through the
    // sorting model.
    ProfileTable = new RowsTable(nullptr, this); // rows copied as sorted
    ProfileTable->setModel(sorted);
    ProfileTable->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ProfileTable->setAccessibleName(QStringLiteral("Profile"));
    ProfileTable->setSortingEnabled(true);
    ProfileTable->sortByColumn(ProfileModel::TimeColumn, Qt::DescendingOrder);
    ProfileTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    ProfileTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ProfileTable->setWordWrap(false);
    ProfileTable->verticalHeader()->hide();
    ProfileTable->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    ProfileTable->verticalHeader()->setDefaultSectionSize(rowHeight);
    ProfileTable->horizontalHeader()->setStretchLastSection(true);
    ProfileTable->hide();
    // A row leads to its address in the store, its From to the tape line.
    connect(ProfileTable, &QTableView::doubleClicked, this, [this, sorted](const QModelIndex &at) {
        // The clicked row counts in sorted order, and must be turned into the profile's own row
        // before its address is looked up. Sorting moves no columns, so the column is used as it
        // is.
        const int address = Profile->AddressOf(sorted->mapToSource(at).row());
        if (at.column() == ProfileModel::FromColumn)
            ShowFrom(address);
        else
            GoTo(address);
    });
}

// ShowTable is told first, then the table is refreshed, so that it opens on present figures and
// not on those of its last showing.
void TStoreWindow::ShowProfileChange(bool on) {
    ProfileViews::ShowTable(on);
    ProfileTable->setVisible(on);
    RefreshProfile();
}

void TStoreWindow::RefreshProfile() {
    Profile->Refresh();
}

void TStoreWindow::ShowFrom(int address) {
    // ShowLineOf stands first so that it is tried even when there is no ShowStatus to report to.
    // The message is only for its failure.
    if (!NivorMain::ShowLineOf(address) && NivorMain::ShowStatus) {
        const QString from = NivorMain::FromText(address);
        NivorMain::ShowStatus(
            from.isEmpty() ? QStringLiteral("Word %1 has not been written").arg(address)
            : from.startsWith(QLatin1String("line"))
                ? QStringLiteral("Word %1 came from %2 of a tape no longer open")
                      .arg(address)
                      .arg(from)
                : QStringLiteral("Word %1 came from no tape line: %2").arg(address).arg(from));
    }
}

// Makes the window at the first call and brings the same one forward at later calls.
void ShowStoreWindow() {
    if (!StoreWindow) {
        StoreWindow = new TStoreWindow;
        if (StoreWindowPlace.isValid())
            StoreWindow->setGeometry(StoreWindowPlace);
    }
    StoreWindow->show();
    StoreWindow->raise();
    StoreWindow->activateWindow();
    // Must come after show, since Follow returns at once while the window is not visible.
    StoreWindow->Follow();
    StoreWindow->Table->setFocus();
}
