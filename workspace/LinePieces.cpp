/*
 * Keeps very long lines as several text blocks and translates between blocks and the lines they
 * stand for. Cuts picks the places and CutLines puts a line break at each, listing the blocks that
 * continue a line. Such a block is known by the property that PieceFormat sets; the functions from
 * Continues on rely on that mark alone. Code that counts or finds lines must therefore go through
 * them, as block numbers run ahead of line numbers after a cut.
 */
#include "workspace/LinePieces.h"

#include <QTextDocument>

namespace LinePieces {

namespace {
constexpr int CONTINUES = QTextFormat::UserProperty + 2;

bool Blank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// The line starts of a document from its top, for the walks that count lines. A document has
// few block formats, so each is looked at once rather than every block's: a walk over a
// ten-megabyte tape takes a millisecond or two instead of some tens.
class LineStarts {
  public:
    explicit LineStarts(const QTextDocument *document) : block_(document->begin()) {}
    const QTextBlock &Block() const { return block_; }
    // The block, or the next, that begins a line; false at the end.
    bool Next() {
        if (started_)
            block_ = block_.next();
        // The first call stays on the document's first block; later calls have already moved on
        // one and skip the continuing blocks.
        for (; block_.isValid(); block_ = block_.next())
            if (!started_ || !Continuing(block_.blockFormatIndex()))
                break;
        started_ = true; // the first block begins a line whatever its format
        return block_.isValid();
    }

  private:
    bool Continuing(int format) {
        for (const auto &[index, continues] : formats_)
            if (index == format)
                return continues;
        const bool continues = block_.blockFormat().boolProperty(CONTINUES);
        formats_.emplace_back(format, continues);
        return continues;
    }

    QTextBlock block_;
    bool started_ = false;
    std::vector<std::pair<int, bool>> formats_;
};
} // namespace

std::vector<qsizetype> Cuts(QStringView line) {
    std::vector<qsizetype> cuts;
    if (line.size() <= LONG_LINE)
        return cuts;
    // The cuts are offsets from the start of the line, in rising order. The loop ends once the
    // rest fits in one piece, so the last piece is never empty.
    for (qsizetype start = 0; line.size() - start > PIECE;) {
        qsizetype end = start + PIECE;
        // Looks back from the full length for a blank and cuts just after it, so the blank ends
        // its piece. With no blank within SOFT_REACH characters the piece keeps its full length.
        for (qsizetype after = end; after > end - SOFT_REACH; --after)
            if (Blank(line.at(after - 1))) {
                end = after;
                break;
            }
        // A cut here would part the two halves of a surrogate pair; one place earlier, the whole
        // character goes to the next piece.
        if (line.at(end - 1).isHighSurrogate())
            --end;
        cuts.push_back(end);
        start = end;
    }
    return cuts;
}

QString CutLines(const QString &text, std::vector<int> &pieces) {
    pieces.clear();
    QString cut;
    qsizetype copied = 0; // the text before this is in cut
    int block = 0;
    // The end of the text is included, so that an empty last line after a final line break still
    // counts as a block.
    for (qsizetype from = 0; from <= text.size(); ++block) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), from);
        if (end < 0)
            end = text.size();
        for (const qsizetype at : Cuts(QStringView(text).mid(from, end - from))) {
            cut += QStringView(text).mid(copied, from + at - copied);
            cut += QLatin1Char('\n');
            copied = from + at;
            // Numbers are those of the blocks in the cut text, from 0: a first line cut twice
            // lists 1 and 2, and the next line is block 3.
            pieces.push_back(++block);
        }
        from = end + 1;
    }
    // An empty result with no pieces means that nothing needed cutting, not that the text is
    // empty.
    if (pieces.empty())
        return QString();
    cut += QStringView(text).mid(copied);
    return cut;
}

QTextBlockFormat PieceFormat() {
    QTextBlockFormat format;
    format.setProperty(CONTINUES, true);
    return format;
}

QTextBlockFormat LineFormat() {
    return QTextBlockFormat();
}

bool Continues(const QTextBlock &block) {
    // The first block has no line above to continue, so a mark on it is ignored and FirstPiece
    // always stops there. The validity test lets LastPiece ask about the block after the last.
    return block.isValid() && block.position() > 0 && block.blockFormat().boolProperty(CONTINUES);
}

QTextBlock FirstPiece(QTextBlock block) {
    while (Continues(block))
        block = block.previous();
    return block;
}

QTextBlock LastPiece(QTextBlock block) {
    while (Continues(block.next()))
        block = block.next();
    return block;
}

// Counts line starts from 1 down to the block's own first piece, so all pieces of a line give the
// same number.
int LineNumber(const QTextBlock &block) {
    int line = 0;
    const QTextBlock first = FirstPiece(block);
    for (LineStarts at(first.document()); at.Next();) {
        ++line;
        if (at.Block() == first)
            break;
    }
    return line;
}

int LineCount(const QTextDocument *document) {
    int lines = 0;
    for (LineStarts at(document); at.Next();)
        ++lines;
    return lines;
}

// A number below 1 gives the first line, and one beyond the end gives the last.
QTextBlock LineBlock(const QTextDocument *document, int line) {
    QTextBlock found = document->begin();
    int number = 0;
    for (LineStarts at(document); at.Next();) {
        found = at.Block();
        if (++number >= line)
            break;
    }
    return found;
}

int PositionInLine(const QTextBlock &first, int column) {
    for (QTextBlock piece = first;; piece = piece.next()) {
        // A block's length includes its separator, which is no column of the line.
        const int length = piece.length() - 1;
        const bool more = Continues(piece.next());
        // With pieces of 10 and 4 characters, column 10 is the start of the second piece, 12 is
        // two characters into it, and 20 stops at its end.
        if (column < length || !more)
            return piece.position() + qMin(column, length);
        column -= length;
    }
}

} // namespace LinePieces
