// The main window's menus and toolbar: UpdateMenus in both states, the settings they
// mirror, the shortcuts, the machine menu's own items and the start-up.
#include "WorkspaceFixture.h"

#include "console/NivorMain.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <map>
#include <set>

namespace {

// Every item that follows the front tape, with its toolbar and pop-up twins.
struct TapeItem {
    // The key by which Enabled reports the row. The sets in the tests below spell it the same way,
    // so renaming one means renaming the other.
    const char *name;
    // Pointers to members, not to objects: the table is a constant that needs no window, and each
    // pointer is applied to fmMain, or to a given tape window, only when a row is read.
    QAction *TfmMain::*item;
    QToolButton *TfmMain::*button; // or null
    // Every tape window has its own pop-up, so this one is applied to the tape handed to Enabled,
    // not to fmMain.
    QAction *TfmEdit::*popup;      // or null
};

// Enabled sees nothing but these rows. A new item that follows the front tape goes unchecked until
// it has a row here and a place in the expected sets.
const TapeItem TAPE_ITEMS[] = {
    {"Insert", &TfmMain::miFileInsert, nullptr, nullptr},
    {"Save", &TfmMain::miFileSave, &TfmMain::sbSave, nullptr},
    {"Save As", &TfmMain::miFileSaveAs, nullptr, nullptr},
    {"Close", &TfmMain::miFileClose, nullptr, nullptr},
    {"Print", &TfmMain::miFilePrint, &TfmMain::sbPrint, nullptr},
    {"Undo", &TfmMain::miEditUndo, &TfmMain::sbUndo, &TfmEdit::piUndo},
    {"Redo", &TfmMain::miEditRedo, &TfmMain::sbRedo, &TfmEdit::piRedo},
    {"Cut", &TfmMain::miEditCut, nullptr, &TfmEdit::piCut},
    {"Copy", &TfmMain::miEditCopy, nullptr, &TfmEdit::piCopy},
    {"Paste", &TfmMain::miEditPaste, nullptr, &TfmEdit::piPaste},
    {"Delete", &TfmMain::miEditDelete, nullptr, &TfmEdit::piDelete},
    {"Select All", &TfmMain::miEditSelectAll, nullptr, &TfmEdit::piSelectAll},
};

// The items enabled, by name, checking that every twin agrees with its item.
std::set<std::string> Enabled(TfmEdit *front) {
    std::set<std::string> enabled;
    for (const TapeItem &row : TAPE_ITEMS) {
        // The menu item is the reference; its button and pop-up item are held against it, and only
        // its own state goes into the result.
        const bool on = (fmMain->*row.item)->isEnabled();
        if (on)
            enabled.insert(row.name);
        if (row.button) {
            EXPECT_EQ((fmMain->*row.button)->isEnabled(), on) << row.name;
        }
        // With no tape open front is null and there is no pop-up to compare; the menu and toolbar
        // are still checked.
        if (row.popup && front) {
            EXPECT_EQ((front->*row.popup)->isEnabled(), on) << row.name;
        }
    }
    return enabled;
}

using Names = std::set<std::string>;

} // namespace

// One tape is taken through its life, each step building on the last. The whole set of enabled
// items is compared each time, so an item wrongly left on fails just as one wrongly off does.
TEST_F(Workspace, UpdateMenusFollowsTheFrontTape) {
    // Text on the clipboard from the start shows that Paste needs a tape as well: it stays off
    // below until one is opened.
    QGuiApplication::clipboard()->setText(QStringLiteral("PQ"));
    fmMain->UpdateMenus();
    EXPECT_EQ(Enabled(nullptr), Names{}) << "no tape yet";

    TfmEdit *tape = fmMain->miFileNewClick();
    fmMain->UpdateMenus();
    // Save, Undo and Redo are missing because nothing has been changed, and Cut, Copy and Delete
    // because nothing is selected.
    const Names untouched = {"Insert", "Save As", "Close", "Print", "Select All", "Paste"};
    EXPECT_EQ(Enabled(tape), untouched);

    Type(tape, QStringLiteral("T")); // the change itself refreshes the menus
    Names typed = untouched;
    typed.insert({"Save", "Undo"});
    EXPECT_EQ(Enabled(tape), typed);

    tape->EditMemo->selectAll(); // as the editor's own keys select, with no click
    // UpdateMenus is not called between the selection and the check, so the selection itself has
    // to bring the refresh.
    Names selected = typed;
    selected.insert({"Cut", "Copy", "Delete"});
    EXPECT_EQ(Enabled(tape), selected);

    // Undoing the one letter turns Save and Undo off and Redo on; the selection went with the
    // letter, so Cut, Copy and Delete go off too.
    fmMain->miEditUndoClick();
    EXPECT_EQ(Enabled(tape),
              (Names{"Insert", "Save As", "Close", "Print", "Select All", "Paste", "Redo"}))
        << "undone back to the text as loaded";

    // Again no call to UpdateMenus: the change of the clipboard must reach the item by itself.
    QGuiApplication::clipboard()->clear();
    EXPECT_FALSE(fmMain->miEditPaste->isEnabled()) << "Paste follows the clipboard";
    answers << QMessageBox::No;
    fmMain->miFileCloseClick();
    EXPECT_EQ(OutputLabel(), NO_PROGRAM);
    EXPECT_EQ(NivorMain::FrontTape(), nullptr) << "a closed tape is no front tape";
    EXPECT_EQ(Enabled(nullptr), Names{}) << "closing the last tape turns them off at once";
}

// UpdateMenus sets each command once: a toolbar button is its menu item's action, and a
// tape window's pop-up item, in the front tape or behind it, greys and runs as its twin.
TEST_F(Workspace, ToolbarAndPopUpShareTheMenuCommands) {
    const std::pair<QToolButton * TfmMain::*, QAction * TfmMain::*> buttons[] = {
        {&TfmMain::sbNew, &TfmMain::miFileNew},
        {&TfmMain::sbOpen, &TfmMain::miFileOpen},
        {&TfmMain::sbSave, &TfmMain::miFileSave},
        {&TfmMain::sbPrint, &TfmMain::miFilePrint},
        {&TfmMain::sbOptions, &TfmMain::miNivorOptions},
        {&TfmMain::sbDiscardNivorOutput, &TfmMain::miNivorDiscardOutput},
        {&TfmMain::sbUndo, &TfmMain::miEditUndo},
        {&TfmMain::sbRedo, &TfmMain::miEditRedo},
        {&TfmMain::sbNivorTutorialGuide, &TfmMain::miHelpTutorialGuide},
        {&TfmMain::sbNivorDocumentation, &TfmMain::miHelpDocumentation},
    };
    // The same action is asked for, not merely an equal state. A tool button takes its enabled
    // state from its default action and triggers it when clicked, so the two cannot drift apart.
    for (const auto &[button, item] : buttons)
        EXPECT_EQ((fmMain->*button)->defaultAction(), fmMain->*item)
            << (fmMain->*button)->toolTip().toStdString();

    // Pop-up items are separate actions in each tape window, so unlike the buttons they are
    // compared by how they behave.
    const std::pair<QAction * TfmEdit::*, QAction * TfmMain::*> popups[] = {
        {&TfmEdit::piUndo, &TfmMain::miEditUndo},
        {&TfmEdit::piRedo, &TfmMain::miEditRedo},
        {&TfmEdit::piCut, &TfmMain::miEditCut},
        {&TfmEdit::piCopy, &TfmMain::miEditCopy},
        {&TfmEdit::piPaste, &TfmMain::miEditPaste},
        {&TfmEdit::piDelete, &TfmMain::miEditDelete},
        {&TfmEdit::piSelectAll, &TfmMain::miEditSelectAll},
    };
    TfmEdit *behind = fmMain->miFileNewClick();
    TfmEdit *front = fmMain->miFileNewClick();
    for (const auto &[popup, item] : popups) {
        QAction *twin = fmMain->*item;
        SCOPED_TRACE(Shown(twin->text()).toStdString());
        EXPECT_TRUE((front->PopupMenu1->actions()).contains(front->*popup));
        // A fresh spy for each pair, set on the menu's action: a pop-up item counts only if its
        // trigger is passed on to that action.
        QSignalSpy ran(twin, &QAction::triggered);
        for (TfmEdit *tape : {behind, front})
            for (bool on : {false, true}) {
                // Set anew on every pass, so the check does not depend on what the command run in
                // the pass before did to the menus.
                twin->setEnabled(on);
                EXPECT_EQ((tape->*popup)->isEnabled(), on);
                (tape->*popup)->trigger();
            }
        // Two tapes by two states make four triggers. The two sent while the item is off do
        // nothing, as Qt ignores trigger on a disabled action, which leaves 2.
        EXPECT_EQ(ran.count(), 2) << "run once from each tape, while enabled";
    }
}

// The settings are written directly, with no box or menu touched, so only UpdateMenus can carry
// them to the window.
TEST_F(Workspace, UpdateMenusMirrorsTheSettings) {
    struct Case {
        bool on;
        int ios;
        int32_t clock;
    };
    // The two cases differ in every field. A control that did not follow its setting would keep
    // one state through both passes and fail in one of them, whatever state it began in.
    for (const Case c : {Case{true, 1, 5}, Case{false, 2, 0}}) {
        SCOPED_TRACE(c.on);
        NivorSound::STOP_BELL = c.on;
        NivorSound::SOUND = c.on;
        NivorSettings::REALTIME = c.on;
        NivorSettings::HINTS = c.on;
        NivorSettings::STSENABLED = c.on;
        NivorSettings::IOS = c.ios;
        NivorSim::CLOCK = c.clock;
        NivorInOut::Paper.SetModified(c.on);
        fmMain->UpdateMenus();
        for (QCheckBox *box : {fmMain->cbStopBell, fmMain->cbSound, fmMain->cbRealTime,
                               fmMain->cbHints, fmMain->cbShortTanks})
            EXPECT_EQ(box->isChecked(), c.on) << box->text().toStdString();
        // Only zero or not zero counts for this button: a clock of 5 enables it, a clock of 0 does
        // not.
        EXPECT_EQ(fmMain->sbClock->isEnabled(), c.clock != 0);
        EXPECT_EQ(fmMain->sbDiscardNivorOutput->isEnabled(), c.on);
        EXPECT_EQ(fmMain->miNivorDiscardOutput->isEnabled(), c.on);
        EXPECT_EQ(fmMain->miNivorIO1->isChecked(), c.ios == 1);
        EXPECT_EQ(fmMain->miNivorIO2->isChecked(), c.ios == 2);
        // The boxes' change actions ran: the console's hints follow the setting.
        EXPECT_EQ(NivorForm1->hsLT->isEnabled(), c.on);
    }
    NivorSim::CLOCK = 0;
    NivorInOut::Paper.SetModified(false);
    // These settings are static and outlast the test. The second case left sound and short tanks
    // off, so they are turned on again.
    NivorSound::SOUND = true;
    NivorSettings::STSENABLED = true;
}

// The opposite direction to the test above: here the controls are worked and the settings must
// follow.
TEST_F(Workspace, OptionStripChangesTheSettings) {
    // Noon in milliseconds. The start is kept as a fraction of a day, 43200000 / 86400000 = 0.5,
    // and a fixed time lets it be compared exactly.
    NivorSeams::TimeOfDayMs = [] { return qint64(43200000); };
    NivorSim::CLOCK = 1234;
    // A check box signals only when its state changes, so the opposite of the present setting is
    // asked for. The next line also relies on real time being off when the test starts.
    fmMain->cbRealTime->setChecked(!NivorSettings::REALTIME);
    EXPECT_TRUE(NivorSettings::REALTIME);
    EXPECT_DOUBLE_EQ(NivorMain::RealStart, 0.5) << "real-time pacing re-based";
    EXPECT_EQ(NivorMain::ClockAtStart, 1234);
    fmMain->cbRealTime->setChecked(false);

    fmMain->cbStopBell->setChecked(true);
    EXPECT_TRUE(NivorSound::STOP_BELL);
    fmMain->cbSound->setChecked(false);
    EXPECT_FALSE(NivorSound::SOUND);
    // The box counts from 0 and the setting from 1: index 0 gives Initial Orders 1, and below
    // index 1 goes with 2 and index 2 with 3.
    fmMain->cmboIOs->setCurrentIndex(0);
    EXPECT_EQ(NivorSettings::IOS, 1);
    // Emitted by hand in place of opening the menu, which is when its check marks are brought up
    // to date.
    emit fmMain->miNivor->aboutToShow();
    EXPECT_TRUE(fmMain->miNivorIO1->isChecked()) << "the menu is refreshed as it opens";
    // A choice in the menu has to move the box as well as the setting, or the two would show
    // different orders.
    fmMain->miNivorIO2->trigger();
    EXPECT_EQ(NivorSettings::IOS, 2);
    EXPECT_EQ(fmMain->cmboIOs->currentIndex(), 1);
    EXPECT_TRUE(fmMain->miNivorIO2->isChecked());
    // This comes before index 2 is chosen, as a combo box cannot select an index for which it has
    // no entry.
    fmMain->miServiceEnableIO3->trigger();
    fmMain->cmboIOs->setCurrentIndex(2);
    EXPECT_EQ(NivorSettings::IOS, 3);

    NivorSim::CLOCK = 0;
    NivorSettings::IOS = 2;
    NivorSound::STOP_BELL = false;
    NivorSound::SOUND = true;
}

TEST_F(Workspace, TeleprinterCommands) {
    // Starts from discarded output, so that the enabled button below can only come from the line
    // feed.
    NivorInOut::DiscardOutput();
    const int lines = NivorInOut::Paper.LineCount();
    fmMain->sbFeed->click();
    EXPECT_EQ(NivorInOut::Paper.LineCount(), lines + 1);
    EXPECT_TRUE(fmMain->sbDiscardNivorOutput->isEnabled()) << "printing refreshed the menus";

    fmMain->miNivorDiscardOutput->trigger();
    // Empty paper still counts one line, so the count after discarding is 1 and not 0.
    EXPECT_EQ(NivorInOut::Paper.LineCount(), 1);
    EXPECT_FALSE(fmMain->miNivorDiscardOutput->isEnabled());

    fmMain->miNivorLiteralOutput->trigger();
    EXPECT_TRUE(NivorInOut::LITERAL_OUTPUT);
    EXPECT_TRUE(fmMain->miNivorLiteralOutput->isChecked());
    // The second trigger checks the way back and also leaves the static setting off for later
    // tests.
    fmMain->miNivorLiteralOutput->trigger();
    EXPECT_FALSE(NivorInOut::LITERAL_OUTPUT);
}

TEST_F(Workspace, NoKeySequenceIsBoundTwice) {
    // The keys are read off the actions as they stand, so this and the hiding of Exit must both
    // come before the walk.
    fmMain->AssignCommandShortcuts();
    fmMain->HideExit();               // as start-up does: Exit leaves the menu, its key stays
    std::map<QString, QString> bound; // key sequence -> item
    std::set<QAction *> seen;         // Find is in the Edit menu and the window's own actions
    // A named std::function, because the walk calls itself for each submenu.
    std::function<void(const QList<QAction *> &)> collect = [&](const QList<QAction *> &items) {
        for (QAction *item : items) {
            // An action met by a second route is skipped; otherwise Find would be reported as
            // clashing with itself.
            if (!seen.insert(item).second)
                continue;
            if (item->menu())
                collect(item->menu()->actions());
            for (const QKeySequence &key : item->shortcuts()) {
                const QString text = key.toString();
                // emplace keeps the first holder when a key is already there, so the message can
                // name both items of a clash.
                EXPECT_TRUE(bound.emplace(text, Shown(item->text())).second)
                    << text.toStdString() << " bound to " << bound[text].toStdString() << " and "
                    << item->text().toStdString();
                // With Qt's default context a key works only while its own window is active; these
                // must also work from the tape windows and the console.
                EXPECT_EQ(item->shortcutContext(), Qt::ApplicationShortcut)
                    << item->text().toStdString();
                EXPECT_TRUE(item->isVisible()) << "Qt ignores the keys of hidden items";
            }
        }
    };
    collect(fmMain->menuBar()->actions());
    // Walked as a root of its own, so its keys are checked whether or not the menu bar leads to
    // it; the seen set drops any repeat.
    collect(fmMain->miService->actions());
    collect(fmMain->actions());

    // The full list, compared as a whole: a key added, dropped or moved fails here even when it
    // clashes with nothing, so a changed shortcut needs its change here too.
    const std::map<QString, QString> expected = {{"Ctrl+F", "Find..."},
                                                 {"Ctrl+G", "Find Next"},
                                                 {"Ctrl+Shift+G", "Find Previous"},
                                                 {"Ctrl+H", "Replace..."},
                                                 {"Ctrl+L", "Go to Line..."},
                                                 {"Ctrl+N", "New"},
                                                 {"Ctrl+O", "Open..."},
                                                 {"Ctrl+S", "Save"},
                                                 {"Ctrl+W", "Close"},
                                                 {"Ctrl+P", "Print..."},
                                                 {"Ctrl+Q", "Exit"},
                                                 {"Ctrl+Z", "Undo"},
                                                 {"Ctrl+Y", "Redo"},
                                                 {"Ctrl+X", "Cut"},
                                                 {"Ctrl+C", "Copy"},
                                                 {"Ctrl+V", "Paste"},
                                                 {"Del", "Delete"},
                                                 {"Ctrl+A", "Select All"},
                                                 {"Ctrl+Shift+C", "Clear"},
                                                 {"Ctrl+Shift+S", "Start"},
                                                 {"Ctrl+Shift+R", "Reset"},
                                                 {"Ctrl+Shift+X", "Single E.P."},
                                                 {"Ctrl+Shift+Z", "Stop"},
                                                 {"Ctrl+Shift+U", "Long Tank Up"},
                                                 {"Ctrl+Shift+D", "Long Tank Down"},
                                                 {"Ctrl+Shift+M", "Store"},
                                                 {"Ctrl+Shift+B", "Breakpoints ..."},
                                                 {"Ctrl+Shift+N", "Set Next Order ..."},
                                                 {"Ctrl+Shift+L", "Breakpoint on Line"},
                                                 {"Ctrl+Shift+F", "Full Speed"},
                                                 {"Ctrl+Shift+P", "Step Back"},
                                                 {"Ctrl+Shift+W", "Run Back"},
                                                 {"Ctrl+Shift+O", "Go to Order ..."},
                                                 {"Ctrl+Shift+T", "Save Machine State ..."},
                                                 {"Ctrl+Shift+E", "Load Machine State ..."},
                                                 {"F10", "0"},
                                                 {"F1", "1"},
                                                 {"F2", "2"},
                                                 {"F3", "3"},
                                                 {"F4", "4"},
                                                 {"F5", "5"},
                                                 {"F6", "6"},
                                                 {"F7", "7"},
                                                 {"F8", "8"},
                                                 {"F9", "9"}};
    EXPECT_EQ(bound, expected);
}

TEST_F(Workspace, ToolbarPlacesAndHints) {
    struct Button {
        QToolButton *button;
        int left;
        const char *hint;
    };
    const Button buttons[] = {
        {fmMain->sbNew, 10, "New"},
        {fmMain->sbOpen, 40, "Open"},
        {fmMain->sbSave, 70, "Save"},
        {fmMain->sbPrint, 100, "Print"},
        {fmMain->sbOptions, 130, "Options"},
        {fmMain->sbClock, 160, "Zeroize Clock"},
        {fmMain->sbDiscardNivorOutput, 190, "Discard Output"},
        {fmMain->sbFeed, 220, "Linefeed"},
        {fmMain->sbUndo, 250, "Undo"},
        {fmMain->sbRedo, 270, "Redo"},
        {fmMain->sbDown, 410, "Search Down"},
        {fmMain->sbUp, 430, "Search Up"},
        {fmMain->sbNivorTutorialGuide, 460, "Tutorial Guide"},
        {fmMain->sbNivorDocumentation, 490, "Documentation"},
    };
    for (const Button &b : buttons) {
        EXPECT_EQ(b.button->x(), b.left) << b.hint;
        EXPECT_EQ(b.button->toolTip(), QString::fromUtf8(b.hint)) << b.left;
    }
    EXPECT_EQ(fmMain->sbFeed->text(), QStringLiteral("FEED"));
    EXPECT_EQ(fmMain->sbDown->text(), QStringLiteral("V"));
    // Greek capital lambda, an upside-down V to pair with the V of Search Down, given by code so
    // that the source's encoding does not matter.
    EXPECT_EQ(fmMain->sbUp->text(), QString(QChar(0x039B)));
    // The search box ends at 340 + 64 = 404, six pixels before Search Down at 410. Widening it by
    // more means moving the search buttons and their places in the table above.
    EXPECT_EQ(fmMain->Label1->x(), 300);
    EXPECT_EQ(fmMain->Edit1->x(), 340);
    EXPECT_EQ(fmMain->Edit1->width(), 64);
    EXPECT_EQ(fmMain->cmboIOs->width(), 125);
}

TEST_F(Workspace, StartUpWithTheThirdInitialOrdersOffersThemInTheBox) {
    // The preferences must be in place before the first showing, which reads them. A fatal failure
    // inside a helper ends only the helper, so the macro is needed to stop the test as well.
    ASSERT_NO_FATAL_FAILURE(WritePrefs("[Other]\nInitialOrders=3\n"));
    fmMain->show();
    // Unlike in the option strip test, nothing has triggered miServiceEnableIO3: the preference
    // alone must bring the third entry into the box.
    EXPECT_EQ(fmMain->cmboIOs->currentText(), "Initial Orders 3");
    EXPECT_EQ(NivorSettings::IOS, 3);
    NivorSettings::IOS = 2;
}

TEST_F(Workspace, StartUpInOrder) {
    // the start reads the file's choice
    ASSERT_NO_FATAL_FAILURE(WritePrefs("[Other]\nInitialOrders=1\n"));
    fmMain->show(); // the first showing runs the start-up
    // An ASSERT, since the next line reads the first element and must not run on an empty list.
    ASSERT_EQ(commands.size(), 1);
    EXPECT_EQ(commands[0], (QStringList{"/bin/bash", "-c", "uname -a"}));
    EXPECT_FALSE(Main::RASPBIAN);
    EXPECT_EQ(Main::NIVOR_DIR, QCoreApplication::applicationDirPath() + "/");
    EXPECT_EQ(Main::NIVOR_TAPES_DIR, Main::NIVOR_DIR + "Nivor Tapes");
    EXPECT_EQ(Main::NIVORPREFS_INIFILE, qEnvironmentVariable("HOME") + "/.local/NivorLX_Prefs.ini");
    EXPECT_EQ(QString::fromStdString(NivorSound::RESOURCES), Main::NIVOR_DIR + "Resources");
    // No tapes folder beside the test program.
    EXPECT_EQ(questions,
              QStringList{"Cannot find directory \"Nivor Tapes\"" + Main::NIVOR_TAPES_DIR});
    EXPECT_TRUE(NivorForm1->isVisible());
    EXPECT_FALSE(NivorForm->FIRSTTIMETHRU) << "the machine was initialised";
    EXPECT_FALSE(fmMain->miFile->actions().contains(fmMain->miFileExit)) << "Exit hidden";
    // InitialOrders=1 in the file is index 0 in the box.
    EXPECT_EQ(fmMain->cmboIOs->currentIndex(), 0);
    // Measured from the top of the central widget, so the menu bar's height, which varies with
    // font and style, does not enter into the 70 pixels.
    EXPECT_EQ(fmMain->height() - fmMain->centralWidget()->y(), 70);
    EXPECT_EQ(fmMain->StatusBar->width(), fmMain->Panel2->width());
    EXPECT_EQ(fmMain->PC->x(), fmMain->Panel2->width() + 10);
    EXPECT_TRUE(fmMain->Subr->actions().isEmpty());
    EXPECT_FALSE(fmMain->miNivorIO2->isChecked()) << "menus refreshed at the end";
    // The start-up showed the console, a window of its own, so it is hidden again before the next
    // test.
    NivorForm1->hide();
    NivorSettings::IOS = 2;
}

TEST_F(Workspace, PlatformCheck) {
    // Both words are needed: raspberry without Linux is refused, as is Linux with a name one
    // letter short. What follows the name does not matter, and empty output counts as no match.
    const std::pair<const char *, bool> outputs[] = {
        {"Linux raspberrypi 6.1.21-v8+ aarch64 GNU/Linux", true},
        {"Linux raspberry", true},
        {"Linux raspberr", false},
        {"Linux orbit 6.1.0 x86_64", false},
        {"Darwin raspberry 23.1.0", false},
        {"", false},
    };
    for (const auto &[output, raspbian] : outputs) {
        // Cleared before each row, so that a true left by one of the first two cannot pass for the
        // answer to a later one.
        Main::RASPBIAN = false;
        platform = QString::fromUtf8(output);
        fmMain->DetectPlatform();
        EXPECT_EQ(Main::RASPBIAN, raspbian) << output;
    }
    Main::RASPBIAN = false;
}

TEST_F(Workspace, HelpOpensTheDocumentOrSaysItIsMissing) {
    Main::RESOURCES = folder.path();
    // Only one of the two documents is written, so a single folder serves both the found and the
    // missing case.
    const QString documentation = WriteFile("NivorDoc.pdf", "%PDF");
    fmMain->miHelpDocumentation->trigger();
    fmMain->miHelpTutorialGuide->trigger();
    // Both lists are compared whole: the missing guide must not reach the opener, and the document
    // that was found must raise no error.
    EXPECT_EQ(documents, QStringList{documentation});
    EXPECT_EQ(errors, QStringList{"Cannot find file NivorTG.pdf"});
}

TEST_F(Workspace, HelpSaysSoWhenNothingCanShowTheDocument) {
    Main::RESOURCES = folder.path();
    // The file is there, so the error can come only from the opener's refusal and not from the
    // check for a missing file.
    WriteFile("NivorDoc.pdf", "%PDF");
    NivorSeams::OpenDocument = [](const QString &) { return false; };
    fmMain->miHelpDocumentation->trigger();
    EXPECT_EQ(errors, QStringList{"Cannot open NivorDoc.pdf: no program to show it was found"});
}
