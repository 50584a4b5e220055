// The main window's search commands: the Find box and its buttons, Find Next and
// Previous, Replace and Go to Line. Each acts on the front tape.
#include "workspace/Main.h"

#include "settings/NivorSeams.h"
#include "simulator/NivorSound.h"
#include "workspace/Edit.h"
#include "workspace/GoToLineDialog.h"
#include "workspace/ReplaceDialog.h"
#include "workspace/TapeEditor.h"

#include <QApplication>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTextBlock>

void TfmMain::sbDownClick() {
    Search(true);
}
void TfmMain::sbUpClick() {
    Search(false);
}
void TfmMain::miEditFindNextClick() {
    Search(true);
}
void TfmMain::miEditFindPreviousClick() {
    Search(false);
}

void TfmMain::Search(bool down) {
    FindInFront(Edit1->text(), down);
}

void TfmMain::ShowNotFound(bool notFound) {
    for (QLineEdit *box : {Edit1, fmReplace ? fmReplace->edFind : nullptr}) {
        if (!box)
            continue;
        QPalette palette = box->palette();
        palette.setColor(QPalette::Base, notFound
                                             ? QColor(255, 200, 200)
                                             : QApplication::palette(box).color(QPalette::Base));
        palette.setColor(QPalette::Text, notFound
                                             ? QColor(Qt::black)
                                             : QApplication::palette(box).color(QPalette::Text));
        box->setPalette(palette);
    }
}

// Case ignored; a match becomes the selection, so the next search starts beyond it.
bool TfmMain::FindInFront(const QString &text, bool down) {
    TapeEditor *editor = FrontEditor();
    // The search goes line by line: a text with a line end in it is never found.
    static const QRegularExpression LINE_END(QStringLiteral("[\\n\\r\\x{2029}]"));
    const bool oneLine = !text.contains(LINE_END);
    bool wrapped = false;
    const bool found = editor && oneLine && editor->FindText(text, down, wrapped);
    ShowNotFound(editor && !text.isEmpty() && !found);
    if (!found) {
        NivorSound::PlayNivorSound(NivorSound::beeep);
        if (!editor)
            return false;
        if (text.isEmpty())
            StatusBar->showMessage(QStringLiteral("Type the text to find in the Find box"));
        else if (!oneLine)
            StatusBar->showMessage(
                QStringLiteral("A search finds text within a line: search for one line at a time"));
        else
            StatusBar->showMessage(QStringLiteral("Not found: ") + text);
        return false;
    }
    if (wrapped)
        StatusBar->showMessage(down ? QStringLiteral("Search wrapped to the top")
                                    : QStringLiteral("Search wrapped to the bottom"));
    else
        StatusBar->clearMessage();
    UpdateMenus();
    return true;
}

void TfmMain::ReplaceInFront(const QString &text, const QString &replacement) {
    TapeEditor *editor = FrontEditor();
    if (editor && editor->SelectionMatches(text))
        editor->ReplaceSelection(replacement);
    FindInFront(text, true);
}

void TfmMain::ReplaceAllInFront(const QString &text, const QString &replacement) {
    TapeEditor *editor = FrontEditor();
    const int count = editor ? editor->ReplaceAll(text, replacement) : 0;
    if (count == 0) {
        FindInFront(text, true); // says that it is not found
        return;
    }
    ShowNotFound(false);
    StatusBar->showMessage(QString::number(count) + QStringLiteral(" replaced"));
    UpdateMenus();
}

// The dialog starts with the tape's selection when it is on one line, else the Find
// box's text.
void TfmMain::miEditReplaceClick() {
    TapeEditor *editor = FrontEditor();
    if (!editor)
        return;
    if (!fmReplace)
        fmReplace = new TfmReplace(this);
    const QString selected = editor->SelectedText();
    const bool oneLine = !selected.isEmpty() && !selected.contains(QLatin1Char('\n'));
    fmReplace->ShowWith(oneLine ? selected : Edit1->text());
}

void TfmMain::miEditGoToLineClick() {
    TapeEditor *editor = FrontEditor();
    if (!editor)
        return;
    const auto keysBack = qScopeGuard([W = fmEditFront] { ReturnToTape(W); });
    TfmGoToLine dialog(this, editor->LineCount(),
                       editor->LineNumberOf(editor->textCursor().block()));
    if (NivorSeams::ExecDialog(&dialog) == QDialog::Accepted)
        editor->GoToLine(dialog.Line());
}
