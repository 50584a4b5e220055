// The store window: every word of the store in a list, one row a word, with the
// debugger's marks; it follows the machine at the run timer's pace while it is open, and
// lets the user set breakpoints and watchpoints, change words while the machine is
// stopped, and see the last orders obeyed.
#pragma once

#include "simulator/NivorDebug.h"
#include "simulator/NivorSim.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QRect>
#include <QTableView>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <vector>

class ProfileModel;
class QAction;
class QCheckBox;
class QHBoxLayout;
class TRegisterPanel;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QSplitter;

// A changed word's colour, and a changed register's.
inline const QColor CHANGED_WORD_COLOUR(255, 236, 140);

// The store as a table.
class StoreModel : public QAbstractTableModel {
  public:
    enum Column {
        BreakColumn,
        WatchColumn,
        AddressColumn,
        OrderColumn,
        IntegerColumn,
        FractionColumn,
        LongIntegerColumn, // the long word at an even address
        LongFractionColumn,
        FromColumn, // what last wrote the word: "line 12", "order at 70"
        COLUMN_COUNT
    };
    // How many run-timer ticks a changed row stays highlighted: half a second.
    static constexpr int HIGHLIGHT_TICKS = 25;

    explicit StoreModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // A typed order, integer or fraction becomes the word, while the machine is stopped.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

    // In step with the machine: the rows whose words changed since the last call are
    // redrawn and highlighted, the sequence control's row is marked, and highlights fade.
    void Follow();
    // A row drawn again, as after a mark was set or removed.
    void RefreshRow(int address);
    bool IsHighlighted(int address) const { return highlight_[address] > 0; }
    int ScrRow() const { return scrRow_; }
    // The rows as text, tab between the cells, for the clipboard.
    QString RowsText(const std::vector<int> &rows) const;

  private:
    QString CellText(int address, int column) const;
    void RowsChanged(int first, int last);

    int32_t shown_[NivorSim::STORE_SIZE];
    int highlight_[NivorSim::STORE_SIZE] = {};
    std::vector<int> lit_; // the rows highlighted now
    int scrRow_ = -1;
};

// The last orders obeyed, oldest first.
class HistoryModel : public QAbstractTableModel {
  public:
    explicit HistoryModel(QObject *parent = nullptr);
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // Takes the machine's history again.
    void Refresh();
    // The rows as text, tab between the cells, for the clipboard.
    QString RowsText(const std::vector<int> &rows) const;
    // The run's order number of a row, the moment after it; false for a row of no moment
    // that can be gone to (before Start).
    bool OrderNumber(int row, std::uint64_t &number) const;

  private:
    std::vector<NivorDebug::HistoryEntry> entries_;
    bool numbered_ = false; // the last row is the order the run stands after
    std::uint64_t lastOrder_ = 0;
};

// A table whose selected rows Ctrl+C copies whole, as the model writes them; Ctrl+A
// selects every row.
class RowsTable : public QTableView {
  public:
    // Without rowsText the rows are written as shown: the titles, then each row's cells,
    // tab between them.
    RowsTable(std::function<QString(const std::vector<int> &rows)> rowsText,
              QWidget *parent = nullptr);
    // The shown rows' text, as written without rowsText.
    QString ShownRowsText(const std::vector<int> &rows) const;
    // The selected rows, or the current one, to the clipboard.
    void CopyRows();

  protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // A key the table answers itself, before the program's commands see it.
    virtual bool TakesKey(const QKeyEvent *key) const;

  private:
    std::function<QString(const std::vector<int> &rows)> rowsText_;
};

// The store's table: Space toggles a mark cell, F2 and Enter edit the current word.
class StoreTable : public RowsTable {
  public:
    StoreTable(std::function<QString(const std::vector<int> &rows)> rowsText,
               QWidget *parent = nullptr);
    // Starts editing the word of the cell's row, in its column or else as an order.
    void EditWord(const QModelIndex &at);

  protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool TakesKey(const QKeyEvent *key) const override;
};

class TStoreWindow : public QWidget {
  public:
    explicit TStoreWindow(QWidget *parent = nullptr);
    ~TStoreWindow() override;

    // Called after every run-timer tick and Single E.P; nothing while the window is closed.
    void Follow();
    // Shows the row of an address, selected.
    void GoTo(int address);
    // A mark was set, changed or removed at the address: its row is drawn again, and the
    // Break column is made wide enough for the longest terms ("@3 if [77] != 0").
    void MarksChanged(int address);
    // A click in a mark column sets or removes the mark.
    void CellClicked(const QModelIndex &index);
    void CopyRows() { Table->CopyRows(); }
    void KeepHistoryChange(bool on);
    // The profile's table shown or hidden; the profile is kept while it shows.
    void ShowProfileChange(bool on);
    // A double-click in the From column brings the tape window to the word's line.
    void ShowFrom(int address);

    StoreModel *Model;
    HistoryModel *History;
    StoreTable *Table;
    RowsTable *HistoryTable;
    QLineEdit *GoToEdit;
    QCheckBox *cbKeepHistory;
    TRegisterPanel *Registers;
    QAction *acSetNextOrder; // the table's context menu: the row's order comes next
    QLabel *laPosition;      // "Order 3,541 of 8,919"
    ProfileModel *Profile;
    RowsTable *ProfileTable; // sorted by a proxy over Profile
    QCheckBox *cbShowProfile;

  protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

  private:
    void MakeProfileTable(QHBoxLayout *bar, int rowHeight);
    void RefreshProfile();
    void FitBreakColumn();
    int breakColumnWidth_ = 0; // the Break column's width for its title
    bool wasRunning_ = false;
    int32_t profileClock_ = -1; // CLOCK when the profile was last shown
    int32_t clockSeen_ = 0;     // CLOCK and the sequence control's row at the last Follow
    int scrSeen_ = -1;
    int ticks_ = 0;
    std::uint64_t historyShown_ = 0; // NivorDebug::OrdersRecorded when last shown
};

extern TStoreWindow *StoreWindow;
// Where the store window stands, as the preferences keep it; empty until it is placed.
extern QRect StoreWindowPlace;
// Nivor > Store: made at the first call, placed where it last stood, shown and raised.
void ShowStoreWindow();
