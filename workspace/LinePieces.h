// An over-long line of a tape window is held in the editor's document as pieces, one block
// each, so that a key typed in it lays out a hundred characters instead of the whole line.
// Every later piece of a line carries a mark in its block format, and everything the user
// sees of lines treats the pieces as one line: the numbers in the gutter, Go to Line, the
// reader's line, copying, saving. A line is cut after a blank where one is near, so that a
// piece ends where the reader would skip anyway.
//
// The marks are block formats, so Undo and Redo put them back with the text; a line end
// typed or pasted into a piece starts a line of its own (LineEndFormat).
#pragma once

#include <QString>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <vector>

class QTextDocument;

namespace LinePieces {

// A line longer than this is held as pieces.
constexpr int LONG_LINE = 10000;
// A piece is this long at most, shorter by up to SOFT_REACH to end after a blank. Qt
// draws every row in view whole, so that the rows' length is what a repaint costs.
constexpr int PIECE = 100;
constexpr int SOFT_REACH = 20;

// Where each piece after the first begins, for a line longer than LONG_LINE; none for a
// shorter one. A piece never ends between the two halves of a surrogate pair.
std::vector<qsizetype> Cuts(QStringView line);

// The text with each over-long line cut into pieces at line ends, and the numbers of the
// blocks that will continue a line; empty when no line is over-long.
QString CutLines(const QString &text, std::vector<int> &pieces);

// The format of a block that continues the line of the block before it, and of one that
// begins a line.
QTextBlockFormat PieceFormat();
QTextBlockFormat LineFormat();
bool Continues(const QTextBlock &block);

// The first and the last piece of the line a block is in (the block itself when whole).
QTextBlock FirstPiece(QTextBlock block);
QTextBlock LastPiece(QTextBlock block);

// Lines counted from 1, each line's pieces once.
int LineNumber(const QTextBlock &block);
int LineCount(const QTextDocument *document);
// The first piece of a line, the line kept within the document.
QTextBlock LineBlock(const QTextDocument *document, int line);

// The document's position of a column of the line that begins at first; a column beyond
// the line's end gives the line's end.
int PositionInLine(const QTextBlock &first, int column);

} // namespace LinePieces
