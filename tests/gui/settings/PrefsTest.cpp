// The preferences file: what the start reads, what closing writes, the recent list and
// the places of the windows.
#include "PrefsFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>

namespace {

TEST_F(Prefs, FirstStartGivesEveryDefault) {
    NivorSound::SOUND = false;
    NivorSettings::SF = 150;
    NivorSettings::IOS = 1;
    fmMain->ReadPrefs();
    EXPECT_TRUE(fmMain->Recent->actions().isEmpty());
    EXPECT_EQ(fmMain->RECENT_ITEM_COUNT, 0);
    EXPECT_EQ(fmMain->geometry().topLeft(), QPoint(0, 0));
    EXPECT_EQ(fmMain->width(), qMin(Screen().width() - 100, 1300));
    EXPECT_EQ(NivorForm1->geometry().topLeft(),
              QPoint((Screen().width() - 614) / 2, (Screen().height() - 386) / 2));
    EXPECT_TRUE(NivorSound::SOUND);
    EXPECT_TRUE(NivorSettings::STSENABLED);
    EXPECT_TRUE(NivorInOut::IGNORE_CASE);
    EXPECT_TRUE(NivorSettings::AUTO_OPEN_RECENT);
    EXPECT_FALSE(NivorSettings::REALTIME);
    EXPECT_FALSE(NivorSettings::HINTS);
    EXPECT_FALSE(NivorSound::TELEPRINTER_SOUND);
    EXPECT_FALSE(NivorSettings::DIGITAL_CLOCK);
    EXPECT_FALSE(NivorSound::STOP_BELL);
    EXPECT_EQ(NivorSettings::IOS, 2);
    EXPECT_EQ(NivorSettings::EDIT_FONT_NAME, "Courier New");
    EXPECT_EQ(NivorSettings::EDIT_FONT_SIZE, 9);
    EXPECT_EQ(NivorSettings::SF, 100);
    EXPECT_EQ(NivorSettings::NIVOR_FONT_SIZE, 9);
}

TEST_F(Prefs, ReadsEveryKeyOfTheTableInAnyLetterCase) {
    WritePrefsFile("[toolbarplacement]\ntop=30\nleft=40\nwidth=900\n"
                   "[NivorFormPlacement]\nTop=50\nLeft=60\n"
                   "[ToolBarPresets]\nSound=0\nRealTime=1\nHints=1\nShortTanks=0\n"
                   "[StartUp]\nAutoOpenRecent=0\n"
                   "[Other]\nInitialOrders=1\nIgnoreCase=0\nTeleprinter=1\nDigitalClock=1\n"
                   "StopBell=1\n"
                   "[Font]\nFontSize=12\nFontName=DejaVu Sans Mono\n"
                   "[NivorFormScaleFactor]\nSF=133\nFontSize=14\n");
    fmMain->ReadPrefs();
    EXPECT_EQ(fmMain->geometry().topLeft(), QPoint(40, 30));
    EXPECT_EQ(fmMain->width(), 900);
    EXPECT_EQ(NivorForm1->geometry().topLeft(), QPoint(60, 50));
    EXPECT_FALSE(NivorSound::SOUND);
    EXPECT_TRUE(NivorSettings::REALTIME);
    EXPECT_TRUE(NivorSettings::HINTS);
    EXPECT_FALSE(NivorSettings::STSENABLED);
    EXPECT_FALSE(NivorSettings::AUTO_OPEN_RECENT);
    EXPECT_EQ(NivorSettings::IOS, 1);
    EXPECT_FALSE(NivorInOut::IGNORE_CASE);
    EXPECT_TRUE(NivorSound::TELEPRINTER_SOUND);
    EXPECT_TRUE(NivorSettings::DIGITAL_CLOCK);
    EXPECT_TRUE(NivorSound::STOP_BELL);
    EXPECT_EQ(NivorSettings::EDIT_FONT_SIZE, 12);
    EXPECT_EQ(NivorSettings::EDIT_FONT_NAME, "DejaVu Sans Mono");
    EXPECT_EQ(NivorSettings::SF, 133);
    EXPECT_EQ(NivorSettings::NIVOR_FONT_SIZE, 14);
}

struct Guarded {
    const char *name;
    const char *file;
    int sf, ios;
};

class PrefsGuard : public Prefs, public ::testing::WithParamInterface<Guarded> {};

// A hand-edited file cannot give the console a size it has no pictures for, nor the
// start initial orders that do not exist.
TEST_P(PrefsGuard, ReadsValuesTheProgramCannotUseAsTheirDefaults) {
    WritePrefsFile(GetParam().file);
    fmMain->ReadPrefs();
    EXPECT_EQ(NivorSettings::SF, GetParam().sf);
    EXPECT_EQ(NivorSettings::IOS, GetParam().ios);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PrefsGuard,
    ::testing::Values(Guarded{"SF120", "[NivorFormScaleFactor]\nSF=120\n", 100, 2},
                      Guarded{"SF200", "[NivorFormScaleFactor]\nSF=200\n", 200, 2},
                      Guarded{"SF83", "[NivorFormScaleFactor]\nSF=83\n", 83, 2},
                      Guarded{"SFText", "[NivorFormScaleFactor]\nSF=big\n", 100, 2},
                      Guarded{"IO0", "[Other]\nInitialOrders=0\n", 100, 2},
                      Guarded{"IO3", "[Other]\nInitialOrders=3\n", 100, 3},
                      Guarded{"IO4", "[Other]\nInitialOrders=4\n", 100, 2}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Prefs, PlacesOutsideEveryScreenGiveTheDefaults) {
    WritePrefsFile("[ToolbarPlacement]\nTop=-5000\nLeft=30\nWidth=700\n"
                   "[NivorFormPlacement]\nTop=20\nLeft=9000\n");
    fmMain->ReadPrefs();
    EXPECT_EQ(fmMain->geometry().topLeft(), QPoint(0, 0));
    EXPECT_EQ(fmMain->width(), 700);
    EXPECT_EQ(NivorForm1->geometry().topLeft(),
              QPoint((Screen().width() - 614) / 2, (Screen().height() - 386) / 2));
}

TEST_F(Prefs, ClosingWritesPlacesAndRecentListInLowerCaseKeys) {
    const QString a = WriteFile("a.txt", "A\n"), b = WriteFile("b.txt", "B\n");
    fmMain->AddRecent(a, QStringLiteral("0100002003000400"));
    fmMain->AddRecent(b, QString());
    fmMain->setGeometry(12, 34, 800, fmMain->height());
    NivorForm1->setGeometry(QRect(QPoint(56, 78), NivorForm1->size()));
    fmMain->WritePrefs();
    EXPECT_EQ(PrefsFile(), "[ToolbarPlacement]\nTop=34\nLeft=12\nWidth=800\n\n"
                           "[NivorFormPlacement]\nTop=78\nLeft=56\n\n"
                           "[Recent]\nnum=2\nfile0=" +
                               b.toUtf8() + "\nfile0Coords=\nfile1=" + a.toUtf8() +
                               "\nfile1Coords=0100002003000400\n");

    delete fmMain;
    new TfmMain;
    fmMain->ReadPrefs();
    EXPECT_EQ(RecentPaths(), (QStringList{b, a}));
    EXPECT_EQ(TfmMain::RecentHint(fmMain->Recent->actions()[1]), "0100002003000400");
    EXPECT_EQ(fmMain->RECENT_ITEM_COUNT, 2);
    EXPECT_TRUE(fmMain->Recent->menuAction()->isEnabled());
}

TEST_F(Prefs, AVanishedEntryIsDroppedAndTheNextCloseRenumbers) {
    const QString a = WriteFile("a.txt", "A\n"), c = WriteFile("c.txt", "C\n");
    const QByteArray recent =
        "[Recent]\nnum=3\nfile0=" + a.toUtf8() +
        "\nfile0Coords=\nfile1=/gone/b.txt\nfile1Coords=1\nfile2=" + c.toUtf8() +
        "\nfile2Coords=2\n";
    WritePrefsFile(recent);
    fmMain->ReadPrefs();
    EXPECT_EQ(RecentPaths(), (QStringList{a, c}));
    EXPECT_EQ(TfmMain::RecentHint(fmMain->Recent->actions()[1]), "2");
    EXPECT_EQ(fmMain->RECENT_ITEM_COUNT, 2);
    fmMain->WritePrefs();
    EXPECT_TRUE(PrefsFile().startsWith(
        "[Recent]\nnum=2\nfile0=" + a.toUtf8() + "\nfile0Coords=\nfile1=" + c.toUtf8() +
        "\nfile1Coords=2\nfile2=" + c.toUtf8() + "\nfile2Coords=2\n"))
        << PrefsFile().toStdString();
}

TEST_F(Prefs, AnEmptyListWritesNothingUnderRecent) {
    WritePrefsFile("[Recent]\nnum=1\nfile0=/gone.txt\n");
    fmMain->ReadPrefs();
    EXPECT_TRUE(fmMain->Recent->actions().isEmpty());
    EXPECT_FALSE(fmMain->Recent->menuAction()->isEnabled());
    fmMain->WritePrefs();
    EXPECT_TRUE(PrefsFile().startsWith("[Recent]\nnum=1\nfile0=/gone.txt\n"));
}

struct Placement {
    const char *name;
    const char *code;
    QRect place; // left, top, width, height
};

class RecentPlacement : public Prefs, public ::testing::WithParamInterface<Placement> {};

TEST_P(RecentPlacement, PutsTheReopenedTapeWhereTheCodeSays) {
    const QString path = WriteFile("tape.txt", "T\n");
    fmMain->AddRecent(path, GetParam().code);
    fmMain->Recent->actions().first()->trigger();
    ASSERT_NE(fmEditFront, nullptr);
    EXPECT_EQ(fmEditFront->geometry(), GetParam().place);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, RecentPlacement,
    ::testing::Values(Placement{"LeadingZero", "0200001003550320", {10, 200, 320, 355}},
                      Placement{"DefaultCode", "200001003550320", {10, 200, 320, 355}},
                      Placement{"Empty", "", {10, 200, 320, 355}},
                      Placement{"NotANumber", "x200", {10, 200, 320, 355}},
                      Placement{"Stored", "0120003004000500", {30, 120, 500, 400}},
                      Placement{"LeftOffScreen", "0120500004000500", {10, 120, 500, 400}},
                      Placement{"TopOffScreen", "8000003004000500", {30, 200, 500, 400}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Prefs, TheStartReopensTheMostRecentTapeWhereItWas) {
    const QString path = WriteFile("orbit.txt", "PQ\n");
    WritePrefsFile("[Recent]\nnum=1\nfile0=" + path.toUtf8() + "\nfile0Coords=0150004002500300\n");
    fmMain->show();
    ASSERT_NE(fmEditFront, nullptr);
    EXPECT_EQ(fmEditFront->Hint(), path);
    EXPECT_EQ(fmEditFront->geometry(), QRect(40, 150, 300, 250));
    NivorForm1->hide();
}

TEST_F(Prefs, AutoOpenOffStartsWithNoTape) {
    const QString path = WriteFile("orbit.txt", "PQ\n");
    WritePrefsFile("[Recent]\nnum=1\nfile0=" + path.toUtf8() + "\n[StartUp]\nAutoOpenRecent=0\n");
    fmMain->show();
    EXPECT_EQ(fmEditFront, nullptr);
    EXPECT_EQ(RecentPaths(), QStringList{path});
    NivorForm1->hide();
}

// Options changed and saved, windows moved, tapes opened and closed: after a restart
// everything is where it was.
TEST_F(Prefs, EverythingSurvivesARestart) {
    fmMain->show();
    const QString orbit = WriteFile("orbit.txt", "PQ\n"), squares = WriteFile("sq.txt", "S\n");
    Open(squares)->close();
    TfmEdit *W = Open(orbit);
    W->setGeometry(70, 120, 410, 330);
    fmMain->setGeometry(QRect(QPoint(5, 6), fmMain->size()));
    NivorForm1->setGeometry(QRect(QPoint(300, 200), NivorForm1->size()));

    fmNivorOptions->FormShow();
    fmNivorOptions->cbSound->setChecked(false);
    fmNivorOptions->cbStopBell->setChecked(true);
    fmNivorOptions->cbDigClock->setChecked(true);
    fmNivorOptions->rbIO1->setChecked(true);
    fmNivorOptions->ComboNivorResize->setCurrentIndex(2); // 133
    fmNivorOptions->buNivorApplyClick();
    fmNivorOptions->buSaveClick();
    fmNivorOptions->buCancelClick();
    EXPECT_TRUE(fmMain->close());

    // Back to the defaults of a new program ...
    NivorSettings::SF = 100;
    NivorSound::SOUND = true;
    NivorSound::STOP_BELL = false;
    NivorSettings::DIGITAL_CLOCK = false;
    NivorSettings::IOS = 2;
    delete fmMain;
    UntitledCount = 1;
    new TfmMain;
    fmMain->show(); // ... and a start
    EXPECT_FALSE(NivorSound::SOUND);
    EXPECT_TRUE(NivorSound::STOP_BELL);
    EXPECT_TRUE(NivorSettings::DIGITAL_CLOCK);
    EXPECT_EQ(NivorSettings::IOS, 1);
    EXPECT_EQ(fmMain->cmboIOs->currentIndex(), 0);
    EXPECT_EQ(NivorSettings::SF, 133);
    EXPECT_FALSE(fmMain->cbSound->isChecked());
    EXPECT_EQ(fmMain->geometry().topLeft(), QPoint(5, 6));
    EXPECT_EQ(NivorForm1->geometry().topLeft(), QPoint(300, 200));
    EXPECT_EQ(RecentPaths(), (QStringList{orbit, squares}));
    ASSERT_NE(fmEditFront, nullptr);
    EXPECT_EQ(fmEditFront->Hint(), orbit);
    EXPECT_EQ(fmEditFront->geometry(), QRect(70, 120, 410, 330));

    NivorSettings::SF = 100;
    NivorOptions::ApplyConsole();
    NivorForm1->hide();
}

} // namespace
