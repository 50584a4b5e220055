// The help documents, printed from their Markdown sources as part of the build:
//   nivor-docs SOURCE.md TAPES-FOLDER OUT.pdf
// Besides Markdown the source may hold lines of our own:
//   @tape Samples/Hello.txt   the text of a shipped tape, as a block of typewriter text
//   @pagebreak                the next block starts a new page
//   @index term; term         terms for the index, found on the page of the next block
//   @index -word              a word set in bold or italics that is no term, anywhere
//   @index                    the index, at the end of the document
// The first "# " heading and the paragraph under it make the title page; "##" and "###"
// headings make the contents. The index lists the short "##" and "###" headings, the words
// set in bold or italics in the text, and the terms of the @index lines.
#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextList>
#include <QTextTable>
#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <vector>

namespace {

// Paragraphs the Markdown reader passes through untouched, read back after it.
const QString PageBreakMark = QStringLiteral("@@nivor-page-break@@");
const QString CaptionMark = QStringLiteral("@@nivor-caption@@ ");
const QString ContentsMark = QStringLiteral("@@nivor-contents@@");
const QString IndexMark = QStringLiteral("@@nivor-index@@");
const QString TermsMark = QStringLiteral("@@nivor-terms@@ ");

constexpr int Resolution = 300; // dots per inch of the PDF's layout
constexpr double MarginMm = 20;
const char *const BodyFamily = "DejaVu Serif";
const char *const HeadingFamily = "DejaVu Sans";
const char *const TypewriterFamily = "DejaVu Sans Mono";

// Lengths in the layout are in the PDF's dots; the styles below are written in points.
constexpr double Pt(double points) {
    return points * Resolution / 72.0;
}

// A block that must stand on the same page as the start of the block after it: a
// heading, a lead-in ending in ':', a picture above its caption, a tape's name.
constexpr int KeepWithNext = QTextFormat::UserProperty + 1;
// A caption or a tape's name, whose italics are no terms for the index.
constexpr int Caption = QTextFormat::UserProperty + 2;

struct Failure {
    QString message;
};

QString ReadText(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Failure{QStringLiteral("cannot read %1: %2").arg(path, file.errorString())};
    return QString::fromUtf8(file.readAll());
}

// A tape as a fenced block; the fence is longer than any run of tildes in the tape.
QString TapeBlock(const QString &tapes, const QString &name) {
    QString text = ReadText(tapes + QLatin1Char('/') + name);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
    while (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    QString fence = QStringLiteral("~~~");
    while (text.contains(fence))
        fence += QLatin1Char('~');
    return fence + QLatin1Char('\n') + text + QLatin1Char('\n') + fence;
}

struct Source {
    QString title;
    QString subtitle; // the paragraph under the title, as one line
    QString markdown;
};

// Expands the directives and sets the title apart; a tape or picture that is not there
// stops the build with the line that names it.
Source Expand(const QString &path, const QString &tapes) {
    const QString folder = QFileInfo(path).absolutePath();
    const QStringList lines = ReadText(path).split(QLatin1Char('\n'));
    static const QRegularExpression picture(QStringLiteral(R"(^!\[(.*)\]\((.+)\)\s*$)"));
    Source source;
    QStringList out;
    bool inFence = false;
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i];
        const auto where = [&] { return QStringLiteral("%1:%2: ").arg(path).arg(i + 1); };
        if (line.startsWith(QStringLiteral("```")) || line.startsWith(QStringLiteral("~~~")))
            inFence = !inFence;
        if (inFence) {
            out << line;
        } else if (source.title.isEmpty() && line.startsWith(QStringLiteral("# "))) {
            source.title = line.mid(2).trimmed();
            while (i + 1 < lines.size() && lines[i + 1].trimmed().isEmpty())
                ++i;
            QStringList paragraph;
            while (i + 1 < lines.size() && !lines[i + 1].trimmed().isEmpty() &&
                   !lines[i + 1].startsWith(QLatin1Char('#')) &&
                   !lines[i + 1].startsWith(QLatin1Char('@')))
                paragraph << lines[++i].trimmed();
            source.subtitle = paragraph.join(QLatin1Char(' '));
            out << PageBreakMark << QString() << ContentsMark << QString() << PageBreakMark;
        } else if (line.startsWith(QStringLiteral("@tape "))) {
            const QString name = line.mid(6).trimmed();
            if (!QFileInfo(tapes + QLatin1Char('/') + name).isFile())
                throw Failure{where() + QStringLiteral("no tape \"%1\" in %2").arg(name, tapes)};
            out << QString() << QStringLiteral("*Tape: %1*").arg(name) << QString()
                << TapeBlock(tapes, name) << QString();
        } else if (line.trimmed() == QStringLiteral("@pagebreak")) {
            out << QString() << PageBreakMark << QString();
        } else if (line.trimmed() == QStringLiteral("@index")) {
            out << QString() << IndexMark << QString();
        } else if (line.startsWith(QStringLiteral("@index "))) {
            out << QString() << TermsMark + line.mid(7).trimmed() << QString();
        } else if (const auto match = picture.match(line); match.hasMatch()) {
            if (!QFileInfo(folder + QLatin1Char('/') + match.captured(2)).isFile())
                throw Failure{where() + QStringLiteral("no picture %1").arg(match.captured(2))};
            out << line << QString();
            if (!match.captured(1).isEmpty())
                out << CaptionMark + match.captured(1);
        } else {
            out << line;
        }
    }
    if (source.title.isEmpty())
        throw Failure{path + QStringLiteral(": the document has no \"# \" title")};
    source.markdown = out.join(QLatin1Char('\n'));
    return source;
}

QTextCharFormat Font(const char *family, double points, bool bold = false) {
    QTextCharFormat format;
    format.setFontFamilies({QString::fromLatin1(family)});
    format.setFontPointSize(points);
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    return format;
}

// Removes a marker paragraph's text, leaving the cursor in the emptied block.
void Unmark(QTextCursor &cursor, const QTextBlock &block, int length) {
    cursor.setPosition(block.position());
    cursor.setPosition(block.position() + length, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

bool HasContent(const QTextBlock &block) {
    return !block.text().trimmed().isEmpty();
}

struct Heading {
    int level;
    QString text;
    QTextBlock block;
};

struct Term {
    QString text;
    QTextBlock block; // the page of this block's first line is the term's
};

// What Style finds for the contents and the index.
struct Marks {
    std::vector<Heading> headings;
    QTextBlock contents; // where the contents go
    QTextBlock index;    // where the index goes
    std::vector<Term> terms;
    QStringList unindexed; // emphasised words that are no terms
};

// Empties a mark's paragraph and lets it take no room, so that it cannot spill onto
// another page.
void Hide(QTextCursor &cursor, const QTextBlock &block, QTextBlockFormat format) {
    Unmark(cursor, block, block.text().length());
    format.setTopMargin(0);
    format.setBottomMargin(0);
    format.setLineHeight(0, QTextBlockFormat::FixedHeight);
    cursor.setPosition(block.position());
    cursor.setBlockFormat(format);
}

// Typewriter text in a paragraph, such as `--max-orders` or `~/.local/`, breaks only at
// its blanks: a line break at a hyphen or a slash would make two of one. Word joiners
// between its other characters forbid the break; they have no width and no glyph, so the
// PDF's text is as written.
void KeepCodeWhole(QTextDocument &doc) {
    const QChar joiner(0x2060);
    std::vector<QTextFragment> code;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().nonBreakableLines())
            continue;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().fontFixedPitch() && it.fragment().length() > 1)
                code.push_back(it.fragment());
        }
    }
    QTextCursor cursor(&doc);
    for (auto it = code.rbegin(); it != code.rend(); ++it) { // from the end: positions hold
        const QString text = it->text();
        QString joined(text.at(0));
        for (int i = 1; i < text.size(); ++i) {
            if (!text.at(i - 1).isSpace() && !text.at(i).isSpace())
                joined += joiner;
            joined += text.at(i);
        }
        cursor.setPosition(it->position());
        cursor.setPosition(it->position() + it->length(), QTextCursor::KeepAnchor);
        cursor.insertText(joined, it->charFormat());
    }
}

// The width a cell's text needs on one line, and the width of its longest word, in the
// layout's dots.
struct CellWidths {
    double natural = 0;
    double longestWord = 0;
};

CellWidths MeasureCell(QTextDocument &doc, const QTextTableCell &cell) {
    CellWidths widths;
    QPaintDevice *device = doc.documentLayout()->paintDevice();
    const QTextBlock last = cell.lastCursorPosition().block();
    for (QTextBlock block = cell.firstCursorPosition().block(); block.isValid();
         block = block.next()) {
        double line = 0, word = 0; // a word may run on from one fragment into the next
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QFontMetricsF metrics(fragment.charFormat().font().resolve(doc.defaultFont()),
                                        device);
            line += metrics.horizontalAdvance(fragment.text());
            for (const QChar c : fragment.text()) {
                word = c.isSpace() ? 0 : word + metrics.horizontalAdvance(c);
                widths.longestWord = std::max(widths.longestWord, word);
            }
        }
        widths.natural = std::max(widths.natural, line);
        if (block == last)
            break;
    }
    return widths;
}

// Columns wide enough for their longest word. A table too wide for the page shares the
// page out as a reader expects: each column gets its longest word, and the room left goes
// to the columns whose text would still wrap, by how much of it there is; the layout's own
// share can cut a long name in two ("NivorFormPlacemen", "t").
void FitColumns(QTextDocument &doc, QTextTable *table, double width) {
    const int columns = table->columns();
    // (padding and borders are in pixels of a 96-dot-per-inch screen, which the layout scales)
    const double padding =
        (2 * table->format().cellPadding() + 2 * table->format().border()) * Resolution / 96.0 +
        Pt(2);
    std::vector<double> natural(columns, 0), least(columns, 0);
    for (int row = 0; row < table->rows(); ++row) {
        for (int column = 0; column < columns; ++column) {
            const CellWidths cell = MeasureCell(doc, table->cellAt(row, column));
            natural[column] = std::max(natural[column], cell.natural + padding);
            least[column] = std::max(least[column], cell.longestWord + padding);
        }
    }
    double allNatural = 0, allLeast = 0;
    for (int column = 0; column < columns; ++column) {
        allNatural += natural[column];
        allLeast += least[column];
    }
    if (allNatural <= width || allLeast >= width)
        return; // it fits as it is, or no share can help
    QVector<QTextLength> lengths;
    for (int column = 0; column < columns; ++column) {
        const double share = least[column] + (width - allLeast) *
                                                 (natural[column] - least[column]) /
                                                 (allNatural - allLeast);
        lengths << QTextLength(QTextLength::PercentageLength, 100 * share / width);
    }
    QTextTableFormat format = table->format();
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    format.setColumnWidthConstraints(lengths);
    table->setFormat(format);
}

// Fonts, spacing, pictures and captions, page breaks; returns the headings for the
// contents, the index's terms and the places of both.
Marks Style(QTextDocument &doc, const QString &folder, const QSizeF &pagePx, double width) {
    Marks marks;
    QTextCursor cursor(&doc);
    bool breakNext = false;
    QStringList terms; // of an @index line, waiting for the next block
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat format = block.blockFormat();
        const QString text = block.text();
        cursor.setPosition(block.position());
        cursor.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
        if (text == PageBreakMark) {
            Hide(cursor, block, format);
            breakNext = true;
            continue;
        }
        if (text.startsWith(TermsMark)) {
            for (const QString &term :
                 text.mid(TermsMark.length()).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
                if (term.trimmed().startsWith(QLatin1Char('-')))
                    marks.unindexed << term.trimmed().mid(1);
                else
                    terms << term;
            }
            Hide(cursor, block, format);
            continue;
        }
        for (const QString &term : std::as_const(terms))
            marks.terms.push_back({term.trimmed(), block});
        terms.clear();
        if (breakNext) {
            format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            breakNext = false;
        }
        const int level = format.headingLevel();
        if (text == ContentsMark) {
            Unmark(cursor, block, text.length());
            marks.contents = block;
        } else if (text == IndexMark) {
            Unmark(cursor, block, text.length());
            marks.index = block;
        } else if (text.startsWith(CaptionMark)) {
            Unmark(cursor, block, CaptionMark.length());
            QTextCursor picture(block.previous());
            QTextBlockFormat above = block.previous().blockFormat();
            above.setProperty(KeepWithNext, true);
            picture.setBlockFormat(above);
            cursor.setPosition(block.position());
            cursor.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
            QTextCharFormat caption = Font(BodyFamily, 9.5);
            caption.setFontItalic(true);
            cursor.setCharFormat(caption);
            format.setAlignment(Qt::AlignHCenter);
            format.setBottomMargin(Pt(10));
            format.setProperty(Caption, true);
        } else if (level > 0) {
            static const double points[] = {0, 20, 16, 13, 11.5, 11, 11};
            cursor.setCharFormat(Font(HeadingFamily, points[qMin(level, 6)], true));
            format.setTopMargin(Pt(level <= 2 ? 18 : 12));
            format.setBottomMargin(Pt(6));
            format.setProperty(KeepWithNext, true);
            if (level == 2 || level == 3)
                marks.headings.push_back({level, text, block});
        } else if (format.hasProperty(QTextFormat::BlockCodeFence) || format.nonBreakableLines()) {
            cursor.setCharFormat(Font(TypewriterFamily, 8.5));
            format.setBackground(QColor(0xf2, 0xf0, 0xea));
            format.setLeftMargin(Pt(6));
            format.setNonBreakableLines(true);
        } else if ((text.endsWith(QLatin1Char(':')) || text.startsWith(QStringLiteral("Tape: "))) &&
                   doc.frameAt(block.position()) == doc.rootFrame()) {
            format.setProperty(KeepWithNext, true);
            format.setProperty(Caption, text.startsWith(QStringLiteral("Tape: ")));
        }
        // Pictures: scaled to fit the page, with room under them for a caption, centred on
        // their own line.
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().isImageFormat())
                continue;
            QTextImageFormat image = fragment.charFormat().toImageFormat();
            const QImage picture(folder + QLatin1Char('/') + image.name());
            if (picture.isNull())
                throw Failure{QStringLiteral("cannot read picture %1").arg(image.name())};
            doc.addResource(QTextDocument::ImageResource, QUrl(image.name()), picture);
            const double scale =
                std::min({1.0, pagePx.width() / picture.width(),
                          (pagePx.height() - Pt(120) * 96.0 / Resolution) / picture.height()});
            image.setWidth(picture.width() * scale);
            image.setHeight(picture.height() * scale);
            QTextCursor pictureCursor(&doc);
            pictureCursor.setPosition(fragment.position());
            pictureCursor.setPosition(fragment.position() + fragment.length(),
                                      QTextCursor::KeepAnchor);
            pictureCursor.setCharFormat(image);
            format.setAlignment(Qt::AlignHCenter);
            format.setTopMargin(Pt(6));
        }
        cursor.setPosition(block.position());
        cursor.setBlockFormat(format);
    }
    KeepCodeWhole(doc);
    // Tables: ruled, with room in their cells.
    for (QTextFrame *frame : doc.rootFrame()->childFrames()) {
        if (auto *table = qobject_cast<QTextTable *>(frame)) {
            // After a block of typewriter text the Markdown reader starts the first cell
            // with an empty line, which would push its heading below the others.
            const QTextTableCell first = table->cellAt(0, 0);
            QTextCursor start = first.firstCursorPosition();
            if (start.block().text().isEmpty() &&
                start.block() != first.lastCursorPosition().block())
                start.deleteChar();
            QTextTableFormat format = table->format();
            format.setBorder(Pt(0.5));
            format.setBorderBrush(QColor(0x88, 0x88, 0x88));
            format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
            format.setBorderCollapse(true);
            format.setCellPadding(Pt(2));
            format.setCellSpacing(0);
            format.setHeaderRowCount(1);
            table->setFormat(format);
            FitColumns(doc, table, width);
            // The room after a table belongs to the next paragraph: a table's own bottom
            // margin, reaching past the foot of a page, makes the layout repeat its header
            // on the next page over the text there.
            // The paragraph just above a table introduces it.
            QTextCursor intro(table->firstCursorPosition());
            if (intro.movePosition(QTextCursor::PreviousBlock) && HasContent(intro.block()) &&
                doc.frameAt(intro.position()) == doc.rootFrame()) {
                QTextBlockFormat kept = intro.blockFormat();
                kept.setProperty(KeepWithNext, true);
                intro.setBlockFormat(kept);
            }
            QTextCursor after(table->lastCursorPosition());
            if (after.movePosition(QTextCursor::NextBlock)) {
                QTextBlockFormat next = after.blockFormat();
                next.setTopMargin(qMax(next.topMargin(), Pt(8)));
                after.setBlockFormat(next);
            }
        }
    }
    return marks;
}

// The page, counted from 0, that a line of a block stands on (a line below 0 counts from
// the last). A line is never cut by a page break, so its middle tells its page (its edges
// may lie a rounding step across).
int PageOfLine(QTextDocument &doc, const QTextBlock &block, int line) {
    const QRectF box = doc.documentLayout()->blockBoundingRect(block); // lays it out
    const QTextLayout *layout = block.layout();
    const QTextLine it = layout->lineAt(line < 0 ? layout->lineCount() + line : line);
    const double top = box.top() - layout->boundingRect().top() + it.y();
    return int((top + it.height() / 2) / doc.pageSize().height());
}

int FirstPage(QTextDocument &doc, const QTextBlock &block) {
    return PageOfLine(doc, block, 0);
}

int LastPage(QTextDocument &doc, const QTextBlock &block) {
    return PageOfLine(doc, block, -1);
}

QTextBlock NextWithContent(QTextBlock block) {
    do
        block = block.next();
    while (block.isValid() && !HasContent(block));
    return block;
}

bool Forced(const QTextBlock &block) {
    return block.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore;
}

void SetForced(QTextBlock block, bool forced) {
    QTextBlockFormat format = block.blockFormat();
    format.setPageBreakPolicy(forced ? QTextFormat::PageBreak_AlwaysBefore
                                     : QTextFormat::PageBreak_Auto);
    QTextCursor(block).setBlockFormat(format);
}

// The page of the second line of text from the start of a block on: a heading or a
// lead-in wants two lines of what it introduces under it, unless a forced break follows.
int PageOfSecondLine(QTextDocument &doc, const QTextBlock &block) {
    const int first = FirstPage(doc, block);
    if (block.layout()->lineCount() > 1)
        return PageOfLine(doc, block, 1);
    const QTextBlock next = NextWithContent(block);
    return next.isValid() && !Forced(next) ? FirstPage(doc, next) : first;
}

// Whether a table that starts on a page is divided where a reader would not want it.
bool Divided(QTextDocument &doc, QTextTable *table, int page) {
    int rowsHere = 0;
    for (int row = 0; row < table->rows(); ++row) {
        if (FirstPage(doc, table->cellAt(row, 0).firstCursorPosition().block()) == page)
            ++rowsHere;
    }
    return rowsHere < table->rows() &&
           (rowsHere < 4 ||
            doc.documentLayout()->frameBoundingRect(table).height() < doc.pageSize().height() / 3);
}

// The first row under the header that a page break cuts in two, or 0. The layout draws a
// cut row whole on both pages, clipped, and the PDF keeps the clipped text: the row would
// be in the text twice.
int CutRow(QTextDocument &doc, QTextTable *table) {
    for (int row = table->format().headerRowCount(); row < table->rows(); ++row) {
        int first = -1, last = -1;
        for (int column = 0; column < table->columns(); ++column) {
            const QTextTableCell cell = table->cellAt(row, column);
            const QTextBlock end = cell.lastCursorPosition().block();
            for (QTextBlock block = cell.firstCursorPosition().block(); block.isValid();
                 block = block.next()) {
                if (HasContent(block)) {
                    const int top = FirstPage(doc, block);
                    first = first < 0 ? top : std::min(first, top);
                    last = std::max(last, LastPage(doc, block));
                }
                if (block == end)
                    break;
            }
        }
        if (first >= 0 && last > first)
            return row;
    }
    return 0;
}

// Moves the rows from the given one on into a table of their own on the next page, under
// a copy of the header, with nothing between the two tables.
void SplitTable(QTextTable *table, int from) {
    const int header = table->format().headerRowCount();
    const int moved = table->rows() - from;
    QTextCursor cursor(table->lastCursorPosition());
    cursor.movePosition(QTextCursor::NextBlock);
    cursor.insertBlock();
    cursor.movePosition(QTextCursor::PreviousBlock);
    QTextBlockFormat between = cursor.blockFormat();
    between.setTopMargin(0);
    between.setBottomMargin(0);
    between.setLineHeight(0, QTextBlockFormat::FixedHeight);
    cursor.setBlockFormat(between);
    QTextTableFormat format = table->format();
    format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    QTextTable *rest = cursor.insertTable(header + moved, table->columns(), format);
    for (int row = 0; row < header + moved; ++row) {
        for (int column = 0; column < table->columns(); ++column) {
            const QTextTableCell cell =
                table->cellAt(row < header ? row : from + row - header, column);
            QTextCursor source(cell.firstCursorPosition());
            source.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
            rest->cellAt(row, column).firstCursorPosition().insertFragment(source.selection());
        }
    }
    table->removeRows(from, moved);
}

// Whether a paragraph of a few lines has a single line on one side of a page break.
bool Lonely(QTextDocument &doc, const QTextBlock &block) {
    const int first = FirstPage(doc, block);
    const int lines = block.layout()->lineCount();
    if (lines < 2 || lines > 8 || LastPage(doc, block) == first ||
        block.blockFormat().nonBreakableLines() || doc.frameAt(block.position()) != doc.rootFrame())
        return false;
    return PageOfLine(doc, block, 1) != first || PageOfLine(doc, block, -2) == first;
}

// Mends the first fault of the page breaks, if there is one: an empty page before a
// forced break (the break falls where the page ended anyway), a block to be kept with
// what follows it left at the foot of a page, a short table divided, or a line of a short
// paragraph alone on a page (they go to the next page, with the kept blocks above them).
bool MendFirstFault(QTextDocument &doc) {
    QTextBlock before;      // the last block with content
    QTextBlock runStart;    // the first of the kept blocks just before, if any
    int pageBeforeRun = -1; // the page of the content above that run
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        if (!HasContent(block))
            continue;
        const int first = FirstPage(doc, block);
        const int above = before.isValid() ? LastPage(doc, before) : -1;
        if (Forced(block) && before.isValid() && first > above + 1) {
            SetForced(block, false);
            return true;
        }
        // A run that already starts its page would only go to the next page whole.
        if (runStart.isValid() && !Forced(block) && PageOfSecondLine(doc, block) > above &&
            FirstPage(doc, runStart) == pageBeforeRun) {
            SetForced(runStart, true);
            return true;
        }
        const bool runOnThisPage = runStart.isValid() && FirstPage(doc, runStart) == pageBeforeRun;
        // A table is divided only if it is longer than a third of a page and leaves three
        // rows under its heading line; else it goes to the next page, with the kept blocks
        // above it.
        auto *table = qobject_cast<QTextTable *>(doc.frameAt(block.position()));
        if (table && block == table->cellAt(0, 0).firstCursorPosition().block() && first == above &&
            Divided(doc, table, first)) {
            if (runOnThisPage) {
                SetForced(runStart, true);
            } else {
                QTextTableFormat format = table->format();
                format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
                table->setFormat(format);
            }
            return true;
        }
        // A long table is divided between its rows, never inside one.
        if (table && block == table->cellAt(0, 0).firstCursorPosition().block()) {
            if (const int row = CutRow(doc, table)) {
                SplitTable(table, row);
                return true;
            }
        }
        // A short paragraph leaves no line alone at the foot or the head of a page: it goes
        // to the next page, with the kept blocks above it.
        if (Lonely(doc, block) && first == above && !Forced(block)) {
            SetForced(runOnThisPage ? runStart : block, true);
            return true;
        }
        if (!block.blockFormat().boolProperty(KeepWithNext)) {
            runStart = QTextBlock();
        } else if (!runStart.isValid()) {
            runStart = block;
            pageBeforeRun = above;
        }
        before = block;
    }
    return false;
}

// Page breaks a reader expects: no empty page, no heading, lead-in or picture parted from
// what follows it. A mend moves text only further down, so the rounds come to an end.
void Paginate(QTextDocument &doc) {
    for (int round = 0; round < 1000 && MendFirstFault(doc); ++round) {
    }
}

// A paragraph that a page break divides becomes two, one on each page. The layout draws a
// paragraph on every page it touches, clipped, and a PDF keeps clipped text: the line
// above the break would be in the text twice, for search, copying and screen readers.
void SplitAtPageBreaks(QTextDocument &doc) {
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        if (!HasContent(block) || doc.frameAt(block.position()) != doc.rootFrame())
            continue;
        const int first = FirstPage(doc, block);
        if (LastPage(doc, block) == first)
            continue;
        const QTextLayout *layout = block.layout();
        int line = 1;
        while (PageOfLine(doc, block, line) == first)
            ++line;
        QTextCursor cursor(&doc);
        cursor.beginEditBlock();
        cursor.setPosition(block.position() + layout->lineAt(line).textStart());
        if (doc.characterAt(cursor.position() - 1) == QLatin1Char(' '))
            cursor.deletePreviousChar();
        QTextBlockFormat format = block.blockFormat();
        format.setBottomMargin(0);
        cursor.setBlockFormat(format);
        cursor.insertBlock();
        // The second part goes on at the first part's indent, without a list mark.
        if (QTextList *list = cursor.block().textList())
            list->remove(cursor.block());
        format = cursor.blockFormat();
        format.setTopMargin(0);
        format.setTextIndent(0);
        format.setPageBreakPolicy(QTextFormat::PageBreak_Auto);
        cursor.setBlockFormat(format);
        cursor.endEditBlock();
    }
}

// A line of text at a right tab stop, as the contents and the index have them. Tab stops
// are in pixels of a 96-dot-per-inch screen, which the layout scales.
QTextBlockFormat TabbedLine(double width, double leftMargin) {
    QTextBlockFormat format;
    format.setLeftMargin(leftMargin);
    format.setTabPositions(
        {QTextOption::Tab((width - leftMargin) * 96.0 / Resolution, QTextOption::RightTab)});
    return format;
}

// The contents: one line per heading, its page number at a right tab stop. The numbers
// are filled in once the pages are made; a line's length hardly changes with them.
std::vector<QTextBlock> WriteContents(QTextBlock where, const std::vector<Heading> &headings,
                                      double width) {
    std::vector<QTextBlock> lines;
    if (!where.isValid())
        return lines;
    QTextCursor cursor(where);
    cursor.setCharFormat(Font(HeadingFamily, 16, true));
    cursor.insertText(QStringLiteral("Contents"));
    for (const Heading &heading : headings) {
        QTextBlockFormat format = TabbedLine(width, heading.level == 2 ? 0 : Pt(18));
        format.setTopMargin(heading.level == 2 ? Pt(5) : 0);
        cursor.insertBlock(format,
                           Font(BodyFamily, heading.level == 2 ? 11 : 10, heading.level == 2));
        cursor.insertText(heading.text + QStringLiteral("\t000"));
        lines.push_back(cursor.block());
    }
    return lines;
}

void NumberContents(QTextDocument &doc, const std::vector<QTextBlock> &lines,
                    const std::vector<Heading> &headings) {
    std::vector<int> pages;
    for (const Heading &heading : headings)
        pages.push_back(FirstPage(doc, heading.block) + 1);
    QTextCursor cursor(&doc);
    cursor.beginEditBlock();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        cursor.setPosition(lines[i].position() + lines[i].length() - 4);
        cursor.setPosition(lines[i].position() + lines[i].length() - 1, QTextCursor::KeepAnchor);
        cursor.insertText(QString::number(pages[i]));
    }
    cursor.endEditBlock();
}

// The index, where the source asks for it, at its end: each term once, under its first
// letter, with the pages it is found on. It is made once the pages before it are final.
void WriteIndex(QTextDocument &doc, const Marks &marks, QTextBlock from, double width) {
    if (!marks.index.isValid())
        return;
    std::map<QString, std::pair<QString, std::set<int>>> entries; // shown text and pages
    const auto shown = [](QString text) {
        text = text.simplified();
        while (text.endsWith(QLatin1Char('.')) || text.endsWith(QLatin1Char(':')) ||
               text.endsWith(QLatin1Char(',')))
            text.chop(1);
        return text.startsWith(QStringLiteral("The ")) ? text.mid(4) : text;
    };
    const auto add = [&](QString text, int page) {
        text = shown(text);
        if (text.isEmpty())
            return;
        // One entry for a word and its plural; a name of two or three capitals, such as PS,
        // is no plural.
        QString key = text.toCaseFolded();
        if (key.size() > 3 && key.endsWith(QLatin1Char('s')) && !key.endsWith(QStringLiteral("ss")))
            key.chop(1);
        auto &entry = entries[key];
        if (entry.first.isEmpty())
            entry.first = text;
        entry.second.insert(page + 1);
    };
    // Headings that name a thing, not those that say a sentence or quote a message.
    for (const Heading &heading : marks.headings) {
        const QTextBlock next = NextWithContent(heading.block); // none under the index's own
        if (next.isValid() && heading.text.split(QLatin1Char(' ')).size() <= 4 &&
            !heading.text.startsWith(QLatin1Char('"')) &&
            !heading.text.startsWith(QStringLiteral("A ")))
            add(heading.text, FirstPage(doc, heading.block));
    }
    for (const Term &term : marks.terms)
        add(term.text, FirstPage(doc, term.block));
    // Words in bold or italics in the text, headings, captions and tables aside.
    for (QTextBlock block = from; block.isValid() && block != marks.index; block = block.next()) {
        if (block.blockFormat().headingLevel() > 0 || block.blockFormat().boolProperty(Caption) ||
            doc.frameAt(block.position()) != doc.rootFrame() || !HasContent(block))
            continue;
        QString run;
        int page = 0;
        for (auto it = block.begin();; ++it) {
            const QTextFragment fragment = it.atEnd() ? QTextFragment() : it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (fragment.isValid() && !format.isImageFormat() &&
                (format.fontWeight() >= QFont::Bold || format.fontItalic())) {
                if (run.isEmpty()) {
                    const QTextLine line =
                        block.layout()->lineForTextPosition(fragment.position() - block.position());
                    page = PageOfLine(doc, block, line.lineNumber());
                }
                run += fragment.text();
            } else if (!run.isEmpty()) {
                if (!marks.unindexed.contains(shown(run)))
                    add(run, page);
                run.clear();
            }
            if (it.atEnd())
                break;
        }
    }
    QTextCursor cursor(marks.index);
    cursor.beginEditBlock();
    QChar letter;
    bool first = true;
    for (const auto &[key, entry] : entries) {
        const QChar initial = key.at(0).isLetter() ? key.at(0).toUpper() : QLatin1Char('#');
        if (initial != letter) {
            letter = initial;
            QTextBlockFormat format;
            format.setTopMargin(Pt(first ? 0 : 8));
            format.setBottomMargin(Pt(2));
            format.setProperty(KeepWithNext, true);
            if (first)
                cursor.setBlockFormat(format);
            else
                cursor.insertBlock(format);
            first = false;
            cursor.setCharFormat(Font(HeadingFamily, 11, true));
            cursor.insertText(
                QString(initial == QLatin1Char('#') ? QStringLiteral("Signs") : QString(initial)));
        }
        QStringList pages;
        for (int page : entry.second)
            pages << QString::number(page);
        cursor.insertBlock(TabbedLine(width, Pt(12)), Font(BodyFamily, 9.5));
        cursor.insertText(entry.first + QLatin1Char('\t') + pages.join(QStringLiteral(", ")));
    }
    cursor.endEditBlock();
}

void Print(QTextDocument &doc, QPdfWriter &pdf, const Source &source, const QRectF &body) {
    QPainter painter(&pdf);
    const int pages = doc.pageCount();
    const QFont small(QString::fromLatin1(HeadingFamily), 8);
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            pdf.newPage();
        painter.save();
        painter.translate(body.left(), body.top() - page * doc.pageSize().height());
        // A picture that starts a page is drawn from its layout's edge: the clip stops
        // the smoothing of its first row showing at the foot of the page before.
        const QRectF view(0, page * doc.pageSize().height(), body.width(), body.height() - 2);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = view;
        painter.setClipRect(view);
        doc.documentLayout()->draw(&painter, context);
        painter.restore();
        painter.setFont(small);
        painter.setPen(QColor(0x66, 0x66, 0x66));
        const double line = Resolution * 0.25;
        if (page == 0) {
            QFont big(QString::fromLatin1(HeadingFamily), 28, QFont::Bold);
            painter.setFont(big);
            painter.setPen(Qt::black);
            painter.drawText(QRectF(body.left(), body.top() + body.height() * 0.3, body.width(),
                                    body.height() * 0.2),
                             Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, source.title);
            painter.setFont(QFont(QString::fromLatin1(BodyFamily), 12));
            painter.drawText(QRectF(body.left() + body.width() * 0.1,
                                    body.top() + body.height() * 0.45, body.width() * 0.8,
                                    body.height() * 0.3),
                             Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, source.subtitle);
            continue;
        }
        painter.drawText(QRectF(body.left(), body.top() - 2 * line, body.width(), line),
                         Qt::AlignRight | Qt::AlignBottom, source.title);
        painter.drawText(QRectF(body.left(), body.bottom() + line, body.width(), line),
                         Qt::AlignHCenter | Qt::AlignTop, QString::number(page + 1));
    }
}

void Build(const QString &sourcePath, const QString &tapes, const QString &outPath) {
    const Source source = Expand(sourcePath, tapes);
    QPdfWriter pdf(outPath);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    pdf.setResolution(Resolution);
    pdf.setTitle(source.title);
    pdf.setCreator(QStringLiteral("nivor-docs"));
    const double dotsPerMm = Resolution / 25.4;
    const QSizeF paper = QPageSize(QPageSize::A4).sizePoints() * (Resolution / 72.0);
    const QRectF body(MarginMm * dotsPerMm, MarginMm * dotsPerMm,
                      paper.width() - 2 * MarginMm * dotsPerMm,
                      paper.height() - 2 * MarginMm * dotsPerMm);

    QTextDocument doc;
    doc.documentLayout()->setPaintDevice(&pdf);
    doc.setDefaultFont(QFont(QString::fromLatin1(BodyFamily), 10));
    doc.setDocumentMargin(0);
    doc.setPageSize(body.size());
    doc.setMarkdown(source.markdown);
    // Picture sizes are in pixels of a 96-dot-per-inch screen, which the layout scales.
    const QSizeF pagePx = body.size() * 96.0 / Resolution;
    // One edit, laid out once: a layout after each change of format takes minutes.
    QTextCursor edit(&doc);
    edit.beginEditBlock();
    const Marks marks = Style(doc, QFileInfo(sourcePath).absolutePath(), pagePx, body.width());
    const std::vector<QTextBlock> lines =
        WriteContents(marks.contents, marks.headings, body.width());
    edit.endEditBlock();
    Paginate(doc);
    WriteIndex(doc, marks, lines.empty() ? doc.begin() : lines.back().next(), body.width());
    Paginate(doc);
    NumberContents(doc, lines, marks.headings);
    SplitAtPageBreaks(doc);
    Print(doc, pdf, source, body);
}

} // namespace

int main(int argc, char *argv[]) {
    QGuiApplication application(argc, argv);
    const QStringList args = application.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: nivor-docs SOURCE.md TAPES-FOLDER OUT.pdf\n");
        return 64;
    }
    try {
        Build(args[1], args[2], args[3]);
    } catch (const Failure &failure) {
        std::fprintf(stderr, "nivor-docs: %s\n", qPrintable(failure.message));
        QFile::remove(args[3]);
        return 1;
    }
    return 0;
}
