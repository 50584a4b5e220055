// The library: the catalogues as read, the Library menu and tabs they build, inserting a
// subroutine and opening a post-mortem routine.
#include "WorkspaceFixture.h"

#include "settings/FileLimits.h"
#include "workspace/Library.h"
#include "workspace/LibraryCatalog.h"

#include <QDir>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <functional>
#include <sys/stat.h>

namespace {

// NIVOR_TAPES must expand to a string literal, because QStringLiteral builds its data from the
// literal at compile time.
const QString SHIPPED_TAPES = QStringLiteral(NIVOR_TAPES);

// One catalogue text and what both readers must give for it. The two readers run on the same text,
// so a case can hold categories and post-mortem routines side by side, and a reader whose section
// is absent must give an empty list.
struct CatalogCase {
    const char *name;
    const char *text;
    QStringList categories; // "name:entry|entry"
    QStringList routines;
};

// Turns the nested categories into plain strings that EXPECT_EQ can compare and print. A category
// Printing with the entries PI Print and PL Line becomes "Printing:PI Print|PL Line"; one without
// entries keeps its colon and ends there.
QStringList Flatten(const QList<LibraryCategory> &categories) {
    QStringList flat;
    for (const LibraryCategory &category : categories)
        flat << category.name + ':' + category.entries.join('|');
    return flat;
}

class CatalogReading : public ::testing::TestWithParam<CatalogCase> {};

TEST_P(CatalogReading, GivesTheCategoriesAndRoutines) {
    QTemporaryDir folder;
    const QString path = folder.filePath("Catalog.ini");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(GetParam().text);
    // Closing flushes Qt's write buffer. CatalogIni opens the file by its path, so without this it
    // could find the file still empty.
    file.close();
    const CatalogIni ini(path);
    EXPECT_EQ(Flatten(ReadSubroutineCatalog(ini)), GetParam().categories);
    EXPECT_EQ(ReadPostmortemCatalog(ini), GetParam().routines);
}

// The two kinds of list count differently: categories and subroutines start at c1 and s1,
// post-mortem routines at f0. So with Num=2 the keys read are f0 and f1: a file holding f1 and f2
// gives "Error" for the absent f0, then the text of f1, and f2 is never reached. A missing
// category name also becomes "Error", and that name is then looked up as a section, which is why
// the [Error] section in MissingNamesReadError supplies entries.
INSTANTIATE_TEST_SUITE_P(
    Catalogs, CatalogReading,
    ::testing::Values(
        CatalogCase{"Empty", "", {}, {}},
        CatalogCase{"KeysFromOne",
                    "[Categories]\nnum=2\nc1=Printing\nc2=Input\n"
                    "[Printing]\nnum=2\ns1=PI Print\ns2=PL Line\n[Input]\nnum=1\ns1=RI Read\n",
                    {"Printing:PI Print|PL Line", "Input:RI Read"},
                    {}},
        CatalogCase{"AnyLetterCase",
                    "[CATEGORIES]\nNUM = 1\nC1=Printing\n[printing]\nNum=1\nS1=PI Print\n"
                    "[postmortem ROUTINES]\nnum=1\nF0=PMO Orders\n",
                    {"Printing:PI Print"},
                    {"PMO Orders"}},
        CatalogCase{"MissingNamesReadError",
                    "[Categories]\nnum=1\n[Error]\nnum=2\ns2=XY Second\n"
                    "[Postmortem Routines]\nNum=2\nf1=PMI Integers\n",
                    {"Error:Error|XY Second"},
                    {"Error", "PMI Integers"}},
        CatalogCase{"CountThatIsNoNumberIsNought",
                    "[Categories]\nnum=two\nc1=Printing\n[Postmortem Routines]\nNum=3x\n",
                    {},
                    {}},
        CatalogCase{"RoutineKeysFromOneLoseTheLast",
                    "[Postmortem Routines]\nNum=2\nf1=PMO Orders\nf2=PMI Integers\n",
                    {},
                    {"Error", "PMO Orders"}},
        CatalogCase{"CommentsAndCrLfIgnored",
                    "; the library\r\n[Categories]\r\nnum=1\r\nc1=Input\r\n#\r\n"
                    "[Input]\r\nnum=1\r\ns1=RF Read a fraction\r\n",
                    {"Input:RF Read a fraction"},
                    {}}),
    [](const auto &info) { return std::string(info.param.name); });

// With no file to read, the caller's default must come back unchanged. The 7 is there because a
// reader that answered 0 of its own accord would otherwise go unnoticed.
TEST(CatalogFile, ThatDoesNotExistReadsAsEmpty) {
    const CatalogIni ini(QStringLiteral("/no/such/folder/Catalog.ini"));
    EXPECT_EQ(ini.ReadInteger("Categories", "num", 7), 7);
    EXPECT_EQ(ini.ReadString("Categories", "c1", "Error"), "Error");
}

struct CodeCase {
    const char *name;
    const char *entry;
    const char *subroutine;
    const char *postmortem;
};

class Codes : public ::testing::TestWithParam<CodeCase> {};

// Both functions take at most three characters, so "Error" gives "Err", and both drop a leading
// blank. They part ways over a blank in third place: from "AB Print" the subroutine code is "AB",
// while the post-mortem code keeps the blank and is "AB ".
TEST_P(Codes, AreTakenFromTheEntryText) {
    EXPECT_EQ(SubroutineCode(QString::fromUtf8(GetParam().entry)), GetParam().subroutine);
    EXPECT_EQ(PostmortemCode(QString::fromUtf8(GetParam().entry)), GetParam().postmortem);
}

INSTANTIATE_TEST_SUITE_P(Entries, Codes,
                         ::testing::Values(CodeCase{"TwoLettersAndBlank", "AB Print", "AB", "AB "},
                                           CodeCase{"ThreeLetters", "ABC Print", "ABC", "ABC"},
                                           CodeCase{"ThreeCharactersLastBlank", "AB ", "AB", "AB "},
                                           CodeCase{"Error", "Error", "Err", "Err"},
                                           CodeCase{"TwoCharacters", "PI", "PI", "PI"},
                                           CodeCase{"ShortWithBlanks", " P", "P", "P"},
                                           CodeCase{"Empty", "", "", ""}),
                         [](const auto &info) { return std::string(info.param.name); });

// Points the program at the shipped tapes for each test and puts the old folder back afterwards.
// It doesn't build the library: a test first settles which folder and catalogues it wants, then
// calls LibrarySetup itself.
class Library : public Workspace {
  protected:
    // The base class goes first, so that the folder saved here is the one in force after its
    // set-up, and the shipped folder is not overwritten by it.
    void SetUp() override {
        Workspace::SetUp();
        savedTapes = Main::NIVOR_TAPES_DIR;
        Main::NIVOR_TAPES_DIR = SHIPPED_TAPES;
    }
    void TearDown() override {
        Main::NIVOR_TAPES_DIR = savedTapes;
        // The console input is a global. A post-mortem routine loaded from the menu by one test
        // would otherwise still be there for the next, and some tests expect it empty.
        NivorInOut::TapeText.clear();
        Workspace::TearDown();
    }

    // A tapes folder of the test's own with these catalogues and routine files.
    void MakeTapes(const QByteArray &subroutines, const QByteArray &postmortems) {
        // mkpath also succeeds when the folder already exists. Both folders must be there before
        // the catalogues are written into them.
        QDir(folder.path()).mkpath("Subroutine Library");
        QDir(folder.path()).mkpath("Postmortem Routines");
        WriteFile("Subroutine Library/Catalog.ini", subroutines);
        WriteFile("Postmortem Routines/Catalog.ini", postmortems);
        Main::NIVOR_TAPES_DIR = folder.path();
    }

    static QStringList Captions(const QMenu *menu) {
        QStringList captions;
        for (const QAction *item : menu->actions())
            captions << Shown(item->text());
        return captions;
    }

    // The tests take a position in this list as the button's place on the tab. That holds because
    // findChildren walks the children in the order they were added, so buttons must be created
    // from left to right.
    static QList<QPushButton *> Buttons(int tab) {
        return fmMain->PC->widget(tab)->findChildren<QPushButton *>();
    }

    // Reads from SHIPPED_TAPES and not from the folder currently set, so a call to MakeTapes has
    // no effect on it.
    static QString ShippedFile(const QString &folderName, const QString &code) {
        return QString::fromUtf8(ReadFile(SHIPPED_TAPES + '/' + folderName + '/' + code + ".txt"));
    }

    // The shipped routine's text as a tape window holds it: lines joined by LF, no
    // line end after the last.
    static QString RoutineText(const QString &folderName, const QString &code) {
        QString text = ShippedFile(folderName, code);
        // The pairs must be turned into single LFs before the trimming, which looks at LF alone.
        // "A\r\nB\r\n" becomes "A\nB\n" and then "A\nB"; several empty lines at the end all go.
        text.replace("\r\n", "\n");
        while (text.endsWith('\n'))
            text.chop(1);
        return text;
    }

    QString savedTapes;
};

TEST_F(Library, ShippedCataloguesBuildOneSubmenuAndTabPerCategoryThenThePostmortemOnes) {
    fmMain->LibrarySetup();
    const QStringList names{"Printing",  "Input",     "Arithmetic",
                            "Functions", "Utilities", "Postmortem Routines"};
    EXPECT_EQ(Captions(fmMain->Subr), names);
    ASSERT_EQ(fmMain->PC->count(), names.size());
    for (int i = 0; i < names.size(); ++i)
        EXPECT_EQ(fmMain->PC->tabText(i).remove('&'), names[i]);
    EXPECT_EQ(fmMain->PC->currentIndex(), 5);
    // Only the subroutines of the five categories are counted and held in the tables. The three
    // post-mortem entries have a menu and buttons but no place in LibraryItems or LibraryButtons.
    EXPECT_EQ(Main::LibraryCount, 15);
    EXPECT_EQ(Main::LibraryItems.size(), 15);
    EXPECT_EQ(Main::LibraryButtons.size(), 15);
    EXPECT_EQ(Shown(Main::LibraryItems.first()->text()), "PI Print a positive integer");
    EXPECT_EQ(Main::LibraryButtons.first()->text(), "PI");
    EXPECT_EQ(
        Captions(fmMain->Subr->actions().last()->menu()),
        (QStringList{"PMO Print the store as orders", "PMI Print the store as signed integers",
                     "PMF Print the store as fractions"}));
}

TEST_F(Library, EveryButtonStandsAtItsPlaceWithCodeGlyphTipAndAFileBehindIt) {
    fmMain->show(); // the library is built on a window already shown
    Main::NIVOR_TAPES_DIR = SHIPPED_TAPES;
    fmMain->LibrarySetup();
    for (int tab = 0; tab < fmMain->PC->count(); ++tab) {
        // A tab widget shows only its current page, so the buttons of any other tab would fail the
        // isVisible check below.
        fmMain->PC->setCurrentIndex(tab);
        const bool postmortem = tab == fmMain->PC->count() - 1;
        const QList<QAction *> items = fmMain->Subr->actions().at(tab)->menu()->actions();
        const QList<QPushButton *> buttons = Buttons(tab);
        // An assertion and not an expectation, because the loop uses the button's index to reach
        // into the menu items.
        ASSERT_EQ(buttons.size(), items.size());
        for (int n = 0; n < buttons.size(); ++n) {
            SCOPED_TRACE(buttons[n]->toolTip().toStdString());
            // Each button is 60 wide with a gap of 5, hence the step of 65: the third one (n = 2)
            // starts at x = 135.
            EXPECT_EQ(buttons[n]->geometry(), QRect(5 + 65 * n, 2, 60, 27));
            EXPECT_TRUE(buttons[n]->isVisible());
            EXPECT_EQ(buttons[n]->toolTip(), Shown(items[n]->text()));
            EXPECT_FALSE(buttons[n]->icon().isNull());
            // The tip holds the whole entry text, so the code can be worked out from it again. The
            // last tab needs the post-mortem rule, the others the subroutine rule.
            const QString code = postmortem ? PostmortemCode(buttons[n]->toolTip())
                                            : SubroutineCode(buttons[n]->toolTip());
            EXPECT_EQ(buttons[n]->text(), code);
            EXPECT_TRUE(QFileInfo::exists(
                SHIPPED_TAPES + '/' + (postmortem ? "Postmortem Routines" : "Subroutine Library") +
                '/' + code + ".txt"));
        }
    }
    NivorForm1->hide();
}

// The field shown is the expected index of the current tab, counted from 0.
struct TabCase {
    const char *name;
    int categories;
    int shown;
};

class LibraryTabs : public Library, public ::testing::WithParamInterface<TabCase> {};

// With n categories there are n + 1 tabs, and the current one is the smaller of n and 5. Two
// categories give three tabs and index 2, the post-mortem tab; seven give eight tabs and index 5,
// which is the sixth category and not the post-mortem tab.
TEST_P(LibraryTabs, ShowTheSixthTabOrTheLastThereIs) {
    QByteArray catalog = "[Categories]\nnum=" + QByteArray::number(GetParam().categories) + '\n';
    for (int i = 1; i <= GetParam().categories; ++i)
        catalog += 'c' + QByteArray::number(i) + "=Cat" + QByteArray::number(i) + '\n';
    MakeTapes(catalog, "");
    fmMain->LibrarySetup();
    EXPECT_EQ(fmMain->PC->count(), GetParam().categories + 1);
    EXPECT_EQ(fmMain->PC->currentIndex(), GetParam().shown);
    EXPECT_EQ(fmMain->PC->tabText(fmMain->PC->count() - 1), "Postmortem Routines");
    // The catalogue names categories but has no section for any of them, so every one of them is
    // empty.
    EXPECT_EQ(Main::LibraryCount, 0);
}

INSTANTIATE_TEST_SUITE_P(Categories, LibraryTabs,
                         ::testing::Values(TabCase{"None", 0, 0}, TabCase{"Two", 2, 2},
                                           TabCase{"Five", 5, 5}, TabCase{"Six", 6, 5},
                                           TabCase{"Seven", 7, 5}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(Library, MissingCataloguesGiveOnlyAnEmptyPostmortemSubmenuAndTab) {
    // The test's own folder has neither library subfolder, so both catalogues are missing.
    Main::NIVOR_TAPES_DIR = folder.path();
    fmMain->LibrarySetup();
    EXPECT_EQ(Captions(fmMain->Subr), QStringList{"Postmortem Routines"});
    EXPECT_TRUE(fmMain->Subr->actions().first()->menu()->actions().isEmpty());
    ASSERT_EQ(fmMain->PC->count(), 1);
    EXPECT_EQ(fmMain->PC->currentIndex(), 0);
    EXPECT_TRUE(Buttons(0).isEmpty());
}

TEST_F(Library, TablesAreSizedByTheCatalogue) {
    QByteArray catalog = "[Categories]\nnum=1\nc1=Many\n[Many]\nnum=160\n";
    for (int j = 1; j <= 160; ++j)
        catalog += 's' + QByteArray::number(j) + "=S" + QByteArray::number(j) + " x\n";
    MakeTapes(catalog, "");
    fmMain->LibrarySetup();
    EXPECT_EQ(Main::LibraryCount, 160);
    // The code is cut after three characters, so "S160 x" gives "S16". Codes need not be unique,
    // and buttons should not be looked up by them.
    EXPECT_EQ(Main::LibraryButtons.last()->text(), "S16");
    EXPECT_EQ(Main::LibraryButtons.last()->x(), 5 + 65 * 159);
}

TEST_F(Library, SubroutinesAreEnabledInTheTapeStateOnlyAndPostmortemRoutinesAlways) {
    fmMain->LibrarySetup();
    const QAction *postmortemItem = fmMain->Subr->actions().last()->menu()->actions().first();
    const QPushButton *postmortemButton = Buttons(5).first();
    // The third pass goes back to no tape, to show that the subroutines are disabled again and not
    // merely disabled at the start.
    for (const bool tape : {false, true, false}) {
        SCOPED_TRACE(tape ? "tape" : "no tape");
        if (tape)
            fmMain->miFileNewClick();
        else if (fmEditFront)
            fmEditFront->close();
        fmMain->UpdateMenus();
        for (int i = 0; i < Main::LibraryCount; ++i) {
            EXPECT_EQ(Main::LibraryItems[i]->isEnabled(), tape);
            EXPECT_EQ(Main::LibraryButtons[i]->isEnabled(), tape);
        }
        EXPECT_TRUE(postmortemItem->isEnabled());
        EXPECT_TRUE(postmortemButton->isEnabled());
    }
}

struct InsertCase {
    const char *name;
    bool fromMenu;
    // The tables run on through all categories without a break, so 10 and 14 count from the first
    // subroutine of the first category, and 14 is the last of the 15.
    int index; // in LibraryItems and LibraryButtons
    const char *code;
};

class Inserting : public Library, public ::testing::WithParamInterface<InsertCase> {
  protected:
    // Sends the same request by either route. A tape must be open first, because click() does
    // nothing on a disabled button.
    void Choose() {
        if (GetParam().fromMenu)
            Main::LibraryItems[GetParam().index]->trigger();
        else
            Main::LibraryButtons[GetParam().index]->click();
    }
};

TEST_P(Inserting, AsksAndCancelLeavesTheTapeAlone) {
    fmMain->LibrarySetup();
    TfmEdit *W = fmMain->miFileNewClick();
    Type(W, "T64K\nEZPF");
    // Typing has set the flag. It is cleared here so that the check at the end tells only of what
    // the command did.
    W->EditMemo->SetModified(false);
    // The answer must be waiting before Choose, since the question is asked and answered within
    // that call.
    answers << QMessageBox::Cancel;
    Choose();
    EXPECT_EQ(questions, QStringList{QString("Insert ") + GetParam().code + "?"});
    EXPECT_EQ(Text(W), "T64K\nEZPF");
    EXPECT_FALSE(W->EditMemo->Modified());
}

TEST_P(Inserting, YesPutsTheRoutineAtTheCaretAsOneUndoableEdit) {
    fmMain->LibrarySetup();
    TfmEdit *W = fmMain->miFileNewClick();
    Type(W, "T64K\nEZPF");
    QTextCursor caret = W->EditMemo->textCursor();
    caret.setPosition(5); // the start of the second line
    W->EditMemo->setTextCursor(caret);
    W->EditMemo->SetModified(false);
    answers << QMessageBox::Yes;
    Choose();
    const QString routine = RoutineText("Subroutine Library", GetParam().code);
    // An empty routine would make the comparison below hold even if nothing had been inserted.
    ASSERT_FALSE(routine.isEmpty());
    // "T64K" and its line end take five characters, so position 5 lies just before EZPF. The
    // routine comes without its final line end, so its last line runs straight on into EZPF.
    EXPECT_EQ(Text(W), "T64K\n" + routine + "EZPF");
    EXPECT_TRUE(W->EditMemo->Modified());
    EXPECT_TRUE(errors.isEmpty());
    // One undo has to remove the whole routine. If it went in line by line, part of it would be
    // left here.
    fmMain->miEditUndoClick();
    EXPECT_EQ(Text(W), "T64K\nEZPF");
}

INSTANTIATE_TEST_SUITE_P(Routines, Inserting,
                         ::testing::Values(InsertCase{"MenuFirst", true, 0, "PI"},
                                           InsertCase{"ButtonFirst", false, 0, "PI"},
                                           InsertCase{"MenuSquareRoot", true, 10, "SQ"},
                                           InsertCase{"ButtonLast", false, 14, "CP"}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(Library, ARoutineFileThatCannotBeReadIsNamedAndNothingIsInserted) {
    // The catalogue lists ZZ but no ZZ.txt is written. The button is built all the same, and the
    // failure shows only when the routine is chosen.
    MakeTapes("[Categories]\nnum=1\nc1=Printing\n[Printing]\nnum=1\ns1=ZZ Missing\n", "");
    fmMain->LibrarySetup();
    TfmEdit *W = fmMain->miFileNewClick();
    Type(W, "T64K");
    answers << QMessageBox::Yes;
    Main::LibraryButtons.first()->click();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().contains(folder.path() + "/Subroutine Library/ZZ.txt"))
        << errors.first().toStdString();
    EXPECT_EQ(Text(W), "T64K");
}

TEST_F(Library, APostmortemButtonOpensTheRoutineAsTheFrontTapeWithoutUsingAnUntitledNumber) {
    fmMain->LibrarySetup();
    TfmEdit *first = fmMain->miFileNewClick();
    Buttons(5).at(1)->click(); // PMI
    TfmEdit *W = fmEditFront;
    ASSERT_NE(W, first);
    EXPECT_EQ(W->Caption(), "PMI");
    EXPECT_EQ(W->Hint(), "PMI.txt");
    EXPECT_EQ(OutputLabel(), "Output From: PMI");
    EXPECT_EQ(Text(W), RoutineText("Postmortem Routines", "PMI"));
    EXPECT_FALSE(W->EditMemo->Modified());
    EXPECT_TRUE(NivorInOut::TapeText.empty()); // only the menu loads the console
    EXPECT_EQ(fmMain->miFileNewClick()->Caption(), "Untitled 2");
    EXPECT_EQ(first->Caption(), "Untitled 1");
}

TEST_F(Library, APostmortemItemAlsoLoadsTheConsoleInputKeepingTheReadersPlace) {
    fmMain->LibrarySetup();
    // A place other than the start, so that a load which reset the position would be noticed.
    NivorInOut::TapePos = 7;
    fmMain->Subr->actions().last()->menu()->actions().at(2)->trigger(); // PMF
    ASSERT_NE(fmEditFront, nullptr);
    EXPECT_EQ(fmEditFront->Caption(), "PMF");
    EXPECT_EQ(QString::fromStdString(NivorInOut::TapeText),
              RoutineText("Postmortem Routines", "PMF"));
    EXPECT_EQ(NivorInOut::TapePos, 7);
    // This fixture's TearDown clears the tape text but not the position, so the test sets it back
    // itself.
    NivorInOut::TapePos = 1;
}

TEST_F(Library, ThePostmortemRoutineChosenTwiceOpensTwoWindows) {
    fmMain->LibrarySetup();
    Buttons(5).first()->click();
    TfmEdit *first = fmEditFront;
    Buttons(5).first()->click();
    ASSERT_NE(fmEditFront, first);
    EXPECT_EQ(first->Caption(), "PMO");
    EXPECT_EQ(fmEditFront->Caption(), "PMO");
}

TEST_F(Library, APostmortemRoutineThatCannotBeReadLeavesNoWindowAndTheConsoleAlone) {
    // The subroutine catalogue is empty, so the post-mortem tab is the only one and has index 0.
    // The entry sits under f0, the first key read for routines.
    MakeTapes("", "[Postmortem Routines]\nNum=1\nf0=PMX Missing\n");
    fmMain->LibrarySetup();
    for (const bool fromMenu : {false, true}) {
        // Cleared on each pass so that the count of one below belongs to a single route.
        errors.clear();
        if (fromMenu)
            fmMain->Subr->actions().last()->menu()->actions().first()->trigger();
        else
            Buttons(0).first()->click();
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors.first().contains(folder.path() + "/Postmortem Routines/PMX.txt"))
            << errors.first().toStdString();
        EXPECT_EQ(fmEditFront, nullptr);
        EXPECT_TRUE(NivorInOut::TapeText.empty());
    }
    // Two failed openings must not have used up an untitled number.
    EXPECT_EQ(fmMain->miFileNewClick()->Caption(), "Untitled 1");
}

} // namespace

namespace {

// Catalogues a library may hold that no one wrote by hand: counts at the integer limit,
// a pipe, hundreds of megabytes. Each gives a library of sane size at once, and notes
// what it left out for the start's message.
struct HostileCatalog {
    const char *name;
    // Called with both paths absent. A case that leaves one of them alone therefore also tests the
    // library with that catalogue missing.
    std::function<void(const QString &subroutines, const QString &postmortems)> make;
    // Part of the expected note, not the whole of it; the test looks for it anywhere in the joined
    // notes.
    const char *note;
    int routines, postmortems; // in the menus
};

class HostileCatalogs : public Library, public ::testing::WithParamInterface<HostileCatalog> {};

TEST_P(HostileCatalogs, GiveASaneLibraryAndANote) {
    MakeTapes("", "");
    const QString dir = folder.path();
    const QString subroutines = dir + "/Subroutine Library/Catalog.ini";
    const QString postmortems = dir + "/Postmortem Routines/Catalog.ini";
    // MakeTapes is wanted for its folders only. Its files have to go, because mkfifo fails on a
    // path that already exists.
    QFile::remove(subroutines);
    QFile::remove(postmortems);
    GetParam().make(subroutines, postmortems);
    // The result is thrown away on purpose: notes gathered earlier must not be mistaken for those
    // of the LibrarySetup call that follows.
    FileLimits::TakeNotes();
    fmMain->LibrarySetup();
    const QString notes = FileLimits::TakeNotes().join('\n');
    EXPECT_TRUE(notes.contains(GetParam().note)) << notes.toStdString();
    EXPECT_EQ(Main::LibraryCount, GetParam().routines);
    EXPECT_EQ(fmMain->Subr->actions().last()->menu()->actions().size(), GetParam().postmortems);
}

// ASSERT_TRUE needs a function that returns void, and a failure leaves only this helper; the
// calling test carries on.
void WriteText(const QString &path, const QByteArray &text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

INSTANTIATE_TEST_SUITE_P(
    Files, HostileCatalogs,
    ::testing::Values(
        HostileCatalog{"CountsAtTheIntegerLimit",
                       [](const QString &subroutines, const QString &postmortems) {
                           // The count is the largest 32-bit signed integer, so adding one to it
                           // or reserving room for it would go wrong. All 1000 routines expected
                           // come from Printing: the further categories have no name, read as
                           // "Error", and find no section of that name to add entries from.
                           WriteText(subroutines, "[Categories]\nnum=2147483647\nc1=Printing\n"
                                                  "[Printing]\nnum=2147483647\ns1=PI Print\n");
                           WriteText(postmortems, "[Postmortem Routines]\nNum=2147483647\n");
                       },
                       "claims 2147483647 entries: only the first 1000 are shown", 1000, 1000},
        HostileCatalog{"AFifo",
                       [](const QString &subroutines, const QString &) {
                           // Opening a FIFO for reading normally waits until someone writes to it.
                           // Nobody does here, so a library that opened it before checking the
                           // kind of file would hang.
                           ASSERT_EQ(mkfifo(qPrintable(subroutines), 0600), 0);
                       },
                       "not a regular file", 0, 0},
        HostileCatalog{"HundredsOfMegabytes",
                       [](const QString &, const QString &postmortems) {
                           WriteText(postmortems, "[Postmortem Routines]\nNum=1\nf0=PMO x\n");
                           // The file begins with a valid catalogue of one routine and is then
                           // stretched to 300 MB. The expected count of 0 shows that it is refused
                           // for its size and not read as far as it makes sense.
                           ASSERT_TRUE(QFile::resize(postmortems, 300 * 1024 * 1024));
                       },
                       "larger than 256 KB", 0, 0}),
    [](const auto &info) { return std::string(info.param.name); });

// A routine file larger than any routine is refused with the reason, not read into the tape.
TEST_F(Library, AHugeRoutineIsRefusedWithItsReason) {
    MakeTapes("[Categories]\nnum=1\nc1=Printing\n[Printing]\nnum=1\ns1=PI Print\n",
              "[Postmortem Routines]\nNum=1\nf0=PMO Orders\n");
    const QString routine = WriteFile("Subroutine Library/PI.txt", "T64K\n");
    ASSERT_TRUE(QFile::resize(routine, 600 * 1024 * 1024));
    WriteFile("Postmortem Routines/PMO.txt", "");
    ASSERT_TRUE(QFile::resize(folder.filePath("Postmortem Routines/PMO.txt"), 600 * 1024 * 1024));
    fmMain->LibrarySetup();
    TfmEdit *W = fmMain->miFileNewClick();
    answers << QMessageBox::Yes;
    // The handler is called directly with the button, without a click. The one answer queued above
    // is for its question; opening a post-mortem routine asks none.
    fmMain->LoadSubrFromBitBtn(Main::LibraryButtons.first());
    EXPECT_EQ(Text(W), "");
    // There is a single category, so the post-mortem buttons are on tab 1.
    fmMain->PMLoadFromBitBtn(Buttons(1).first());
    EXPECT_EQ(fmEditFront, W) << "no window for the routine";
    ASSERT_EQ(errors.size(), 2);
    EXPECT_EQ(errors[0], "Cannot read file " + routine + ": it is larger than 512 KB");
}

// A tape may be far longer than any routine: a megabyte of tape opens in a window, while a
// routine of that size is refused, and so is a tape larger than any tape.
TEST_F(Library, ATapeOfAMegabyteOpensWhereARoutineOfThatSizeIsRefused) {
    MakeTapes("[Categories]\nnum=1\nc1=Printing\n[Printing]\nnum=1\ns1=PI Print\n",
              "[Postmortem Routines]\nNum=0\n");
    const QByteArray line = "A6@ U2F E1@ P5F P3D\n";
    // The line is 20 bytes long and 1048576 / 20 is cut to 52428, so one more line is added to
    // pass the megabyte: 52429 lines, 1048580 bytes.
    const QByteArray megabyte = line.repeated(1024 * 1024 / line.size() + 1);
    TfmEdit *W = Open(WriteFile("long.txt", megabyte));
    ASSERT_NE(W, nullptr);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    // The window holds no line end after the last line, so one is added before comparing with the
    // file.
    EXPECT_EQ(Text(W) + '\n', QString::fromLatin1(megabyte));

    // The very bytes that have just opened as a tape are now offered as a routine, so only the
    // limit for that kind of file can make the difference.
    const QString routine = WriteFile("Subroutine Library/PI.txt", megabyte);
    fmMain->LibrarySetup();
    answers << QMessageBox::Yes;
    fmMain->LoadSubrFromBitBtn(Main::LibraryButtons.first());
    EXPECT_EQ(Text(W) + '\n', QString::fromLatin1(megabyte)) << "nothing inserted";
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0], "Cannot read file " + routine + ": it is larger than 512 KB");

    const QString huge = WriteFile("huge.txt", line);
    // Just past the 16 MB allowed for a tape. The valid first line makes sure that it is the size
    // that is refused.
    ASSERT_TRUE(QFile::resize(huge, 17 * 1024 * 1024));
    EXPECT_EQ(Open(huge), W) << "no window for it";
    ASSERT_EQ(errors.size(), 2);
    EXPECT_EQ(errors[1], "Cannot read file " + huge + ": it is larger than 16 MB");
    W->EditMemo->SetModified(false);
}

} // namespace
