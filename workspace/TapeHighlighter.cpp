#include "workspace/TapeHighlighter.h"

#include "simulator/NivorInOut.h"
#include "workspace/NivorPrint.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTimer>
#include <algorithm>

using TapeLanguage::Part;

namespace {

constexpr std::array<Part, 7> PARTS = {Part::Skipped, Part::Comment,    Part::Letter,
                                       Part::Number,  Part::Terminator, Part::Directive,
                                       Part::Illegal};

std::size_t IndexOf(Part part) {
    return static_cast<std::size_t>(std::find(PARTS.begin(), PARTS.end(), part) - PARTS.begin());
}

// A line's block state is TapeLanguage's state, with this bit while the line has its
// formats. A line that gains its formats so changes its state, and the highlighter goes on
// to the next line: one pass colours a whole stretch of lines in view.
constexpr int COLOURED = 1 << 24;
constexpr int MARGIN = 100;        // lines above and below the view coloured with it
constexpr int PASS_LINES = 500;    // a pass goes this far beyond its first line at once
constexpr int SLICE_LINES = 10000; // and a slice of catching up this far
// Each run of colour is laid out on its own, every time its line changes or is drawn: a
// line of a megabyte in colour takes seconds. Beyond this many characters a line is plain.
constexpr int COLOURED_LENGTH = 2000;

bool Coloured(int state) {
    return state >= 0 && (state & COLOURED) != 0;
}

} // namespace

TapeHighlighter::TapeHighlighter(QPlainTextEdit *editor, std::function<bool()> latin1)
    : QSyntaxHighlighter(editor->document()), editor(editor), latin1(std::move(latin1)),
      ignoreCase(NivorInOut::IGNORE_CASE), shownTo(2 * MARGIN), passLimit(PASS_LINES),
      catchUp(new QTimer(this)) {
    catchUp->setSingleShot(true);
    catchUp->setInterval(0);
    connect(catchUp, &QTimer::timeout, this, [this] { CatchUp(); });
    formats[IndexOf(Part::Comment)].setForeground(NivorPrinting::COMMENT_COLOUR);
    formats[IndexOf(Part::Letter)].setForeground(QColor(0, 0, 170));
    formats[IndexOf(Part::Number)].setForeground(QColor(0, 110, 110));
    formats[IndexOf(Part::Terminator)].setForeground(QColor(140, 0, 140));
    formats[IndexOf(Part::Directive)].setForeground(QColor(160, 90, 0));
    QTextCharFormat &illegal = formats[IndexOf(Part::Illegal)];
    illegal.setUnderlineStyle(QTextCharFormat::WaveUnderline);
    illegal.setUnderlineColor(Qt::red);
    // Scrolling, resizing and editing all repaint the view: the lines come in there. A
    // change is coloured by the highlighter first, then the lines it brought into view.
    connect(editor, &QPlainTextEdit::updateRequest, this, [this] { ColourShownLines(); });
    connect(editor->document(), &QTextDocument::contentsChange, this,
            [this] { ColourShownLines(); });
}

void TapeHighlighter::FollowIgnoreCase() {
    if (ignoreCase == NivorInOut::IGNORE_CASE)
        return;
    ignoreCase = NivorInOut::IGNORE_CASE;
    busy = true;
    rehighlight();
    busy = false;
    ColourShownLines();
}

const QTextCharFormat &TapeHighlighter::FormatOf(Part part) const {
    return formats[IndexOf(part)];
}

void TapeHighlighter::highlightBlock(const QString &text) {
    const QTextBlock block = currentBlock();
    const bool samePass = block == nextInPass;
    nextInPass = block.next();
    linesInPass = samePass ? linesInPass + 1 : 0;
    stoppedInPass = samePass && stoppedInPass;
    const int old = block.userState();
    if (stoppedInPass) { // the rest of a long change waits for the slices too
        setCurrentBlockState(old);
        return;
    }
    parts.resize(static_cast<std::size_t>(text.size()));
    const std::u16string_view line(reinterpret_cast<const char16_t *>(text.utf16()),
                                   static_cast<std::size_t>(text.size()));
    const int before = previousBlockState();
    const int state = TapeLanguage::ClassifyLine(line, before < 0 ? before : before & ~COLOURED,
                                                 ignoreCase, latin1 && latin1(), parts.data());
    // Far from where it began, a pass that would change a line never shown stops there,
    // the line keeping its state, and goes on in a slice when the program is idle.
    if (linesInPass >= passLimit && !Coloured(old) && state != old) {
        stoppedInPass = true;
        KeepForLater(block);
        setCurrentBlockState(old);
        return;
    }
    const int number = block.blockNumber();
    if (number < shownFrom || number > shownTo) {
        setCurrentBlockState(state);
        return;
    }
    setCurrentBlockState(state | COLOURED);
    // One format for each run of characters of the same part.
    const int coloured = std::min<int>(int(text.size()), COLOURED_LENGTH);
    for (int start = 0; start < coloured;) {
        const Part part = parts[static_cast<std::size_t>(start)];
        int end = start + 1;
        while (end < coloured && parts[static_cast<std::size_t>(end)] == part)
            ++end;
        if (part != Part::Skipped)
            setFormat(start, end - start, FormatOf(part));
        start = end;
    }
}

void TapeHighlighter::ColourShownLines() {
    if (busy) // giving a line its formats repaints the view
        return;
    busy = true;
    const QTextBlock first = editor->cursorForPosition(QPoint(0, 0)).block();
    const int lineHeight = qMax(1, editor->fontMetrics().lineSpacing());
    shownFrom = qMax(0, first.blockNumber() - MARGIN);
    shownTo = first.blockNumber() + editor->viewport()->height() / lineHeight + MARGIN;
    const int inView = first.blockNumber() + editor->viewport()->height() / lineHeight + 1;
    for (QTextBlock block = first; block.isValid() && block.blockNumber() <= inView;
         block = block.next())
        if (!Coloured(block.userState()))
            rehighlightBlock(block);
    busy = false;
}

void TapeHighlighter::KeepForLater(const QTextBlock &block) {
    if (pending.isNull() || block.position() < pending.position())
        pending = QTextCursor(block);
    catchUp->start();
}

void TapeHighlighter::CatchUp() {
    if (pending.isNull())
        return;
    const QTextBlock block = pending.block();
    pending = QTextCursor();
    nextInPass = QTextBlock(); // a pass of its own
    passLimit = SLICE_LINES;
    busy = true;
    rehighlightBlock(block);
    busy = false;
    passLimit = PASS_LINES;
    ColourShownLines();
}
