// Tape windows: making, opening, saving, closing, inserting, searching, the file format.
#include "WorkspaceFixture.h"
#include "workspace/LinePieces.h"

#include <QAccessible>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScopeGuard>
#include <QStyleHints>
#include <QTextBlock>
#include <QToolButton>

TEST_F(Workspace, UntitledNumbering) {
    TfmEdit *first = fmMain->miFileNewClick();
    EXPECT_EQ(first->Caption(), "Untitled 1");
    EXPECT_EQ(first->Hint(), "@Untitled 1.txt");
    EXPECT_EQ(OutputLabel(), "Output From: Untitled 1");
    EXPECT_EQ(first->geometry().size(), QSize(320, 355));
    EXPECT_EQ(first->geometry().topLeft(), QPoint(10, 200)) << "its inside, whatever its frame";
    EXPECT_FALSE(first->EditMemo->Modified());

    Open(WriteFile("orbit.txt", "PQ\n"));
    TfmEdit *third = fmMain->miFileNewClick();
    EXPECT_EQ(third->Caption(), "Untitled 3") << "Open took number 2 and kept it";
    EXPECT_EQ(fmEditFront, third);
}

// The line numbers' margin is as wide as the last line's number needs, at any font size.
TEST_F(Workspace, TheLineNumberMarginFitsTheLastLinesNumber) {
    TfmEdit *window = fmMain->miFileNewClick();
    TapeEditor *editor = window->EditMemo;
    QFont font = editor->font();
    font.setPointSize(12);
    editor->setFont(font);
    EXPECT_EQ(editor->GutterWidth(), 50);
    editor->LoadText(QStringLiteral("PF\n").repeated(355136) + QStringLiteral("PF"));
    const int number = QFontMetrics(font).horizontalAdvance(QStringLiteral("355137"));
    EXPECT_GE(editor->GutterWidth(), number + 4 + 4) << "the number, its gap and the change mark";
    EXPECT_EQ(editor->viewport()->geometry().left(), editor->GutterWidth() + editor->frameWidth());
    editor->LoadText(QStringLiteral("PF"));
    EXPECT_EQ(editor->GutterWidth(), 50);
}

// A closed tape window leaves the program's windows that a screen reader lists.
TEST_F(Workspace, AClosedTapeWindowIsNoLongerAWindowOfTheProgram) {
    TfmEdit *window = fmMain->miFileNewClick();
    QApplication::processEvents();
    ASSERT_TRUE(QGuiApplication::topLevelWindows().contains(window->windowHandle()));
    window->close();
    QApplication::processEvents();
    QAccessibleInterface *application = QAccessible::queryAccessibleInterface(qApp);
    for (int i = 0; i < application->childCount(); ++i)
        EXPECT_NE(application->child(i)->text(QAccessible::Name), "disabled");
    EXPECT_EQ(window->Caption(), "disabled") << "the window itself lives on";
}

TEST_F(Workspace, CaptionsAndHintsFromFileNames) {
    struct Case {
        const char *file;
        bool readOnly;
        const char *caption;
        const char *label;
    };
    const Case cases[] = {
        {"orbit.txt", false, "orbit", "Output From: orbit"},
        {"a.b.txt", false, "a.b", "Output From: a.b"},
        {"data.text", false, "data", "Output From: data"},
        {"plain", false, "plain", "Output From: plain"},
        {"locked.txt", true, "locked [readonly]", "Output From: locked"},
    };
    for (const Case &c : cases) {
        const QString path = WriteFile(c.file, "T\n");
        if (c.readOnly)
            readOnly << path;
        TfmEdit *window = Open(path);
        EXPECT_EQ(window->Caption(), c.caption);
        EXPECT_EQ(window->Hint(), path);
        EXPECT_EQ(OutputLabel(), c.label);
        EXPECT_EQ(Text(window), "T");
        EXPECT_FALSE(window->EditMemo->Modified());
        EXPECT_FALSE(window->EditMemo->CanUndo()) << "loading is not an edit";
        EXPECT_EQ(TfmMain::RecentCaption(fmMain->Recent->actions().first()), path);
    }

    // Save As names the tape after the chosen file, less its last four characters.
    const QString saved = folder.filePath("data.text");
    savePaths << saved;
    TfmEdit *window = Open(WriteFile("saveme.txt", "T\n"));
    fmMain->miFileSaveAsClick();
    EXPECT_EQ(proposals.last(), folder.filePath("saveme.txt"));
    EXPECT_EQ(window->Caption(), "data.");
    EXPECT_EQ(window->Hint(), saved);
}

// Save As proposes the tape's own folder (the tapes folder for a new tape), or the home
// folder when the user may not write there, as in an installed program.
TEST_F(Workspace, SaveAsProposesAFolderTheUserMayWriteTo) {
    const QString savedTapes = Main::NIVOR_TAPES_DIR;
    const auto restore = qScopeGuard([&] { Main::NIVOR_TAPES_DIR = savedTapes; });
    Main::NIVOR_TAPES_DIR = folder.path();
    TfmEdit *shipped = Open(WriteFile("shipped.txt", "T\n"));
    for (const bool tapesReadOnly : {false, true}) {
        readOnly.clear();
        if (tapesReadOnly)
            readOnly << folder.path();
        const QString where = tapesReadOnly ? QDir::homePath() : folder.path();
        TfmEdit *untitled = fmMain->miFileNewClick();
        fmMain->miFileSaveAsClick(untitled);
        EXPECT_EQ(proposals.last(), where + "/" + untitled->Caption() + ".txt");
        fmMain->miFileSaveAsClick(shipped);
        EXPECT_EQ(proposals.last(), where + "/shipped.txt");
    }
}

TEST_F(Workspace, OpeningAnOpenFileRaisesItsWindow) {
    const QString path = WriteFile("orbit.txt", "PQ\n");
    TfmEdit *window = Open(path);
    fmMain->miFileNewClick();
    const int recent = fmMain->RECENT_ITEM_COUNT;
    const int untitled = UntitledCount;
    EXPECT_EQ(Open(path), fmEditFront);
    EXPECT_EQ(UntitledCount, untitled) << "no second window";
    EXPECT_EQ(fmMain->RECENT_ITEM_COUNT, recent);
    EXPECT_GE(fmMain->WindowPresent(path), 0);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(Workspace, CloseQueryAnswers) {
    // An untouched window closes without a question.
    TfmEdit *untouched = fmMain->miFileNewClick();
    EXPECT_TRUE(untouched->close());
    EXPECT_TRUE(questions.isEmpty());

    struct Case {
        QMessageBox::StandardButton answer;
        const char *saveAs; // the Save As dialog's answer; empty for a cancel
        bool closes;
    };
    const Case cases[] = {
        {QMessageBox::Cancel, "", false},
        {QMessageBox::No, "", true},
        {QMessageBox::Yes, "", false},
        {QMessageBox::Yes, "kept.txt", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer);
        questions.clear();
        TfmEdit *window = fmMain->miFileNewClick();
        const QString caption = window->Caption();
        Type(window, QStringLiteral("PQ"));
        answers << c.answer;
        if (*c.saveAs)
            savePaths << folder.filePath(c.saveAs);
        fmMain->miFileCloseClick();
        EXPECT_EQ(questions, QStringList{"Save changes to " + caption + "?"});
        EXPECT_EQ(window->isVisible(), !c.closes);
        if (c.closes) {
            EXPECT_EQ(window->Caption(), "disabled");
            EXPECT_EQ(window->Hint(), "disabled");
            EXPECT_FALSE(window->EditMemo->Modified());
            EXPECT_EQ(OutputLabel(), NO_PROGRAM);
        } else {
            EXPECT_EQ(window->Caption(), caption);
            EXPECT_EQ(Text(window), "PQ");
            window->EditMemo->SetModified(false);
            window->close();
        }
    }
    EXPECT_EQ(ReadFile(folder.filePath("kept.txt")), "PQ\n");
}

TEST_F(Workspace, ClosingTheFrontTapeBringsTheNextForward) {
    TfmEdit *first = Open(WriteFile("first.txt", "P\n"));
    QApplication::setActiveWindow(first);
    TfmEdit *second = fmMain->miFileNewClick();
    QApplication::setActiveWindow(second);
    second->close();
    EXPECT_EQ(OutputLabel(), "Output From: first");
    EXPECT_EQ(fmEditFront, first) << "the commands act on the tape the label names";
    EXPECT_TRUE(fmMain->miFileClose->isEnabled());
}

TEST_F(Workspace, SaveOfAReadOnlyFileKeepsTheChanges) {
    const QString path = WriteFile("locked.txt", "PQ\n");
    readOnly << path;
    TfmEdit *window = Open(path);
    Type(window, QStringLiteral("W"));
    fmMain->miFileSaveClick();
    EXPECT_EQ(errors, QStringList{"This is a read only file. Use Save As to save with a new name "
                                  "or in a different location."});
    EXPECT_EQ(ReadFile(path), "PQ\n");
    EXPECT_TRUE(window->EditMemo->Modified());
    EXPECT_TRUE(fmMain->miFileSave->isEnabled());
}

// A file taken away by another program is named as gone, not as read-only; the text
// stays in the window, and Save As offers the file's own place.
TEST_F(Workspace, SaveOfADeletedFileSaysItNoLongerExists) {
    const QString path = WriteFile("gone.txt", "PQ\n");
    TfmEdit *window = Open(path);
    Type(window, QStringLiteral("W"));
    ASSERT_TRUE(QFile::remove(path));
    fmMain->miFileSaveClick();
    EXPECT_EQ(errors, QStringList{path + " no longer exists. Use Save As to save the tape again."});
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(window->EditMemo->Modified());
    savePaths << path;
    fmMain->miFileSaveAsClick();
    EXPECT_EQ(proposals.last(), path);
    EXPECT_EQ(ReadFile(path), "WPQ\n");
}

TEST_F(Workspace, SaveWritesTheLinesAndClearsTheMark) {
    const QString path = WriteFile("tape.txt", "PQ\r\nWE\rRT\nYU");
    TfmEdit *window = Open(path);
    EXPECT_EQ(Text(window), "PQ\nWE\nRT\nYU") << "LF, CR and CRLF all end a line";
    EXPECT_FALSE(fmMain->sbSave->isEnabled()) << "a tape just opened has nothing to save";
    Type(window, QStringLiteral("I"));
    fmMain->miFileSaveClick();
    EXPECT_EQ(ReadFile(path), "IPQ\nWE\nRT\nYU\n");
    EXPECT_FALSE(window->EditMemo->Modified());
    EXPECT_FALSE(fmMain->sbSave->isEnabled());
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(Workspace, FilesThatCannotBeReadOrWritten) {
    // Open: the message names the file, and no window is left behind.
    const QString missing = folder.filePath("missing.txt");
    EXPECT_EQ(Open(missing), nullptr);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith("Cannot read file " + missing + ": "))
        << errors[0].toStdString();
    EXPECT_EQ(UntitledCount, 1);
    EXPECT_EQ(fmMain->RECENT_ITEM_COUNT, 0);

    // Insert: the tape stays as it was.
    TfmEdit *window = fmMain->miFileNewClick();
    Type(window, QStringLiteral("PQ"));
    openPaths << folder.path(); // a folder, not a file
    fmMain->miFileInsertClick();
    EXPECT_EQ(errors.size(), 2);
    EXPECT_EQ(Text(window), "PQ");

    // Save As: caption, binding and modified mark stay.
    const QString unwritable = folder.filePath("no such folder/tape.txt");
    savePaths << unwritable;
    fmMain->miFileSaveAsClick();
    ASSERT_EQ(errors.size(), 3);
    EXPECT_TRUE(errors[2].startsWith("Cannot write file " + unwritable + ": "));
    EXPECT_EQ(window->Caption(), "Untitled 1");
    EXPECT_EQ(window->Hint(), "@Untitled 1.txt");
    EXPECT_TRUE(window->EditMemo->Modified());

    // And the close query keeps a window whose save failed.
    answers << QMessageBox::Yes;
    savePaths << unwritable;
    EXPECT_FALSE(window->close());
    EXPECT_EQ(Text(window), "PQ");
}

TEST_F(Workspace, InsertIsOneUndoableEdit) {
    TfmEdit *window = Open(WriteFile("tape.txt", "AB\n"));
    QTextCursor caret = window->EditMemo->textCursor();
    caret.setPosition(1);
    window->EditMemo->setTextCursor(caret);
    openPaths << WriteFile("routine.txt", "PQ\r\nWE\n");
    fmMain->miFileInsertClick();
    EXPECT_EQ(Text(window), "APQ\nWEB");
    EXPECT_TRUE(window->EditMemo->Modified());
    EXPECT_EQ(window->Caption(), "tape");
    fmMain->miEditUndoClick();
    EXPECT_EQ(Text(window), "AB");
}

TEST_F(Workspace, SearchButtonsGoInOrderAndOnPastEitherEnd) {
    fmMain->Edit1->setText(QStringLiteral("one"));
    fmMain->sbDownClick();
    EXPECT_EQ(Beeps(), 1) << "no tape window";

    TfmEdit *window = fmMain->miFileNewClick();
    Type(window, QStringLiteral("one two\nONE three One"));
    QTextCursor caret = window->EditMemo->textCursor();
    caret.setPosition(2); // inside the first "one"
    window->EditMemo->setTextCursor(caret);

    const auto selection = [window] {
        const QTextCursor c = window->EditMemo->textCursor();
        return std::make_pair(c.selectionStart(), c.selectionEnd());
    };
    using Span = std::pair<int, int>;
    fmMain->sbDownClick();
    EXPECT_EQ(selection(), Span(8, 11));
    fmMain->sbDownClick();
    EXPECT_EQ(selection(), Span(18, 21));
    fmMain->sbDownClick();
    EXPECT_EQ(selection(), Span(0, 3)) << "on from the top";

    fmMain->sbUpClick();
    EXPECT_EQ(selection(), Span(18, 21)) << "on from the bottom";
    fmMain->sbUpClick();
    EXPECT_EQ(selection(), Span(8, 11));
    EXPECT_EQ(Beeps(), 1) << "a match found is no fault";

    fmMain->Edit1->clear();
    fmMain->sbUpClick();
    EXPECT_EQ(Beeps(), 2) << "empty search text";
}

TEST_F(Workspace, PopupMenuRunsTheEditCommands) {
    TfmEdit *window = fmMain->miFileNewClick();
    Type(window, QStringLiteral("PQ"));
    window->piSelectAll->trigger();
    window->piDelete->trigger();
    EXPECT_EQ(Text(window), "");
    window->piUndo->trigger();
    EXPECT_EQ(Text(window), "PQ");
    window->piRedo->trigger();
    EXPECT_EQ(Text(window), "");
}

TEST_F(Workspace, DroppedFilesOpenInTapeWindows) {
    const QString path = WriteFile("orbit.txt", "PQ\n");
    ASSERT_TRUE(OpenDroppedFiles);
    OpenDroppedFiles({path, folder.filePath("missing.txt")});
    EXPECT_EQ(fmEditFront->Caption(), "orbit");
    EXPECT_EQ(fmEditFront->Hint(), path);
    EXPECT_EQ(OutputLabel(), "Output From: orbit");
    EXPECT_EQ(errors.size(), 1);
    EXPECT_EQ(UntitledCount, 2);
}

TEST_F(Workspace, AClosedTapeWindowGivesUpItsTextAndHistory) {
    TfmEdit *window = Open(WriteFile("long.txt", QByteArray(100000, 'P') + "\n"));
    Type(window, QStringLiteral("Q"));
    answers << QMessageBox::No;
    fmMain->miFileCloseClick();
    EXPECT_EQ(window->Caption(), "disabled");
    EXPECT_EQ(window->EditMemo->document()->characterCount(), 1) << "only the end mark left";
    EXPECT_FALSE(window->EditMemo->CanUndo());
    EXPECT_FALSE(window->EditMemo->Modified());
}

// Each command that opens a dialog or a message box hands the keys back to the tape it
// acted on, with the caret in its editor: the next key goes into the tape, and Ctrl+Z,
// Ctrl+A and Ctrl+V act on it rather than on the Find box.
TEST_F(Workspace, AfterEachDialogTheKeysGoBackToTheTape) {
    fmMain->show(); // a closing dialog hands the keys to the main window, once shown
    NivorForm1->hide();
    const QString locked = WriteFile("locked.txt", "T\n");
    readOnly << locked;
    const QString present = WriteFile("present.txt", "T\n");
    TfmEdit *presentWindow = Open(present);

    struct Case {
        const char *command;
        std::function<TfmEdit *()> run; // gives the window the keys belong to
    };
    const Case cases[] = {
        {"Open", [&] { return Open(WriteFile("tape.txt", "AB\n")); }},
        {"Open, cancelled",
         [&] {
             fmMain->miFileOpenClick();
             return fmEditFront;
         }},
        {"Open of a file already open",
         [&] {
             Open(present);
             return presentWindow;
         }},
        {"Insert",
         [&] {
             openPaths << WriteFile("routine.txt", "PQ\n");
             fmMain->miFileInsertClick();
             return fmEditFront;
         }},
        {"Insert, cancelled",
         [&] {
             fmMain->miFileInsertClick();
             return fmEditFront;
         }},
        {"Save As",
         [&] {
             savePaths << folder.filePath("saved.txt");
             fmMain->miFileSaveAsClick();
             return fmEditFront;
         }},
        {"Save of an untitled tape",
         [&] {
             TfmEdit *W = fmMain->miFileNewClick();
             Type(W, QStringLiteral("P"));
             fmMain->miFileSaveClick(); // runs Save As, cancelled
             return W;
         }},
        {"Save of a read-only file",
         [&] {
             TfmEdit *W = Open(locked);
             Type(W, QStringLiteral("P"));
             fmMain->miFileSaveClick();
             return W;
         }},
        {"Close, cancelled",
         [&] {
             Type(fmEditFront, QStringLiteral("P"));
             answers << QMessageBox::Cancel;
             fmMain->miFileCloseClick();
             return fmEditFront;
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        QApplication::setActiveWindow(fmEditFront); // typing in the front tape
        TfmEdit *tape = c.run();
        QApplication::processEvents();
        ASSERT_NE(tape, nullptr);
        EXPECT_EQ(QApplication::activeWindow(), tape);
        EXPECT_EQ(QApplication::focusWidget(), tape->EditMemo);
    }
    EXPECT_EQ(errors.size(), 1) << "the read-only message, and nothing else";
    fmMain->hide();
}

// New and opened windows step a title bar's height down and right from the last one on
// screen; a closed one is passed over, and past the screen's edge the steps start again.
// A reopened tape keeps the place its entry recorded.
TEST_F(Workspace, NewWindowsCascadeFromTheLastOneOnScreen) {
    TfmEdit *first = fmMain->miFileNewClick();
    TfmEdit *second = fmMain->miFileNewClick();
    const QPoint step = second->geometry().topLeft() - first->geometry().topLeft();
    EXPECT_EQ(first->geometry().topLeft(), QPoint(10, 200));
    EXPECT_GT(step.x(), 10);
    EXPECT_EQ(step.x(), step.y());
    EXPECT_EQ(second->size(), QSize(320, 355));

    const struct {
        const char *how;
        std::function<TfmEdit *()> make;
        QPoint at;
    } cases[] = {
        {"opened", [&] { return Open(WriteFile("a.txt", "T\n")); }, QPoint(10, 200) + 2 * step},
        {"after a close",
         [&] {
             fmEditFront->close();
             return fmMain->miFileNewClick();
         },
         QPoint(10, 200) + 2 * step},
        {"past the edge",
         [&] {
             const QRect screen = second->screen()->availableGeometry();
             PlaceWindow(fmEditFront, 10, screen.bottom() - 360, 320, 355);
             return fmMain->miFileNewClick();
         },
         QPoint(10, 200)},
        {"given a place", [&] { return fmMain->miFileNewClick(QRect(40, 150, 300, 250)); },
         QPoint(40, 150)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.make()->geometry().topLeft(), c.at) << c.how;
}

// The window made active, after the activations the window system still owes (the
// file commands give the keys back to their tape) have arrived.
static void Activate(QWidget *window) {
    QApplication::processEvents();
    QApplication::setActiveWindow(window);
    QApplication::processEvents();
}

// Another program changes a tape's file: the window asks as it next becomes active,
// reloads only when told to, and asks once for each change.
TEST_F(Workspace, AFileChangedOnDiskIsOfferedForReloading) {
    const struct {
        bool typed;
        QMessageBox::StandardButton answer;
        const char *text;
        bool modified;
    } cases[] = {
        {false, QMessageBox::Yes, "NEW TEXT", false},
        {false, QMessageBox::No, "OLD", false},
        {true, QMessageBox::No, "WOLD", true},
        {true, QMessageBox::Yes, "NEW TEXT", false},
    };
    TfmEdit *other = fmMain->miFileNewClick();
    for (const auto &c : cases) {
        const QString path = WriteFile("changed.txt", "OLD\n");
        TfmEdit *window = Open(path);
        if (c.typed)
            Type(window, QStringLiteral("W"));
        Activate(other);
        questions.clear();
        WriteFile("changed.txt", "NEW TEXT\n");
        answers << c.answer;
        Activate(window);
        ASSERT_EQ(questions.size(), 1) << c.text;
        EXPECT_TRUE(questions[0].startsWith(path + " has been changed by another program."));
        EXPECT_EQ(questions[0].contains("lose the changes"), c.typed);
        EXPECT_EQ(Text(window), c.text);
        EXPECT_EQ(window->EditMemo->Modified(), c.modified);

        Activate(other);
        Activate(window);
        EXPECT_EQ(questions.size(), 1) << "asked once for the change";
        window->EditMemo->SetModified(false);
        window->close();
    }
}

// Ctrl+S from the console or the toolbar saves a tape whose window never became active
// after the change: the save itself looks at the file and asks before writing over it.
TEST_F(Workspace, ASaveFromAnotherWindowAsksBeforeWritingOverAnOutsideChange) {
    for (const auto answer : {QMessageBox::No, QMessageBox::Yes}) {
        const QString path = WriteFile("theirs.txt", "OLD\n");
        TfmEdit *window = Open(path);
        Type(window, QStringLiteral("W"));
        WriteFile("theirs.txt", "THEIR CHANGE\n");
        questions.clear();
        answers << answer;
        fmMain->miFileSaveClick(); // the front tape, its window not activated again
        ASSERT_EQ(questions.size(), 1) << answer;
        EXPECT_TRUE(questions[0].startsWith(path + " has been changed by another program"));
        EXPECT_EQ(ReadFile(path), answer == QMessageBox::Yes ? "WOLD\n" : "THEIR CHANGE\n");
        EXPECT_EQ(window->EditMemo->Modified(), answer == QMessageBox::No);
        fmMain->miFileSaveClick(window);
        EXPECT_EQ(questions.size(), answer == QMessageBox::Yes ? 1 : 2) << "asked again till saved";
        window->EditMemo->SetModified(false);
        window->close();
    }
}

TEST_F(Workspace, ItsOwnSavesAreNoOutsideChangeAndARemovedFileIsTold) {
    const QString path = WriteFile("mine.txt", "PQ\n");
    TfmEdit *other = fmMain->miFileNewClick();
    TfmEdit *window = Open(path);
    Type(window, QStringLiteral("W"));
    fmMain->miFileSaveClick(window);
    Activate(other);
    Activate(window);
    EXPECT_TRUE(questions.isEmpty());

    ASSERT_TRUE(QFile::remove(path));
    Activate(other);
    Activate(window);
    EXPECT_EQ(questions, QStringList{path + " no longer exists. Its tape stays in this window; "
                                            "Save As saves it again."});
    EXPECT_EQ(Text(window), "WPQ");
}

// An over-long line is shown as rows of pieces short enough to draw at once: the caret
// blinks there as anywhere, and the program's blink is left as it is.
TEST_F(Workspace, TheCaretBlinksInAnOverLongLine) {
    QGuiApplication::styleHints()->setCursorFlashTime(800);
    TfmEdit *W = Open(WriteFile("wide.txt", "PF\n" + QByteArray(20000, 'A') + "\nPF\n"));
    Activate(W);
    W->EditMemo->setFocus();
    ASSERT_TRUE(W->EditMemo->hasFocus());
    const QTextBlock wide = W->EditMemo->document()->findBlockByNumber(1);
    W->EditMemo->setTextCursor(QTextCursor(wide));
    EXPECT_EQ(wide.length(), LinePieces::PIECE + 1);
    EXPECT_EQ(W->EditMemo->LineCount(), 3);
    EXPECT_EQ(QGuiApplication::styleHints()->cursorFlashTime(), 800);
}
