// The Window menu, WindowPresent, the recent-files list and closing the main window.
#include "WorkspaceFixture.h"

#include <QMenu>
#include <QTimer>

namespace {

// Ticked captions are appended with no separator and without clearing *ticked first. Two ticked
// items would run together, so a match with a single caption also proves that just one item is
// ticked.
QStringList Entries(QMenu *menu, QString *ticked = nullptr) {
    QStringList captions;
    for (QAction *item : menu->actions()) {
        captions << item->text();
        if (ticked && item->isChecked())
            *ticked += item->text();
    }
    return captions;
}

} // namespace

TEST_F(Workspace, WindowMenuListsConsoleAndOpenTapesMostRecentFirst) {
    EXPECT_EQ(Entries(fmMain->miWindow), QStringList{"Nivor"}) << "until first opened";

    // Opened files use up untitled numbers too: from a count of 1, these two take 1 and 2 and the
    // new windows take 3 and 4, hence "Untitled 4" below. The expected lists leave out table.dat
    // as well as the closed window.
    TfmEdit *upper = Open(WriteFile("UPPER.TXT", "P\n"));
    TfmEdit *data = Open(WriteFile("table.dat", "P\n"));
    TfmEdit *closed = fmMain->miFileNewClick();
    TfmEdit *untitled = fmMain->miFileNewClick();
    closed->close();
    for (QWidget *window : std::initializer_list<QWidget *>{NivorForm1, upper, data, untitled})
        QApplication::setActiveWindow(window);

    fmMain->miWindowClick();
    QString ticked;
    EXPECT_EQ(Entries(fmMain->miWindow, &ticked), (QStringList{"Untitled 4", "UPPER", "Nivor"}));
    EXPECT_EQ(ticked, "Untitled 4");

    QApplication::setActiveWindow(upper);
    fmMain->miWindowClick();
    ticked.clear();
    EXPECT_EQ(Entries(fmMain->miWindow, &ticked), (QStringList{"UPPER", "Untitled 4", "Nivor"}));
    EXPECT_EQ(ticked, "UPPER");

    // An entry brings its window forward.
    fmMain->miWindow->actions().at(1)->trigger();
    // Activation can arrive as an event, so the queue is emptied before the active window is read.
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), untitled);
}

TEST_F(Workspace, WindowPresentFindsOnlyOpenTapes) {
    const QString path = WriteFile("orbit.txt", "P\n");
    TfmEdit *window = Open(path);
    // With a second window open, the position has to pick out the right one.
    fmMain->miFileNewClick();
    const int position = fmMain->WindowPresent(path);
    // value() gives null for -1, so a window that was not found fails the comparison instead of
    // reading outside the list.
    EXPECT_EQ(ApplicationWindows().value(position), window);
    EXPECT_EQ(fmMain->WindowPresent(path.toUpper()), -1) << "letter case counts";
    window->close();
    EXPECT_EQ(fmMain->WindowPresent(path), -1) << "closed windows are never found";
}

TEST_F(Workspace, RecentListKeepsEightDistinctPaths) {
    for (int i = 0; i < 10; ++i)
        fmMain->AddRecent(QStringLiteral("/tapes/%1.txt").arg(i), QString());
    // Paths 0 and 1 have dropped off the end by now. Adding 5 again moves it to the front without
    // a second entry and replaces its empty hint.
    fmMain->AddRecent(QStringLiteral("/tapes/5.txt"), QStringLiteral("0200001003550320"));
    QStringList paths;
    for (QAction *item : fmMain->Recent->actions())
        paths << TfmMain::RecentCaption(item);
    EXPECT_EQ(paths, (QStringList{"/tapes/5.txt", "/tapes/9.txt", "/tapes/8.txt", "/tapes/7.txt",
                                  "/tapes/6.txt", "/tapes/4.txt", "/tapes/3.txt", "/tapes/2.txt"}));
    EXPECT_EQ(fmMain->RECENT_ITEM_COUNT, 8);
    EXPECT_EQ(TfmMain::RecentHint(fmMain->Recent->actions().first()), "0200001003550320");
}

TEST_F(Workspace, RecentEntryReopensTheTapeWhereItWas) {
    const QString path = WriteFile("orbit.txt", "PQ\n");
    TfmEdit *window = Open(path);
    window->setGeometry(40, 300, 400, 250); // the inside of the window
    // setGeometry takes left, top, width and height, so 40, 300, 400, 250 come out as 0300, 0040,
    // 0250, 0400.
    const QString code = window->PlacementCode();
    EXPECT_EQ(code, "0300004002500400") << "top, left, height, width in four digits each";
    window->close();
    EXPECT_EQ(TfmMain::RecentHint(fmMain->Recent->actions().first()), code);

    fmMain->miFileNewClick(); // Untitled 2; the recent entry then gives its number back
    fmMain->Recent->actions().first()->trigger();
    TfmEdit *reopened = fmEditFront;
    ASSERT_NE(reopened, window);
    EXPECT_EQ(reopened->Caption(), "orbit");
    EXPECT_EQ(reopened->Hint(), path);
    EXPECT_EQ(reopened->geometry(), window->geometry());
    EXPECT_EQ(Text(reopened), "PQ");
    // The first Open took number 1 and the new window 2. Reopening takes 3 and hands it back,
    // which leaves the count at 3.
    EXPECT_EQ(UntitledCount, 3);
    EXPECT_EQ(fmMain->RECENT_ITEM_COUNT, 1);
}

TEST_F(Workspace, RecentEntryOfAVanishedFile) {
    const QString path = folder.filePath("gone.txt");
    fmMain->AddRecent(path, QString());
    fmMain->Recent->actions().first()->trigger();
    EXPECT_EQ(Beeps(), 1);
    EXPECT_EQ(errors, QStringList{"Cannot find file:  " + path});
    // The entry stays in the list although its file could not be found.
    EXPECT_EQ(fmMain->RECENT_ITEM_COUNT, 1);
    EXPECT_EQ(fmEditFront, nullptr);
}

TEST_F(Workspace, ClosingTheMainWindowAsksEveryTape) {
    TfmEdit *first = fmMain->miFileNewClick();
    Type(first, QStringLiteral("P"));
    TfmEdit *second = fmMain->miFileNewClick();
    Type(second, QStringLiteral("Q"));
    QApplication::setActiveWindow(first);
    QApplication::setActiveWindow(second);

    // The second tape was active last, so it is asked about first. Cancel at the first tape then
    // keeps the main window open.
    answers << QMessageBox::No << QMessageBox::Cancel;
    EXPECT_FALSE(fmMain->close());
    EXPECT_EQ(questions,
              (QStringList{"Save changes to Untitled 2?", "Save changes to Untitled 1?"}));

    questions.clear();
    // The earlier No is not remembered: both tapes are asked about again.
    answers << QMessageBox::No << QMessageBox::No;
    EXPECT_TRUE(fmMain->close());
    EXPECT_EQ(questions.size(), 2);
}

TEST_F(Workspace, ClosingTheMainWindowEndsTheProgram) {
    NivorForm1->show(); // the console refuses to close; it must not keep the program running
    // A timer of 0 fires once exec() runs, so the close happens inside the event loop that it has
    // to end.
    QTimer::singleShot(0, fmMain, [] { fmMain->close(); });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    // If the loop is still running after three seconds, it ends with 1, and the test fails instead
    // of hanging.
    guard.start(3000);
    EXPECT_EQ(QApplication::exec(), 0);
    // The console is shared by the tests, so it is hidden again for the next one.
    NivorForm1->hide();
}
