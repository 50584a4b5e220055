// What a desktop user reaches for without reading a manual: menu letters, the Find
// keys, names a screen reader can read, a greyed empty list, a window that cannot be
// squeezed, and the console's label with a long tape name.
#include "WorkspaceFixture.h"

#include "console/NivorMain.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <set>

namespace {

// The main window shown and active, as the user finds it.
void ShowMainWindow() {
    // The console is hidden so that the main window alone is up. The pass of the event loop
    // delivers the pending show and activation events; without it a caller could send keys or read
    // the focus too early. A test that calls this hides fmMain again at its end.
    fmMain->show();
    NivorForm1->hide();
    QApplication::setActiveWindow(fmMain);
    QApplication::processEvents();
}

} // namespace

TEST_F(Workspace, EveryMenuHasALetterAndEveryItemOfFileAndEditToo) {
    struct Case {
        QMenu *menu;
        const char *caption;
        Qt::Key letter;
    };
    const Case cases[] = {
        {fmMain->miFile, "File", Qt::Key_F},     {fmMain->miEdit, "Edit", Qt::Key_E},
        {fmMain->Subr, "Library", Qt::Key_L},    {fmMain->miNivor, "Nivor", Qt::Key_N},
        {fmMain->miWindow, "Window", Qt::Key_W}, {fmMain->miHelp, "Help", Qt::Key_H},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Shown(c.menu->title()), c.caption) << "the caption as the user reads it";
        // mnemonic() turns the letter after the ampersand in a title into Alt plus that letter, so
        // "&File" gives Alt+F. A title with no marked letter gives an empty sequence and fails
        // here.
        EXPECT_EQ(QKeySequence::mnemonic(c.menu->title()), QKeySequence(Qt::ALT | c.letter))
            << c.caption;
    }
    // Within a menu no two items share a letter.
    for (QMenu *menu : {fmMain->miFile, fmMain->miEdit, fmMain->miNivor, fmMain->miHelp}) {
        // The set is made anew for each menu, so two menus may use the same letter. The Library
        // and Window menus are not in this list; only their titles are checked above.
        std::set<QString> letters;
        for (QAction *item : menu->actions()) {
            // A separator has no caption, so it would fail the check for a letter.
            if (item->isSeparator())
                continue;
            const QString key = QKeySequence::mnemonic(item->text()).toString();
            EXPECT_FALSE(key.isEmpty()) << item->text().toStdString();
            // insert() gives false in second when the letter is already there, so the item named
            // in the failure is the later one of the pair.
            EXPECT_TRUE(letters.insert(key).second) << item->text().toStdString();
        }
    }
}

TEST_F(Workspace, AltAndALetterOpenTheMenuInTheMainWindowAndInATape) {
    ShowMainWindow();
    QTest::keyClick(fmMain, Qt::Key_F, Qt::AltModifier);
    EXPECT_TRUE(fmMain->miFile->isVisible());
    // An open menu is a popup that takes the keyboard, so it is closed before the tape window gets
    // its turn.
    fmMain->miFile->hide();

    TfmEdit *tape = fmMain->miFileNewClick(); // no menu bar of its own
    QApplication::setActiveWindow(tape);
    QApplication::processEvents();
    // The key goes to the tape's editor, yet the menu that must open belongs to the main window.
    QTest::keyClick(tape->EditMemo, Qt::Key_E, Qt::AltModifier);
    EXPECT_TRUE(fmMain->miEdit->isVisible());
    fmMain->miEdit->hide();
    fmMain->hide();
}

TEST_F(Workspace, EnterInTheFindBoxSearchesDownAndCtrlFReachesIt) {
    ShowMainWindow();
    TfmEdit *tape = fmMain->miFileNewClick();
    Type(tape, QStringLiteral("one two one"));
    // Typing leaves the caret at the end. From the start, the matches of "one" come in the order
    // 0, then 8, and the third search has to wrap.
    tape->EditMemo->moveCursor(QTextCursor::Start);
    QApplication::setActiveWindow(tape);
    QApplication::processEvents();

    QTest::keyClick(tape->EditMemo, Qt::Key_F, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), fmMain);
    EXPECT_EQ(QApplication::focusWidget(), fmMain->Edit1);

    QTest::keyClicks(fmMain->Edit1, QStringLiteral("one"));
    for (int start : {0, 8}) {
        QTest::keyClick(fmMain->Edit1, Qt::Key_Return);
        EXPECT_EQ(tape->EditMemo->textCursor().selectionStart(), start);
        EXPECT_EQ(tape->EditMemo->textCursor().selectedText(), "one");
    }
    QTest::keyClick(fmMain->Edit1, Qt::Key_Return);
    EXPECT_EQ(tape->EditMemo->textCursor().selectionStart(), 0) << "on from the top";
    EXPECT_EQ(fmMain->StatusBar->currentMessage(), "Search wrapped to the top");
    // The x is added to the text already in the box, so this also shows that Return leaves that
    // text in place and unselected.
    QTest::keyClicks(fmMain->Edit1, QStringLiteral("x"));
    QTest::keyClick(fmMain->Edit1, Qt::Key_Return);
    // The count runs over the whole test: one beep here also means that the two plain matches and
    // the wrapped one were silent.
    EXPECT_EQ(Beeps(), 1) << "no \"onex\"";
    fmMain->hide();
}

TEST_F(Workspace, EveryToolbarButtonHasATooltipAndANameForAScreenReader) {
    const QList<QToolButton *> buttons = fmMain->Panel2->findChildren<QToolButton *>();
    // A button added to or taken from Panel2 has to change this number too. Without it, an empty
    // list would pass the loop unchecked.
    ASSERT_EQ(buttons.size(), 14);
    std::set<QString> names;
    for (QToolButton *button : buttons) {
        QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(button);
        ASSERT_NE(reader, nullptr);
        const QString name = reader->text(QAccessible::Name);
        // The button's x position is printed because a button with no tooltip has no other text to
        // tell it by.
        EXPECT_FALSE(button->toolTip().isEmpty()) << button->x();
        EXPECT_EQ(name, button->toolTip()) << button->x();
        EXPECT_TRUE(names.insert(name).second) << name.toStdString();
    }
    QAccessibleInterface *findBox = QAccessible::queryAccessibleInterface(fmMain->Edit1);
    EXPECT_EQ(findBox->text(QAccessible::Name), "Find:");
}

TEST_F(Workspace, OpenRecentIsGreyedWhileTheListIsEmpty) {
    // menuAction() is the entry that stands for the submenu in its parent menu, so this is the
    // greying the user sees.
    EXPECT_FALSE(fmMain->Recent->menuAction()->isEnabled());
    Open(WriteFile("orbit.txt", "PQ\n"));
    EXPECT_TRUE(fmMain->Recent->menuAction()->isEnabled());
}

TEST_F(Workspace, TheMainWindowIsNeverNarrowerThanTheToolbarAndTheOptionStrip) {
    // A width of 100 is far less than the controls need, so the window's own minimum decides what
    // it gets.
    fmMain->resize(100, fmMain->height());
    int needed = 0;
    for (QWidget *strip : {fmMain->Panel2, fmMain->NivorPanel})
        for (QWidget *control : strip->findChildren<QWidget *>())
            needed = qMax(needed, strip->mapTo(fmMain, control->geometry().topRight()).x());
    // Had no control been found, needed would still be 0 and the next check would pass for
    // nothing.
    EXPECT_GT(needed, 500);
    // A right edge is the last pixel inside a control: one at x 500 and 20 wide ends at 519, so
    // the window must be at least 520 wide. Hence greater than, not equal.
    EXPECT_GT(fmMain->width(), needed);
}

TEST_F(Workspace, TheConsoleLabelKeepsOutputFromAndElidesALongNameInTheMiddle) {
    QLabel *label = NivorForm1->laMemo;
    const QString longName = QStringLiteral("a_tape_with_a_name_far_too_long_for_the_label_"
                                            "of_the_console_window_end");
    TfmEdit *tape = fmMain->miFileNewClick();
    for (const QString &name : {QStringLiteral("orbit"), longName}) {
        SetFrontTape(tape, name);
        EXPECT_EQ(OutputLabel(), "Output From: " + name) << "the program reads the whole name";
        const QString shown = label->text();
        EXPECT_TRUE(shown.startsWith("Output From: " + name.left(3))) << shown.toStdString();
        EXPECT_TRUE(shown.endsWith(name.right(3))) << shown.toStdString();
        EXPECT_LE(label->fontMetrics().horizontalAdvance(shown), label->contentsRect().width())
            << shown.toStdString();
        // Both sides are truth values: "orbit" must be shown whole, and the long name must not be.
        // A short name cut or a long one left uncut fails.
        EXPECT_EQ(shown == "Output From: " + name, name != longName) << shown.toStdString();
    }
    // Wide enough again, the label shows the whole name.
    NivorForm1->show(); // a hidden window puts its resizing off
    const QSize size = label->size();
    label->resize(label->fontMetrics().horizontalAdvance(OutputLabel()) + 10, size.height());
    EXPECT_EQ(label->text(), OutputLabel());

    // Narrow, the label still reads "Output From: No Program" whole. And a text the
    // console puts there itself is kept as it stands.
    label->resize(60, size.height());
    SetFrontTape(nullptr);
    EXPECT_EQ(label->text(), NO_PROGRAM);
    SetFrontTape(tape, longName);
    label->setText(QStringLiteral("Output From: orbit"));
    EXPECT_EQ(OutputLabel(), "Output From: orbit");
    // The tape in front is still the one with the long name, so a resize that built the text again
    // from the tape would show here.
    label->resize(size);
    EXPECT_EQ(label->text(), "Output From: orbit");
    NivorForm1->hide();
}

// A readout is read whole: one wider than the status bar's place (a desktop with large
// fonts) takes the room of the library tabs beside it while it shows; one wider than the
// whole window is shown beside the pointer as well.
TEST_F(Workspace, ALongReadoutIsShownWhole) {
    ShowMainWindow();
    const QString longest = QStringLiteral("      WORD 1023   Order = W 1023 D   Integer 1023F = "
                                           "-65536   Fraction 1022D = -0.99999999999");
    const auto room = [](const QString &text) {
        return fmMain->StatusBar->fontMetrics().horizontalAdvance(text);
    };
    const QFont usual = fmMain->StatusBar->font();
    QFont large = usual;
    // QFontInfo gives the size in pixels even for a font set in points, where QFont::pixelSize()
    // gives -1. The sum is in whole numbers: 13 becomes 19.
    large.setPixelSize(QFontInfo(usual).pixelSize() * 3 / 2);
    fmMain->StatusBar->setFont(large);
    ASSERT_GT(room(longest), fmMain->Panel2->width()) << "the readout does not need more room";
    // The window is made wider than the readout, so the status bar has room to grow and no tip is
    // needed. The narrow case comes below.
    fmMain->resize(room(longest) + 100, fmMain->height());
    QApplication::processEvents();
    NivorMain::ShowStatus(longest);
    EXPECT_EQ(fmMain->StatusBar->currentMessage(), longest);
    EXPECT_GE(fmMain->StatusBar->width(), room(longest) + 18) << "cut off";
    EXPECT_FALSE(QToolTip::isVisible());

    NivorMain::ShowStatus(QStringLiteral("      ORDER TANK = A 70 F"));
    EXPECT_EQ(fmMain->StatusBar->width(), fmMain->Panel2->width()) << "the tabs are back";

    fmMain->resize(fmMain->minimumWidth(), fmMain->height());
    QApplication::processEvents();
    const QString wider = longest + longest;
    NivorMain::ShowStatus(wider);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), wider);
    NivorMain::ShowStatus(QString());
    // Qt takes a tip down after a short delay, so the test waits for it instead of looking once.
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); })) << "a tip goes late";
    fmMain->StatusBar->setFont(usual);
    fmMain->hide();
}

TEST_F(Workspace, TapesNamedOnTheCommandLineOpenAtTheStartAndOneMessageTellsOfTheRest) {
    const QString first = WriteFile("First.txt", "T64K\nZF\n");
    const QString second = WriteFile("Second Tape.txt", "T64K GK\n");
    const QString missing = folder.filePath("missing.txt");
    // Two good tapes, a file that does not exist, the first tape again and a folder. The list must
    // be set before show(), which reads it.
    fmMain->StartTapes = {first, missing, second, first, folder.path()};
    fmMain->show(); // the first showing runs the start-up
    // The message comes once both windows stand.
    for (int i = 0; i < 100 && questions.size() < 2; ++i)
        QApplication::processEvents();
    QStringList captions, texts;
    for (QWidget *window : ApplicationWindows())
        if (auto *tape = dynamic_cast<TfmEdit *>(window)) {
            captions << tape->Caption();
            texts << Text(tape);
        }
    // The order in which the windows are listed does not matter here, so the captions are sorted
    // before they are compared.
    captions.sort();
    EXPECT_EQ(captions, (QStringList{"First", "Second Tape"})) << "the tape named twice opens once";
    // Only First.txt holds "ZF", so one match means that its text arrived, and in one window.
    EXPECT_EQ(texts.filter("ZF").size(), 1) << "the first tape read in";
    EXPECT_TRUE(errors.isEmpty()) << "no box of its own for a tape left unread";
    // Beside the test program there is no tapes folder; that is told first, as ever.
    ASSERT_EQ(questions.size(), 2);
    // Both names are looked for in the same message, the second one: the missing file and the
    // folder share a single box.
    EXPECT_TRUE(questions[1].contains("Cannot read file " + missing)) << questions[1].toStdString();
    EXPECT_TRUE(questions[1].contains("Cannot read file " + folder.path()))
        << questions[1].toStdString();
    NivorForm1->hide();
}
