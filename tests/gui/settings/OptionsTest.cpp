// The options dialog and the option strip: what OK, Save, Cancel and the two Apply
// buttons do, and the strip's boxes following the settings.
#include "PrefsFixture.h"

#include "console/NivorMain.h"
#include "console/NivorMain1.h"
#include "settings/NivorSeams.h"

#include <QFontDatabase>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace {

// A reference to the global pointer, not a copy of it: D follows fmNivorOptions even where the
// dialog is made after this line is initialised. A copy would keep whatever the global held at
// program start.
TfmNivorOptions *&D = fmNivorOptions;

// Nothing here calls FormShow, so places, captions and ranges must already stand once the fixture
// has set up.
TEST_F(Prefs, OptionsDialogHasEveryControlInPlace) {
    struct Control {
        QWidget *widget;
        QRect place;
        const char *caption;
    };
    const Control controls[] = {
        {D->RadioGroup1, {8, 8, 152, 72}, "Initial Orders"},
        {D->CheckGroup1, {176, 8, 168, 120}, "Toolbar"},
        {D->CheckGroup2, {8, 88, 160, 176}, "Other"},
        {D->ComboNivorSize, {176, 136, 168, 128}, "Resize Nivor"},
        {D->GroupBox1, {8, 272, 336, 72}, "Editor Font"},
        {D->buOK, {24, 360, 72, 25}, "OK"},
        {D->buSave, {136, 360, 75, 25}, "Save"},
        {D->cbCancel, {248, 360, 75, 25}, "Cancel"},
    };
    for (const Control &c : controls) {
        EXPECT_EQ(c.widget->geometry(), c.place) << c.caption;
        // Each widget in the table is either a group box, which has a title, or a button, which
        // has a text. When the first cast gives null the second is used without a check, so a row
        // for any other kind of widget would crash here instead of failing.
        const auto *group = qobject_cast<QGroupBox *>(c.widget);
        const auto *button = qobject_cast<QAbstractButton *>(c.widget);
        EXPECT_EQ(group ? group->title() : button->text(), c.caption);
    }
    EXPECT_EQ(D->windowTitle(), "Nivor Options");
    EXPECT_EQ(D->size(), QSize(353, 402));
    // Paired by position with the captions below, so a box added here needs its caption at the
    // same place in that list. The two Apply buttons stand last.
    const QList<QAbstractButton *> boxes = {
        D->rbIO1,        D->rbIO2,        D->cbSound,       D->cbHints,      D->cbRealTime,
        D->cbShortTanks, D->cbIgnoreCase, D->cbTeleprinter, D->cbOpenRecent, D->cbDigClock,
        D->cbStopBell,   D->cbFullSpeed,  D->buNivorApply,  D->buEditApply};
    QStringList captions;
    for (const QAbstractButton *box : boxes)
        captions << box->text();
    EXPECT_EQ(captions,
              (QStringList{"Initial Orders 1", "Initial Orders 2", "Sound", "Hints", "Real Time",
                           "Short Tanks", "Ignore Case", "Teleprinter Sound", "Open Recent",
                           "Digital Clock", "Stop Bell", "Full Speed", "Apply", "Apply"}));
    EXPECT_EQ(D->Label4->text(), "Scale Factor:");
    EXPECT_EQ(D->Label3->text(), "Font Size:");
    EXPECT_EQ(D->Label2->text(), "Size:");
    // Both font sizes share the range 6 to 18. Reading the preferences keeps to the same range, so
    // the two have to change together.
    for (const QSpinBox *spin : {D->seFontSize, D->seNivorFontSize}) {
        EXPECT_EQ(spin->minimum(), 6);
        EXPECT_EQ(spin->maximum(), 18);
    }
    QStringList sizes;
    for (int i = 0; i < D->ComboNivorResize->count(); ++i)
        sizes << D->ComboNivorResize->itemText(i);
    // The order counts as well as the values: other tests choose a size by its index, 0 for 83, 1
    // for 100 and 4 for 200.
    EXPECT_EQ(sizes, (QStringList{"83", "100", "133", "150", "200"}));
}

// FormShow copies the running settings into the controls, so the settings are changed first and
// the dialog is asked to show them afterwards.
TEST_F(Prefs, OptionsDialogShowsTheSettings) {
    // The dialog has buttons for 1 and 2 alone, so with 3 both stay unchecked.
    NivorSettings::IOS = 3; // chosen on the service menu
    NivorSound::STOP_BELL = true;
    NivorSettings::HINTS = true;
    // 30 is above the box's maximum of 18 and is shown as 18, while the 12 for the console is in
    // range and is shown as it is.
    NivorSettings::EDIT_FONT_SIZE = 30;
    NivorSettings::NIVOR_FONT_SIZE = 12;
    NivorSettings::SF = 150;
    D->FormShow();
    EXPECT_FALSE(D->rbIO1->isChecked());
    EXPECT_FALSE(D->rbIO2->isChecked());
    EXPECT_TRUE(D->cbStopBell->isChecked());
    EXPECT_TRUE(D->cbHints->isChecked());
    EXPECT_TRUE(D->cbSound->isChecked());
    EXPECT_FALSE(D->cbRealTime->isChecked());
    EXPECT_EQ(D->seFontSize->value(), 18) << "the nearest bound";
    EXPECT_EQ(D->seNivorFontSize->value(), 12);
    EXPECT_EQ(D->ComboNivorResize->currentText(), "150");
    EXPECT_FALSE(D->ComboBox2->isHidden()) << "no font is named exactly Courier New here";
    EXPECT_TRUE(QFontDatabase::isFixedPitch(D->ComboBox2->currentText()));

    // 120 is not in the list, so this FormShow finds nothing to select and the 150 of the first
    // FormShow remains. The check therefore depends on the order of the two calls.
    NivorSettings::SF = 120; // from a hand-edited file: the list keeps its selection
    NivorSettings::EDIT_FONT_NAME = QFontDatabase::families().last();
    D->FormShow();
    EXPECT_EQ(D->ComboNivorResize->currentText(), "150");
    EXPECT_FALSE(D->ComboBox2->isHidden());
    EXPECT_EQ(D->ComboBox2->currentText(), NivorSettings::EDIT_FONT_NAME);

    // Neither radio button is checked at this point, and OK turns that into 2, replacing the 3.
    // The strip's list counts from 0, so 2 is its index 1.
    D->buOKClick();
    EXPECT_EQ(NivorSettings::IOS, 2) << "OK with neither button selected";
    EXPECT_EQ(fmMain->cmboIOs->currentIndex(), 1);
}

// OK copies the boxes into the settings, and the strip's boxes then follow and run their own
// actions. The checks below look at all three: settings, strip and console.
TEST_F(Prefs, OkSetsTheOptionsAndTheStripRunsItsChangeActions) {
    D->FormShow();
    // Each box set here gets the opposite of its default, so an option that OK failed to copy
    // would still hold its default and be caught.
    D->rbIO1->setChecked(true);
    D->cbHints->setChecked(true);
    D->cbSound->setChecked(false);
    D->cbIgnoreCase->setChecked(false);
    D->cbTeleprinter->setChecked(true);
    D->cbOpenRecent->setChecked(false);
    D->cbDigClock->setChecked(true);
    D->cbStopBell->setChecked(true);
    D->cbShortTanks->setChecked(false);
    D->ComboNivorResize->setCurrentIndex(4); // no Apply: the size stays
    D->buOKClick();
    EXPECT_EQ(NivorSettings::IOS, 1);
    EXPECT_EQ(fmMain->cmboIOs->currentIndex(), 0);
    EXPECT_TRUE(NivorSettings::HINTS);
    EXPECT_FALSE(NivorSound::SOUND);
    EXPECT_FALSE(NivorInOut::IGNORE_CASE);
    EXPECT_TRUE(NivorSound::TELEPRINTER_SOUND);
    EXPECT_FALSE(NivorSettings::AUTO_OPEN_RECENT);
    EXPECT_TRUE(NivorSettings::DIGITAL_CLOCK);
    EXPECT_TRUE(NivorSound::STOP_BELL);
    EXPECT_FALSE(NivorSettings::STSENABLED);
    // Index 4 stands for 200, yet the scale is still the default 100: OK leaves the console's size
    // to its Apply button.
    EXPECT_EQ(NivorSettings::SF, 100);
    EXPECT_TRUE(fmMain->cbHints->isChecked());
    EXPECT_FALSE(fmMain->cbSound->isChecked());
    EXPECT_TRUE(fmMain->cbStopBell->isChecked());
    EXPECT_FALSE(fmMain->cbShortTanks->isChecked());
    EXPECT_TRUE(NivorForm1->hsLT->isEnabled()) << "the console's SetHints ran";
    // Brings the console back to short tanks on and hints off, its defaults, so that what OK
    // changed here does not reach a later test.
    NivorForm->cbShortTanksChange(true);
    NivorForm->SetHints(false);
}

// Save takes the options from the dialog's boxes, not from the running settings, and writes them
// without applying them. The font sizes are the exception: they come from the settings, which
// their Apply buttons change.
TEST_F(Prefs, SaveWritesEveryOptionInOrderAndChangesNothingRunning) {
    // The setting is 11 and the box will say 14. The file has to show 11, which tells the two
    // sources apart.
    NivorSettings::EDIT_FONT_SIZE = 11;
    D->FormShow();
    D->cbSound->setChecked(false);
    D->rbIO1->setChecked(true);
    D->seFontSize->setValue(14); // without its Apply: the old size is saved
    D->buSaveClick();
    D->buCancelClick();
    // Sound and the initial orders differ between file and program now: the file has Sound=0 and
    // InitialOrders=1, the program still has sound on and 2.
    EXPECT_TRUE(NivorSound::SOUND);
    EXPECT_EQ(NivorSettings::IOS, 2);
    // The comparison is byte for byte and starts from no file, so it fixes the order of sections
    // and keys and the blank line between sections. A new option has to be added here at its
    // place.
    EXPECT_EQ(PrefsFile(), "[ToolBarPresets]\nRealTime=0\nSound=0\nHints=0\nShortTanks=1\n\n"
                           "[StartUp]\nAutoOpenRecent=1\n\n"
                           "[Other]\nIgnoreCase=1\nTeleprinter=0\nDigitalClock=0\nStopBell=0\n"
                           "FullSpeed=0\nInitialOrders=1\n\n"
                           "[Font]\nFontSize=11\nFontName=Courier New\n\n"
                           "[NivorFormScaleFactor]\nSF=100\nFontSize=9\n");
}

TEST_F(Prefs, ConsoleApplyStaysAfterCancel) {
    // Starts from a scale the list does not have, so the dialog has no entry to select for it and
    // the Apply must still bring it from 120 to 83.
    NivorSettings::SF = 120;
    D->FormShow();
    D->ComboNivorResize->setCurrentIndex(0);
    D->seNivorFontSize->setValue(11);
    D->buNivorApplyClick();
    D->buCancelClick();
    EXPECT_EQ(NivorSettings::SF, 83);
    EXPECT_EQ(NivorSettings::NIVOR_FONT_SIZE, 11);
    EXPECT_EQ(NivorForm1->memoNivorOutput->font().pointSize(), 11);
    // The size at 83 is kept for comparison. The second Apply, to 100 and 9 points, shows that the
    // window grows again and also leaves the console at its defaults.
    const QSize small = NivorForm1->size();
    D->ComboNivorResize->setCurrentIndex(1);
    D->seNivorFontSize->setValue(9);
    D->buNivorApplyClick();
    EXPECT_GT(NivorForm1->width(), small.width());
    EXPECT_GT(NivorForm1->height(), small.height());
}

// The editor's Apply goes through the open windows and changes the untitled one and those whose
// name ends in .txt, whether in capitals or not. A file with another ending keeps its font.
TEST_F(Prefs, EditorApplyReachesTxtWindowsInAnyLetterCase) {
    TfmEdit *untitled = fmMain->miFileNewClick();
    TfmEdit *upper = Open(WriteFile("A.TXT", "A\n"));
    TfmEdit *other = Open(WriteFile("b.tape", "B\n"));
    // Taken before the Apply, for afterwards there would be nothing to compare the untouched
    // window with.
    const QString otherFace = other->EditMemo->font().family();
    const QString face = QFontDatabase::families().first();
    NivorSettings::EDIT_FONT_NAME = face;
    D->FormShow();
    D->seFontSize->setValue(15);
    D->buEditApplyClick();
    EXPECT_EQ(NivorSettings::EDIT_FONT_SIZE, 15);
    for (TfmEdit *W : {untitled, upper}) {
        EXPECT_EQ(W->EditMemo->font().pointSize(), 15) << W->Hint().toStdString();
        EXPECT_EQ(W->EditMemo->font().family(), face);
    }
    EXPECT_NE(other->EditMemo->font().pointSize(), 15);
    EXPECT_EQ(other->EditMemo->font().family(), otherFace);

    NivorSettings::EDIT_FONT_NAME = QStringLiteral("Courier New"); // no such font here
    const QString before = upper->EditMemo->font().family();
    D->FormShow();
    D->seFontSize->setValue(7);
    D->buEditApplyClick();
    EXPECT_EQ(upper->EditMemo->font().pointSize(), 7);
    EXPECT_EQ(upper->EditMemo->font().family(), before) << "only the size changes";
    EXPECT_EQ(NivorSettings::EDIT_FONT_NAME, "Courier New");
}

// The editor's font is chosen among the fixed-pitch fonts, Liberation Mono first, on a
// desktop without "Courier New" as on one with it.
TEST(EditorFonts, AreTheFixedPitchFamiliesLiberationMonoFirst) {
    // Stands in for the question whether a font is fixed-pitch, so the result depends on the names
    // below and not on the fonts of the machine.
    const auto mono = [](const QString &family) { return family.endsWith("Mono"); };
    // Liberation Mono moves to the front and the others keep their installed order, without
    // sorting: Zeta Mono stays before Alpha Mono. With no fixed-pitch font the list is empty.
    const struct {
        QStringList installed, offered;
    } cases[] = {
        {{"Sans", "Zeta Mono", "Liberation Mono", "Alpha Mono"},
         {"Liberation Mono", "Zeta Mono", "Alpha Mono"}},
        {{"Zeta Mono", "Serif", "Alpha Mono"}, {"Zeta Mono", "Alpha Mono"}},
        {{"Sans", "Serif"}, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NivorSettings::FixedPitchFamilies(c.installed, mono), c.offered);
}

TEST_F(Prefs, TheFontListIsOfferedWhereCourierNewIsMissing) {
    const QStringList installed = QFontDatabase::families();
    // Stops the test instead of going on, since with the font installed the rows below would
    // expect the wrong name to be shown.
    ASSERT_FALSE(installed.contains("Courier New")) << "a desktop without it, as this one";
    // The expected list comes from the same function the test above checks by itself; here it is
    // the dialog's use of it that counts.
    const QStringList fixed = NivorSettings::FixedPitchFamilies(
        installed, [](const QString &family) { return QFontDatabase::isFixedPitch(family); });
    // The rows below take the first and the last entry, which an empty list does not have.
    ASSERT_FALSE(fixed.isEmpty());
    TfmEdit *tape = fmMain->miFileNewClick();
    // The name in the settings, the name FormShow then selects, and the name left in the settings
    // after Apply. A missing font shows the first of the list but keeps its own name, so the
    // preference still holds on a desktop that has it.
    const struct {
        QString stored, shown, kept;
    } cases[] = {
        {"Courier New", fixed.first(), "Courier New"}, // missing: the stand-in, name kept
        {fixed.last(), fixed.last(), fixed.last()},
        {"No Such Font", fixed.first(), "No Such Font"},
    };
    for (const auto &c : cases) {
        NivorSettings::EDIT_FONT_NAME = c.stored;
        D->FormShow();
        ASSERT_FALSE(D->ComboBox2->isHidden()) << c.stored.toStdString();
        EXPECT_EQ(D->ComboBox2->count(), fixed.size());
        EXPECT_EQ(D->ComboBox2->currentText(), c.shown);
        D->buEditApplyClick();
        EXPECT_EQ(NivorSettings::EDIT_FONT_NAME, c.kept);
    }
    if (installed.contains("Liberation Mono")) {
        EXPECT_EQ(D->ComboBox2->itemText(0), "Liberation Mono");
    }

    // A font chosen is applied to the tapes and kept under its key.
    D->ComboBox2->setCurrentIndex(D->ComboBox2->count() - 1);
    D->buEditApplyClick();
    EXPECT_EQ(tape->EditMemo->font().family(), fixed.last());
    D->buSaveClick();
    EXPECT_TRUE(
        PrefsFile().contains("[Font]\nFontSize=9\nFontName=" + fixed.last().toUtf8() + "\n"));
}

// The teleprinter's size follows the console's unless the user chose one of their own.
TEST_F(Prefs, TheTeleprinterSizeFollowsTheConsoleByDefault) {
    // Without a FontSize key the size is worked out from the scale, 9 points at 100: 200 gives 18,
    // and 150 gives 13.5, rounded to 14. In the last row the file's own 10 wins over the 18 that
    // 200 would give.
    const struct {
        const char *file;
        int sf, points;
    } starts[] = {
        {"", 100, 9},
        {"[NivorFormScaleFactor]\nSF=200\n", 200, 18},
        {"[NivorFormScaleFactor]\nSF=150\n", 150, 14},
        {"[NivorFormScaleFactor]\nSF=200\nFontSize=10\n", 200, 10},
    };
    for (const auto &start : starts) {
        WritePrefsFile(start.file);
        fmNivorOptions->ReadOptions(true);
        EXPECT_EQ(NivorSettings::SF, start.sf);
        EXPECT_EQ(NivorSettings::NIVOR_FONT_SIZE, start.points) << start.file;
    }

    // In the dialog a following size follows the chosen scale; a size of one's own stays.
    const struct {
        // A typed 0 means the size box is left alone. The rows build on each other: 100 with 9
        // follows to 200 with 18, then to 83 with 7 (7.47 rounded). The typed 12 no longer matches
        // its scale, so it stays 12 when the last row goes back to 100.
        int chosenSF, typed, points;
    } choices[] = {{200, 0, 18}, {83, 0, 7}, {200, 12, 12}, {100, 0, 12}};
    NivorSettings::SF = 100;
    NivorSettings::NIVOR_FONT_SIZE = 9;
    for (const auto &choice : choices) {
        D->FormShow();
        D->ComboNivorResize->setCurrentText(QString::number(choice.chosenSF));
        if (choice.typed)
            D->seNivorFontSize->setValue(choice.typed);
        D->buNivorApplyClick();
        EXPECT_EQ(NivorForm1->memoNivorOutput->font().pointSize(), choice.points)
            << choice.chosenSF;
    }
    // The last row ends at 100 with 12 points. The default pair is put back and the console's
    // FormShow run, for the tests that come after.
    NivorSettings::SF = 100;
    NivorSettings::NIVOR_FONT_SIZE = 9;
    NivorForm1->FormShow();
}

// The strip's boxes act at once; UpdateMenus runs an action only for a box it changes.
TEST_F(Prefs, OptionStripActionsRunOnlyOnAChange) {
    int pacings = 0; // each InitializeRealtime asks the time of day
    // Kept so that it can be put back at the end: the replacement counts in a local variable and
    // must not be called once this test has returned. The checks in between are all EXPECTs, which
    // do not leave the test early.
    const auto savedTime = NivorSeams::TimeOfDayMs;
    NivorSeams::TimeOfDayMs = [&pacings] { return qint64(++pacings); };
    // Brings the strip in line with the settings first, so that a box out of step from before is
    // not counted as a change by the OK below.
    fmMain->UpdateMenus();
    D->FormShow();
    D->buOKClick();
    EXPECT_EQ(pacings, 0) << "OK with nothing changed";
    D->FormShow();
    D->cbRealTime->setChecked(true);
    D->buOKClick();
    // Exactly 1: OK and the strip's box both deal with Real Time, but the pacing must not be
    // restarted twice for one change.
    EXPECT_EQ(pacings, 1) << "OK with Real Time changed restarts the pacing";
    EXPECT_TRUE(fmMain->cbRealTime->isChecked());

    fmMain->cbRealTime->setChecked(false);
    EXPECT_FALSE(NivorSettings::REALTIME);
    // Switching Real Time off restarts the pacing too, hence the second count.
    EXPECT_EQ(pacings, 2);
    fmMain->cbSound->setChecked(false);
    EXPECT_FALSE(NivorSound::SOUND);
    fmMain->cbStopBell->setChecked(true);
    EXPECT_TRUE(NivorSound::STOP_BELL);
    fmMain->cbHints->setChecked(true);
    EXPECT_TRUE(NivorSettings::HINTS);
    EXPECT_TRUE(NivorForm1->hsLT->isEnabled());
    fmMain->cbHints->setChecked(false);
    EXPECT_FALSE(NivorForm1->hsLT->isEnabled());
    NivorSeams::TimeOfDayMs = savedTime;
}

// Real Time and Full Speed exclude each other on the option strip, in the Nivor menu and in
// the dialog; a saved Full Speed is there again after a restart, and a hand-edited file
// that asks for both gets Real Time.
TEST_F(Prefs, RealTimeAndFullSpeedExcludeEachOtherAndSurviveARestart) {
    // Gathers both settings, both strip boxes and the menu's tick in one value, so each step
    // checks that none of them lags behind the others.
    const auto ticks = [] {
        return std::make_tuple(NivorSettings::REALTIME, NivorSettings::FULLSPEED,
                               fmMain->cbRealTime->isChecked(), fmMain->cbFullSpeed->isChecked(),
                               fmMain->miNivorFullSpeed->isChecked());
    };
    // The one ticked last wins: ticking Full Speed clears Real Time, and ticking Real Time again
    // clears Full Speed.
    fmMain->cbRealTime->setChecked(true);
    fmMain->cbFullSpeed->setChecked(true);
    EXPECT_EQ(ticks(), std::make_tuple(false, true, false, true, true));
    fmMain->cbRealTime->setChecked(true);
    EXPECT_EQ(ticks(), std::make_tuple(true, false, true, false, false));
    fmMain->miNivorFullSpeed->trigger();
    EXPECT_EQ(ticks(), std::make_tuple(false, true, false, true, true));
    // Triggering the menu entry a second time switches Full Speed off without bringing Real Time
    // back, so neither is on.
    fmMain->miNivorFullSpeed->trigger();
    EXPECT_EQ(ticks(), std::make_tuple(false, false, false, false, false));
    EXPECT_EQ(fmMain->miNivorFullSpeed->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+F")));

    // In the dialog the boxes exclude each other as soon as they are ticked, before OK is pressed.
    D->FormShow();
    D->cbRealTime->setChecked(true);
    D->cbFullSpeed->setChecked(true);
    EXPECT_FALSE(D->cbRealTime->isChecked());
    // Both are needed: Save puts Full Speed in the file for the restart below, and OK puts it in
    // the running program for the next check.
    D->buSaveClick();
    D->buOKClick();
    EXPECT_EQ(ticks(), std::make_tuple(false, true, false, true, true));
    EXPECT_TRUE(PrefsFile().contains("[Other]\nIgnoreCase=1\nTeleprinter=0\nDigitalClock=0\n"
                                     "StopBell=0\nFullSpeed=1\n"));

    EXPECT_TRUE(fmMain->close());
    // Cleared by hand, since the setting outlives the window. Otherwise it would still be on after
    // the restart even if the file had not been read.
    NivorSettings::FULLSPEED = false;
    // The restart: the old window is deleted first, the count of untitled tapes begins at 1 again,
    // and the new window is reached through fmMain although the result of new is not kept.
    delete fmMain;
    UntitledCount = 1;
    new TfmMain;
    fmMain->show();
    EXPECT_EQ(ticks(), std::make_tuple(false, true, false, true, true));

    WritePrefsFile("[ToolBarPresets]\nRealTime=1\n[Other]\nFullSpeed=1\n");
    fmMain->ReadPrefs();
    // ReadPrefs settles the settings; the boxes and the menu are brought into line by UpdateMenus,
    // and the check looks at both.
    fmMain->UpdateMenus();
    EXPECT_EQ(ticks(), std::make_tuple(true, false, true, false, false));
    NivorForm1->hide();
}

} // namespace
