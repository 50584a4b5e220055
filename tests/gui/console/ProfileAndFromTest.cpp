// The store window's From column and its way to the tape line, the profile's table, and
// the tube's heat map, each keeping the profile only while it is shown.
#include "RunControlFixture.h"

#include "console/ProfileViews.h"
#include "console/StoreWindow.h"
#include "simulator/NivorDebug.h"
#include "simulator/NivorProfile.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QTest>

namespace {

// Sits on RunControl, which supplies the fake clocks, the front tape and the run helpers, and adds
// the open store window and a record of each call to ShowTapePlace. The tests run the squares tape
// to its stop order, then read or click the store window's tables or compare the drawn tube.
class ProfileAndFrom : public RunControl {
  protected:
    void SetUp() override {
        // The base goes first: it clears the machine and stops the timers before the window opens
        // on them.
        RunControl::SetUp();
        NivorDebug::RemoveAll();
        // The hook captures this, so TearDown must null it before the fixture goes.
        NivorMain::ShowTapePlace = [this](QWidget *tape, const NivorMain::TapePlace &place) {
            places.push_back({tape, place.kind, place.line});
        };
        ShowStoreWindow();
    }
    void TearDown() override {
        StoreWindow->close();
        ProfileViews::ShowHeatMap(false);
        NivorMain::ShowTapePlace = nullptr;
        NivorDebug::RemoveAll();
        RunControl::TearDown();
    }

    // The ASSERT leaves only this helper, not the calling test; after a wrong stop Follow is
    // skipped and the test's own checks still run.
    void RunSquares() {
        OpenTape(Fixture("squares.txt"), QStringLiteral("squares"));
        StartAndLoad();
        RunToStop();
        ASSERT_EQ(NivorSim::STOP_REASON, NivorSim::StopReason::StopOrder);
        StoreWindow->Follow();
    }

    // Asks the model directly, a row being a word's address, so the word need not be scrolled into
    // view.
    QString From(int address) const {
        const StoreModel *model = StoreWindow->Model;
        return model->data(model->index(address, StoreModel::FromColumn), Qt::DisplayRole)
            .toString();
    }

    // The cell must be scrolled in first, or its rectangle may lie outside the viewport, which is
    // where an item view takes its mouse events. The view accepts a double click only on the index
    // last pressed, hence the plain click before it.
    void DoubleClick(QTableView *table, const QModelIndex &index) {
        table->scrollTo(index);
        const QPoint centre = table->visualRect(index).center();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    }

    struct Place {
        QWidget *tape;
        NivorMain::TapePlace::Kind kind;
        int line;
    };
    std::vector<Place> places;
};

TEST_F(ProfileAndFrom, TheFromColumnNamesWhatLastWroteEachWord) {
    RunSquares();
    // Written after the run, so the hand is the last writer of word 500.
    NivorSim::SetWordByHand(500, 7);
    StoreWindow->Follow();
    const std::pair<int, const char *> cases[] = {
        {64, "line 5"},                   // T 47 @, the first order
        {100, "line 33"},                 // Z F
        {103, "order at 69"},             // n, counted by U 39 @
        {500, "set by hand"}, {1000, ""}, // never written
    };
    for (const auto &[address, from] : cases)
        EXPECT_EQ(From(address), QString::fromLatin1(from)) << "word " << address;
}

TEST_F(ProfileAndFrom, ADoubleClickOnFromBringsTheTapeToTheLine) {
    RunSquares();
    front->show();  // the tape's window is open
    places.clear(); // the reader's lines as it read
    DoubleClick(StoreWindow->Table, StoreWindow->Model->index(100, StoreModel::FromColumn));
    ASSERT_EQ(places.size(), 1u);
    EXPECT_EQ(places[0].tape, front);
    EXPECT_EQ(places[0].kind, NivorMain::TapePlace::Line);
    EXPECT_EQ(places[0].line, 33);
    DoubleClick(StoreWindow->Table, StoreWindow->Model->index(103, StoreModel::FromColumn));
    // Still one: word 103 was last written by an order, so the hook is not called again and the
    // status line explains instead.
    EXPECT_EQ(places.size(), 1u);
    EXPECT_EQ(status, QStringLiteral("Word 103 came from no tape line: order at 69"));
}

TEST_F(ProfileAndFrom, TheProfileTableIsKeptOnlyWhileShownAndSortsByEachColumn) {
    EXPECT_FALSE(NivorProfile::Keeping());
    // Ticked before the run, as orders obeyed earlier would not be counted.
    StoreWindow->cbShowProfile->setChecked(true);
    EXPECT_TRUE(NivorProfile::Keeping());
    RunSquares();
    QAbstractItemModel *table = StoreWindow->ProfileTable->model();
    // Sorting checks would pass emptily on a table with few rows.
    ASSERT_GT(table->rowCount(), 40);
    // Reads the numbers behind the cells in the order the view shows them, since this is the
    // view's own model.
    const auto column = [table](int column) {
        std::vector<qulonglong> values;
        for (int row = 0; row < table->rowCount(); ++row)
            values.push_back(
                table->data(table->index(row, column), ProfileModel::SORT_ROLE).toULongLong());
        return values;
    };
    const std::vector<qulonglong> times = column(ProfileModel::TimeColumn);
    EXPECT_TRUE(std::is_sorted(times.rbegin(), times.rend())) << "the most time first";
    for (int sorted : {ProfileModel::AddressColumn, ProfileModel::OrdersColumn}) {
        StoreWindow->ProfileTable->sortByColumn(sorted, Qt::AscendingOrder);
        const std::vector<qulonglong> values = column(sorted);
        EXPECT_TRUE(std::is_sorted(values.begin(), values.end())) << "column " << sorted;
    }
    // A row leads to its word in the store.
    DoubleClick(StoreWindow->ProfileTable, table->index(0, ProfileModel::OrdersColumn));
    // The last sort was by orders, ascending, so row 0 is one of the least obeyed words; its
    // address must be the store table's current row.
    EXPECT_EQ(StoreWindow->Table->currentIndex().row(),
              table->data(table->index(0, ProfileModel::AddressColumn)).toInt());
    StoreWindow->cbShowProfile->setChecked(false);
    EXPECT_FALSE(NivorProfile::Keeping());
    EXPECT_FALSE(NivorDebug::CHECKING) << "a run with no profile shown takes the plain way";
}

TEST_F(ProfileAndFrom, TheHeatMapLightsTheWordsWhereTheTimeGoes) {
    // With the store window closed, only the heat map can be what keeps the profile.
    StoreWindow->close();
    // Two words to a row: word 74 is 74 - 64 = 10 words on, so five rows above the bottom one.
    NivorForm1->LT_UpDown->SetPosition(2); // 64 to 95: the program
    ProfileViews::ShowHeatMap(true);
    EXPECT_TRUE(NivorProfile::Keeping());
    RunSquares();
    NivorForm->Timer1Timer();
    // The division's loop at 74: the even word of the tube's sixth row from the bottom.
    const QPoint hot(NivorDisply::TUBE_X - 8 * NivorDisply::DOT_PITCH,
                     NivorDisply::TUBE_Y - 5 * NivorDisply::ROW_PITCH);
    const QImage shown = NivorDisply::Screen->grab().toImage();
    ProfileViews::ShowHeatMap(false);
    EXPECT_FALSE(NivorProfile::Keeping());
    // No tick comes between the two grabs, so a difference can only come from the heat map.
    const QImage hidden = NivorDisply::Screen->grab().toImage();
    EXPECT_NE(shown.pixel(hot), hidden.pixel(hot)) << "the loop is lit";
    const QPoint far(NivorDisply::TUBE_X + 40, NivorDisply::TUBE_Y);
    EXPECT_EQ(shown.pixel(far), hidden.pixel(far)) << "beside the tube nothing changes";
}

} // namespace
