// Printing a tape or the teleprinter's output: every line numbered in grey, comments in
// square brackets in red, 72 lines to a page, each character in a cell of the width of
// "M", with the font and margins worked out from the printer's resolution.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <functional>

class QPainter;
class QPaintDevice;

namespace NivorPrinting {

constexpr int LINES_PER_PAGE = 72;
const QColor NUMBER_COLOUR(160, 160, 164);
const QColor COMMENT_COLOUR(255, 0, 0);
const QColor TEXT_COLOUR(0, 0, 0);

struct PageLayout {
    QFont font;     // the console's output face, 11/90 inch high
    int topMargin;  // two-thirds of an inch
    int leftMargin; // a third of an inch
    int lineHeight; // of "M"
    int cellWidth;  // of "M"
    int ascent;     // from a line's top to its base line
};

// The layout on a device of the given resolution, in its pixels.
PageLayout LayOutPage(QPaintDevice *device, int xdpi, int ydpi);

// One piece of text where it is printed: its top left corner, on a page from 0.
struct PrintedText {
    int page;
    int x, y;
    QString text;
    QColor colour;
};

// The lines' number texts and characters in printing order. A "[" turns the text red
// up to the next "]", across lines if need be; both brackets print red.
void LayOutLines(const QStringList &lines, const PageLayout &layout,
                 const std::function<int(const QString &)> &textWidth,
                 const std::function<void(const PrintedText &)> &print);

// "   1   " for line 1: the number right-aligned in four columns, three blanks after.
QString NumberText(int line);

// Paints the lines; newPage is called between pages, never after the last.
void PaintLines(QPainter &painter, const QStringList &lines, const PageLayout &layout,
                const std::function<void()> &newPage);

// A text's lines as an editor shows them; an empty text has none.
QStringList LinesOf(const QString &text);

} // namespace NivorPrinting
