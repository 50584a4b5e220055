#include "workspace/TapeEditor.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>

namespace {

class Gutter : public QWidget {
  public:
    explicit Gutter(TapeEditor *editor) : QWidget(editor), editor(editor) {}

  protected:
    void paintEvent(QPaintEvent *event) override { editor->PaintGutter(event); }

  private:
    TapeEditor *editor;
};

constexpr int MARK_WIDTH = 4;
const QColor READER_LINE_COLOUR(255, 236, 160); // pale amber, beneath the colouring

class LineMarkData : public QTextBlockUserData {
  public:
    explicit LineMarkData(TapeEditor::LineMark mark) : mark(mark) {}
    TapeEditor::LineMark mark;
};

void SetMark(QTextBlock block, TapeEditor::LineMark mark) {
    if (auto *data = static_cast<LineMarkData *>(block.userData()))
        data->mark = mark;
    else
        block.setUserData(new LineMarkData(mark)); // the document owns it
}

} // namespace

TapeEditor::TapeEditor(QWidget *parent) : QPlainTextEdit(parent), gutter(new Gutter(this)) {
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    connect(this, &QPlainTextEdit::updateRequest, this,
            [this](const QRect &rect, int dy) { UpdateGutter(rect, dy); });
    connect(document(), &QTextDocument::contentsChange, this,
            [this](int position, int removed, int added) {
                MarkChangedLines(position, removed, added);
            });
    SetGutterWidth(gutterWidth);
}

TapeEditor::LineMark TapeEditor::MarkOf(const QTextBlock &block) {
    const auto *data = static_cast<const LineMarkData *>(block.userData());
    return data ? data->mark : Unchanged;
}

void TapeEditor::LoadText(const QString &text) {
    loading = true;     // new lines carry no marks
    setPlainText(text); // also empties the undo history
    loading = false;
    SetModified(false);
    gutter->update();
}

QString TapeEditor::Text() const {
    QString text = document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

void TapeEditor::MarkLinesSaved() {
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        if (MarkOf(block) == Changed)
            SetMark(block, Saved);
    gutter->update();
}

void TapeEditor::ReplaceSelection(const QString &text) {
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    cursor.insertText(text);
    cursor.endEditBlock();
    setTextCursor(cursor);
}

void TapeEditor::MarkReaderLine(int line) {
    const QTextBlock block =
        document()->findBlockByNumber(qBound(0, line - 1, document()->blockCount() - 1));
    QTextEdit::ExtraSelection mark;
    mark.cursor = QTextCursor(block); // moves with the text as it is edited
    mark.format.setBackground(READER_LINE_COLOUR);
    mark.format.setProperty(QTextFormat::FullWidthSelection, true);
    setExtraSelections({mark});
    // Lines never wrap: the scroll bar counts lines.
    const int first = verticalScrollBar()->value();
    const int shown = qMax(1, viewport()->height() / fontMetrics().lineSpacing());
    if (block.blockNumber() < first || block.blockNumber() >= first + shown)
        verticalScrollBar()->setValue(block.blockNumber() - shown / 3);
}

int TapeEditor::ReaderLine() const {
    const QList<QTextEdit::ExtraSelection> marks = extraSelections();
    return marks.isEmpty() ? 0 : marks.first().cursor.blockNumber() + 1;
}

bool TapeEditor::FindText(const QString &text, bool down, bool &wrapped) {
    wrapped = false;
    if (text.isEmpty())
        return false;
    const QTextDocument::FindFlags flags =
        down ? QTextDocument::FindFlags() : QTextDocument::FindBackward;
    QTextCursor found = document()->find(text, textCursor(), flags);
    if (found.isNull()) {
        QTextCursor otherEnd(document());
        otherEnd.movePosition(down ? QTextCursor::Start : QTextCursor::End);
        found = document()->find(text, otherEnd, flags);
        wrapped = !found.isNull();
    }
    if (found.isNull())
        return false;
    setTextCursor(found);
    return true;
}

bool TapeEditor::SelectionMatches(const QString &text) const {
    return !text.isEmpty() && textCursor().selectedText().compare(text, Qt::CaseInsensitive) == 0;
}

int TapeEditor::ReplaceAll(const QString &text, const QString &replacement) {
    if (text.isEmpty())
        return 0;
    int count = 0;
    QTextCursor edit(document());
    edit.beginEditBlock();
    // Each search starts after the text just put in, which may itself hold a match.
    for (QTextCursor found = document()->find(text, 0); !found.isNull();
         found = document()->find(text, found)) {
        found.insertText(replacement);
        ++count;
    }
    edit.endEditBlock();
    return count;
}

void TapeEditor::GoToLine(int line) {
    const QTextBlock block = document()->findBlockByNumber(qBound(1, line, blockCount()) - 1);
    setTextCursor(QTextCursor(block));
    centerCursor();
}

void TapeEditor::SetGutterWidth(int width) {
    gutterWidth = width;
    setViewportMargins(gutterWidth, 0, 0, 0);
    const QRect area = contentsRect();
    gutter->setGeometry(area.left(), area.top(), gutterWidth, area.height());
}

bool TapeEditor::CanUndo() const {
    return document()->isUndoAvailable();
}
bool TapeEditor::CanRedo() const {
    return document()->isRedoAvailable();
}
bool TapeEditor::Modified() const {
    return document()->isModified();
}
void TapeEditor::SetModified(bool modified) {
    document()->setModified(modified);
}

bool TapeEditor::event(QEvent *event) {
    // Ctrl+Shift keys are the console's commands (Ctrl+Shift+Z is Stop, not Redo):
    // leave them to the program's shortcuts instead of the editor's own key bindings.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) ==
            (Qt::ControlModifier | Qt::ShiftModifier)) {
            event->ignore();
            return true;
        }
    }
    return QPlainTextEdit::event(event);
}

bool TapeEditor::canInsertFromMimeData(const QMimeData *source) const {
    return !isReadOnly() && source && source->hasText();
}

// The text is taken once and inserted as plain text; the data itself goes no further.
void TapeEditor::insertFromMimeData(const QMimeData *source) {
    if (!canInsertFromMimeData(source))
        return;
    const QString text = source->text();
    if (!text.isEmpty())
        insertPlainText(text);
}

void TapeEditor::resizeEvent(QResizeEvent *event) {
    QPlainTextEdit::resizeEvent(event);
    SetGutterWidth(gutterWidth);
}

void TapeEditor::MarkChangedLines(int position, int, int charsAdded) {
    if (loading)
        return;
    QTextBlock block = document()->findBlock(position);
    const QTextBlock last = document()->findBlock(position + charsAdded);
    while (block.isValid()) {
        SetMark(block, Changed);
        if (block == last)
            break;
        block = block.next();
    }
}

void TapeEditor::UpdateGutter(const QRect &rect, int dy) {
    if (dy)
        gutter->scroll(0, dy);
    else
        gutter->update(0, rect.y(), gutter->width(), rect.height());
}

void TapeEditor::PaintGutter(QPaintEvent *event) {
    QPainter painter(gutter);
    painter.fillRect(event->rect(), palette().color(QPalette::Window));
    QFont numberFont = font();
    numberFont.setUnderline(false);
    painter.setFont(numberFont);
    painter.setPen(palette().color(QPalette::PlaceholderText));

    QTextBlock block = firstVisibleBlock();
    int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    while (block.isValid() && top <= event->rect().bottom()) {
        const int height = qRound(blockBoundingRect(block).height());
        if (block.isVisible() && top + height >= event->rect().top()) {
            painter.drawText(0, top, gutterWidth - MARK_WIDTH - 4, height, Qt::AlignRight,
                             QString::number(block.blockNumber() + 1));
            if (MarkOf(block) == Changed)
                painter.fillRect(gutterWidth - MARK_WIDTH, top, MARK_WIDTH, height,
                                 QColor(240, 200, 0));
            else if (MarkOf(block) == Saved)
                painter.fillRect(gutterWidth - MARK_WIDTH, top, MARK_WIDTH, height,
                                 QColor(0, 170, 0));
        }
        block = block.next();
        top += height;
    }
}
