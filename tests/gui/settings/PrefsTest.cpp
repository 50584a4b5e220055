// The preferences file: what the start reads, what closing writes, the recent list and
// the places of the windows.
#include "PrefsFixture.h"

#include "console/StoreWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <functional>
#include <sys/stat.h>

namespace {

// There is no preferences file here. Three settings are moved off their defaults first, so the
// test shows that ReadPrefs sets the defaults itself and does not merely leave what was there.
TEST_F(Prefs, FirstStartGivesEveryDefault) {
    NivorSound::SOUND = false;
    NivorSettings::SF = 150;
    NivorSettings::IOS = 1;
    fmMain->ReadPrefs();
    EXPECT_TRUE(fmMain->Recent->actions().isEmpty());
    EXPECT_EQ(fmMain->RECENT_ITEM_COUNT, 0);
    EXPECT_EQ(fmMain->geometry().topLeft(), QPoint(0, 0));
    // The screen's width less 100, but no more than 1300: on a screen 800 wide that is 700.
    EXPECT_EQ(fmMain->width(), qMin(Screen().width() - 100, 1300));
    // The console at scale 100 is 614 x 386 and is centred: on a screen of 800 x 600 its corner is
    // at 93, 107.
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

// Section and key names are matched without regard to case, as the lower-case first section shows.
// The values differ from the defaults, so a key that is skipped shows up as a failure.
TEST_F(Prefs, ReadsEveryKeyOfTheTableInAnyLetterCase) {
    WritePrefsFile("[toolbarplacement]\ntop=30\nleft=40\nwidth=750\n"
                   "[NivorFormPlacement]\nTop=50\nLeft=60\n"
                   "[ToolBarPresets]\nSound=0\nRealTime=1\nHints=1\nShortTanks=0\n"
                   "[StartUp]\nAutoOpenRecent=0\n"
                   "[Other]\nInitialOrders=1\nIgnoreCase=0\nTeleprinter=1\nDigitalClock=1\n"
                   "StopBell=1\n"
                   "[Font]\nFontSize=12\nFontName=DejaVu Sans Mono\n"
                   "[NivorFormScaleFactor]\nSF=133\nFontSize=14\n");
    fmMain->ReadPrefs();
    // Top and Left are stored in that order, while QPoint takes x first: Top=30 and Left=40 give
    // the point 40, 30.
    EXPECT_EQ(fmMain->geometry().topLeft(), QPoint(40, 30));
    EXPECT_EQ(fmMain->width(), 750);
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
    // The scale 133 by itself would give 12 points, so 14 shows that the file's own FontSize was
    // used.
    EXPECT_EQ(NivorSettings::NIVOR_FONT_SIZE, 14);
}

// A preferences text and the scale and initial orders expected after reading it. The name becomes
// part of the test's name, so it has to be unique and made of letters, digits and underscores.
struct Guarded {
    const char *name;
    const char *file;
    int sf, ios;
};

// The Prefs fixture with one row of the table as its parameter; the rows are given further down.
class PrefsGuard : public Prefs, public ::testing::WithParamInterface<Guarded> {};

// A hand-edited file cannot give the console a size it has no pictures for, nor the
// start initial orders that do not exist.
TEST_P(PrefsGuard, ReadsValuesTheProgramCannotUseAsTheirDefaults) {
    WritePrefsFile(GetParam().file);
    fmMain->ReadPrefs();
    EXPECT_EQ(NivorSettings::SF, GetParam().sf);
    EXPECT_EQ(NivorSettings::IOS, GetParam().ios);
}

// Each row sets one key and expects the default for the other, 100 or 2. A scale has to be one of
// the offered sizes, so 120 is refused although it lies between two of them. Initial orders 3 are
// accepted even though the options dialog has no button for them, while 0 and 4 fall back to 2.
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

// Top and Left are judged as a pair: one bad number discards both, so the good Left=30 and the
// console's good Top=20 are dropped as well. The width is judged separately and stays 700.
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
    // A new entry goes to the front of the list, so b, added last, becomes file0. The second
    // argument is the window's place code, which may be empty.
    fmMain->AddRecent(a, QStringLiteral("0100002003000400"));
    fmMain->AddRecent(b, QString());
    // The main window's height is passed back unchanged because the file keeps its width alone;
    // for the console it keeps the place and no size.
    fmMain->setGeometry(12, 34, 800, fmMain->height());
    NivorForm1->setGeometry(QRect(QPoint(56, 78), NivorForm1->size()));
    fmMain->WritePrefs();
    // Closing writes the places and the recent list and none of the options, which go to the file
    // through the dialog's Save. The text is compared in full, so an option written here by
    // mistake would be noticed.
    EXPECT_EQ(PrefsFile(), "[ToolbarPlacement]\nTop=34\nLeft=12\nWidth=800\n\n"
                           "[NivorFormPlacement]\nTop=78\nLeft=56\n\n"
                           "[Recent]\nnum=2\nfile0=" +
                               b.toUtf8() + "\nfile0Coords=\nfile1=" + a.toUtf8() +
                               "\nfile1Coords=0100002003000400\n");

    // A new main window has to fill its list from the file just written, which checks that writing
    // and reading agree on the order and on the codes.
    delete fmMain;
    new TfmMain;
    fmMain->ReadPrefs();
    EXPECT_EQ(RecentPaths(), (QStringList{b, a}));
    EXPECT_EQ(TfmMain::RecentHint(fmMain->Recent->actions()[1]), "0100002003000400");
    EXPECT_EQ(fmMain->RECENT_ITEM_COUNT, 2);
    EXPECT_TRUE(fmMain->Recent->menuAction()->isEnabled());
}

// Reading skips an entry whose file does not exist and moves the later ones up, each with its own
// code: c.txt goes from place 2 to place 1 and keeps the code 2.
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
    // Writing replaces the keys it has values for and leaves others in the file, so the old file2
    // lines are still there. The new num=2 ends the list before them. Only the beginning is
    // compared, since the window places come after it.
    EXPECT_TRUE(PrefsFile().startsWith(
        "[Recent]\nnum=2\nfile0=" + a.toUtf8() + "\nfile0Coords=\nfile1=" + c.toUtf8() +
        "\nfile1Coords=2\nfile2=" + c.toUtf8() + "\nfile2Coords=2\n"))
        << PrefsFile().toStdString();
}

// With nothing in the list, closing leaves the [Recent] section as it found it, old entry
// included. The next start meets the missing file again and drops it again.
TEST_F(Prefs, AnEmptyListWritesNothingUnderRecent) {
    WritePrefsFile("[Recent]\nnum=1\nfile0=/gone.txt\n");
    fmMain->ReadPrefs();
    EXPECT_TRUE(fmMain->Recent->actions().isEmpty());
    EXPECT_FALSE(fmMain->Recent->menuAction()->isEnabled());
    fmMain->WritePrefs();
    EXPECT_TRUE(PrefsFile().startsWith("[Recent]\nnum=1\nfile0=/gone.txt\n"));
}

// A place code and the window rectangle it should give. The code is four groups of four digits:
// top, left, height, width. So 0120 0030 0400 0500 means top 120, left 30, height 400 and width
// 500, while the rectangle is written left, top, width, height.
struct Placement {
    const char *name;
    const char *code;
    QRect place; // left, top, width, height
};

// The Prefs fixture with one place code as its parameter.
class RecentPlacement : public Prefs, public ::testing::WithParamInterface<Placement> {};

TEST_P(RecentPlacement, PutsTheReopenedTapeWhereTheCodeSays) {
    const QString path = WriteFile("tape.txt", "T\n");
    fmMain->AddRecent(path, GetParam().code);
    // Goes through the entry in the recent list, as a user would, because that entry carries the
    // code the window is placed by.
    fmMain->Recent->actions().first()->trigger();
    ASSERT_NE(fmEditFront, nullptr);
    EXPECT_EQ(fmEditFront->geometry(), GetParam().place);
}

// The groups are counted from the right, so a code of 15 digits that lost its leading zero reads
// the same as one of 16. An empty code or one that is not a number gives the default place and
// size. Unlike the main window's place, top and left are judged one by one: a left of 5000 becomes
// 10 with the top kept, and a top of 8000 becomes 200 with the left kept.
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

// Showing the main window is the start: it reads the preferences and reopens the first recent
// tape. The file therefore has to be written before show is called.
TEST_F(Prefs, TheStartReopensTheMostRecentTapeWhereItWas) {
    const QString path = WriteFile("orbit.txt", "PQ\n");
    WritePrefsFile("[Recent]\nnum=1\nfile0=" + path.toUtf8() + "\nfile0Coords=0150004002500300\n");
    fmMain->show();
    ASSERT_NE(fmEditFront, nullptr);
    EXPECT_EQ(fmEditFront->Hint(), path);
    // From the code 0150 0040 0250 0300: top 150, left 40, height 250, width 300.
    EXPECT_EQ(fmEditFront->geometry(), QRect(40, 150, 300, 250));
    NivorForm1->hide();
}

// The option stops the reopening alone; the recent list is filled as usual.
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
    // The start reads the stored places, so the windows are moved after it; moved earlier, they
    // could be placed anew by the start.
    fmMain->show();
    const QString orbit = WriteFile("orbit.txt", "PQ\n"), squares = WriteFile("sq.txt", "S\n");
    // Opened and closed first, so that orbit.txt is the most recent tape and the one the restart
    // opens.
    Open(squares)->close();
    TfmEdit *W = Open(orbit);
    W->setGeometry(70, 120, 410, 330);
    fmMain->setGeometry(QRect(QPoint(5, 6), fmMain->size()));
    // Places and a size that stand wholly on the test's screen of 800 x 600: one that did
    // not would be moved onto it.
    NivorForm1->setGeometry(QRect(QPoint(100, 150), NivorForm1->size()));

    fmNivorOptions->FormShow();
    fmNivorOptions->cbSound->setChecked(false);
    fmNivorOptions->cbStopBell->setChecked(true);
    fmNivorOptions->cbDigClock->setChecked(true);
    fmNivorOptions->rbIO1->setChecked(true);
    fmNivorOptions->ComboNivorResize->setCurrentIndex(0); // 83
    // Apply is needed besides Save: Save writes the scale in use, not the one merely selected in
    // the list.
    fmNivorOptions->buNivorApplyClick();
    fmNivorOptions->buSaveClick();
    fmNivorOptions->buCancelClick();
    // The dialog's Save has already written the options; the close adds the window places and the
    // recent list, including the place of the tape still open.
    EXPECT_TRUE(fmMain->close());

    // Back to the defaults of a new program ...
    NivorSettings::SF = 100;
    // These settings live outside the main window and would survive its deletion. With defaults in
    // them, the values checked below can have come from the file alone.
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
    EXPECT_EQ(NivorSettings::SF, 83);
    EXPECT_FALSE(fmMain->cbSound->isChecked());
    EXPECT_EQ(fmMain->geometry().topLeft(), QPoint(5, 6));
    EXPECT_EQ(NivorForm1->geometry().topLeft(), QPoint(100, 150));
    // The tape that was still open at the close comes first, the one closed earlier second.
    EXPECT_EQ(RecentPaths(), (QStringList{orbit, squares}));
    ASSERT_NE(fmEditFront, nullptr);
    EXPECT_EQ(fmEditFront->Hint(), orbit);
    EXPECT_EQ(fmEditFront->geometry(), QRect(70, 120, 410, 330));

    // The restart left the console at 83, so it is brought back to its normal size before the next
    // test measures it.
    NivorSettings::SF = 100;
    NivorOptions::ApplyConsole();
    NivorForm1->hide();
}

// Preferences files a start may meet that the program never wrote: numbers at and past
// the integer limits, garbage, keys missing, a recent list of absurd length, and files
// that are no files. Each reads as the defaults it cannot give, without a crash or a
// wait, and whatever was left unread is noted for the start's message.
struct Hostile {
    // The file is made by a function and not given as a text, since some cases are a pipe, a
    // folder or a link.
    const char *name;
    std::function<void(const QString &path)> make;
    const char *note; // a piece of the note, or empty when nothing is left unread
    int recent;       // entries in Open Recent
};

// The Prefs fixture with one such case as its parameter, and a teardown that can also clear away a
// folder.
class HostilePrefs : public Prefs, public ::testing::WithParamInterface<Hostile> {
  protected:
    void TearDown() override {
        // QFile::remove in Prefs::TearDown does not delete a folder, and the same teardown then
        // reads the options again, so the folder has to go first. For the other cases rmdir fails
        // and changes nothing.
        QDir().rmdir(PrefsPath()); // the case of a folder
        Prefs::TearDown();
    }
};

// Builds a [Recent] section without a Num line, each entry naming the same path. The entries count
// one by one although they are alike, so one existing file is enough for a list of any length.
QByteArray RecentEntries(int count, const QString &path) {
    QByteArray text = "[Recent]\n";
    for (int i = 0; i < count; ++i)
        text += "file" + QByteArray::number(i) + "=" + path.toUtf8() + "\n";
    return text;
}

// Makes the folder first, then writes the bytes. The ASSERT leaves this helper alone, not the test
// that called it, so a test goes on after a failure here.
void Write(const QString &path, const QByteArray &text) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

TEST_P(HostilePrefs, ReadAsTheDefaultsTheyCannotGive) {
    const Hostile &c = GetParam();
    // The pipe and the link are made by calls that do not create a missing folder, so it has to be
    // there before make runs.
    QDir().mkpath(QFileInfo(PrefsPath()).path());
    c.make(PrefsPath());
    fmMain->ReadPrefs();
    const QStringList notes = FileLimits::TakeNotes();
    const QString told = notes.join('\n');
    // An empty note asks for no notes at all, not for whatever there is: bad numbers are replaced
    // by defaults silently, and a note is kept for what was left unread.
    EXPECT_TRUE(*c.note ? told.contains(QString::fromUtf8(c.note)) : notes.isEmpty())
        << told.toStdString();
    EXPECT_EQ(RecentPaths().size(), c.recent);
    EXPECT_EQ(fmMain->RECENT_ITEM_COUNT, c.recent);
    // Every window stands wholly on the screen, at its default where its place was bad.
    const QRect screen(QPoint(), Screen());
    // contains is true when the whole rectangle lies inside, so one edge off the screen is enough
    // to fail.
    EXPECT_TRUE(screen.contains(fmMain->geometry())) << fmMain->geometry().x();
    EXPECT_TRUE(screen.contains(NivorForm1->geometry())) << NivorForm1->geometry().x();
    EXPECT_GE(fmMain->width(), fmMain->minimumWidth());
    // The scale may be any size the program offers, but the initial orders must be 2 in every
    // case, even for the one that stores 2147483647.
    EXPECT_TRUE(NivorSettings::IsScaleFactor(NivorSettings::SF));
    EXPECT_EQ(NivorSettings::IOS, 2);
}

// Turns a text into the function a case needs. It keeps the pointer, which is fine for the string
// literals used here, and the text ends at its first zero byte, so no case can hold one.
const auto PREFS = [](const char *text) {
    return [text](const QString &path) { Write(path, text); };
};

// The numbers include the 32-bit limits, the 64-bit limits and 4294967296, which would become 0 if
// cut to 32 bits. The pipe has to be recognised before it is opened, because opening one for
// reading waits for a writer that never comes here. A link to /dev/null reads as an empty file and
// gives no note.
INSTANTIATE_TEST_SUITE_P(
    Files, HostilePrefs,
    ::testing::Values(
        Hostile{"PlacesAtTheIntegerLimit",
                PREFS("[ToolbarPlacement]\nTop=2147483647\nLeft=2147483647\nWidth=2147483647\n"
                      "[NivorFormPlacement]\nTop=2147483600\nLeft=2147483600\n"),
                "", 0},
        Hostile{"PlacesAtTheNegativeLimit",
                PREFS("[ToolbarPlacement]\nTop=-2147483648\nLeft=-2147483648\n"
                      "Width=-2147483648\n[NivorFormPlacement]\nTop=-2147483648\n"
                      "Left=-2147483648\n"),
                "", 0},
        Hostile{"NumbersPastTheLimit",
                PREFS("[ToolbarPlacement]\nTop=99999999999999999999\nLeft=-9223372036854775808\n"
                      "Width=9223372036854775807\n[NivorFormPlacement]\nLeft=4294967296\n"
                      "[Other]\nInitialOrders=2147483647\n[NivorFormScaleFactor]\nSF=-1\n"),
                "", 0},
        Hostile{"Garbage",
                PREFS("\x01\x02\xff\xfe[[[\n=\n[ToolbarPlacement\nTop=\x80\x81\nWidth=1e9\n"
                      "[]\n==\n[Recent]\nNum=twelve\nfile0\n"),
                "", 0},
        Hostile{"MissingKeys", PREFS("[ToolbarPlacement]\nLeft=20\n[NivorFormPlacement]\n"), "", 0},
        Hostile{"RecentNumAtTheLimit",
                [](const QString &path) {
                    // The one entry names the preferences file itself, which is sure to exist. The
                    // reading has to end where the entries end, not run up to the number claimed.
                    Write(path, "[Recent]\nNum=2147483647\nfile0=" + path.toUtf8() + "\n");
                },
                "claims 2147483647 entries", 1},
        Hostile{"RecentNumOfAHundredMillion",
                [](const QString &path) { Write(path, "[Recent]\nNum=100000000\n"); },
                "claims 100000000 entries", 0},
        Hostile{"RecentNumNegative",
                [](const QString &path) {
                    // A negative count gives an empty list, even though file0 is there and names
                    // an existing file, and it gives no note.
                    Write(path, "[Recent]\nNum=-2147483648\nfile0=" + path.toUtf8() + "\n");
                },
                "", 0},
        Hostile{"FortyRecentEntries",
                [](const QString &path) {
                    // The helper's text begins with its own "[Recent]" line of 9 characters;
                    // mid(9) cuts that off, as the heading and Num are already written here.
                    Write(path, "[Recent]\nNum=40\n" + RecentEntries(40, path).mid(9));
                },
                "only the first 32", 32},
        Hostile{"TenThousandRecentEntries",
                [](const QString &path) {
                    // The size limit is met before the limit of 32 entries. Even with an empty
                    // home path these lines come to over 340,000 bytes, more than 256 KB
                    // (262,144), so the file is not read at all and the list has 0 entries instead
                    // of 32.
                    Write(path, "[Recent]\nNum=10000\n" + RecentEntries(10000, path).mid(9));
                },
                "larger than 256 KB", 0},
        Hostile{"AFifo", [](const QString &path) { ASSERT_EQ(mkfifo(qPrintable(path), 0600), 0); },
                "not a regular file", 0},
        Hostile{"AFolder", [](const QString &path) { ASSERT_TRUE(QDir().mkpath(path)); },
                "it is a folder", 0},
        Hostile{"ALinkToDevNull",
                [](const QString &path) { ASSERT_TRUE(QFile::link("/dev/null", path)); }, "", 0},
        Hostile{"HundredsOfMegabytes",
                [](const QString &path) {
                    // Starts with a valid section, so its size is the one reason to leave it
                    // unread.
                    QFile file(path);
                    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                    file.write("[ToolbarPlacement]\nTop=10\n");
                    ASSERT_TRUE(file.resize(300 * 1024 * 1024)); // sparse: no disk used
                },
                "larger than 256 KB", 0}),
    [](const auto &info) { return std::string(info.param.name); });

// A preferences file too large to read is left as it was at the close: writing it would
// lose all that was not read.
TEST_F(Prefs, AFileTooLargeToReadIsNotWrittenOver) {
    // 307,200 semicolons, more than the 262,144 bytes that are read. The text before them is
    // valid, so nothing but the size keeps the file from being used.
    QString big(300 * 1024, QLatin1Char(';'));
    WritePrefsFile("[ToolbarPlacement]\nTop=10\n" + big.toUtf8());
    fmMain->ReadPrefs();
    fmMain->WritePrefs();
    // The whole content is compared, so even a single key added at the close would fail.
    EXPECT_EQ(PrefsFile(), "[ToolbarPlacement]\nTop=10\n" + big.toUtf8());
}

// All that the start left unread is told once, in one message, when both windows stand.
TEST_F(Prefs, TheStartTellsWhatItLeftUnreadInOneMessage) {
    // Two recent files that exist but cannot be opened as tapes: a pipe, and a file of 200 MB
    // where the limit is 16 MB.
    const QString pipe = folder.filePath("pipe.txt");
    ASSERT_EQ(mkfifo(qPrintable(pipe), 0600), 0);
    const QString huge = WriteFile("huge.txt", "T64K\n");
    ASSERT_TRUE(QFile::resize(huge, 200 * 1024 * 1024));
    Write(PrefsPath(),
          "[Recent]\nNum=2147483647\nfile0=" + huge.toUtf8() + "\nfile1=" + pipe.toUtf8() + "\n");
    fmMain->show();
    // Lets waiting events run, so that a message put off until the windows are up has been given
    // before it is looked for.
    QApplication::processEvents();
    EXPECT_EQ(fmEditFront, nullptr) << "the huge tape is not opened";
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    // The message arrives among the questions, not the errors. Exactly one may carry the note
    // about the count, and the same one has to name the huge tape as well.
    const QStringList told = questions.filter(QStringLiteral("claims 2147483647 entries"));
    ASSERT_EQ(told.size(), 1) << questions.join('\n').toStdString();
    EXPECT_TRUE(told[0].contains(QStringLiteral("Cannot read file ") + huge +
                                 QStringLiteral(": it is larger than 16 MB")))
        << told[0].toStdString();
    // Both stay in the list: an entry is dropped when its file is gone, not when it cannot be
    // read.
    EXPECT_EQ(RecentPaths(), (QStringList{huge, pipe}));
    NivorForm1->hide();
}

// A window whose place would put part of it off the screen is moved just enough to stand
// wholly on it; where it fits, it keeps its place.
TEST_F(Prefs, AWindowPartlyOffTheScreenIsMovedJustEnoughOntoIt) {
    const QSize screen = Screen();
    const int width = 720; // above the option strip's minimum
    // Both corners are on the screen, so the places are not replaced by defaults as those wholly
    // outside are. On 800 x 600 the main window is stored at left 300 with a width of 720 and
    // would end at 1020, so it moves to left 80. The console, stored at 700, 500, moves to 186,
    // 214.
    WritePrefsFile("[ToolbarPlacement]\nTop=" + QByteArray::number(screen.height() - 10) +
                   "\nLeft=" + QByteArray::number(screen.width() - 500) +
                   "\nWidth=" + QByteArray::number(width) + "\n" +
                   "[NivorFormPlacement]\nTop=" + QByteArray::number(screen.height() - 100) +
                   "\nLeft=" + QByteArray::number(screen.width() - 100) + "\n");
    fmMain->ReadPrefs();
    EXPECT_EQ(fmMain->geometry(), QRect(screen.width() - width, screen.height() - fmMain->height(),
                                        width, fmMain->height()));
    EXPECT_EQ(NivorForm1->geometry(), QRect(screen.width() - 614, screen.height() - 386, 614, 386));
}

// Every window and box stands wholly on a screen: the store window from a place above and
// left of it, a tape window from a size far larger than the screen (made as large as the
// screen), and the message of what the start left unread however many files it names.
TEST_F(Prefs, StoredPlacesAndSizesBeyondTheScreenStandWhollyOnIt) {
    // The area left free by panels is used here, and the windows are measured with their frames,
    // so a title bar off the screen counts as well.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QString tape = WriteFile("big.txt", "T64K\n");
    // The tape's code asks for top 200, left 10 and a height and width of 9999 each. The store
    // window is stored just above and to the left of the screen.
    WritePrefsFile("[StoreWindowPlacement]\nTop=-99\nLeft=-99\nWidth=600\nHeight=400\n"
                   "[Recent]\nNum=1\nfile0=" +
                   tape.toUtf8() + "\nfile0Coords=0200001099999999\n");
    // Fills the notes before the start, whose message then has to shorten them: 10 are listed and
    // the last line counts the other 1990.
    for (int i = 0; i < 2000; ++i)
        FileLimits::Note(QStringLiteral("Cannot read file /tapes/%1.txt: it is a pipe").arg(i));
    fmMain->show(); // the start: the most recent tape reopened at its size
    QApplication::processEvents();
    ASSERT_TRUE(fmEditFront);
    EXPECT_TRUE(screen.contains(fmEditFront->frameGeometry())) << "the tape window";
    const QStringList told = questions.filter(QStringLiteral("/tapes/0.txt"));
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told[0].count(QStringLiteral("Cannot read file")), Main::UNREAD_NOTES_LISTED);
    EXPECT_TRUE(told[0].endsWith(QStringLiteral("... and 1990 more."))) << told[0].toStdString();

    delete StoreWindow; // made afresh, as at the first Nivor > Store after a start
    fmMain->miNivorStore->trigger();
    EXPECT_TRUE(screen.contains(StoreWindow->frameGeometry())) << "the store window";
    // At 600 x 400 the window fits the screen, so it is moved and keeps its size; the tape window
    // above had to shrink.
    EXPECT_EQ(StoreWindow->size(), QSize(600, 400));
    StoreWindow->close();
    fmEditFront->close();
    NivorForm1->hide();
}

// Font sizes are read within the range the Options dialog offers.
TEST_F(Prefs, FontSizesBeyondTheDialogsRangeReadAsTheirDefaults) {
    // 5 and 19 are the nearest values outside the range of 6 to 18. They are not pulled to the
    // nearest bound, as the dialog's box does with a setting, but replaced by the default.
    for (const char *size : {"2147483647", "0", "-3", "19", "5"}) {
        WritePrefsFile(QByteArray("[Font]\nFontSize=") + size +
                       "\n[NivorFormScaleFactor]\nSF=133\nFontSize=" + size + "\n");
        fmNivorOptions->ReadOptions(false);
        EXPECT_EQ(NivorSettings::EDIT_FONT_SIZE, 9) << size;
        // The default here is the size that belongs to the file's scale of 133, not a fixed 9.
        EXPECT_EQ(NivorSettings::NIVOR_FONT_SIZE, NivorSettings::TeleprinterFontSize(133)) << size;
    }
    // The bounds themselves are accepted, the upper one for the editor and the lower one for the
    // console.
    WritePrefsFile("[Font]\nFontSize=18\n[NivorFormScaleFactor]\nFontSize=6\n");
    fmNivorOptions->ReadOptions(false);
    EXPECT_EQ(NivorSettings::EDIT_FONT_SIZE, 18);
    EXPECT_EQ(NivorSettings::NIVOR_FONT_SIZE, 6);
}

// A larger console from the options dialog is moved onto the screen; one larger than the
// screen has its top left corner on it. Smaller again, it stays where it was moved.
TEST_F(Prefs, ALargerConsoleFromTheOptionsIsMovedOntoTheScreen) {
    const QSize screen = Screen();
    // At 133 the console is 816 wide. On a wider screen it would fit, and the check for the left
    // edge at 0 would mean nothing.
    ASSERT_LT(screen.width(), 816) << "the case is for a screen narrower than the console";
    // On a screen 600 high this is 200: the console of 386 ends at 586 and fits, while the one of
    // 513 would end at 713 and has to move up.
    const int top = screen.height() - 400;
    PlaceWindow(NivorForm1, 150, top, 614, 386);
    NivorForm1->show(); // framed, as the options dialog finds it
    EXPECT_EQ(NivorForm1->geometry().topLeft(), QPoint(150, top));
    NivorSettings::SF = 133; // 816 x 513
    NivorOptions::ApplyConsole();
    // Measured with the frame, which has to be on the screen too. bottom() is the last row inside
    // the rectangle, hence the height less 1.
    const QRect frame = NivorForm1->frameGeometry();
    EXPECT_EQ(frame.left(), 0) << "too wide: its left edge on the screen";
    EXPECT_EQ(frame.bottom(), screen.height() - 1) << "moved up just enough";
    // Kept to show that the smaller console stays here and does not go back to 150, where it stood
    // before it grew.
    const QPoint moved = NivorForm1->geometry().topLeft();
    NivorSettings::SF = 100;
    NivorOptions::ApplyConsole();
    EXPECT_EQ(NivorForm1->geometry().topLeft(), moved) << "smaller, it fits where it is";
    NivorForm1->hide();
}

} // namespace
