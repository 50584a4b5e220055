/*
 * Edits a document in which one line of the user's may span several blocks and some characters
 * stand as marks, and turns both back when text leaves it. Loading, inserting and typing cut long
 * lines into pieces; Text, SelectedText and the search join them again through LineText and
 * LinePieces::Continues. The flag inPieces chooses between the plain block arithmetic and the
 * slower walk over pieces, and once set it holds until the next LoadText. The gutter is a child
 * widget that hands its painting, clicks and tooltips back to the editor, which maps heights to
 * blocks.
 */
#include "workspace/TapeEditor.h"

#include "workspace/LinePieces.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolTip>

namespace {

// Holds nothing but a pointer back to the editor, which is also its parent and so outlives it.
class Gutter : public QWidget {
  public:
    explicit Gutter(TapeEditor *editor) : QWidget(editor), editor(editor) {}

  protected:
    void paintEvent(QPaintEvent *event) override { editor->PaintGutter(event); }
    void mousePressEvent(QMouseEvent *event) override {
        // A press counts as a click on a note if it is the left button, on a row that holds a
        // line, within the notes' width and with a handler set; otherwise the base class gets the
        // event.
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
            // The tip stays empty below the last line, with the notes hidden or with no NoteOf
            // set. An empty std::function must not be called, hence the test before the call.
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
const QColor BREAKPOINT_RED(200, 0, 0);
// The notes: a breakpoint's dot, an address of up to nine characters ("1000-1023"), a share.
constexpr int NOTE_ADDRESS_CHARACTERS = 9;
// Enough for the longest percentage, "100%".
constexpr int NOTE_SHARE_CHARACTERS = 4;
const QColor READER_LINE_COLOUR(255, 236, 160); // pale amber, beneath the colouring

// Characters the editor cannot show as they stand: a paragraph separator and U+FDD0 and
// U+FDD1 are the document's own marks for a line end and a frame, a line separator breaks
// the line it is in, and controls and format characters draw nothing though the reader
// refuses them. Each is shown as a mark the reader refuses too, the character itself kept
// in the mark's format, so that the underline and the jump to a refused character show it
// and saving gives it back as it was.
constexpr char16_t MARK_CHARACTER = 0xFFFD;
// Ids from UserProperty up are left to the program, so this one does not clash with a format
// property of Qt's own.
constexpr int KEPT_CHARACTER = QTextFormat::UserProperty + 1;

// Judges one UTF-16 unit at a time. The halves of a surrogate pair have a category of their own
// and pass as they stand. The four code points are named because their categories are neither
// control nor format; a carriage return is a control and becomes a mark.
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
        // The unmarked run before this character goes in as one piece. For "ab", a NUL and "c" the
        // inserts are "ab", the mark, then "c" after the loop.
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
    // Called directly because FitGutter acts on a changed width alone, and gutterWidth already
    // holds its starting value.
    SetGutterWidth(gutterWidth);
    connect(this, &QPlainTextEdit::blockCountChanged, this, [this] { FitGutter(); });
}

TapeEditor::~TapeEditor() = default;

// A line's revision is the document's at the line's last change, and Undo gives a line
// back the revision it had: a line undone to its loaded text is unchanged again, however
// far the change reached (Replace All). Saving makes a changed line's revision negative.
TapeEditor::LineMark TapeEditor::MarkOf(const QTextBlock &block) const {
    const int revision = block.revision();
    if (revision < 0)
        return Saved;
    // With loadedRevision 5, a line at revision 5 is Unchanged and one at 7 is Changed; once saved
    // it stands at -7 and the test above reports Saved.
    return revision > loadedRevision ? Changed : Unchanged;
}

// Undo is off while marks and piece formats are put in, so that the first Undo cannot take the
// loading apart. Switching it off also drops the steps recorded until then.
void TapeEditor::LoadText(const QString &text) {
    std::vector<int> pieces;
    const QString cut = LinePieces::CutLines(text, pieces);
    const QString &shown = pieces.empty() ? text : cut;
    if (!HoldsMarkedCharacters(shown)) {
        setPlainText(shown); // also empties the undo history
        document()->setUndoRedoEnabled(false);
    } else {
        setPlainText(QString());
        document()->setUndoRedoEnabled(false);
        QTextCursor cursor(document());
        InsertShowingMarks(cursor, shown);
    }
    // pieces holds the block numbers of the rows that continue a line. CutLines gave them as
    // separate blocks, and this format is what tells such a join from a real line end.
    for (const int piece : pieces)
        QTextCursor(document()->findBlockByNumber(piece)).setBlockFormat(LinePieces::PieceFormat());
    document()->setUndoRedoEnabled(true);
    moveCursor(QTextCursor::Start);
    inPieces = !pieces.empty();
    // Taken after the last change the loading makes to the document; taken earlier, the blocks
    // inserted or formatted later would count as Changed.
    loadedRevision = document()->revision(); // every line now unchanged
    SetModified(false);
    // The block count may have changed while inPieces still described the text before, so the
    // width is worked out again with the right line count.
    FitGutter();
    gutter->update();
}

// The raw text serves when there are neither pieces nor marks. Otherwise the text is built block
// by block, with a line end before a block that starts a line, so that a join adds nothing and the
// last line gets no extra LF.
QString TapeEditor::Text() const {
    QString text = document()->toRawText();
    if (inPieces || text.contains(QChar(MARK_CHARACTER))) {
        text.clear();
        for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
            if (block.position() > 0 && !LinePieces::Continues(block))
                text += QLatin1Char('\n');
            text += LineText(block);
        }
        return text;
    }
    // A paragraph separator in the raw text is a line end here, since one that belonged to the
    // text would be shown as a mark.
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

// Accepts any piece of the line, not just the first, and gives the real characters in place of
// marks.
QString TapeEditor::WholeLine(const QTextBlock &block) {
    QTextBlock piece = LinePieces::FirstPiece(block);
    QString line = LineText(piece);
    for (const QTextBlock last = LinePieces::LastPiece(block); piece != last;) {
        piece = piece.next();
        line += LineText(piece);
    }
    return line;
}

int TapeEditor::LineNumberOf(const QTextBlock &block) const {
    return inPieces ? LinePieces::LineNumber(block) : block.blockNumber() + 1;
}

int TapeEditor::LineCount() const {
    return inPieces ? LinePieces::LineCount(document()) : blockCount();
}

QTextBlock TapeEditor::LineBlock(int line) const {
    if (inPieces)
        return LinePieces::LineBlock(document(), line);
    // Out-of-range numbers are clamped: in a tape of 10 lines, 0 gives the first and 99 the last.
    return document()->findBlockByNumber(qBound(1, line, blockCount()) - 1);
}

QString TapeEditor::LineText(const QTextBlock &block) {
    QString line = block.text();
    if (!line.contains(QChar(MARK_CHARACTER)))
        return line;
    // Marks are told from a U+FFFD that belongs to the text by the kept property: without it the
    // character stays as it is.
    for (QTextBlock::iterator part = block.begin(); !part.atEnd(); ++part) {
        const QTextFragment fragment = part.fragment();
        const QVariant kept = fragment.charFormat().property(KEPT_CHARACTER);
        if (!kept.isValid())
            continue;
        // Fragment positions count from the start of the document. In a block at 40, a fragment at
        // 43 of length 2 covers indexes 3 and 4; equal marks side by side share one fragment, so
        // its whole length is walked.
        const int from = fragment.position() - block.position();
        for (int i = from; i < from + fragment.length() && i < line.size(); ++i)
            if (line.at(i) == QChar(MARK_CHARACTER))
                line[i] = QChar(char16_t(kept.toInt()));
    }
    return line;
}

void TapeEditor::MarkLinesSaved() {
    // Negating the Changed lines alone lets this run again: a line at -7 is already Saved and is
    // not turned back to 7.
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        if (MarkOf(block) == Changed)
            block.setRevision(-block.revision());
    gutter->update();
}

void TapeEditor::ReplaceSelection(const QString &text) {
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    const QTextBlock first = cursor.block();
    InsertLines(cursor, text);
    // The caret is set before the cuts because CutIfLong reads it from textCursor() to keep its
    // place.
    setTextCursor(cursor);
    // InsertLines cuts the new text by itself, but where its ends meet the text already there a
    // piece can still grow too long. So the line where the insertion began and the one where it
    // ended are both checked.
    CutIfLong(cursor, first);
    CutIfLong(cursor, textCursor().block());
    cursor.endEditBlock();
}

// Text ending in LF leaves an empty last line: for "ab\n" the first round puts in "ab" and a new
// block, the second finds nothing from 3 on and returns. Empty text returns in the first round
// with nothing inserted.
void TapeEditor::InsertLines(QTextCursor &cursor, const QString &text) {
    qsizetype from = 0;
    for (;;) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), from);
        if (end < 0)
            end = text.size();
        const QString line = text.mid(from, end - from);
        qsizetype start = 0;
        // Each cut is an index in the line where a new piece begins, so the part before it goes in
        // first and the block opened after it continues the same line.
        for (const qsizetype at : LinePieces::Cuts(line)) {
            InsertShowingMarks(cursor, line.mid(start, at - start));
            cursor.insertBlock(LinePieces::PieceFormat());
            inPieces = true;
            start = at;
        }
        InsertShowingMarks(cursor, line.mid(start));
        if (end == text.size())
            return;
        // The format is given outright: insertBlock without one copies the current block's, and
        // after a piece the new line would count as its continuation.
        cursor.insertBlock(LinePieces::LineFormat());
        from = end + 1;
    }
}

void TapeEditor::CutIfLong(QTextCursor &edit, const QTextBlock &block) {
    const QTextBlock first = LinePieces::FirstPiece(block);
    const QTextBlock last = LinePieces::LastPiece(block);
    bool longPiece = false;
    for (QTextBlock piece = first; piece.isValid(); piece = piece.next()) {
        // length() counts the block's separator too, so a piece of exactly LONG_LINE characters is
        // already over.
        longPiece = longPiece || piece.length() > LinePieces::LONG_LINE;
        if (piece == last)
            break;
    }
    if (!longPiece)
        return;
    // Read before the removal, with marks turned back to their characters; InsertLines makes the
    // marks anew.
    const QString line = WholeLine(first);
    const int start = first.position();
    // Leaves out the last piece's separator, so that the line end after it stays.
    const int end = last.position() + last.length() - 1;
    const int caret = textCursor().position();
    int column = -1; // the caret's place in the line, counted without the joins
    if (caret >= start && caret <= end) {
        column = 0;
        // Passing a piece adds its characters without its separator. With a first piece of 100
        // characters and the caret 20 into the second, the column is 100 + 20 = 120, wherever the
        // new joins fall.
        for (QTextBlock piece = first; !piece.contains(caret); piece = piece.next())
            column += piece.length() - 1;
        column += caret - textCursor().block().position();
    }
    edit.setPosition(start);
    edit.setPosition(end, QTextCursor::KeepAnchor);
    edit.removeSelectedText();
    InsertLines(edit, line);
    if (column >= 0) {
        QTextCursor moved = textCursor();
        // The text before start is untouched, so that position still finds the line. Setting the
        // position without KeepAnchor drops any selection.
        moved.setPosition(LinePieces::PositionInLine(document()->findBlock(start), column));
        setTextCursor(moved);
    }
}

void TapeEditor::MarkReaderLine(int line) {
    const QTextBlock block = LineBlock(line);
    QTextEdit::ExtraSelection mark;
    mark.cursor = QTextCursor(block); // moves with the text as it is edited
    const QTextBlock last = LinePieces::LastPiece(block);
    if (last != block) { // a line of pieces is marked through to its end
        mark.cursor.setPosition(last.position() + last.length() - 1, QTextCursor::KeepAnchor);
    }
    mark.format.setBackground(READER_LINE_COLOUR);
    mark.format.setProperty(QTextFormat::FullWidthSelection, true);
    // Replaces the whole list, so the former reader line loses its mark.
    setExtraSelections({mark});
    // Lines never wrap: the scroll bar counts lines.
    const int first = verticalScrollBar()->value();
    const int shown = qMax(1, viewport()->height() / fontMetrics().lineSpacing());
    // Brings the line to about a third of the way down. With 30 rows shown, block 100 sets the bar
    // to 90; block 5 would give -5, which the scroll bar holds at its minimum.
    if (block.blockNumber() < first || block.blockNumber() >= first + shown)
        verticalScrollBar()->setValue(block.blockNumber() - shown / 3);
}

int TapeEditor::ReaderLine() const {
    const QList<QTextEdit::ExtraSelection> marks = extraSelections();
    if (marks.isEmpty())
        return 0;
    // The number is worked out from where the mark stands now, so lines added or removed above it
    // are counted.
    return LineNumberOf(document()->findBlock(marks.first().cursor.selectionStart()));
}

bool TapeEditor::FindText(const QString &text, bool down, bool &wrapped) {
    wrapped = false;
    if (text.isEmpty())
        return false;
    const QTextCursor caret = textCursor();
    // Starting beyond the selection in the direction of the search keeps the match just found from
    // being found again.
    QTextCursor found = Find(text, down ? caret.selectionEnd() : caret.selectionStart(), down);
    if (found.isNull()) {
        // The second search runs from the far end without stopping at the caret. A sole match that
        // is already selected is therefore found again, with wrapped set. characterCount()
        // includes the final separator, so one less is the last position a cursor can take.
        found = Find(text, down ? 0 : document()->characterCount() - 1, down);
        wrapped = !found.isNull();
    }
    if (found.isNull())
        return false;
    setTextCursor(found);
    return true;
}

QTextCursor TapeEditor::Find(const QString &text, int position, bool down) const {
    // The document's own search looks within one block at a time and would miss a match that runs
    // across a join.
    if (inPieces)
        return FindInLines(text, position, down);
    QTextCursor from(document());
    from.setPosition(position);
    return document()->find(text, from,
                            down ? QTextDocument::FindFlags() : QTextDocument::FindBackward);
}

// Piece by piece, each with as much of the pieces after it as a match begun in it may
// reach into: a search costs what it passes over, however long the line.
QTextCursor TapeEditor::FindInLines(const QString &text, int position, bool down) const {
    QTextBlock piece = document()->findBlock(position);
    int offset = position - piece.position(); // in the piece, where the search starts
    // A match starting at a piece's last character needs this many characters from the pieces
    // after it.
    const int reach = int(text.size()) - 1;
    while (piece.isValid()) {
        QString segment = LineText(piece);
        const int own = int(segment.size());
        for (QTextBlock next = piece.next();
             LinePieces::Continues(next) && segment.size() < own + reach; next = next.next())
            segment += LineText(next);
        // Keeps matches that begin in the next piece out of this round. For a text of 3 and a
        // piece of 5 the segment holds 7 characters: a match may start at 4 and end at 7, but one
        // starting at 5 would need 8.
        segment.truncate(own + reach);
        // Upwards, a match must start before offset, hence the minus one. An offset of 0 is caught
        // first, because lastIndexOf takes a start of -1 as the last character and would search
        // the whole segment.
        const qsizetype at =
            down          ? segment.indexOf(text, offset, Qt::CaseInsensitive)
            : offset <= 0 ? -1
                          : segment.lastIndexOf(text, qMin(offset, own) - 1, Qt::CaseInsensitive);
        if (at >= 0) {
            QTextCursor found(document());
            // Indexes in the segment leave out the joins; PositionInLine puts them back, so that
            // the selection may end in a later piece.
            found.setPosition(LinePieces::PositionInLine(piece, int(at)));
            found.setPosition(LinePieces::PositionInLine(piece, int(at + text.size())),
                              QTextCursor::KeepAnchor);
            return found;
        }
        piece = down ? piece.next() : piece.previous();
        offset = down ? 0 : piece.length(); // before the end of the piece's line
    }
    return QTextCursor();
}

QString TapeEditor::SelectedText() const {
    const QTextCursor cursor = textCursor();
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    QString text;
    // The bound includes a block starting right at the end of the selection, which adds its line
    // end and no characters: selecting 0 to 3 of "ab\ncd" gives "ab\n". An empty selection skips
    // the loop.
    for (QTextBlock block = document()->findBlock(start);
         block.isValid() && block.position() <= end && start != end; block = block.next()) {
        if (block.position() > start && !LinePieces::Continues(block))
            text += QLatin1Char('\n');
        const int from = qMax(0, start - block.position());
        const int to = qMin(block.length() - 1, end - block.position());
        text += LineText(block).mid(from, to - from);
    }
    return text;
}

bool TapeEditor::SelectionMatches(const QString &text) const {
    return !text.isEmpty() && SelectedText().compare(text, Qt::CaseInsensitive) == 0;
}

int TapeEditor::ReplaceAll(const QString &text, const QString &replacement) {
    if (text.isEmpty())
        return 0;
    int count = 0;
    QTextCursor edit(document());
    // An edit block belongs to the document, so this one also gathers the changes made through the
    // found cursors.
    edit.beginEditBlock();
    // Each search starts after the text just put in, which may itself hold a match.
    for (QTextCursor found = Find(text, 0, true); !found.isNull();
         found = Find(text, found.position(), true)) {
        found.insertText(replacement);
        ++count;
    }
    edit.endEditBlock();
    return count;
}

void TapeEditor::GoToLine(int line) {
    setTextCursor(QTextCursor(LineBlock(line)));
    centerCursor();
}

void TapeEditor::ShowNotes(bool shown) {
    // Even with nothing to switch, the gutter is drawn again, since the notes' contents may
    // differ.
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
    // cursorForPosition gives the nearest block even below the last line, so the height is checked
    // against the block's box. The bottom edge belongs to the next row. Any row of a cut line
    // answers with its first piece.
    return y >= box.top() && y < box.bottom() ? LinePieces::FirstPiece(block) : QTextBlock();
}

// Measures as many nines as the line count has digits. Supposing digits 8 pixels wide, a font 16
// high and 1234 lines, the numbers need 32 + 4 + 8 = 44, so the minimum of 50 holds; notes add 16
// + 8 * 14 = 128, which makes 172. notesWidth is set even if the total stays the same, because
// InNotes depends on it.
void TapeEditor::FitGutter() {
    const QString widest(QString::number(LineCount()).size(), QLatin1Char('9'));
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
    // Stored first: new margins resize the viewport, which can lead back here through resizeEvent,
    // and that call must use the new width.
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
            // Ignored yet reported as handled: the base class does not get to claim the key, and
            // Qt goes on to look for a shortcut.
            event->ignore();
            return true;
        }
    }
    return QPlainTextEdit::event(event);
}

void TapeEditor::keyPressEvent(QKeyEvent *event) {
    if (inPieces && KeyAtJoin(event))
        return;
    // A key that makes its line over-long and the cut that follows are one edit to Undo.
    const bool growsLong =
        !event->text().isEmpty() &&
        textCursor().block().length() + event->text().size() > LinePieces::LONG_LINE;
    QTextCursor edit = textCursor();
    if (growsLong)
        edit.beginEditBlock();
    QPlainTextEdit::keyPressEvent(event);
    if (growsLong) {
        CutIfLong(edit, textCursor().block());
        edit.endEditBlock();
    }
}

bool TapeEditor::KeyAtJoin(QKeyEvent *event) {
    QTextCursor cursor = textCursor();
    const QTextBlock block = cursor.block();
    const bool atJoinStart = cursor.atBlockStart() && LinePieces::Continues(block);
    const bool atJoinEnd = cursor.atBlockEnd() && LinePieces::Continues(block.next());
    // Arrows on the keypad carry this modifier and would otherwise not count as plain keys.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    // Taken over at any place in the text once there are pieces, since the editor's own new block
    // would copy a piece's format and so still continue the line.
    if (event == QKeySequence::InsertParagraphSeparator) {
        // A line end typed in a piece ends the line there: the rest is a line of its own.
        cursor.beginEditBlock();
        cursor.removeSelectedText();
        cursor.insertBlock(LinePieces::LineFormat());
        cursor.endEditBlock();
        setTextCursor(cursor);
        ensureCursorVisible();
        return true;
    }
    const bool plain = modifiers == Qt::NoModifier;
    if (plain && !cursor.hasSelection() &&
        ((event->key() == Qt::Key_Backspace && atJoinStart) ||
         (event->key() == Qt::Key_Delete && atJoinEnd))) {
        const bool back = event->key() == Qt::Key_Backspace;
        cursor.beginEditBlock();
        // Takes the joins (and any empty piece) away, then the character beyond them.
        while (back ? cursor.atBlockStart() && LinePieces::Continues(cursor.block())
                    : cursor.atBlockEnd() && LinePieces::Continues(cursor.block().next()))
            back ? cursor.deletePreviousChar() : cursor.deleteChar();
        // Once the joins are gone the caret may stand at a real line end, as when the pieces
        // passed were empty. Without this test the key would then join two lines of the user's.
        if (back ? !cursor.atBlockStart() : !cursor.atBlockEnd())
            back ? cursor.deletePreviousChar() : cursor.deleteChar();
        cursor.endEditBlock();
        setTextCursor(cursor);
        return true;
    }
    if ((plain || modifiers == Qt::ShiftModifier) &&
        ((event->key() == Qt::Key_Left && atJoinStart) ||
         (event->key() == Qt::Key_Right && atJoinEnd))) {
        const QTextCursor::MoveMode mode =
            modifiers == Qt::ShiftModifier ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor;
        // Two steps, one over the join and one over a character. With "abc" at 0 to 3 and the next
        // piece starting at 4, Left goes from 4 to 2, before the "c"; a single step to 3 would be
        // the same place in the line.
        cursor.movePosition(event->key() == Qt::Key_Left ? QTextCursor::PreviousCharacter
                                                         : QTextCursor::NextCharacter,
                            mode, 2);
        setTextCursor(cursor);
        return true;
    }
    return false;
}

// Copying and dragging take the lines as they are, the joins of pieces left out.
QMimeData *TapeEditor::createMimeDataFromSelection() const {
    if (!inPieces || !textCursor().hasSelection())
        return QPlainTextEdit::createMimeDataFromSelection();
    auto *data = new QMimeData;
    data->setText(SelectedText());
    return data;
}

bool TapeEditor::canInsertFromMimeData(const QMimeData *source) const {
    return !isReadOnly() && source && source->hasText();
}

// The text is taken once and inserted as plain text; the data itself goes no further.
void TapeEditor::insertFromMimeData(const QMimeData *source) {
    if (!canInsertFromMimeData(source))
        return;
    const QString text = source->text();
    // Empty text is dropped here, as ReplaceSelection would still remove the selection.
    if (!text.isEmpty())
        ReplaceSelection(text);
}

void TapeEditor::resizeEvent(QResizeEvent *event) {
    QPlainTextEdit::resizeEvent(event);
    // The width is unchanged, but the gutter's height has to follow the editor's.
    SetGutterWidth(gutterWidth);
}

void TapeEditor::UpdateGutter(const QRect &rect, int dy) {
    // A scroll moves the pixels already drawn, and Qt asks for the uncovered strip to be painted;
    // otherwise just the rows of the changed area are drawn again.
    if (dy)
        gutter->scroll(0, dy);
    else
        gutter->update(0, rect.y(), gutter->width(), rect.height());
}

void TapeEditor::PaintNote(QPainter &painter, const GutterNote &note, int top, int height) {
    const int dot = fontMetrics().height();
    const int digit = fontMetrics().horizontalAdvance(QLatin1Char('9'));
    // Kept so that the pen can be put back: PaintGutter sets it once and draws the next rows'
    // numbers with it.
    const QPen numbers = painter.pen();
    if (note.breakpoint) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(BREAKPOINT_RED);
        // The dot is centred in a column as wide as the font is high. With a font height of 16 and
        // a row of 18, its size is 10, placed 3 from the left and 4 below the top.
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
    // The later pieces of a line are rows without a number of their own.
    int line = LineNumberOf(block) - (LinePieces::Continues(block) ? 0 : 1);
    while (block.isValid() && top <= event->rect().bottom()) {
        const int height = qRound(blockBoundingRect(block).height());
        const bool starts = !LinePieces::Continues(block);
        if (starts)
            ++line;
        if (block.isVisible() && top + height >= event->rect().top()) {
            if (starts)
                painter.drawText(0, top, gutterWidth - MARK_WIDTH - 4, height, Qt::AlignRight,
                                 QString::number(line));
            if (starts && notesShown && NoteOf)
                PaintNote(painter, NoteOf(block), top, height);
            // Tested for each block, so the rows of a cut line can carry different marks.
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
