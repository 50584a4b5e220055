// Finding and replacing in the front tape: Find Next and Previous going on past either
// end and saying so, a search that finds nothing shown as well as heard, Replace and
// Replace All (one step of Undo), and Go to Line.
#include "WorkspaceFixture.h"

#include "workspace/GoToLineDialog.h"
#include "workspace/ReplaceDialog.h"

#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <QTextBlock>

namespace {

using Span = std::pair<int, int>;

Span Selection(TfmEdit *window) {
    const QTextCursor c = window->EditMemo->textCursor();
    return {c.selectionStart(), c.selectionEnd()};
}

QString Status() {
    return fmMain->StatusBar->currentMessage();
}

bool Reddish(QLineEdit *box) {
    const QColor base = box->palette().color(QPalette::Base);
    return base.red() > 200 && base.green() < 220 && base.blue() < 220;
}

} // namespace

TEST_F(Workspace, TheEditMenuHasTheSearchCommandsOnTheirKeys) {
    const struct {
        QAction *item;
        const char *caption, *key;
    } items[] = {
        {fmMain->acFind, "Find...", "Ctrl+F"},
        {fmMain->miEditFindNext, "Find Next", "Ctrl+G"},
        {fmMain->miEditFindPrevious, "Find Previous", "Ctrl+Shift+G"},
        {fmMain->miEditReplace, "Replace...", "Ctrl+H"},
        {fmMain->miEditGoToLine, "Go to Line...", "Ctrl+L"},
    };
    for (const auto &i : items) {
        EXPECT_EQ(Shown(i.item->text()), i.caption);
        EXPECT_EQ(i.item->shortcut(), QKeySequence(QString::fromLatin1(i.key))) << i.caption;
        EXPECT_TRUE(fmMain->miEdit->actions().contains(i.item)) << i.caption;
        EXPECT_EQ(i.item->shortcutContext(), Qt::ApplicationShortcut) << i.caption;
    }
    fmMain->UpdateMenus();
    EXPECT_FALSE(fmMain->miEditReplace->isEnabled()) << "no tape";
    fmMain->miFileNewClick();
    fmMain->UpdateMenus(); // as the menu does as it opens
    EXPECT_TRUE(fmMain->miEditReplace->isEnabled());
    EXPECT_TRUE(fmMain->miEditGoToLine->isEnabled());
}

TEST_F(Workspace, SearchGoesOnPastEitherEndAndSaysSo) {
    TfmEdit *window = fmMain->miFileNewClick();
    Type(window, QStringLiteral("one two\nONE three One"));
    QTextCursor caret = window->EditMemo->textCursor();
    caret.setPosition(2); // inside the first "one"
    window->EditMemo->setTextCursor(caret);
    fmMain->Edit1->setText(QStringLiteral("one"));

    const struct {
        QAction *command;
        Span selected;
        const char *status;
    } steps[] = {
        {fmMain->miEditFindNext, {8, 11}, ""},
        {fmMain->miEditFindNext, {18, 21}, ""},
        {fmMain->miEditFindNext, {0, 3}, "Search wrapped to the top"},
        {fmMain->miEditFindNext, {8, 11}, ""},
        {fmMain->miEditFindPrevious, {0, 3}, ""},
        {fmMain->miEditFindPrevious, {18, 21}, "Search wrapped to the bottom"},
    };
    for (const auto &step : steps) {
        step.command->trigger();
        EXPECT_EQ(Selection(window), step.selected) << step.status;
        EXPECT_EQ(Status(), step.status);
    }
    EXPECT_EQ(Beeps(), 0) << "a match found is no fault";
    EXPECT_FALSE(Reddish(fmMain->Edit1));
}

// Not found is heard, seen in the Find box and read in the status bar; the selection
// stays. A new text in the box is not yet known to be missing.
TEST_F(Workspace, ANotFoundSearchIsShownAsWellAsHeard) {
    TfmEdit *window = fmMain->miFileNewClick();
    Type(window, QStringLiteral("T64K\nPF"));
    window->EditMemo->selectAll();
    fmMain->Edit1->setText(QStringLiteral("zz"));
    fmMain->sbDownClick();
    EXPECT_EQ(Beeps(), 1);
    EXPECT_EQ(Status(), "Not found: zz");
    EXPECT_TRUE(Reddish(fmMain->Edit1));
    EXPECT_EQ(Selection(window), Span(0, 7));

    QTest::keyClick(fmMain->Edit1, Qt::Key_Backspace);
    EXPECT_FALSE(Reddish(fmMain->Edit1));
    fmMain->Edit1->setText(QStringLiteral("pf"));
    fmMain->miEditFindNextClick();
    EXPECT_EQ(Selection(window), Span(5, 7));
    EXPECT_FALSE(Reddish(fmMain->Edit1)) << "found";

    // An empty box and a text with a line end say what is wrong, not an old Not found.
    fmMain->Edit1->setText(QStringLiteral("zz"));
    fmMain->sbDownClick();
    fmMain->Edit1->clear();
    fmMain->sbDownClick();
    EXPECT_EQ(Status(), "Type the text to find in the Find box");
    EXPECT_FALSE(Reddish(fmMain->Edit1));
    EXPECT_FALSE(fmMain->FindInFront(QStringLiteral("T64K\nPF"), true));
    EXPECT_EQ(Status(), "A search finds text within a line: search for one line at a time");
    EXPECT_EQ(Beeps(), 4);
}

// The margin marks only the lines Replace All changed, and none once it is undone; a save
// marks them saved.
TEST_F(Workspace, ReplaceAllMarksOnlyItsLinesAndUndoClearsTheMarks) {
    TfmEdit *window = Open(WriteFile("marks.txt", "T64K\nPF\nZF\nPF\nZF\n"));
    TapeEditor *editor = window->EditMemo;
    const auto marks = [editor] {
        QString shown;
        for (QTextBlock line = editor->document()->begin(); line.isValid(); line = line.next())
            shown += QLatin1Char("UCS"[editor->MarkOf(line)]);
        return shown;
    };
    EXPECT_EQ(marks(), "UUUUU");
    EXPECT_EQ(editor->ReplaceAll(QStringLiteral("PF"), QStringLiteral("QF")), 2);
    EXPECT_EQ(marks(), "UCUCU") << "the lines between are untouched";
    editor->undo();
    EXPECT_EQ(marks(), "UUUUU") << "undone, nothing is changed";
    editor->redo();
    EXPECT_EQ(marks(), "UCUCU");
    fmMain->miFileSaveClick(window);
    EXPECT_EQ(marks(), "USUSU");
    editor->moveCursor(QTextCursor::Start);
    Type(window, QStringLiteral("Z"));
    EXPECT_EQ(marks(), "CSUSU");
    editor->undo();
    EXPECT_EQ(marks(), "USUSU");
}

TEST_F(Workspace, ReplaceAllIsOneStepOfUndo) {
    const struct {
        const char *text, *find, *replacement, *result;
        int count;
    } cases[] = {
        {"PQ pq\nPq", "pq", "W", "W W\nW", 3}, // case ignored
        {"aaa", "a", "aa", "aaaaaa", 3},       // a replacement holding a match
        {"T64K\nT64K", "T64K", "", "\n", 2},   // replaced by nothing
        {"T64K", "Z", "Y", "T64K", 0},         // nothing to replace
    };
    for (const auto &c : cases) {
        TfmEdit *window = fmMain->miFileNewClick();
        Type(window, QString::fromLatin1(c.text));
        fmMain->miEditReplaceClick();
        ASSERT_NE(fmMain->fmReplace, nullptr);
        fmMain->fmReplace->edFind->setText(c.find);
        fmMain->fmReplace->edReplace->setText(c.replacement);
        const int beeps = Beeps();
        fmMain->fmReplace->buReplaceAll->click();
        EXPECT_EQ(Text(window), c.result) << c.text;
        EXPECT_EQ(Status(), c.count ? QString::number(c.count) + " replaced"
                                    : QStringLiteral("Not found: ") + c.find);
        EXPECT_EQ(Beeps() - beeps, c.count ? 0 : 1);
        if (!c.count)
            continue;
        fmMain->miEditUndo->trigger();
        EXPECT_EQ(Text(window), c.text) << "one Undo takes back every replacement";
        fmMain->miEditRedo->trigger();
        EXPECT_EQ(Text(window), c.result);
    }
}

// Replace replaces the selection when it is a match and goes on to the next one.
TEST_F(Workspace, ReplaceStepsThroughTheMatches) {
    TfmEdit *window = fmMain->miFileNewClick();
    Type(window, QStringLiteral("PQ PQ"));
    window->EditMemo->moveCursor(QTextCursor::Start);
    fmMain->Edit1->setText(QStringLiteral("pq"));
    fmMain->miEditReplaceClick();
    TfmReplace *dialog = fmMain->fmReplace;
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->edFind->text(), "pq") << "the Find box's text";
    dialog->edReplace->setText(QStringLiteral("W"));
    const struct {
        const char *text;
        Span selected;
    } steps[] = {{"PQ PQ", {0, 2}}, {"W PQ", {2, 4}}, {"W W", {3, 3}}};
    for (const auto &step : steps) {
        dialog->buReplace->click();
        EXPECT_EQ(Text(window), step.text);
        EXPECT_EQ(Selection(window), step.selected) << step.text;
    }
    EXPECT_EQ(Status(), "Not found: pq") << "after the last";
    // A selection on one line is what the dialog offers to find next time.
    window->EditMemo->selectAll();
    Type(window, QStringLiteral("T64K"));
    window->EditMemo->selectAll();
    fmMain->miEditReplaceClick();
    EXPECT_EQ(dialog->edFind->text(), "T64K");
    dialog->buClose->click();
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(Workspace, GoToLinePutsTheCaretAtTheStartOfThatLine) {
    TfmEdit *window = fmMain->miFileNewClick();
    Type(window, QStringLiteral("T64K\nGK\nPF\n[end]"));
    const struct {
        int offered; // the caret's line
        int typed;   // 0: the dialog cancelled
        int line;
    } cases[] = {{4, 3, 3}, {3, 0, 3}, {3, 1, 1}, {1, 9, 4}};
    QString offered;
    int typed = 0;
    NivorSeams::ExecDialog = [&](QDialog *dialog) {
        auto *goTo = static_cast<TfmGoToLine *>(dialog);
        offered = goTo->Label1->text() + " " + QString::number(goTo->seLine->value());
        if (!typed)
            return int(QDialog::Rejected);
        goTo->seLine->setValue(typed);
        return int(QDialog::Accepted);
    };
    for (const auto &c : cases) {
        typed = c.typed;
        fmMain->miEditGoToLine->trigger();
        EXPECT_EQ(offered, "&Line number (1 to 4): " + QString::number(c.offered));
        EXPECT_EQ(window->EditMemo->textCursor().blockNumber() + 1, c.line) << c.typed;
        if (c.typed) {
            EXPECT_EQ(window->EditMemo->textCursor().positionInBlock(), 0);
        }
    }
    // Typed as a user types it, a minus sign is kept: -3 is before the first line.
    for (const char *keys : {"-3", "3"}) {
        TfmGoToLine dialog(fmMain, 4, 4);
        dialog.seLine->selectAll();
        QTest::keyClicks(dialog.seLine, QString::fromLatin1(keys));
        EXPECT_EQ(dialog.Line(), keys[0] == '-' ? 1 : 3) << keys;
    }
}
