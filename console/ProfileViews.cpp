/*
 * Presents the machine's profile as a sortable table model and as a coloured overlay on the tube.
 * The model copies the profile's rows only in Refresh, while the overlay reads NivorProfile::TIME
 * afresh at each paint. The Table flag and the Map pointer together decide whether the profile is
 * kept, so a switch of either ends in KeepWhileShown. As the machine moves on, Follow has to be
 * called for the overlay to be repainted.
 */
#include "console/ProfileViews.h"

#include "console/NivorDisply.h"
#include "console/NivorMain.h"
#include "simulator/NivorSim.h"

#include <QFontDatabase>
#include <QPainter>
#include <QPointer>
#include <algorithm>

namespace ProfileViews {

namespace {

bool Table = false;
// The map is a child of NivorDisply::Screen and is deleted with it; the QPointer then reads null,
// and the next ShowHeatMap(true) builds a new map on the current Screen.
QPointer<HeatMap> Map;
int32_t ClockSeen = -1;
int TankSeen = -1;

void KeepWhileShown() {
    NivorProfile::Keep(Table || HeatMapShown());
}

} // namespace

void ShowTable(bool on) {
    Table = on;
    KeepWhileShown();
}

// With neither a map nor a Screen nothing is made, and HeatMapShown stays false. KeepWhileShown
// comes last because it reads the visibility set just above it.
void ShowHeatMap(bool on) {
    if (on && !Map && NivorDisply::Screen)
        Map = new HeatMap(NivorDisply::Screen);
    if (Map) {
        Map->Place();
        Map->setVisible(on);
    }
    KeepWhileShown();
}

bool TableShown() {
    return Table;
}

bool HeatMapShown() {
    // isHidden asks only whether the map itself is switched off; isVisible would also turn false
    // while a parent is hidden.
    return Map && !Map->isHidden();
}

void Follow() {
    // A change of tank needs a repaint even with the clock standing, because the map paints only
    // the tank in LT.
    if (!HeatMapShown() || (NivorSim::CLOCK == ClockSeen && NivorMain::LT == TankSeen))
        return;
    ClockSeen = NivorSim::CLOCK;
    TankSeen = NivorMain::LT;
    Map->Place(); // the console may have changed size
    Map->update();
}

QString ShareText(std::uint64_t time, std::uint64_t total) {
    if (time == 0 || total == 0)
        return QString();
    // Half the total is added to round to the nearest percent: 1 of 200 gives (100 + 100) / 200 =
    // 1, while 1 of 201 gives 0 and is written "<1%".
    const std::uint64_t percent = (time * 100 + total / 2) / total;
    return percent == 0 ? QStringLiteral("<1%") : QStringLiteral("%1%").arg(percent);
}

std::uint64_t TotalTime() {
    std::uint64_t total = 0;
    for (std::uint64_t time : NivorProfile::TIME)
        total += time;
    return total;
}

} // namespace ProfileViews

// ---- The table ---------------------------------------------------------------------------

ProfileModel::ProfileModel(QObject *parent) : QAbstractTableModel(parent) {}

int ProfileModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ProfileModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : COLUMN_COUNT;
}

QVariant ProfileModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid())
        return QVariant();
    const NivorProfile::Row &row = rows_[static_cast<std::size_t>(index.row())];
    // As text "10" would sort before "9". Share sorts by time, which gives the same order because
    // the rows have one total in common.
    if (role == SORT_ROLE) {
        switch (index.column()) {
        case AddressColumn:
            return row.address;
        case OrdersColumn:
            return static_cast<qulonglong>(row.orders);
        case TimeColumn:
        case ShareColumn:
            return static_cast<qulonglong>(row.time);
        default:
            return NivorMain::FromText(row.address);
        }
    }
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        switch (index.column()) {
        case AddressColumn:
            return QString::number(row.address);
        case OrdersColumn:
            return QString::number(row.orders);
        case TimeColumn: // CLOCK units of 0.1 ms
            return QStringLiteral("%1.%2").arg(row.time / 10).arg(row.time % 10);
        case ShareColumn:
            return ProfileViews::ShareText(row.time, total_);
        default:
            return NivorMain::FromText(row.address);
        }
    }
    if (role == Qt::TextAlignmentRole)
        return int((index.column() == FromColumn ? Qt::AlignLeft : Qt::AlignRight) |
                   Qt::AlignVCenter);
    if (role == Qt::FontRole && index.column() != FromColumn)
        return QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (role == Qt::ToolTipRole && index.column() == FromColumn)
        return QStringLiteral("Double-click to see the tape line");
    return QVariant();
}

QVariant ProfileModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    static const char *const TITLES[COLUMN_COUNT] = {"Address", "Orders", "Milliseconds", "Share",
                                                     "From"};
    return QString::fromLatin1(TITLES[section]);
}

void ProfileModel::Refresh() {
    // The reset encloses both rows_ and total_, so a view never works out a share from new rows
    // and an old total.
    beginResetModel();
    rows_ = NivorProfile::Rows();
    total_ = 0;
    for (const NivorProfile::Row &row : rows_)
        total_ += row.time;
    endResetModel();
}

// ---- The heat map ------------------------------------------------------------------------

HeatMap::HeatMap(QWidget *screen) : QWidget(screen) {
    setAttribute(Qt::WA_TransparentForMouseEvents); // the tube's readouts and clicks go on
    setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleName(QStringLiteral("Heat map"));
    Place();
}

void HeatMap::Place() {
    using namespace NivorDisply;
    // The 36 dots of a row, odd word on the left, and 16 rows up from TUBE_Y.
    const int left = TUBE_X - 35 * DOT_PITCH - DOT_PITCH / 2;
    const int top = TUBE_Y - 15 * ROW_PITCH - ROW_PITCH / 2;
    // The last dot is centred on TUBE_X, TUBE_Y, so the area reaches half a pitch beyond the outer
    // dots on each side.
    setGeometry(left, top, 36 * DOT_PITCH, 16 * ROW_PITCH);
}

void HeatMap::paintEvent(QPaintEvent *) {
    using namespace NivorDisply;
    std::uint64_t most = 0;
    for (std::uint64_t time : NivorProfile::TIME)
        most = std::max(most, time);
    // Nothing timed yet: there is nothing to paint, and the division by most below would fail.
    if (most == 0)
        return;
    QPainter painter(this);
    for (int slot = 0; slot < 32; ++slot) {
        const std::uint64_t time = NivorProfile::TIME[32 * NivorMain::LT + slot];
        if (time == 0)
            continue;
        // The hottest word in the store is the brightest; every word obeyed shows a little.
        const int alpha = 40 + static_cast<int>(170 * time / most);
        // Two slots share a row, the lowest pair at the bottom: slot 5 goes to row 15 - 2 = 13
        // over dots 1 to 17, and slot 4 beside it over dots 18 to 35. Dot 0 stays unpainted.
        const bool even = slot % 2 == 0;
        const int row = 15 - slot / 2;
        const int x = even ? 18 * DOT_PITCH : DOT_PITCH;
        painter.fillRect(x, row * ROW_PITCH, (even ? 18 : 17) * DOT_PITCH, ROW_PITCH,
                         QColor(255, 120, 0, alpha));
    }
}
