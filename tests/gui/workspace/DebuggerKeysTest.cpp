// Keys typed in the debugger's windows act there: the tape behind them is never cut,
// pasted into, undone or saved by them, and F2 and Enter edit a word of the store rather
// than dial.
#include "WorkspaceFixture.h"

#include "console/BreakpointsDialog.h"
#include "console/NivorMain.h"
#include "console/ProfileViews.h"
#include "console/RegisterPanel.h"
#include "console/StoreWindow.h"
#include "workspace/ReplaceDialog.h"

#include <QCheckBox>
#include <QClipboard>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

namespace {

// The window made active, after the activations the window system still owes.
void Activate(QWidget *window) {
    QApplication::processEvents();
    QApplication::setActiveWindow(window);
    QApplication::processEvents();
}

// The edit and file keys a user may press by habit in any window.
const std::pair<const char *, QKeySequence> TAPE_KEYS[] = {
    {"Ctrl+A", QKeySequence(Qt::CTRL | Qt::Key_A)}, {"Ctrl+X", QKeySequence(Qt::CTRL | Qt::Key_X)},
    {"Ctrl+V", QKeySequence(Qt::CTRL | Qt::Key_V)}, {"Ctrl+Z", QKeySequence(Qt::CTRL | Qt::Key_Z)},
    {"Ctrl+Y", QKeySequence(Qt::CTRL | Qt::Key_Y)}, {"Delete", QKeySequence(Qt::Key_Delete)},
    {"Ctrl+S", QKeySequence(Qt::CTRL | Qt::Key_S)}, {"Ctrl+W", QKeySequence(Qt::CTRL | Qt::Key_W)},
    {"Ctrl+H", QKeySequence(Qt::CTRL | Qt::Key_H)}, {"Ctrl+C", QKeySequence(Qt::CTRL | Qt::Key_C)},
};

// The main window shown, as at every start: its menus' keys are live only then.
class DebuggerKeys : public Workspace {
  protected:
    void SetUp() override {
        Workspace::SetUp();
        fmMain->show();
        QApplication::processEvents();
    }
    void TearDown() override {
        if (StoreWindow)
            StoreWindow->close();
        if (BreakpointsDialog)
            BreakpointsDialog->close();
        NivorSim::RUNNING = false;
        NivorForm1->hide();
        Workspace::TearDown();
    }
};

} // namespace

TEST_F(DebuggerKeys, KeysInTheStoreAndBreakpointsWindowsNeverActOnTheTape) {
    const QString path = WriteFile("tape.txt", "T64K\nZF\n");
    TfmEdit *W = Open(path);
    Type(W, QStringLiteral("GK\n")); // a change that Ctrl+S would save
    W->EditMemo->selectAll();
    W->EditMemo->copy();
    const QString text = Text(W);
    ShowStoreWindow();
    ShowBreakpointsDialog();
    for (QWidget *window :
         {static_cast<QWidget *>(StoreWindow), static_cast<QWidget *>(BreakpointsDialog)}) {
        for (const auto &[name, keys] : TAPE_KEYS) {
            Activate(window);
            ASSERT_EQ(QApplication::activeWindow(), window);
            QWidget *focus = QApplication::focusWidget();
            ASSERT_TRUE(focus && focus->window() == window) << name;
            QTest::keySequence(focus, keys);
            ASSERT_EQ(Text(W), text) << name << " in " << qPrintable(window->windowTitle());
            ASSERT_TRUE(W->isVisible()) << name;
            ASSERT_TRUE(fmMain->fmReplace == nullptr || !fmMain->fmReplace->isVisible()) << name;
        }
    }
    EXPECT_EQ(ReadFile(path), "T64K\nZF\n") << "nothing saved";
    EXPECT_TRUE(W->EditMemo->Modified());

    // There they act on the window's own rows.
    Activate(StoreWindow);
    StoreWindow->Table->setFocus();
    QTest::keyClick(StoreWindow->Table, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(StoreWindow->Table->selectionModel()->selectedRows().size(), NivorSim::STORE_SIZE);
    QTest::keyClick(StoreWindow->Table, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text().count(QLatin1Char('\n')), NivorSim::STORE_SIZE + 1);
    StoreWindow->cbKeepHistory->setChecked(true);
    StoreWindow->cbShowProfile->setChecked(true);
    NivorSim::STORE[0] = (NivorSim::Code('Z') << 12); // a stop order, obeyed once
    NivorSim::SCR = 0;
    NivorForm->buSingleEPClick();
    StoreWindow->Follow();
    ASSERT_EQ(StoreWindow->History->rowCount(), 1);
    StoreWindow->HistoryTable->setFocus();
    StoreWindow->HistoryTable->selectRow(0);
    QTest::keyClick(StoreWindow->HistoryTable, Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(QApplication::clipboard()->text().startsWith(
        QStringLiteral("Address\tOrder\tAccumulator\tAccumulator Fraction\n0\tZ 0 F\t0\t")))
        << QApplication::clipboard()->text().toStdString();
    // The profile's rows, as they are shown: a second stop order, at 2.
    NivorSim::STORE[2] = (NivorSim::Code('Z') << 12);
    NivorSim::SCR = 2;
    NivorForm->buSingleEPClick();
    StoreWindow->Follow();
    ASSERT_EQ(StoreWindow->ProfileTable->model()->rowCount(), 2);
    StoreWindow->ProfileTable->sortByColumn(ProfileModel::AddressColumn, Qt::DescendingOrder);
    StoreWindow->ProfileTable->setFocus();
    for (const auto &[name, keys] : TAPE_KEYS) {
        QTest::keySequence(StoreWindow->ProfileTable, keys);
        ASSERT_EQ(Text(W), text) << name << " in the profile";
    }
    QTest::keyClick(StoreWindow->ProfileTable, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(StoreWindow->ProfileTable->selectionModel()->selectedRows().size(), 2);
    QTest::keyClick(StoreWindow->ProfileTable, Qt::Key_C, Qt::ControlModifier);
    const QStringList rows = QApplication::clipboard()->text().split(QLatin1Char('\n'));
    ASSERT_EQ(rows.size(), 4) << "the titles, two rows and the last line's end";
    EXPECT_EQ(rows[0], QStringLiteral("Address\tOrders\tMilliseconds\tShare\tFrom"));
    EXPECT_TRUE(rows[1].startsWith(QStringLiteral("2\t1\t1.5\t50%\t"))) << "as sorted";
    EXPECT_TRUE(rows[2].startsWith(QStringLiteral("0\t1\t1.5\t50%\t")));
    StoreWindow->cbShowProfile->setChecked(false);

    // Back in the tape, its keys are its own again.
    Activate(W);
    W->EditMemo->setFocus();
    QTest::keyClick(W->EditMemo, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(W->EditMemo, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(Text(W), "");
    W->EditMemo->SetModified(false);
}

// Stopped with 6 in the accumulator, F2 in the store window opens the word for editing and
// leaves the machine as it stands; in the console it dials 2, as it always did.
TEST_F(DebuggerKeys, F2AndEnterEditTheStoreWordAndTheDialKeysWorkElsewhere) {
    NivorSim::InitialiseSimulator();
    NivorSim::ACC[0] = 6;
    NivorSim::RESET_ENABLED = true;
    NivorSim::RUNNING = false;
    NivorSim::STORE[70] = 5;
    ShowStoreWindow();
    const auto editor = [] {
        for (auto *edit : StoreWindow->Table->viewport()->findChildren<QLineEdit *>())
            if (edit->isVisible())
                return edit;
        return static_cast<QLineEdit *>(nullptr);
    };
    for (Qt::Key key : {Qt::Key_F2, Qt::Key_Return, Qt::Key_Enter}) {
        Activate(StoreWindow);
        StoreWindow->GoTo(70); // the caret on the address of the row
        QTest::keyClick(StoreWindow->Table, key);
        EXPECT_EQ(NivorSim::ACC[0], 6) << "nothing dialled";
        EXPECT_FALSE(NivorSim::RUNNING);
        QLineEdit *edit = editor();
        ASSERT_TRUE(edit) << "key " << key;
        EXPECT_EQ(edit->text(), "P 2 D");
        QTest::keyClick(edit, Qt::Key_F2);
        EXPECT_EQ(NivorSim::ACC[0], 6) << "nor while the word is typed";
        edit->setText(QStringLiteral("%1").arg(int(key) & 0xFF));
        QTest::keyClick(edit, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_EQ(NivorSim::STORE[70], int(key) & 0xFF) << "key " << key;
        NivorSim::STORE[70] = 5;
        StoreWindow->Follow();
    }
    Activate(NivorForm1);
    QTest::keyClick(NivorForm1, Qt::Key_F2);
    EXPECT_EQ(NivorSim::ACC[0], 6 + 2 * 2) << "the console dials 2";
    NivorSim::RUNNING = false;
}

// The dial's keys dial only from the dial's own places: typed in a box of the store window
// (Go to address, a register) or of the Breakpoints window, F1 to F10 dial nothing.
TEST_F(DebuggerKeys, TheDialKeysInTheDebuggersBoxesDialNothing) {
    NivorSim::InitialiseSimulator();
    NivorSim::ACC[0] = 6;
    NivorSim::RESET_ENABLED = true;
    NivorSim::RUNNING = false;
    ShowStoreWindow();
    ShowBreakpointsDialog();
    const std::pair<QWidget *, QLineEdit *> boxes[] = {
        {StoreWindow, StoreWindow->GoToEdit},
        {StoreWindow, StoreWindow->Registers->Box(QStringLiteral("Accumulator long integer"))},
        {BreakpointsDialog, BreakpointsDialog->AddressEdit},
    };
    for (const auto &[window, box] : boxes) {
        ASSERT_TRUE(box);
        for (Qt::Key key : {Qt::Key_F1, Qt::Key_F2, Qt::Key_F10}) {
            Activate(window);
            box->setFocus();
            QTest::keyClick(box, key);
            EXPECT_EQ(NivorSim::ACC[0], 6) << qPrintable(box->accessibleName()) << " key " << key;
            EXPECT_FALSE(NivorSim::RUNNING);
        }
    }
    NivorSim::RUNNING = false;
}

// Nivor > Set Next Order (Ctrl+Shift+N) offers the store window's row; the context menu of
// the store sets the row's order next at once.
TEST_F(DebuggerKeys, SetNextOrderFromTheMenuAndTheStoresContextMenu) {
    NivorSim::InitialiseSimulator();
    NivorSim::STOP_REASON = NivorSim::StopReason::StopOrder;
    NivorSim::RESET_ENABLED = false;
    ShowStoreWindow();
    StoreWindow->GoTo(70);
    QString offered;
    NivorSeams::ExecDialog = [&offered](QDialog *dialog) {
        auto *input = static_cast<QInputDialog *>(dialog);
        offered = input->textValue();
        input->setTextValue(QStringLiteral("72"));
        return int(QDialog::Accepted);
    };
    Activate(StoreWindow);
    QTest::keyClick(StoreWindow->Table, Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(offered, "70");
    EXPECT_EQ(NivorSim::SCR, 72);
    EXPECT_TRUE(NivorSim::RESET_ENABLED) << "Reset goes on from there";
    EXPECT_EQ(StoreWindow->Model->ScrRow(), 72) << "the store shows it at once";
    EXPECT_EQ(
        StoreWindow->Registers->Box(QStringLiteral("Sequence Control: the next order"))->text(),
        "72");

    StoreWindow->GoTo(90);
    ASSERT_TRUE(StoreWindow->Table->actions().contains(StoreWindow->acSetNextOrder));
    StoreWindow->acSetNextOrder->trigger();
    EXPECT_EQ(NivorSim::SCR, 90);

    // A bad address is told, and nothing changes; while the machine runs it is refused.
    NivorSeams::ExecDialog = [](QDialog *dialog) {
        static_cast<QInputDialog *>(dialog)->setTextValue(QStringLiteral("1024"));
        return int(QDialog::Accepted);
    };
    fmMain->miNivorSetNextOrder->trigger();
    EXPECT_EQ(NivorSim::SCR, 90);
    ASSERT_FALSE(errors.isEmpty());
    EXPECT_TRUE(errors.back().contains(QStringLiteral("0 to 1023")));
    NivorSim::RUNNING = true;
    fmMain->miNivorSetNextOrder->trigger();
    StoreWindow->acSetNextOrder->trigger();
    EXPECT_EQ(NivorSim::SCR, 90);
    NivorSim::RUNNING = false;
}
