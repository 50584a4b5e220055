#include "console/TeleprinterView.h"

#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <algorithm>
#include <climits>

TeleprinterView::TeleprinterView(QWidget *parent) : QPlainTextEdit(parent) {
    setReadOnly(true);
    setUndoRedoEnabled(false); // the paper only grows; no undo history to keep
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setCursorWidth(0); // the print head is drawn by paintEvent, beyond line ends too
    setAccessibleName(QStringLiteral("Teleprinter output"));
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPixelSize(13);
    setFont(font);
}

TeleprinterView::~TeleprinterView() {
    if (paper_)
        paper_->SetListener(nullptr);
}

void TeleprinterView::Attach(TeleprinterPaper *paper) {
    if (paper_)
        paper_->SetListener(nullptr);
    paper_ = paper;
    paper_->SetListener(this);
    // From here on only changes arrive, and the whole text is set again only when the oldest
    // lines of a long paper go.
    ShowWholePaper();
    ScrollBarsChanged();
    PrintPositionMoved();
}

void TeleprinterView::ShowWholePaper() {
    QStringList rows;
    extraRows_.clear();
    for (int i = 0; i < paper_->LineCount(); ++i) {
        const PaperLine &line = paper_->Line(i);
        const int count = RowsOf(line);
        for (int r = 0; r < count; ++r)
            rows << QString::fromStdU32String(line.Text(std::size_t(r) * ROW_LENGTH, ROW_LENGTH));
        if (count > 1)
            extraRows_[i] = count - 1;
    }
    // The document itself, not the editor's setPlainText, which formats every character
    // afresh after: a quarter of the time for a paper of short lines.
    document()->setPlainText(rows.join(QLatin1Char('\n')));
    ModifiedChanged();
}

int TeleprinterView::RowsOf(const PaperLine &line) {
    return std::max(1, static_cast<int>((line.Held() + ROW_LENGTH - 1) / ROW_LENGTH));
}

// Long lines are few (the paper holds at most some hundreds of rows' worth of characters).
int TeleprinterView::FirstRow(int line) const {
    int row = line;
    for (auto it = extraRows_.begin(); it != extraRows_.end() && it->first < line; ++it)
        row += it->second;
    return row;
}

bool TeleprinterView::GoesOn(int row) const {
    int before = 0; // the rows beyond the first of the lines above
    for (const auto &[line, extra] : extraRows_) {
        const int first = line + before;
        if (row <= first)
            return false;
        if (row <= first + extra)
            return true;
        before += extra;
    }
    return false;
}

int TeleprinterView::RowsShown(int line) const {
    const auto it = extraRows_.find(line);
    return it == extraRows_.end() ? 1 : 1 + it->second;
}

void TeleprinterView::ShowRows(int line, std::size_t from) {
    const PaperLine &text = paper_->Line(line);
    const int rows = RowsOf(text);
    const int first = FirstRow(line);
    QTextCursor cursor(document());
    for (int shown = RowsShown(line); shown != rows;) {
        const QTextBlock last = document()->findBlockByNumber(first + shown - 1);
        if (shown < rows) { // a row more below the last
            cursor.setPosition(last.position() + last.length() - 1);
            cursor.insertBlock();
            ++shown;
        } else { // the last row goes, with the line end before it
            cursor.setPosition(last.position() - 1);
            cursor.setPosition(last.position() + last.length() - 1, QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
            --shown;
        }
    }
    if (rows > 1)
        extraRows_[line] = rows - 1;
    else
        extraRows_.erase(line);
    for (int r = static_cast<int>(from / ROW_LENGTH); r < rows; ++r) {
        const QTextBlock block = document()->findBlockByNumber(first + r);
        const QString row =
            QString::fromStdU32String(text.Text(std::size_t(r) * ROW_LENGTH, ROW_LENGTH));
        if (block.text() == row)
            continue;
        cursor = QTextCursor(block);
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        cursor.insertText(row);
    }
}

void TeleprinterView::Hold() {
    if (held_)
        return;
    held_ = true;
    heldFirstChanged_ = INT_MAX;
    heldFrom_ = 0;
    heldAppended_ = 0;
    heldDropped_ = false;
}

// Past some hundreds of new lines, the whole paper (a bounded tail) is shown afresh sooner
// than they are added one by one.
bool TeleprinterView::WholePaperCalledFor() const {
    constexpr int MOST_LINES_ADDED = 200;
    return paper_ && (heldDropped_ || heldAppended_ > MOST_LINES_ADDED);
}

// A paper of more than a thousand lines, or of more characters than two long lines' tails,
// takes a millisecond and more to show whole.
bool TeleprinterView::WholePaperWaiting() const {
    return held_ && WholePaperCalledFor() &&
           (paper_->LineCount() > 1000 ||
            paper_->Characters() > 2 * TeleprinterPaper::TAIL_LINE_CHARACTERS);
}

void TeleprinterView::LetGoUnlessWhole() {
    if (!WholePaperWaiting())
        LetGo();
}

void TeleprinterView::LetGo() {
    if (!held_)
        return;
    held_ = false;
    if (WholePaperCalledFor()) {
        ShowWholePaper();
    } else {
        for (; heldAppended_ > 0; --heldAppended_)
            LineAppended();
        if (paper_)
            for (int line = heldFirstChanged_; line < paper_->LineCount(); ++line)
                LineChanged(line, line == heldFirstChanged_ ? heldFrom_ : 0);
    }
    heldAppended_ = 0;
    heldDropped_ = false;
    ScrollBarsChanged();
    PrintPositionMoved();
}

void TeleprinterView::LinesDropped() {
    if (held_)
        heldDropped_ = true;
    else
        ShowWholePaper();
}

void TeleprinterView::LineChanged(int line, std::size_t from) {
    if (held_) {
        if (line < heldFirstChanged_)
            heldFrom_ = from;
        else if (line == heldFirstChanged_)
            heldFrom_ = std::min(heldFrom_, from);
        heldFirstChanged_ = std::min(heldFirstChanged_, line);
        return;
    }
    ShowRows(line, from);
    ModifiedChanged();
}

void TeleprinterView::LineAppended() {
    if (held_) {
        ++heldAppended_;
        LineChanged(paper_->LineCount() - 1, 0);
        return;
    }
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertBlock();
    ModifiedChanged();
}

void TeleprinterView::Cleared() {
    document()->clear();
    extraRows_.clear();
    if (held_) { // every line is shown afresh
        heldFirstChanged_ = 0;
        heldFrom_ = 0;
        heldAppended_ = 0;
    }
}

void TeleprinterView::PrintPositionMoved() {
    if (held_)
        return;
    // Bring the print head into view: the line by the text cursor, the column by hand
    // when it stands beyond the end of the line.
    long long column = 0;
    const QTextBlock block = CaretRow(column);
    if (!block.isValid())
        return;
    // Set, not moved there a character at a time: each step would measure the line anew.
    QTextCursor cursor(block);
    cursor.setPosition(block.position() +
                       static_cast<int>(std::min<long long>(column, block.length() - 1)));
    setTextCursor(cursor);
    ensureCursorVisible();
    const QRect caret = CaretRect();
    QScrollBar *bar = horizontalScrollBar();
    if (caret.right() > viewport()->width())
        bar->setValue(bar->value() + caret.right() - viewport()->width() + 1);
    viewport()->update();
}

void TeleprinterView::ScrollBarsChanged() {
    if (held_)
        return;
    const bool both = paper_->BothScrollBars();
    setHorizontalScrollBarPolicy(both ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(both ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
}

void TeleprinterView::ModifiedChanged() {
    document()->setModified(paper_->Modified());
}

QRect TeleprinterView::CaretRect() const {
    if (!paper_)
        return {};
    long long column = 0;
    const QTextBlock block = CaretRow(column);
    if (!block.isValid())
        return {};
    const QRect rowStart = cursorRect(QTextCursor(block));
    const int width = fontMetrics().horizontalAdvance(QLatin1Char(' '));
    constexpr long long FURTHEST = 1 << 20; // columns beyond a row's end, within pixels' range
    return QRect(rowStart.left() + static_cast<int>(std::min(column, FURTHEST)) * width,
                 rowStart.top(), 2, rowStart.height());
}

// Where the start of a long line went, the print position counts from its first character
// held; over the part cut off, it stands at that character. Beyond the line's end it stands
// in its last row.
QTextBlock TeleprinterView::CaretRow(long long &column) const {
    const int line = paper_->CaretY() - 1;
    const PaperLine &text = paper_->Line(line);
    const long long held = std::max(0LL, paper_->CaretX() - 1 - static_cast<long long>(text.Cut()));
    const long long row = std::min<long long>(held / ROW_LENGTH, RowsShown(line) - 1);
    column = held - row * ROW_LENGTH;
    return document()->findBlockByNumber(FirstRow(line) + static_cast<int>(row));
}

void TeleprinterView::paintEvent(QPaintEvent *event) {
    QPlainTextEdit::paintEvent(event);
    QPainter painter(viewport());
    painter.fillRect(CaretRect(), palette().color(QPalette::Text));
    if (extraRows_.empty())
        return;
    // The mark of a row that goes on a line: a bar in the margin before its first character.
    const QColor mark = palette().color(QPalette::PlaceholderText);
    for (QTextBlock row = firstVisibleBlock(); row.isValid(); row = row.next()) {
        const QRectF box = blockBoundingGeometry(row).translated(contentOffset());
        if (box.top() > viewport()->height())
            break;
        if (GoesOn(row.blockNumber()))
            painter.fillRect(QRectF(box.left() + 1, box.top() + 2, 2, box.height() - 4), mark);
    }
}

// The rows of a long line are copied as the one line they are.
QMimeData *TeleprinterView::createMimeDataFromSelection() const {
    const QTextCursor selection = textCursor();
    const int start = selection.selectionStart();
    const int end = selection.selectionEnd();
    QString text;
    for (QTextBlock row = document()->findBlock(start); row.isValid() && row.position() <= end;) {
        const int from = std::max(start, row.position()) - row.position();
        const int to = std::min(end, row.position() + row.length() - 1) - row.position();
        text += row.text().mid(from, to - from);
        row = row.next();
        if (row.isValid() && row.position() <= end && !GoesOn(row.blockNumber()))
            text += QLatin1Char('\n');
    }
    auto *data = new QMimeData;
    data->setText(text);
    return data;
}

// A new console size keeps the print head in view, as printing does.
void TeleprinterView::resizeEvent(QResizeEvent *event) {
    QPlainTextEdit::resizeEvent(event);
    if (paper_)
        PrintPositionMoved();
}
