#include "workspace/TapeEditor.h"

#include <QKeyEvent>
#include <QPainter>
#include <QTextBlock>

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

void TapeEditor::LoadText(const QString &text) {
    setPlainText(text); // also empties the undo history
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        block.setUserState(Unchanged);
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
        if (block.userState() == Changed)
            block.setUserState(Saved);
    gutter->update();
}

void TapeEditor::ReplaceSelection(const QString &text) {
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    cursor.insertText(text);
    cursor.endEditBlock();
    setTextCursor(cursor);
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

void TapeEditor::resizeEvent(QResizeEvent *event) {
    QPlainTextEdit::resizeEvent(event);
    SetGutterWidth(gutterWidth);
}

void TapeEditor::MarkChangedLines(int position, int, int charsAdded) {
    QTextBlock block = document()->findBlock(position);
    const QTextBlock last = document()->findBlock(position + charsAdded);
    while (block.isValid()) {
        block.setUserState(Changed);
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
            if (block.userState() == Changed)
                painter.fillRect(gutterWidth - MARK_WIDTH, top, MARK_WIDTH, height,
                                 QColor(240, 200, 0));
            else if (block.userState() == Saved)
                painter.fillRect(gutterWidth - MARK_WIDTH, top, MARK_WIDTH, height,
                                 QColor(0, 170, 0));
        }
        block = block.next();
        top += height;
    }
}
