#include "workspace/LinePieces.h"

#include <QTextDocument>

namespace LinePieces {

namespace {
constexpr int CONTINUES = QTextFormat::UserProperty + 2;

bool Blank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}
} // namespace

std::vector<qsizetype> Cuts(QStringView line) {
    std::vector<qsizetype> cuts;
    if (line.size() <= LONG_LINE)
        return cuts;
    for (qsizetype start = 0; line.size() - start > PIECE;) {
        qsizetype end = start + PIECE;
        for (qsizetype after = end; after > end - SOFT_REACH; --after)
            if (Blank(line.at(after - 1))) {
                end = after;
                break;
            }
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
    for (qsizetype from = 0; from <= text.size(); ++block) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), from);
        if (end < 0)
            end = text.size();
        for (const qsizetype at : Cuts(QStringView(text).mid(from, end - from))) {
            cut += QStringView(text).mid(copied, from + at - copied);
            cut += QLatin1Char('\n');
            copied = from + at;
            pieces.push_back(++block);
        }
        from = end + 1;
    }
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

int LineNumber(const QTextBlock &block) {
    int line = 0;
    const QTextBlock first = FirstPiece(block);
    for (QTextBlock at = first.document()->begin(); at.isValid(); at = at.next()) {
        if (!Continues(at))
            ++line;
        if (at == first)
            break;
    }
    return line;
}

int LineCount(const QTextDocument *document) {
    int lines = 0;
    for (QTextBlock at = document->begin(); at.isValid(); at = at.next())
        if (!Continues(at))
            ++lines;
    return lines;
}

QTextBlock LineBlock(const QTextDocument *document, int line) {
    QTextBlock found = document->begin();
    int number = 0;
    for (QTextBlock at = document->begin(); at.isValid(); at = at.next()) {
        if (Continues(at))
            continue;
        found = at;
        if (++number >= line)
            break;
    }
    return found;
}

int PositionInLine(const QTextBlock &first, int column) {
    for (QTextBlock piece = first;; piece = piece.next()) {
        const int length = piece.length() - 1;
        const bool more = Continues(piece.next());
        if (column < length || !more)
            return piece.position() + qMin(column, length);
        column -= length;
    }
}

} // namespace LinePieces
