#include "workspace/TapeEditor.h"

#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolTip>

namespace {

class Gutter : public QWidget {
  public:
    explicit Gutter(TapeEditor *editor) : QWidget(editor), editor(editor) {}

  protected:
    void paintEvent(QPaintEvent *event) override { editor->PaintGutter(event); }
    void mousePressEvent(QMouseEvent *event) override {
        const QTextBlock block = editor->BlockAtGutterY(event->position().toPoint().y());
        if (event->button() == Qt::LeftButton && block.isValid() &&
            editor->InNotes(event->position().toPoint().x()) && editor->GutterClicked)
            editor->GutterClicked(block);
        else
            QWidget::mousePressEvent(event);
    }
    bool event(QEvent *event) override {
        if (event->type() == QEvent::ToolTip) {
            const auto *help = static_cast<QHelpEvent *>(event);
            const QTextBlock block = editor->BlockAtGutterY(help->pos().y());
            const QString tip = block.isValid() && editor->NotesShown() && editor->NoteOf
                                    ? editor->NoteOf(block).toolTip
                                    : QString();
            if (tip.isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(help->globalPos(), tip, this);
            return true;
        }
        return QWidget::event(event);
    }

  private:
    TapeEditor *editor;
};

constexpr int MARK_WIDTH = 4;
// Qt lays out and draws a line whole, however little of it is in view: a line of a
// megabyte takes a good part of a second. A line longer than this keeps its layout between
// changes, instead of laying itself out again each time the caret is placed or drawn, and
// the caret stays lit there instead of blinking, which would draw the line twice a second.
constexpr int LONG_LINE = 10000;
const QColor BREAKPOINT_RED(200, 0, 0);
// The notes: a breakpoint's dot, an address of up to nine characters ("1000-1023"), a share.
constexpr int NOTE_ADDRESS_CHARACTERS = 9;
constexpr int NOTE_SHARE_CHARACTERS = 4;
const QColor READER_LINE_COLOUR(255, 236, 160); // pale amber, beneath the colouring

// Characters the editor cannot show as they stand: a paragraph separator and U+FDD0 and
// U+FDD1 are the document's own marks for a line end and a frame, a line separator breaks
// the line it is in, and controls and format characters draw nothing though the reader
// refuses them. Each is shown as a mark the reader refuses too, the character itself kept
// in the mark's format, so that the underline and the jump to a refused character show it
// and saving gives it back as it was.
constexpr char16_t MARK_CHARACTER = 0xFFFD;
constexpr int KEPT_CHARACTER = QTextFormat::UserProperty + 1;

bool ShownAsMark(char16_t c) {
    if (c == u'\t' || c == u'\n')
        return false;
    if (c == 0x2028 || c == 0x2029 || c == 0xFDD0 || c == 0xFDD1)
        return true;
    const QChar::Category category = QChar::category(c);
    return category == QChar::Other_Control || category == QChar::Other_Format;
}

bool HoldsMarkedCharacters(const QString &text) {
    for (const QChar c : text)
        if (ShownAsMark(c.unicode()))
            return true;
    return false;
}

// Inserts text at the cursor, each character ShownAsMark as its mark; the rest in the
// plain format, so that nothing typed or inserted takes a mark's format from beside it.
void InsertShowingMarks(QTextCursor &cursor, const QString &text) {
    const QTextCharFormat plain;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!ShownAsMark(text.at(i).unicode()))
            continue;
        if (i > start)
            cursor.insertText(text.mid(start, i - start), plain);
        QTextCharFormat kept;
        kept.setProperty(KEPT_CHARACTER, int(text.at(i).unicode()));
        cursor.insertText(QString(QChar(MARK_CHARACTER)), kept);
        start = i + 1;
    }
    if (start < text.size())
        cursor.insertText(text.mid(start), plain);
}

} // namespace

TapeEditor::TapeEditor(QWidget *parent) : QPlainTextEdit(parent), gutter(new Gutter(this)) {
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    connect(this, &QPlainTextEdit::updateRequest, this,
            [this](const QRect &rect, int dy) { UpdateGutter(rect, dy); });
    SetGutterWidth(gutterWidth);
    connect(this, &QPlainTextEdit::blockCountChanged, this, [this] { FitGutter(); });
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] { FollowCaretLine(); });
    connect(document(), &QTextDocument::contentsChange, this,
            [this](int from, int, int added) { KeepLongLinesLaidOut(from, from + added); });
}

void TapeEditor::KeepLongLinesLaidOut(int from, int to) {
    const QTextBlock end = document()->findBlock(to).next();
    for (QTextBlock block = document()->findBlock(from); block.isValid() && block != end;
         block = block.next())
        if (block.length() > LONG_LINE)
            block.layout()->setCacheEnabled(true);
}

TapeEditor::~TapeEditor() {
    SteadyCaret(false);
}

void TapeEditor::FollowCaretLine() {
    SteadyCaret(hasFocus() && textCursor().block().length() > LONG_LINE);
}

// The blink is the program's setting: it is put back when the caret leaves the line.
void TapeEditor::SteadyCaret(bool steady) {
    QStyleHints *hints = QGuiApplication::styleHints();
    if (steady && blinkTime < 0) {
        blinkTime = hints->cursorFlashTime();
        hints->setCursorFlashTime(0);
    } else if (!steady && blinkTime >= 0) {
        hints->setCursorFlashTime(blinkTime);
        blinkTime = -1;
    }
}

void TapeEditor::focusInEvent(QFocusEvent *event) {
    FollowCaretLine();
    QPlainTextEdit::focusInEvent(event);
}

void TapeEditor::focusOutEvent(QFocusEvent *event) {
    QPlainTextEdit::focusOutEvent(event);
    SteadyCaret(false);
}

// A line's revision is the document's at the line's last change, and Undo gives a line
// back the revision it had: a line undone to its loaded text is unchanged again, however
// far the change reached (Replace All). Saving makes a changed line's revision negative.
TapeEditor::LineMark TapeEditor::MarkOf(const QTextBlock &block) const {
    const int revision = block.revision();
    if (revision < 0)
        return Saved;
    return revision > loadedRevision ? Changed : Unchanged;
}

void TapeEditor::LoadText(const QString &text) {
    if (!HoldsMarkedCharacters(text)) {
        setPlainText(text); // also empties the undo history
    } else {
        setPlainText(QString());
        document()->setUndoRedoEnabled(false);
        QTextCursor cursor(document());
        InsertShowingMarks(cursor, text);
        document()->setUndoRedoEnabled(true);
        moveCursor(QTextCursor::Start);
    }
    loadedRevision = document()->revision(); // every line now unchanged
    SetModified(false);
    gutter->update();
}

QString TapeEditor::Text() const {
    QString text = document()->toRawText();
    if (text.contains(QChar(MARK_CHARACTER))) {
        text.clear();
        for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
            if (block.position() > 0)
                text += QLatin1Char('\n');
            text += LineText(block);
        }
        return text;
    }
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

QString TapeEditor::LineText(const QTextBlock &block) {
    QString line = block.text();
    if (!line.contains(QChar(MARK_CHARACTER)))
        return line;
    for (QTextBlock::iterator part = block.begin(); !part.atEnd(); ++part) {
        const QTextFragment fragment = part.fragment();
        const QVariant kept = fragment.charFormat().property(KEPT_CHARACTER);
        if (!kept.isValid())
            continue;
        const int from = fragment.position() - block.position();
        for (int i = from; i < from + fragment.length() && i < line.size(); ++i)
            if (line.at(i) == QChar(MARK_CHARACTER))
                line[i] = QChar(char16_t(kept.toInt()));
    }
    return line;
}

void TapeEditor::MarkLinesSaved() {
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        if (MarkOf(block) == Changed)
            block.setRevision(-block.revision());
    gutter->update();
}

void TapeEditor::ReplaceSelection(const QString &text) {
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    InsertShowingMarks(cursor, text);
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

void TapeEditor::ShowNotes(bool shown) {
    if (shown == notesShown)
        return RefreshGutter();
    notesShown = shown;
    FitGutter();
    RefreshGutter();
}

void TapeEditor::RefreshGutter() {
    gutter->update();
}

QTextBlock TapeEditor::BlockAtGutterY(int y) const {
    // The gutter stands beside the viewport, top to top.
    const QTextBlock block = cursorForPosition(QPoint(0, y)).block();
    const QRectF box = blockBoundingGeometry(block).translated(contentOffset());
    return y >= box.top() && y < box.bottom() ? block : QTextBlock();
}

void TapeEditor::FitGutter() {
    const QString widest(QString::number(blockCount()).size(), QLatin1Char('9'));
    const int digit = fontMetrics().horizontalAdvance(QLatin1Char('9'));
    notesWidth = notesShown ? fontMetrics().height() +
                                  digit * (NOTE_ADDRESS_CHARACTERS + NOTE_SHARE_CHARACTERS + 1)
                            : 0;
    const int needed = notesWidth + fontMetrics().horizontalAdvance(widest) + MARK_WIDTH + 8;
    const int width = qMax(MIN_GUTTER_WIDTH, needed);
    if (width != gutterWidth)
        SetGutterWidth(width);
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
    if (event->type() == QEvent::FontChange)
        FitGutter();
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
        ReplaceSelection(text);
}

void TapeEditor::resizeEvent(QResizeEvent *event) {
    QPlainTextEdit::resizeEvent(event);
    SetGutterWidth(gutterWidth);
}

void TapeEditor::UpdateGutter(const QRect &rect, int dy) {
    if (dy)
        gutter->scroll(0, dy);
    else
        gutter->update(0, rect.y(), gutter->width(), rect.height());
}

void TapeEditor::PaintNote(QPainter &painter, const GutterNote &note, int top, int height) {
    const int dot = fontMetrics().height();
    const int digit = fontMetrics().horizontalAdvance(QLatin1Char('9'));
    const QPen numbers = painter.pen();
    if (note.breakpoint) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(BREAKPOINT_RED);
        const int size = qMin(dot, height) * 2 / 3;
        painter.drawEllipse(QRect((dot - size) / 2, top + (height - size) / 2, size, size));
        painter.setBrush(Qt::NoBrush);
    }
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(dot, top, digit * NOTE_ADDRESS_CHARACTERS, height, Qt::AlignLeft,
                     note.address);
    painter.setPen(numbers);
    painter.drawText(dot + digit * NOTE_ADDRESS_CHARACTERS, top, digit * NOTE_SHARE_CHARACTERS,
                     height, Qt::AlignRight, note.share);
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
            if (notesShown && NoteOf)
                PaintNote(painter, NoteOf(block), top, height);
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
