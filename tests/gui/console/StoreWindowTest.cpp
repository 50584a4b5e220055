// The debugger's windows: the entry parser, the store window (its rows, marks, following
// the run, editing, copying and history), Ctrl+click on the tube and the Breakpoints
// dialog.
#include "RunControlFixture.h"

#include "console/BreakpointsDialog.h"
#include "console/RegisterPanel.h"
#include "console/StoreEntry.h"
#include "console/StoreWindow.h"
#include "settings/NivorSettings.h"
#include "simulator/NivorDebug.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <tuple>

namespace {

using namespace NivorSim;

// Builds a short word as the machine holds an order: the letter's code from bit 12 up, the address
// from bit 1, and the long mark in bit 0. P 2 D, for example, is 5, because P counts as 0, the
// address gives 4 and D gives 1.
int32_t Word(char letter, int address, bool isLong = false) {
    return (Code(letter) << 12) | (address << 1) | (isLong ? 1 : 0);
}

// ---- What the user types for a word ------------------------------------------------------

struct GoodEntry {
    // What the user types, and the 17 bits it must become. Negative numbers are in two's
    // complement, so -5 is 0x20000 - 5, or 0x1FFFB.
    const char *typed;
    int32_t word;
};

// Spaces and small letters make no difference, and an address left out is 0. Fractions count in
// units of 1/65536, so 0.25 is 16384, or 0x4000. A fraction that would round up to 65536 has no
// word of its own and becomes 65535.
TEST(StoreEntry, ReadsOrdersIntegersAndFractionsAsTheReadoutsWriteThem) {
    const GoodEntry cases[] = {
        {"A 12 F", Word('A', 12)},
        {"T 64 D", Word('T', 64, true)},
        {"a12f", Word('A', 12)},
        {"  Z  F ", Word('Z', 0)},
        {"#F", Word('#', 0)},
        {"O 1023 F", Word('O', 1023)},
        {"L 1024 F", Word('L', 1024)}, // the spare bit 11, as the readouts show it
        {"V 2047 D", 0x1FFFF},
        {"A 12 S", Word('A', 12)}, // as under initial orders 1
        {"A 12 L", Word('A', 12, true)},
        {"-5", 0x1FFFB},
        {"+7", 7},
        {"0", 0},
        {"65535", 0xFFFF},
        {"-65536", 0x10000},
        {"0.25", 0x4000},
        {".5", 0x8000},
        {"-0.5", 0x18000},
        {"-1.000000", 0x10000},
        {"0.999985", 0xFFFF},
        {"0.99999999", 0xFFFF}, // what rounds up to one is the largest fraction
    };
    for (const GoodEntry &c : cases) {
        // -1 is not a word in the table, so a reader that left the result alone would be noticed.
        int32_t word = -1;
        QString why, rounded;
        EXPECT_TRUE(StoreEntry::ReadWord(QString::fromLatin1(c.typed), word, why, rounded))
            << c.typed << ": " << why.toStdString();
        EXPECT_EQ(word, c.word) << c.typed;
    }
}

// Every one of the 131,072 words, in every column and under both ways of writing F and D:
// confirming a cell unchanged leaves the word as it was, and says nothing of rounding.
TEST(StoreEntry, ReadsBackEveryReadoutOfEveryWord) {
    for (int ios : {1, 2}) {
        NivorSettings::IOS = ios;
        // SHORT_MASK is itself the last word, 0x1FFFF, so the loop includes it.
        for (int32_t word = 0; word <= SHORT_MASK; ++word) {
            // Six decimals are enough to tell the words apart: neighbours differ by about
            // 0.000015, while the printed text is off by at most 0.0000005.
            for (const QString &text : {NivorMain::OrderToStr(word), NivorMain::NumberToStr(word),
                                        NivorMain::FractionToStr(word, 0, 0, 0, 6)}) {
                int32_t read = -1;
                QString why, rounded;
                // An ASSERT ends the test at the first fault. With 786,432 readings in the loops,
                // an EXPECT could fill the log.
                ASSERT_TRUE(StoreEntry::ReadWord(text, read, why, rounded)) << text.toStdString();
                ASSERT_EQ(read, word) << text.toStdString();
                ASSERT_TRUE(rounded.isEmpty()) << text.toStdString();
            }
        }
    }
    // The setting is shared, and later tests compare readouts with texts such as A 12 F, so it
    // goes back to 2.
    NivorSettings::IOS = 2;
}

// A fraction no word holds is the nearest word, and the user is told so.
TEST(StoreEntry, AFractionNoWordHoldsIsRoundedAndSaysSo) {
    // The nearest word is a matter of units: 0.1 is 6553.6 of them and becomes 6554, and -0.00001
    // is about -0.66 and becomes -1. The case of 0.999999 comes to 65535.93, which would round to
    // one, so it takes the largest fraction instead.
    const std::tuple<const char *, int32_t, const char *> cases[] = {
        {"0.1", 6554, "0.1 is not held exactly: the word holds 0.100006 (6554/65536)."},
        {"0.999999", 0xFFFF, "the word holds 0.999985 (65535/65536)"},
        {"-0.00001", 0x1FFFF, "the word holds -0.000015 (-1/65536)"},
    };
    for (const auto &[typed, expected, told] : cases) {
        int32_t word = -1;
        QString why, rounded;
        EXPECT_TRUE(StoreEntry::ReadWord(QString::fromLatin1(typed), word, why, rounded)) << typed;
        EXPECT_EQ(word, expected) << typed;
        // Only a part is looked for, so the second and third cases can leave out the start of the
        // message.
        EXPECT_TRUE(rounded.contains(QString::fromLatin1(told))) << rounded.toStdString();
    }
}

// An entry that must be refused, with the piece of the message that shows it was refused for the
// right reason.
struct BadEntry {
    const char *typed;
    const char *why; // a part of the message
};

TEST(StoreEntry, RefusesWhatIsNoWordAndSaysWhy) {
    const BadEntry cases[] = {
        {"", "Type an order as A 12 F"},
        {"   ", "Type an order"},
        {"A 2048 F", "from 0 to 2047, not 2048"},
        {"A 99999999999 F", "from 0 to 2047"},
        {"65536", "from -65536 to 65535, not 65536"},
        {"-70000", "not -70000"},
        {"1.0", "1.0 is outside"},
        {"-1.5", "-1.5 is outside"},
        {"hello", "\"hello\" is not an order, an integer or a fraction"},
        {"A 12", "is not an order"},
        {"5F", "is not an order"},
        {"0x10", "is not an order"},
        {"1.2.3", "is not an order"},
        {"\xc3\xa9 F", "is not an order"},
    };
    for (const BadEntry &c : cases) {
        // A value that no entry here stands for, so that a write to the result on a refusal shows
        // up.
        int32_t word = 12345;
        QString why, rounded;
        // Read as UTF-8, because one of the entries is a letter outside ASCII written as two
        // bytes.
        EXPECT_FALSE(StoreEntry::ReadWord(QString::fromUtf8(c.typed), word, why, rounded))
            << c.typed;
        EXPECT_TRUE(why.contains(QString::fromUtf8(c.why))) << c.typed << ": " << why.toStdString();
        EXPECT_EQ(word, 12345) << "nothing is changed: " << c.typed;
    }
}

// Here the range ends at 1023, the last word of the store, although an order's address field takes
// values up to 2047.
TEST(StoreEntry, ReadsAddressesOfTheStoreOnly) {
    int address = -1;
    QString why;
    EXPECT_TRUE(StoreEntry::ReadAddress(QStringLiteral(" 1023 "), address, why));
    EXPECT_EQ(address, 1023);
    for (const char *bad : {"1024", "-1", "", "x", "12F"}) {
        EXPECT_FALSE(StoreEntry::ReadAddress(QString::fromLatin1(bad), address, why)) << bad;
        EXPECT_TRUE(why.contains(QStringLiteral("0 to 1023"))) << bad;
    }
}

// ---- The store window --------------------------------------------------------------------

class StoreWindowTest : public RunControl {
  protected:
    // The window outlives a test, so its model may still hold the rows and lights of the last one.
    // The first Follow takes in the store as it is now, which can light rows again, and the ticks
    // after it let them fade. Tests that ask which rows are lit rely on this quiet start.
    void SetUp() override {
        RunControl::SetUp();
        NivorDebug::RemoveAll();
        ShowStoreWindow();
        model = StoreWindow->Model;
        StoreWindow->Follow();
        for (int tick = 0; tick < StoreModel::HIGHLIGHT_TICKS; ++tick)
            model->Follow(); // earlier tests' highlights fade
    }
    // Closes the windows and clears marks and history, which are shared by all the tests here. The
    // dialog is checked first because it does not exist until a test has opened it.
    void TearDown() override {
        StoreWindow->close();
        if (BreakpointsDialog)
            BreakpointsDialog->close();
        NivorDebug::RemoveAll();
        NivorDebug::KeepHistory(false);
        RunControl::TearDown();
    }

    // The row number is the address, and an empty string means that the cell has nothing for that
    // role.
    QString Cell(int address, int column, int role = Qt::DisplayRole) const {
        return model->data(model->index(address, column), role).toString();
    }

    // A click in the middle of a cell, as the user makes it.
    void ClickCell(int address, int column) {
        const QModelIndex index = model->index(address, column);
        // A row that is scrolled away has its rectangle outside the viewport, and a click there
        // would miss, so the row is brought into view before its place is asked for.
        StoreWindow->Table->scrollTo(index);
        QTest::mouseClick(StoreWindow->Table->viewport(), Qt::LeftButton, Qt::NoModifier,
                          StoreWindow->Table->visualRect(index).center());
    }

    // Taken from the window in SetUp; the window owns the display of it, and the tests read and
    // edit through it.
    StoreModel *model = nullptr;
};

// A long word is a pair with the odd address on top: its value is the odd word times 262144 plus
// the even one, so 73 gives the -1 and 72 the rest. The pair is shown in the even row alone.
TEST_F(StoreWindowTest, ShowsEveryWordInEveryFormWithTextInEveryCell) {
    STORE[72] = Word('A', 12);
    STORE[73] = 0x1FFFF; // -1
    StoreWindow->Follow();
    ASSERT_EQ(model->rowCount(), 1024);
    EXPECT_EQ(Cell(72, StoreModel::AddressColumn), "72");
    EXPECT_EQ(Cell(72, StoreModel::OrderColumn), "A 12 F");
    // The word of A 12 F has its top bit set, so as an integer it is 0x20000 less than its bits
    // say.
    EXPECT_EQ(Cell(72, StoreModel::IntegerColumn), QString::number(Word('A', 12) - 0x20000));
    EXPECT_EQ(Cell(73, StoreModel::IntegerColumn), "-1");
    EXPECT_EQ(Cell(73, StoreModel::FractionColumn), NivorMain::FractionToStr(0x1FFFF, 0, 0, 0, 6));
    EXPECT_EQ(Cell(72, StoreModel::LongIntegerColumn),
              QString::number(-1LL * 262144 + Word('A', 12)));
    EXPECT_EQ(Cell(72, StoreModel::LongFractionColumn),
              NivorMain::FractionToStr(0x1FFFF, Word('A', 12), 0, 0, 11));
    EXPECT_EQ(Cell(73, StoreModel::LongIntegerColumn), "") << "the long word is the even row's";
    // A screen reader needs words even where the cell shows nothing, as in the long columns of an
    // odd row.
    for (int address = 0; address < 1024; ++address)
        for (int column = 0; column < StoreModel::COLUMN_COUNT; ++column)
            ASSERT_FALSE(Cell(address, column, Qt::AccessibleTextRole).isEmpty())
                << address << " column " << column;
}

// The dialog is opened first, so its list has to follow marks that are set in the other window.
// Breakpoints are listed before watchpoints.
TEST_F(StoreWindowTest, AClickInAMarkColumnTogglesTheMarkEverywhere) {
    ShowBreakpointsDialog();
    ClickCell(70, StoreModel::BreakColumn);
    EXPECT_TRUE(NivorDebug::IsBreakpoint(70));
    EXPECT_EQ(Cell(70, StoreModel::BreakColumn, Qt::AccessibleTextRole), "breakpoint");
    EXPECT_EQ(status, QStringLiteral("Breakpoint set at 70"));
    ClickCell(90, StoreModel::WatchColumn);
    EXPECT_TRUE(NivorDebug::IsWatchpoint(90));
    ASSERT_EQ(BreakpointsDialog->MarkList->count(), 2);
    EXPECT_EQ(BreakpointsDialog->MarkList->item(0)->text(), "Breakpoint at 70");
    EXPECT_EQ(BreakpointsDialog->MarkList->item(1)->text(), "Watchpoint on 90");
    ClickCell(70, StoreModel::BreakColumn);
    EXPECT_FALSE(NivorDebug::IsBreakpoint(70));
    ClickCell(70, StoreModel::OrderColumn);
    EXPECT_FALSE(NivorDebug::IsBreakpoint(70)) << "only the mark columns toggle";
    // The keyboard toggles the current mark cell too.
    StoreWindow->Table->setCurrentIndex(model->index(75, StoreModel::BreakColumn));
    QTest::keyClick(StoreWindow->Table, Qt::Key_Space);
    EXPECT_TRUE(NivorDebug::IsBreakpoint(75));
}

// A row of the tube holds two words, so word 2 starts the second row up, one ROW_PITCH above
// TUBE_Y. Bit 0 is the dot at TUBE_X, and higher bits lie to the left, one DOT_PITCH apart.
TEST_F(StoreWindowTest, TheTubeDrawsAWordWithABreakpointInRed) {
    STORE[2] = 1; // bit 0 of the even word on the tube's second row from the bottom
    NivorDisply::MonitorStore();
    // A reference to the live picture, not a copy, so each pixel read below sees the latest
    // drawing.
    const QImage &picture = *NivorDisply::Picture;
    const QPoint dot(NivorDisply::TUBE_X, NivorDisply::TUBE_Y - NivorDisply::ROW_PITCH);
    EXPECT_EQ(picture.pixel(dot), qRgb(0, 255, 0));
    ClickCell(2, StoreModel::BreakColumn);
    // MonitorStore is not called after the click: setting the mark must redraw the word by itself,
    // although its bits are unchanged.
    EXPECT_EQ(picture.pixel(dot), qRgb(255, 64, 64));
    // 3 keeps bit 0 and adds bit 1, the dot one pitch to the left.
    STORE[2] = 3;
    NivorDisply::MonitorStore();
    EXPECT_EQ(picture.pixel(dot - QPoint(NivorDisply::DOT_PITCH, 0)), qRgb(255, 64, 64))
        << "a new bit of a marked word is red too";
    ClickCell(2, StoreModel::BreakColumn);
    EXPECT_EQ(picture.pixel(dot), qRgb(0, 255, 0));
}

// Both rounds make the same clicks and end with no marks, so the second starts as the first did. A
// click without Ctrl on a marked word must leave its mark alone.
TEST_F(StoreWindowTest, CtrlClickOnTheTubeTogglesABreakpointWithHintsOnOrOff) {
    QWindow *console = NivorForm1->windowHandle();
    ASSERT_TRUE(console);
    // The even word of the bottom row of tank 0 is word 0; the odd word lies left of it.
    const QPoint evenWord = NivorForm1->hsLT->geometry().bottomRight() - QPoint(10, 3);
    const QPoint oddWord = NivorForm1->hsLT->geometry().bottomLeft() + QPoint(10, -3);
    // Through the window system, as a user clicks: the console finds the widget under it.
    const auto click = [console](Qt::KeyboardModifiers keys, QPoint at) {
        QTest::mouseClick(console, Qt::LeftButton, keys, at);
        QCoreApplication::processEvents();
        // Without this wait, two clicks at one spot could be taken for a double click, and the
        // second would not arrive as a plain press.
        QTest::qWait(QApplication::doubleClickInterval() + 10); // each click a click of its own
    };
    for (bool hints : {true, false}) {
        NivorForm->SetHints(hints);
        click(Qt::ControlModifier, evenWord);
        EXPECT_TRUE(NivorDebug::IsBreakpoint(0)) << "hints " << hints;
        click(Qt::ControlModifier, oddWord);
        EXPECT_TRUE(NivorDebug::IsBreakpoint(1)) << "hints " << hints;
        click(Qt::NoModifier, evenWord);
        EXPECT_TRUE(NivorDebug::IsBreakpoint(0)) << "a plain click sets nothing";
        click(Qt::ControlModifier, evenWord);
        click(Qt::ControlModifier, oddWord);
        EXPECT_TRUE(NivorDebug::Breakpoints().empty()) << "hints " << hints;
    }
    NivorForm->SetHints(false);
}

// Two single steps, with the changed rows gathered from the model's signals. The first obeys T 90
// F at 64, and the second obeys U 93 D at 65.
TEST_F(StoreWindowTest, FollowsTheRunRedrawingOnlyTheRowsThatChanged) {
    STORE[64] = Word('T', 90);
    STORE[65] = Word('U', 93, true); // a long write: 93 and 92
    // These two start with values other than 0, so that the long write shows as a change in both
    // halves.
    STORE[92] = 7;
    STORE[93] = 9;
    ACC[0] = 5;
    SCR = 64;
    // One round more than HIGHLIGHT_TICKS: the first Follow notices the words set above and lights
    // them, and the rest let them fade.
    for (int tick = 0; tick <= StoreModel::HIGHLIGHT_TICKS; ++tick)
        StoreWindow->Follow(); // the program's own rows no longer lit
    QSignalSpy changes(model, &QAbstractItemModel::dataChanged);
    NivorForm->buSingleEPClick();
    std::set<int> rows;
    // A signal carries the first and last cell of a block. The blocks are spread out into single
    // rows, and the set drops those reported twice.
    for (const QList<QVariant> &change : changes)
        for (int row = change[0].toModelIndex().row(); row <= change[1].toModelIndex().row(); ++row)
            rows.insert(row);
    // Compared as a whole set, so a redraw of the full table would fail here even though it would
    // show the right values.
    EXPECT_EQ(rows, (std::set<int>{64, 65, 90})) << "the word written, and the old and new SCR";
    EXPECT_TRUE(model->IsHighlighted(90));
    EXPECT_FALSE(model->IsHighlighted(64));
    EXPECT_EQ(model->ScrRow(), 65);
    // The row header marks the next order with a triangle in place of its usual text.
    EXPECT_EQ(model->headerData(65, Qt::Vertical, Qt::DisplayRole).toString(),
              QString(QChar(0x25B6)));
    // The signals of the first step are dropped, so that the rows found next come from the second
    // step alone.
    changes.clear();
    NivorForm->buSingleEPClick();
    rows.clear();
    for (const QList<QVariant> &change : changes)
        for (int row = change[0].toModelIndex().row(); row <= change[1].toModelIndex().row(); ++row)
            rows.insert(row);
    EXPECT_TRUE(rows.count(92) && rows.count(93)) << "both halves of the long word";
    // The console's timer also drives the window, so the lights fade while the machine stands
    // still.
    for (int tick = 0; tick < StoreModel::HIGHLIGHT_TICKS; ++tick)
        NivorForm->Timer1Timer();
    EXPECT_FALSE(model->IsHighlighted(90)) << "the highlight fades";
    EXPECT_FALSE(model->IsHighlighted(93));
}

// A closed window neither compares the store on a tick nor keeps NivorDebug armed. It can
// therefore be out of date, and opening it has to bring it into step before it is read.
TEST_F(StoreWindowTest, CostsNothingWhileClosed) {
    StoreWindow->close();
    QSignalSpy changes(model, &QAbstractItemModel::dataChanged);
    STORE[100] = 7;
    NivorForm->Timer1Timer();
    EXPECT_TRUE(changes.isEmpty());
    EXPECT_FALSE(NivorDebug::ARMED) << "nothing kept for it";
    ShowStoreWindow();
    EXPECT_EQ(Cell(100, StoreModel::IntegerColumn), "7") << "in step again when opened";
}

TEST_F(StoreWindowTest, AStopShowsTheRowOfTheSequenceControl) {
    // Moves the list far from row 70, so that finding that row in view later is the work of the
    // stop.
    StoreWindow->GoTo(1000);
    NivorDebug::SetBreakpoint(70, true);
    OpenTape(Fixture("hi42.txt"));
    StartAndLoad();
    RunToStop();
    const QRect row = StoreWindow->Table->visualRect(model->index(70, StoreModel::AddressColumn));
    // The whole rectangle must lie inside the viewport, so a row cut off at the edge does not
    // count as shown.
    EXPECT_TRUE(StoreWindow->Table->viewport()->rect().contains(row)) << "row 70 in view";
    EXPECT_EQ(model->ScrRow(), 70);
}

// A run too short for the machine to be seen running (Single E.P., Reset from one
// breakpoint to the next within a tick) shows the next order's row too.
TEST_F(StoreWindowTest, AShortRunShowsTheNextOrdersRow) {
    // An order that just goes on to the next address, so one step takes SCR from 900 to 901.
    STORE[900] = Word('A', 5);
    SCR = 900;
    StoreWindow->GoTo(10); // the user looks elsewhere
    NivorForm->buSingleEPClick();
    ASSERT_EQ(model->ScrRow(), 901);
    const QRect row = StoreWindow->Table->visualRect(model->index(901, StoreModel::AddressColumn));
    EXPECT_TRUE(StoreWindow->Table->viewport()->rect().contains(row)) << "row 901 in view";
    StoreWindow->GoTo(10);
    // SCR has not changed since the last Follow, so this one must not scroll.
    StoreWindow->Follow();
    EXPECT_FALSE(StoreWindow->Table->viewport()->rect().contains(
        StoreWindow->Table->visualRect(model->index(901, StoreModel::AddressColumn))))
        << "while the machine stands still, the list stays where the user put it";
}

// A word typed in is the user's: its readout says so, and the sandwich bit stays.
TEST_F(StoreWindowTest, AWordTypedInIsMarkedSetByHand) {
    OpenTape(Fixture("hi42.txt"));
    StartAndLoad();
    RunToStop();
    // Before the edit the word comes from the tape's loading, and this check shows that the text
    // below is the edit's doing.
    EXPECT_NE(NivorMain::OriginText(64), "set by hand");
    EXPECT_TRUE(model->setData(model->index(64, StoreModel::OrderColumn), QStringLiteral("Z F"),
                               Qt::EditRole));
    EXPECT_EQ(NivorMain::OriginText(64), "set by hand");
    EXPECT_TRUE(model->setData(model->index(66, StoreModel::FractionColumn), QStringLiteral("0.1"),
                               Qt::EditRole));
    // Rounding is not a fault: the word is set, and the status bar tells what it holds, with the
    // address in front.
    EXPECT_EQ(status, "Word 66: 0.1 is not held exactly: the word holds 0.100006 (6554/65536).");
}

// Edits are put straight to the model, so its own checks are tried and not those of the view. A
// bad entry brings a message box, while an edit during a run brings only a beep.
TEST_F(StoreWindowTest, AWordIsChangedWhileStoppedAndRefusedWhileRunning) {
    // The bit lies outside SHORT_MASK, so a short word typed in must not touch it. The later
    // checks mask it off to compare the 17 bits alone.
    STORE[80] = SANDWICH_BIT;
    const QModelIndex cell = model->index(80, StoreModel::OrderColumn);
    EXPECT_TRUE(model->flags(cell) & Qt::ItemIsEditable);
    EXPECT_TRUE(model->setData(cell, QStringLiteral("T 64 D"), Qt::EditRole));
    EXPECT_EQ(STORE[80], SANDWICH_BIT | Word('T', 64, true)) << "the sandwich bit stays";
    EXPECT_TRUE(model->setData(model->index(80, StoreModel::FractionColumn), QStringLiteral("-0.5"),
                               Qt::EditRole));
    EXPECT_EQ(STORE[80] & SHORT_MASK, 0x18000);
    // 0x18000 less 0x20000 is -32768, so the integer cell has followed an entry made in the
    // fraction cell.
    EXPECT_EQ(Cell(80, StoreModel::IntegerColumn), "-32768") << "the row shows it";

    EXPECT_FALSE(model->setData(cell, QStringLiteral("A 3000 F"), Qt::EditRole));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("0 to 2047"))) << boxes[0].toStdString();
    EXPECT_EQ(STORE[80] & SHORT_MASK, 0x18000) << "a bad entry changes nothing";

    // Setting the flag is enough to close the cells to editing; no program runs.
    RUNNING = true;
    EXPECT_FALSE(model->flags(cell) & Qt::ItemIsEditable);
    EXPECT_FALSE(model->setData(cell, QStringLiteral("A 1 F"), Qt::EditRole));
    EXPECT_EQ(Beeps(), 1);
    EXPECT_EQ(STORE[80] & SHORT_MASK, 0x18000);
    RUNNING = false;
}

TEST_F(StoreWindowTest, DoubleClickOpensAnEditorWhileStoppedAndBeepsWhileRunning) {
    const QModelIndex cell = model->index(66, StoreModel::IntegerColumn);
    StoreWindow->Table->scrollTo(cell);
    const QPoint at = StoreWindow->Table->visualRect(cell).center();
    // Finds the open editor, if there is one, among the line edits in the viewport. Hidden ones
    // are passed over, since an editor that was closed may still be waiting to be deleted.
    const auto editor = [] {
        for (auto *edit : StoreWindow->Table->viewport()->findChildren<QLineEdit *>())
            if (edit->isVisible())
                return edit;
        // The cast gives both returns the same type, which a lambda without a stated return type
        // needs.
        return static_cast<QLineEdit *>(nullptr);
    };
    RUNNING = true;
    const auto doubleClick = [&] { // the press before the double click, as a mouse sends it
        QTest::mouseClick(StoreWindow->Table->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(StoreWindow->Table->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    };
    doubleClick();
    // The press and the double click together must give one beep, not two.
    EXPECT_EQ(Beeps(), 1);
    EXPECT_FALSE(editor()) << "no editor opens";
    RUNNING = false;
    doubleClick();
    QLineEdit *edit = editor();
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->text(), "0");
    edit->setText(QStringLiteral("-12"));
    QTest::keyClick(edit, Qt::Key_Return);
    QCoreApplication::processEvents(); // the editor hands its text over after the key
    // -12 in 17 bits is 0x20000 - 12, or 0x1FFF4.
    EXPECT_EQ(STORE[66], 0x1FFF4);
}

TEST_F(StoreWindowTest, SelectedRowsAreCopiedAsText) {
    STORE[64] = Word('A', 12);
    STORE[65] = 5;
    NivorDebug::SetBreakpoint(65, true);
    StoreWindow->Follow();
    StoreWindow->Table->selectRow(64);
    // Select adds row 65 to the selection, where a second selectRow would replace row 64.
    StoreWindow->Table->selectionModel()->select(
        model->index(65, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QTest::keyClick(StoreWindow->Table, Qt::Key_C, Qt::ControlModifier);
    const QStringList lines = QApplication::clipboard()->text().split(QLatin1Char('\n'));
    // At least three lines: the headings and two rows. The lines are then read by index, so a
    // shorter text must end the test here.
    ASSERT_GE(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Address\tOrder\tInteger\tFraction")));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("64\tA 12 F\t") +
                                    QString::number(Word('A', 12) - 0x20000)))
        << lines[1].toStdString();
    // The word 5 is also an order: bit 0 gives D, the 4 above it gives address 2, and the letter's
    // code is 0, which is P.
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("65\tP 2 D\t5\t")));
    // The mark is copied as a word, not as the sign that the table draws.
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral("\tbreakpoint")));
}

// The first run goes by with the history off and leaves no rows. The second obeys enough orders to
// fill the history, so the rows come to exactly HISTORY_SIZE with the newest at the bottom.
TEST_F(StoreWindowTest, TheHistoryIsKeptAndShownOnRequestOnly) {
    OpenTape(Fixture("hi42.txt"));
    StartAndLoad();
    RunToStop();
    EXPECT_EQ(StoreWindow->History->rowCount(), 0);
    StoreWindow->cbKeepHistory->setChecked(true);
    EXPECT_TRUE(StoreWindow->HistoryTable->isVisibleTo(StoreWindow));
    OpenTape(Fixture("squares.txt"));
    StartAndLoad();
    RunToStop();
    // One more tick after the stop lets the window take in the last orders before the rows are
    // counted.
    NivorForm->Timer1Timer();
    const int rows = StoreWindow->History->rowCount();
    EXPECT_EQ(rows, NivorDebug::HISTORY_SIZE);
    const QAbstractItemModel *history = StoreWindow->History;
    EXPECT_EQ(history->data(history->index(rows - 1, 0)).toString(), "100") << "the stop order";
    EXPECT_EQ(history->data(history->index(rows - 1, 1)).toString(), "Z 0 F");
    StoreWindow->close();
    EXPECT_FALSE(NivorDebug::KeepingHistory()) << "a closed window keeps no history";
}

// ---- The Breakpoints dialog --------------------------------------------------------------

TEST_F(StoreWindowTest, TheBreakpointsDialogAddsListsAndRemoves) {
    ShowBreakpointsDialog();
    TBreakpointsDialog *dialog = BreakpointsDialog;
    dialog->AddressEdit->setText(QStringLiteral("73"));
    dialog->buAddBreakpoint->click();
    dialog->buAddWatchpoint->click();
    dialog->AddressEdit->setText(QStringLiteral("12"));
    QTest::keyClick(dialog->AddressEdit, Qt::Key_Return); // Add Breakpoint is the default
    EXPECT_EQ(NivorDebug::Breakpoints(), (std::vector<int>{12, 73}));
    EXPECT_EQ(NivorDebug::Watchpoints(), std::vector<int>{73});
    ASSERT_EQ(dialog->MarkList->count(), 3);
    EXPECT_EQ(Cell(73, StoreModel::WatchColumn, Qt::AccessibleTextRole), "watchpoint")
        << "the store window shows it";

    // One past the last word: the fault is told in a box, and the list stays as it was.
    dialog->AddressEdit->setText(QStringLiteral("1024"));
    dialog->buAddBreakpoint->click();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("0 to 1023")));
    EXPECT_EQ(dialog->MarkList->count(), 3);

    // Word 73 carries both marks, so removing this entry must leave its breakpoint standing. The
    // two breakpoints fill rows 0 and 1, which puts the watchpoint at row 2.
    dialog->MarkList->item(2)->setSelected(true); // the watchpoint on 73
    dialog->buRemove->click();
    EXPECT_TRUE(NivorDebug::Watchpoints().empty());
    EXPECT_EQ(NivorDebug::Breakpoints(), (std::vector<int>{12, 73}));
    dialog->buRemoveAll->click();
    EXPECT_TRUE(NivorDebug::Breakpoints().empty());
    EXPECT_EQ(dialog->MarkList->count(), 0);
    // With no marks left there is nothing for the button to do, and it is switched off.
    EXPECT_FALSE(dialog->buRemoveAll->isEnabled());
}

TEST_F(StoreWindowTest, TheDialogSetsPassCountsAndConditionsThatTheStoreShows) {
    ShowBreakpointsDialog();
    TBreakpointsDialog *dialog = BreakpointsDialog;
    // Tab goes from the address to the terms, and then to the buttons.
    std::vector<QWidget *> tabs;
    // The focus chain also runs through labels and through the inner parts of the spin box. Only
    // the dialog's own children that take Tab are counted.
    for (QWidget *w = dialog->AddressEdit; tabs.size() < 4; w = w->nextInFocusChain())
        if (w->parentWidget() == dialog && (w->focusPolicy() & Qt::TabFocus))
            tabs.push_back(w);
    EXPECT_EQ(tabs, (std::vector<QWidget *>{dialog->AddressEdit, dialog->sePassCount,
                                            dialog->ConditionEdit, dialog->buAddBreakpoint}));
    dialog->AddressEdit->setText(QStringLiteral("73"));
    dialog->sePassCount->setValue(3);
    // Typed without spaces on purpose: the terms are stored in parsed form, and the text made from
    // them later has the spaces.
    dialog->ConditionEdit->setText(QStringLiteral("[77]!=0"));
    dialog->buAddBreakpoint->click();
    const NivorDebug::BreakpointTerms terms = NivorDebug::TermsOf(73);
    EXPECT_EQ(terms.count, 3u);
    EXPECT_TRUE(terms.conditional);
    EXPECT_EQ(NivorDebug::ConditionText(terms.condition), "[77] != 0");
    ASSERT_EQ(dialog->MarkList->count(), 1);
    EXPECT_EQ(dialog->MarkList->item(0)->text(), "Breakpoint at 73 @3 if [77] != 0");
    // The cell shows a round dot, the count after @ and then the condition. The accessible text
    // has the word breakpoint in place of the dot.
    EXPECT_EQ(Cell(73, StoreModel::BreakColumn), QString(QChar(0x25CF)) + " @3 if [77] != 0");
    EXPECT_EQ(Cell(73, StoreModel::BreakColumn, Qt::AccessibleTextRole),
              "breakpoint @3 if [77] != 0");

    // The address typed stands selected: the next one typed replaces it; the terms are
    // cleared, so that the next breakpoint does not take them unseen.
    EXPECT_EQ(dialog->AddressEdit->selectedText(), "73");
    EXPECT_EQ(dialog->sePassCount->value(), 1);
    EXPECT_TRUE(dialog->ConditionEdit->text().isEmpty());
    QTest::keyClicks(dialog->AddressEdit, QStringLiteral("70"));
    QTest::keyClick(dialog->AddressEdit, Qt::Key_Return);
    // If the old address were not selected, the digits 70 would be added to 73 and the result
    // refused as too large, with a box to tell it.
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(NivorDebug::Breakpoints(), (std::vector<int>{70, 73}));
    EXPECT_EQ(Cell(70, StoreModel::BreakColumn), QString(QChar(0x25CF))) << "a plain one";

    // Enter on an entry takes it back into the boxes, and adding again changes it.
    dialog->MarkList->setFocus();
    // The list is in order of address, so row 1 is 73, below the 70 just added.
    dialog->MarkList->setCurrentRow(1);
    // Enter in a dialog would usually press the default button, which here is Add Breakpoint. The
    // list has to take the key for itself.
    QTest::keyClick(dialog->MarkList, Qt::Key_Return);
    EXPECT_EQ(NivorDebug::Breakpoints(), (std::vector<int>{70, 73})) << "Enter added nothing";
    EXPECT_EQ(dialog->AddressEdit->text(), "73");
    EXPECT_EQ(dialog->sePassCount->value(), 3);
    EXPECT_EQ(dialog->ConditionEdit->text(), "[77] != 0");
    // Focus can be checked only while the window is active, which a test's window may not be on
    // some platforms.
    EXPECT_TRUE(dialog->AddressEdit->hasFocus() || !dialog->isActiveWindow());
    dialog->ConditionEdit->setText(QStringLiteral("[77] < 0"));
    dialog->buAddBreakpoint->click();
    // A breakpoint at an address that already has one takes the new terms, so there is still one
    // entry for 73.
    EXPECT_EQ(NivorDebug::ConditionText(NivorDebug::TermsOf(73).condition), "[77] < 0");

    // A condition that is none is told, and nothing is set.
    dialog->AddressEdit->setText(QStringLiteral("12"));
    dialog->ConditionEdit->setText(QStringLiteral("[77] ~ 0"));
    dialog->buAddBreakpoint->click();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("= != < <= > >="))) << boxes[0].toStdString();
    EXPECT_FALSE(NivorDebug::IsBreakpoint(12));
    EXPECT_EQ(dialog->ConditionEdit->text(), "[77] ~ 0") << "kept to be mended";
}

// ---- The registers -----------------------------------------------------------------------

class RegisterPanelTest : public StoreWindowTest {
  protected:
    // Finds a register's box by the name that a screen reader is given. EXPECT is used because an
    // ASSERT cannot stand in a function that returns a value.
    QLineEdit *Box(const char *name) const {
        QLineEdit *box = StoreWindow->Registers->Box(QString::fromLatin1(name));
        EXPECT_TRUE(box) << name;
        return box;
    }
    // Typed as the user types it, Enter at the end.
    void TypeInto(const char *name, const QString &text) {
        QLineEdit *box = Box(name);
        box->setFocus();
        // With the old text selected, the typing replaces it.
        box->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }
};

// The accumulator is shown at three widths: ACC[0] alone, ACC[0] with ACC[1] as a long word, and
// all four parts as the whole. The multiplier shows the sign at work: -1 above 5 is -262144 + 5,
// or -262139.
TEST_F(RegisterPanelTest, ShowTheRegistersNamedForAScreenReaderAndLightTheirChanges) {
    ACC[0] = 0x08000; // 1/2
    ACC[1] = 3;
    ACC[2] = 0x20000;
    MPR[0] = 0x1FFFF; // -1 above, as a long word -2^18 + 5
    MPR[1] = 5;
    MPD[0] = 7;
    ORDER = Word('A', 12);
    SCR = 70;
    // The clock counts in steps of a tenth of a millisecond, so 12345 reads as 1.2345 s.
    CLOCK = 12345;
    ORDERS_OBEYED = 42;
    StoreWindow->Follow();
    const std::pair<const char *, QString> cases[] = {
        {"Sequence Control: the next order", "70"},
        {"Order Tank: the order last obeyed", "A 12 F"},
        {"Clock", "1.2345 s"},
        {"Orders obeyed since Start", "42"},
        {"Accumulator short integer", "32768"},
        {"Accumulator short fraction", "0.500000"},
        {"Accumulator long integer", QString::number(32768LL * 262144 + 3)},
        {"Accumulator long fraction", NivorMain::FractionToStr(0x08000, 3, 0, 0, 11)},
        {"Accumulator whole fraction", NivorMain::FractionToStr(0x08000, 3, 0x20000, 0, 21)},
        {"Multiplier short integer", "-1"},
        {"Multiplier long integer", QString::number(-262144 + 5)},
        {"Multiplicand short integer", "7"},
        {"Multiplicand long fraction", NivorMain::FractionToStr(7, 0, 0, 0, 11)},
    };
    for (const auto &[name, text] : cases) {
        QLineEdit *box = Box(name);
        ASSERT_TRUE(box);
        EXPECT_EQ(box->text(), text) << name;
        QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(box);
        EXPECT_EQ(reader->text(QAccessible::Name), QString::fromLatin1(name));
        EXPECT_EQ(reader->text(QAccessible::Value), text) << name;
        // One Follow after the changes must light all of these boxes, whichever form of the
        // register they show.
        EXPECT_TRUE(StoreWindow->Registers->IsLit(box)) << name << " changed";
    }
    for (int tick = 0; tick < StoreModel::HIGHLIGHT_TICKS; ++tick)
        StoreWindow->Follow();
    EXPECT_FALSE(StoreWindow->Registers->IsLit(Box("Accumulator short integer"))) << "faded";
    ACC[2] = 0x20001; // below every short and long word: only the whole fraction changes
    StoreWindow->Follow();
    EXPECT_TRUE(StoreWindow->Registers->IsLit(Box("Accumulator whole fraction")));
    EXPECT_FALSE(StoreWindow->Registers->IsLit(Box("Accumulator long integer")));
}

TEST_F(RegisterPanelTest, WhileStoppedTheRegistersAreTypedInWithTheStoresChecks) {
    // Fills the register with ones, so that any part left over from before would show after the
    // next entry.
    std::fill(std::begin(ACC), std::end(ACC), 0x3FFFF & SHORT_MASK);
    StoreWindow->Follow();
    TypeInto("Accumulator short fraction", QStringLiteral("0.25"));
    // 0.25 is 0x4000 in the top part, and the three parts below are cleared. If they kept their
    // ones, the whole accumulator would hold a little more than was typed.
    EXPECT_EQ((std::vector<int32_t>{ACC[0], ACC[1], ACC[2], ACC[3]}),
              (std::vector<int32_t>{0x4000, 0, 0, 0}))
        << "the register holds what was typed";
    EXPECT_EQ(Box("Accumulator short integer")->text(), "16384") << "shown in every form";
    TypeInto("Multiplier long integer", QStringLiteral("-5"));
    EXPECT_EQ(MPR[0], SHORT_MASK);
    // As a long word, -5 is all ones above and 0x40000 - 5, or 0x3FFFB, below.
    EXPECT_EQ(MPR[1], 0x3FFFB);
    // An order may be typed into an integer's box, as in the store's cells.
    TypeInto("Multiplicand short integer", QStringLiteral("A 12 F"));
    EXPECT_EQ(MPD[0], Word('A', 12));
    TypeInto("Accumulator long fraction", QStringLiteral("-0.5"));
    EXPECT_EQ(ACC[0], 0x18000);
    TypeInto("Sequence Control: the next order", QStringLiteral("75"));
    EXPECT_EQ(SCR, 75);
    EXPECT_TRUE(boxes.isEmpty());

    // A fault is told and changes nothing; Escape gives the typing up.
    TypeInto("Accumulator long integer", QStringLiteral("17179869184"));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("17179869183"))) << boxes[0].toStdString();
    EXPECT_EQ(ACC[0], 0x18000);
    QTest::keyClick(Box("Accumulator long integer"), Qt::Key_Escape);
    // Escape brings back the value that the register still holds: -0.5 in units of 2^-34 is
    // -8589934592.
    EXPECT_EQ(Box("Accumulator long integer")->text(),
              QString::number(static_cast<long long>(-0.5 * (1LL << 34))));
    TypeInto("Multiplier short integer", QStringLiteral("A 12 X"));
    EXPECT_EQ(boxes.size(), 2);
    EXPECT_EQ(MPR[0], SHORT_MASK);
    TypeInto("Order Tank: the order last obeyed", QStringLiteral("Z 0 F"));
    EXPECT_EQ(ORDER, 0) << "the order tank is only shown";

    // While the machine runs nothing is typed in.
    RUNNING = true;
    // The boxes learn of the run through Follow, so it is called after the flag changes, here and
    // again below.
    StoreWindow->Follow();
    EXPECT_TRUE(Box("Accumulator short integer")->isReadOnly());
    TypeInto("Accumulator short integer", QStringLiteral("5"));
    EXPECT_EQ(ACC[0], 0x18000);
    RUNNING = false;
    StoreWindow->Follow();
    EXPECT_FALSE(Box("Accumulator short integer")->isReadOnly());
}

// Reads a number into the two halves of a long word: the odd half counts in units of 262144, and
// the even half holds the low 18 bits. So 262144 gives 1 and 0, and -1 gives all ones in both.
TEST(StoreEntry, ReadsLongWordsAsIntegersAndFractions) {
    struct Case {
        const char *typed;
        int32_t odd, even;
    };
    const Case cases[] = {
        {"5", 0, 5},
        {"-1", SHORT_MASK, 0x3FFFF},
        {"262144", 1, 0},
        {"17179869183", 0xFFFF, 0x3FFFF},
        {"-17179869184", 0x10000, 0},
        {"0.5", 0x8000, 0},
        {"-0.25", 0x1C000, 0},
        {"0.00000000005820766091346740722656", 0, 1}, // 2^-34
    };
    for (const Case &c : cases) {
        // -1 is neither half of any expected result, so a half left unwritten is found.
        int32_t odd = -1, even = -1;
        QString why, rounded;
        EXPECT_TRUE(StoreEntry::ReadLongWord(QString::fromLatin1(c.typed), odd, even, why, rounded))
            << c.typed << ": " << why.toStdString();
        EXPECT_EQ(odd, c.odd) << c.typed;
        EXPECT_EQ(even, c.even) << c.typed;
        EXPECT_TRUE(rounded.isEmpty()) << c.typed;
    }
    int32_t odd = 0, even = 0;
    QString why, rounded;
    // One step outside each end of the range is refused, and so is a number too large for 64 bits.
    // An order is refused too, since it fills a short word and not a long one.
    for (const char *bad :
         {"17179869184", "-17179869185", "1.0", "A 12 F", "", "99999999999999999999"})
        EXPECT_FALSE(StoreEntry::ReadLongWord(QString::fromLatin1(bad), odd, even, why, rounded))
            << bad;
    // 0.1 has no exact binary form at any length, so even a long word must report the rounding.
    EXPECT_TRUE(StoreEntry::ReadLongWord(QStringLiteral("0.1"), odd, even, why, rounded));
    EXPECT_TRUE(rounded.contains(QStringLiteral("not held exactly"))) << rounded.toStdString();
}

} // namespace
