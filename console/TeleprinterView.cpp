#include "console/TeleprinterView.h"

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
    ModifiedChanged();
    PrintPositionMoved();
}

void TeleprinterView::ShowWholePaper() {
    QStringList lines;
    for (int i = 0; i < paper_->LineCount(); ++i)
        lines << QString::fromStdU32String(paper_->Line(i));
    setPlainText(lines.join(QLatin1Char('\n')));
}

void TeleprinterView::Hold() {
    if (held_)
        return;
    held_ = true;
    heldFirstChanged_ = INT_MAX;
    heldAppended_ = 0;
    heldDropped_ = false;
}

void TeleprinterView::LetGo() {
    if (!held_)
        return;
    held_ = false;
    // Past some hundreds of new lines, the whole paper (a bounded tail) is shown afresh
    // sooner than they are added one by one.
    constexpr int MOST_LINES_ADDED = 200;
    if (paper_ && (heldDropped_ || heldAppended_ > MOST_LINES_ADDED)) {
        ShowWholePaper();
        ModifiedChanged();
    } else {
        for (; heldAppended_ > 0; --heldAppended_)
            LineAppended();
        if (paper_)
            for (int line = heldFirstChanged_; line < paper_->LineCount(); ++line)
                LineChanged(line);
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

void TeleprinterView::LineChanged(int line) {
    if (held_) {
        heldFirstChanged_ = std::min(heldFirstChanged_, line);
        return;
    }
    QTextCursor cursor(document()->findBlockByNumber(line));
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.insertText(QString::fromStdU32String(paper_->Line(line)));
    ModifiedChanged();
}

void TeleprinterView::LineAppended() {
    if (held_) {
        ++heldAppended_;
        heldFirstChanged_ = std::min(heldFirstChanged_, paper_->LineCount() - 1);
        return;
    }
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertBlock();
    ModifiedChanged();
}

void TeleprinterView::Cleared() {
    document()->clear();
    if (held_) { // every line is shown afresh
        heldFirstChanged_ = 0;
        heldAppended_ = 0;
    }
}

void TeleprinterView::PrintPositionMoved() {
    if (held_)
        return;
    // Bring the print head into view: the line by the text cursor, the column by hand
    // when it stands beyond the end of the line.
    QTextBlock block = document()->findBlockByNumber(paper_->CaretY() - 1);
    if (!block.isValid())
        return;
    // Set, not moved there a character at a time: each step would measure the line anew.
    QTextCursor cursor(block);
    cursor.setPosition(block.position() + std::min(paper_->CaretX() - 1, block.length() - 1));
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
    QTextBlock block = document()->findBlockByNumber(paper_->CaretY() - 1);
    if (!block.isValid())
        return {};
    const QRect lineStart = cursorRect(QTextCursor(block));
    const int column = fontMetrics().horizontalAdvance(QLatin1Char(' '));
    return QRect(lineStart.left() + (paper_->CaretX() - 1) * column, lineStart.top(), 2,
                 lineStart.height());
}

void TeleprinterView::paintEvent(QPaintEvent *event) {
    QPlainTextEdit::paintEvent(event);
    QPainter painter(viewport());
    painter.fillRect(CaretRect(), palette().color(QPalette::Text));
}

// A new console size keeps the print head in view, as printing does.
void TeleprinterView::resizeEvent(QResizeEvent *event) {
    QPlainTextEdit::resizeEvent(event);
    if (paper_)
        PrintPositionMoved();
}
