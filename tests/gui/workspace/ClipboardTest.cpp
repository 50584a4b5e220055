// The tape editor takes only text from the clipboard, the selection and drops: an empty
// clipboard, or one whose program has gone, is refused before it is read. And a long
// run of random keys, pastes and drags between tapes, and keys in the debugger's windows,
// leaves every tape sound.
#include "WorkspaceFixture.h"

#include "console/BreakpointsDialog.h"
#include "console/StoreWindow.h"

#include <QClipboard>
#include <QMimeData>
#include <QTest>
#include <array>
#include <functional>
#include <iterator>
#include <memory>
#include <random>

namespace {

// The clipboard data a user may meet: the program that copied has closed (no formats at
// all), a picture, a text, or a text whose first form is another kind of text.
struct ClipboardCase {
    const char *name;
    std::function<QMimeData *()> data; // null: the clipboard cleared
    const char *pasted;                // what a paste inserts
};

const ClipboardCase CLIPBOARDS[] = {
    {"Cleared", nullptr, ""},
    {"NoFormatsLeft", [] { return new QMimeData; }, ""},
    {"PictureOnly",
     [] {
         auto *data = new QMimeData;
         data->setData(QStringLiteral("image/png"), QByteArray("\x89PNG", 4));
         return data;
     },
     ""},
    {"PlainText",
     [] {
         auto *data = new QMimeData;
         data->setText(QStringLiteral("ZF"));
         return data;
     },
     "ZF"},
    // Taken as it stands, not read as a document: a tape's "*" and "#" stay.
    {"MarkdownFirst",
     [] {
         auto *data = new QMimeData;
         data->setData(QStringLiteral("text/markdown"), "*F #F");
         data->setText(QStringLiteral("*F #F"));
         return data;
     },
     "*F #F"},
};

void SetClipboard(const ClipboardCase &c) {
    if (c.data)
        QGuiApplication::clipboard()->setMimeData(c.data());
    else
        QGuiApplication::clipboard()->clear();
}

// Sends the steps of a drop of data at the editor's point, as a drag from another
// window ends.
void Drop(TapeEditor *editor, const QMimeData &data, const QPoint &at) {
    QWidget *target = editor->viewport();
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                    Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
}

// Keys a user may press in the debugger's windows, with Ctrl or without: the tape's edit
// and file keys among them.
const Qt::Key DEBUGGER_KEYS[] = {Qt::Key_A,      Qt::Key_C,      Qt::Key_X,     Qt::Key_V,
                                 Qt::Key_Z,      Qt::Key_Y,      Qt::Key_S,     Qt::Key_W,
                                 Qt::Key_H,      Qt::Key_Delete, Qt::Key_F2,    Qt::Key_Return,
                                 Qt::Key_Escape, Qt::Key_5,      Qt::Key_Space, Qt::Key_Down};

using PasteKey = std::function<void(TapeEditor *)>;
const std::pair<const char *, PasteKey> PASTE_KEYS[] = {
    {"Ctrl+V", [](TapeEditor *e) { QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier); }},
    {"Shift+Insert", [](TapeEditor *e) { QTest::keyClick(e, Qt::Key_Insert, Qt::ShiftModifier); }},
    {"Edit > Paste", [](TapeEditor *) { fmMain->miEditPasteClick(); }},
};

} // namespace

TEST_F(Workspace, PasteTakesOnlyTextAndNothingFromAClipboardWithoutIt) {
    for (const ClipboardCase &c : CLIPBOARDS)
        for (const auto &[keys, paste] : PASTE_KEYS) {
            TfmEdit *W = fmMain->miFileNewClick();
            Type(W, QStringLiteral("T64K"));
            SetClipboard(c);
            paste(W->EditMemo);
            EXPECT_EQ(Text(W), QStringLiteral("T64K") + c.pasted) << c.name << " by " << keys;
            W->EditMemo->SetModified(false);
            W->close();
        }
}

TEST_F(Workspace, ADropGivesOnlyTextAndNothingToAReadOnlyEditor) {
    TfmEdit *W = fmMain->miFileNewClick();
    TapeEditor readOnly;
    readOnly.setReadOnly(true);
    readOnly.LoadText(QStringLiteral("PQ"));
    readOnly.show();
    for (const ClipboardCase &c : CLIPBOARDS) {
        if (!c.data)
            continue;
        const std::unique_ptr<QMimeData> data(c.data());
        W->EditMemo->LoadText(QStringLiteral("T64K"));
        W->EditMemo->moveCursor(QTextCursor::End);
        Drop(W->EditMemo, *data, W->EditMemo->cursorRect().center());
        EXPECT_EQ(Text(W), QStringLiteral("T64K") + c.pasted) << c.name;
        Drop(&readOnly, *data, QPoint(2, 2));
        EXPECT_EQ(readOnly.Text(), "PQ") << c.name;
    }
    W->EditMemo->SetModified(false);
}

// Random use with a fixed seed, so that a failure comes back the same way: keys, the
// clipboard in every state, pastes and drags among a new tape, a tape from a file, a
// tape from a read-only file and an editor that takes no input, and keys typed in the
// store and Breakpoints windows, which change no tape. Afterwards each tape undoes back to
// the text it was loaded with and redoes forward to its last text.
// Four thousand steps take a few seconds in the sanitizer build.
TEST_F(Workspace, RandomUseOfKeysPastesAndDragsKeepsEveryTapeSound) {
    std::mt19937 random(1949);
    const auto pick = [&random](int n) { return int(random() % unsigned(n)); };

    fmMain->show(); // its menus' keys live, as at every start
    const QString lockedPath = WriteFile("locked.txt", "T64K\nGK\nZF\n");
    readOnly << lockedPath;
    TfmEdit *fresh = fmMain->miFileNewClick();
    TfmEdit *opened = Open(WriteFile("opened.txt", "T100K\nPF\n"));
    TfmEdit *locked = Open(lockedPath);
    TapeEditor viewer; // takes no input at all
    viewer.setReadOnly(true);
    viewer.LoadText(QStringLiteral("O5@\nEZPF"));
    viewer.show();
    const QList<TapeEditor *> editors{fresh->EditMemo, opened->EditMemo, locked->EditMemo, &viewer};
    QStringList loaded;
    for (TapeEditor *editor : editors)
        loaded << editor->Text();

    const QString letters = QStringLiteral("PQTFKZ@#*0123456789 []"); // lines: Return
    const Qt::Key moves[] = {Qt::Key_Left,      Qt::Key_Right,  Qt::Key_Up,     Qt::Key_Down,
                             Qt::Key_Home,      Qt::Key_End,    Qt::Key_PageUp, Qt::Key_PageDown,
                             Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Return};
    for (int step = 0; step < 4000; ++step) {
        TapeEditor *editor = editors[pick(editors.size())];
        const QString before = editor->Text();
        const QString context = QStringLiteral("step %1").arg(step);
        switch (pick(8)) {
        case 0: { // typing
            QString typed;
            for (int i = 1 + pick(5); i > 0; --i)
                typed += letters[pick(letters.size())];
            QTest::keyClicks(editor, typed);
            break;
        }
        case 1: // moving, selecting, deleting
            QTest::keyClick(editor, moves[pick(std::size(moves))],
                            pick(3) == 0 ? Qt::ShiftModifier : Qt::NoModifier);
            break;
        case 2: // the editor's own keys: all, copy, cut, undo
            QTest::keyClick(editor, std::array{Qt::Key_A, Qt::Key_C, Qt::Key_X, Qt::Key_Z}[pick(4)],
                            Qt::ControlModifier);
            break;
        case 3: // the clipboard changes under the program
            SetClipboard(CLIPBOARDS[pick(std::size(CLIPBOARDS))]);
            break;
        case 4: { // a paste, the caret without a selection
            QTextCursor caret = editor->textCursor();
            caret.clearSelection();
            editor->setTextCursor(caret);
            const int at = caret.position(); // the copy moves with the paste
            const QMimeData *data = QGuiApplication::clipboard()->mimeData();
            const QString text = data && data->hasText() ? data->text() : QString();
            PASTE_KEYS[pick(2)].second(editor);
            const QString expected =
                editor->isReadOnly() ? before : QString(before).insert(at, text);
            ASSERT_EQ(editor->Text(), expected)
                << qPrintable(context) << ": a paste of \"" << qPrintable(text) << "\" at " << at
                << " into \"" << qPrintable(before) << "\"";
            break;
        }
        case 5: { // a drag of another tape's selection, or of data without text
            TapeEditor *source = editors[pick(editors.size())];
            QMimeData data;
            if (pick(4) != 0)
                data.setText(source->textCursor().selectedText().replace(QChar::ParagraphSeparator,
                                                                         QLatin1Char('\n')));
            const QPoint at(pick(qMax(1, editor->viewport()->width())),
                            pick(qMax(1, editor->viewport()->height())));
            Drop(editor, data, at);
            if (!data.hasText() || data.text().isEmpty()) {
                ASSERT_EQ(editor->Text(), before) << qPrintable(context) << ": a drop";
            }
            break;
        }
        case 6: // another window comes to the front
            BringForward(pick(2) == 0 ? static_cast<QWidget *>(fresh) : opened);
            break;
        case 7: { // keys in the store window or the Breakpoints window act there alone
            const bool store = pick(2) == 0;
            if (store)
                ShowStoreWindow();
            else
                ShowBreakpointsDialog();
            QWidget *window = store ? static_cast<QWidget *>(StoreWindow)
                                    : static_cast<QWidget *>(BreakpointsDialog);
            QApplication::setActiveWindow(window);
            QWidget *focus = QApplication::focusWidget();
            const Qt::Key key = DEBUGGER_KEYS[pick(std::size(DEBUGGER_KEYS))];
            const Qt::KeyboardModifiers held =
                pick(2) == 0 ? Qt::ControlModifier : Qt::KeyboardModifiers();
            QStringList texts;
            for (TapeEditor *tape : editors)
                texts << tape->Text();
            QTest::keyClick(focus && focus->window() == window ? focus : window, key, held);
            for (int i = 0; i < editors.size(); ++i)
                ASSERT_EQ(editors[i]->Text(), texts[i])
                    << qPrintable(context) << ": key " << key << " in "
                    << qPrintable(window->windowTitle());
            ASSERT_TRUE(fresh->isVisible() && opened->isVisible() && locked->isVisible())
                << qPrintable(context);
            break;
        }
        }
        ASSERT_EQ(viewer.Text(), loaded.last()) << qPrintable(context);
    }

    if (StoreWindow)
        StoreWindow->close();
    if (BreakpointsDialog)
        BreakpointsDialog->close();
    NivorForm1->hide();
    for (int i = 0; i < 3; ++i) {
        TapeEditor *editor = editors[i];
        const QString last = editor->Text();
        int undone = 0; // a random Ctrl+Z may have left edits to redo beyond the last text
        for (; editor->CanUndo(); ++undone)
            editor->undo();
        EXPECT_EQ(editor->Text(), loaded[i]) << "tape " << i << " undone";
        for (; undone > 0; --undone)
            editor->redo();
        EXPECT_EQ(editor->Text(), last) << "tape " << i << " redone";
        editor->SetModified(false);
    }
}
