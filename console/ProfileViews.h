// Where the time goes, shown: the store window's profile table (for each address obeyed,
// its orders and simulated time, sortable) and the tube's heat map; the tape windows'
// gutters show each line's share beside them. The machine keeps the profile only while one
// of the two is shown: a run with neither pays nothing for it.
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <vector>

#include "simulator/NivorProfile.h"

class QTableView;

namespace ProfileViews {

// The store window's table shown or hidden, the tube's heat map shown or hidden.
void ShowTable(bool on);
void ShowHeatMap(bool on);
bool TableShown();
bool HeatMapShown();
// After every run tick and Single E.P: the heat map follows the profile.
void Follow();
// An amount of the run's time as the views write it: "12%", "<1%" for a little, empty for none.
QString ShareText(std::uint64_t time, std::uint64_t total);
// The time of every order obeyed since Start, while the profile is kept.
std::uint64_t TotalTime();

} // namespace ProfileViews

// The profile as a table, one row an address obeyed since Start. Its numbers sort as
// numbers (SORT_ROLE).
class ProfileModel : public QAbstractTableModel {
  public:
    enum Column { AddressColumn, OrdersColumn, TimeColumn, ShareColumn, FromColumn, COLUMN_COUNT };
    static constexpr int SORT_ROLE = Qt::UserRole;

    explicit ProfileModel(QObject *parent = nullptr);
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // Takes the machine's profile again.
    void Refresh();
    int AddressOf(int row) const { return rows_[static_cast<std::size_t>(row)].address; }

  private:
    std::vector<NivorProfile::Row> rows_;
    std::uint64_t total_ = 0;
};

// The tube's heat map: each word of the tank shown lit in proportion to its share of the
// time, over the tube and letting clicks through to it.
class HeatMap : public QWidget {
  public:
    explicit HeatMap(QWidget *screen);
    // Placed over the tube as the console's size has it.
    void Place();

  protected:
    void paintEvent(QPaintEvent *event) override;
};
