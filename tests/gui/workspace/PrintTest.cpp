// Printing: the page layout, the colours and pages of a printed text, printing the front
// tape and the teleprinter's output through the print dialog into a PDF, and saving the
// output as text.
#include "DiskFaults.h"
#include "WorkspaceFixture.h"

#include "workspace/NivorPrint.h"

#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>

namespace {

using namespace NivorPrinting;

// Checks printing step by step: the line-number text, the places, colours and page breaks of
// laid-out lines, the pixels painted on an image, and the PDF that the menu commands produce. The
// layout tests use a grid of round numbers and collect the pieces in a list, so exact positions
// can be compared. The Printing fixture answers the print dialog with a function that records the
// title and directs the job to a PDF, whose pages are then counted. The last tests save the output
// paper as text and check the bytes, or the error and the empty folder after a failure.
struct NumberCase {
    int line;
    const char *text;
};

class NumberTexts : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberTexts, StandRightAlignedInFourColumnsWithThreeBlanksAfter) {
    EXPECT_EQ(NumberText(GetParam().line), GetParam().text);
}

// The cases sit on both sides of each change of width: 9 and 10, 99 and 100, 999 and 1000. 12345
// is wider than the four columns and is not cut, so its text has 8 characters instead of 7.
INSTANTIATE_TEST_SUITE_P(Lines, NumberTexts,
                         ::testing::Values(NumberCase{1, "   1   "}, NumberCase{9, "   9   "},
                                           NumberCase{10, "  10   "}, NumberCase{99, "  99   "},
                                           NumberCase{100, " 100   "}, NumberCase{999, " 999   "},
                                           NumberCase{1000, "1000   "},
                                           NumberCase{12345, "12345   "}),
                         [](const auto &info) { return "Line" + std::to_string(info.param.line); });

// A layout of round numbers, each character 6 wide.
PageLayout Grid() {
    PageLayout layout;
    layout.topMargin = 200;
    layout.leftMargin = 100;
    layout.lineHeight = 40;
    layout.cellWidth = 6;
    layout.ascent = 30;
    return layout;
}

// Keeps the pieces in the order LayOutLines hands them over, which the tests rely on when they
// index the list. The measuring function counts 6 for each UTF-16 unit, so a number text of 7
// characters is 42 wide.
QList<PrintedText> LaidOut(const QStringList &lines) {
    QList<PrintedText> printed;
    LayOutLines(
        lines, Grid(), [](const QString &text) { return int(text.size()) * 6; },
        [&printed](const PrintedText &text) { printed << text; });
    return printed;
}

// "1" black, "R" red, "G" grey: the colour of each piece in order.
QString Colours(const QList<PrintedText> &printed) {
    // Text in TEXT_COLOUR gives a B. A colour that is none of the three gives a ?, so it fails the
    // comparison instead of dropping out of the string.
    QString colours;
    for (const PrintedText &text : printed)
        colours += text.colour == NUMBER_COLOUR    ? 'G'
                   : text.colour == COMMENT_COLOUR ? 'R'
                   : text.colour == TEXT_COLOUR    ? 'B'
                                                   : '?';
    return colours;
}

struct ColourCase {
    const char *name;
    QStringList lines;
    const char *colours; // a G for each line's number, then one letter per character
};

class Colouring : public ::testing::TestWithParam<ColourCase> {};

TEST_P(Colouring, IsRedFromOpeningToClosingBracketAcrossLines) {
    EXPECT_EQ(Colours(LaidOut(GetParam().lines)), GetParam().colours);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Colouring,
    ::testing::Values(ColourCase{"Plain", {"T64K"}, "GBBBB"},
                      ColourCase{"CommentFirst", {"[ab]cd"}, "GRRRRBB"},
                      ColourCase{"CommentInside", {"A[x]B"}, "GBRRRB"},
                      ColourCase{"OpenCarriesOn", {"A[x", "yz", "w]v"}, "GBRRGRRGRRB"},
                      ColourCase{"CloseWithoutOpen", {"a]b"}, "GBBB"},
                      ColourCase{"EmptyLine", {"", "[a]"}, "GGRRR"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Layout, PutsNumbersAtTheMarginAndCharactersOnTheGrid) {
    const QList<PrintedText> printed = LaidOut({"AB", "C"});
    // Two line numbers and three characters make five pieces.
    ASSERT_EQ(printed.size(), 5);
    EXPECT_EQ(printed[0].text, "   1   ");
    EXPECT_EQ(QPoint(printed[0].x, printed[0].y), QPoint(100, 200));
    // The text starts after the number's 7 characters of 6 each, which is 42.
    EXPECT_EQ(QPoint(printed[1].x, printed[1].y), QPoint(100 + 42, 200));
    EXPECT_EQ(QPoint(printed[2].x, printed[2].y), QPoint(100 + 42 + 6, 200));
    EXPECT_EQ(printed[3].text, "   2   ");
    EXPECT_EQ(QPoint(printed[3].x, printed[3].y), QPoint(100, 240));
    EXPECT_EQ(printed[4].text, "C");
}

TEST(Layout, SeventyTwoLinesToAPageAndLine73AtTheTopOfTheNext) {
    QStringList lines;
    // Two full pages of 72 lines and one line more, so the last line must open a third page.
    for (int i = 1; i <= 145; ++i)
        lines << "x";
    const QList<PrintedText> printed = LaidOut(lines);
    const auto number = [&printed](int line) { return printed[2 * (line - 1)]; };
    EXPECT_EQ(number(72).page, 0);
    EXPECT_EQ(number(72).y, 200 + 71 * 40);
    EXPECT_EQ(number(73).page, 1);
    EXPECT_EQ(number(73).y, 200);
    EXPECT_EQ(number(145).page, 2);
    EXPECT_EQ(number(145).text, " 145   ");
}

TEST(Layout, GivesEachCharacterOneCellAPoundSignIncluded) {
    const QList<PrintedText> printed = LaidOut({QString::fromUtf8("£1\U0001D400x")});
    ASSERT_EQ(printed.size(), 5);
    EXPECT_EQ(printed[1].text, QString::fromUtf8("£"));
    EXPECT_EQ(printed[3].text, QString::fromUtf8("\U0001D400"));
    // U+1D400 takes two UTF-16 units, which the measuring function would count as 12. The distance
    // over three characters must still be 18, so the step comes from the cell width and not from
    // the length of the string.
    EXPECT_EQ(printed[4].x - printed[1].x, 3 * 6);
}

struct ResolutionCase {
    int xdpi, ydpi;
};

class LayoutFromResolution : public ::testing::TestWithParam<ResolutionCase> {};

TEST_P(LayoutFromResolution, SetsFontAndMarginsAndTheCellOfM) {
    QImage device(10, 10, QImage::Format_RGB32);
    // An inch is 0.0254 m, so the image reports the same resolution that is passed to LayOutPage:
    // 300 dpi becomes 11811 dots per metre.
    device.setDotsPerMeterX(qRound(GetParam().xdpi / 0.0254));
    device.setDotsPerMeterY(qRound(GetParam().ydpi / 0.0254));
    const PageLayout layout = LayOutPage(&device, GetParam().xdpi, GetParam().ydpi);
    // Whole-number division rounds down: 600 dpi gives a font of 6600 / 90 = 73 pixels. Font and
    // top margin follow the vertical resolution and the left margin the horizontal one, which the
    // 1200x600 case tells apart: top margin 400 from 600, left margin 400 from 1200.
    EXPECT_EQ(layout.font.pixelSize(), GetParam().ydpi * 11 / 90);
    EXPECT_EQ(layout.topMargin, GetParam().ydpi * 2 / 3);
    EXPECT_EQ(layout.leftMargin, GetParam().xdpi / 3);
    // Measured on the same device as the layout, because font metrics depend on the device's
    // resolution.
    const QFontMetrics metrics(layout.font, &device);
    EXPECT_EQ(layout.cellWidth, metrics.horizontalAdvance('M'));
    EXPECT_EQ(layout.lineHeight, metrics.height());
    EXPECT_GT(layout.cellWidth, 0);
    // 72 lines fit on a letter page.
    EXPECT_LT(layout.topMargin + 72 * layout.lineHeight, GetParam().ydpi * 11);
}

INSTANTIATE_TEST_SUITE_P(Printers, LayoutFromResolution,
                         ::testing::Values(ResolutionCase{300, 300}, ResolutionCase{600, 600},
                                           ResolutionCase{1200, 600}),
                         [](const auto &info) {
                             return std::to_string(info.param.xdpi) + "x" +
                                    std::to_string(info.param.ydpi);
                         });

// Counts pixels near a colour in a rectangle of the image.
int PixelsLike(const QImage &image, const QRect &area, const QColor &colour) {
    int count = 0;
    // QRect's bottom() and right() are the last row and column inside the rectangle, so the loops
    // include them.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Each channel may differ by up to 39, so that slightly blended pixels at the edges of
            // letters count as well.
            if (qAbs(pixel.red() - colour.red()) < 40 &&
                qAbs(pixel.green() - colour.green()) < 40 &&
                qAbs(pixel.blue() - colour.blue()) < 40)
                ++count;
        }
    return count;
}

TEST(Painting, DrawsGreyNumbersRedCommentsAndBlackText) {
    QImage page(850, 1100, QImage::Format_RGB32); // a letter page at 100 dpi
    // 3937 dots per metre is 100 dpi, the resolution given to LayOutPage below.
    page.setDotsPerMeterX(3937);
    page.setDotsPerMeterY(3937);
    page.fill(Qt::white);
    const PageLayout layout = LayOutPage(&page, 100, 100);
    QPainter painter(&page);
    int newPages = 0;
    PaintLines(painter, {"[COMMENT]", "TEXT"}, layout, [&newPages] { ++newPages; });
    painter.end();
    EXPECT_EQ(newPages, 0);
    // The number takes 7 cells, four columns and three blanks, before the text begins.
    const int textLeft = layout.leftMargin + 7 * layout.cellWidth;
    const QRect number(layout.leftMargin, layout.topMargin, 4 * layout.cellWidth,
                       layout.lineHeight);
    // Nine cells, the length of [COMMENT] with its brackets.
    const QRect line1(textLeft, layout.topMargin, 9 * layout.cellWidth, layout.lineHeight);
    const QRect line2(textLeft, layout.topMargin + layout.lineHeight, 4 * layout.cellWidth,
                      layout.lineHeight);
    EXPECT_GT(PixelsLike(page, number, NUMBER_COLOUR), 5);
    EXPECT_EQ(PixelsLike(page, number, COMMENT_COLOUR), 0);
    EXPECT_GT(PixelsLike(page, line1, COMMENT_COLOUR), 20);
    EXPECT_EQ(PixelsLike(page, line1, TEXT_COLOUR), 0);
    EXPECT_GT(PixelsLike(page, line2, TEXT_COLOUR), 20);
    EXPECT_EQ(PixelsLike(page, line2, COMMENT_COLOUR), 0);
    // Nothing above the top margin or left of the left margin.
    EXPECT_EQ(PixelsLike(page, QRect(0, 0, 850, layout.topMargin - 1), Qt::white),
              850 * (layout.topMargin - 1));
}

// Counts the page objects by the character after their type. The four patterns leave out "/Type
// /Pages", the node that groups the pages, which a plain search for "/Type /Page" would count too.
int PdfPages(const QByteArray &pdf) {
    return int(pdf.count("/Type /Page\n")) + int(pdf.count("/Type /Page ")) +
           int(pdf.count("/Type /Page/")) + int(pdf.count("/Type /Page>"));
}

class Printing : public Workspace {
  protected:
    void SetUp() override {
        Workspace::SetUp();
        // The function reads print and pdf when the dialog is asked for, not here, so pdf can be
        // set below and a test can still change print. The title is noted before the refusal, so a
        // cancelled dialog leaves its trace as well.
        NivorSeams::ExecPrintDialog = [this](QWidget *parent, QPrinter *printer) {
            titles << printer->docName();
            DialogClosed(parent);
            if (!print)
                return false;
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(pdf);
            // A fixed resolution and page size keep the result independent of the printers set up
            // on the machine.
            printer->setResolution(300);
            printer->setPageSize(QPageSize(QPageSize::Letter));
            return true;
        };
        pdf = folder.filePath("printed.pdf");
    }
    void TearDown() override {
        // The paper is shared by all tests, so its text and its modified mark must not carry over
        // into the next one.
        NivorInOut::Paper.Clear();
        NivorInOut::Paper.SetModified(false);
        Workspace::TearDown();
    }

    static void WritePaper(const QString &text) {
        NivorInOut::Paper.Clear();
        // Goes by code points, so a character outside the basic plane is inserted once and not as
        // two halves.
        for (const char32_t ch : text.toUcs4()) {
            if (ch == U'\n') {
                // The new line has to be appended before the caret moves down to it; columns count
                // from 1.
                NivorInOut::Paper.AppendLine();
                NivorInOut::Paper.SetCaret(1, NivorInOut::Paper.CaretY() + 1);
            } else {
                NivorInOut::Paper.InsertAtCaret(ch);
                NivorInOut::Paper.SetCaret(NivorInOut::Paper.CaretX() + 1,
                                           NivorInOut::Paper.CaretY());
            }
        }
    }

    static QString Numbered(int count) {
        QStringList lines;
        for (int i = 1; i <= count; ++i)
            lines << QString("T%1F [line %1]").arg(i);
        return lines.join('\n');
    }

    QStringList titles;
    QString pdf;
    bool print = true;
};

struct PageCase {
    const char *name;
    int lines;
    int pages;
};

class PrintedPages : public Printing, public ::testing::WithParamInterface<PageCase> {};

TEST_P(PrintedPages, HoldSeventyTwoLinesWithNoEmptyPageAtTheEnd) {
    TfmEdit *W = fmMain->miFileNewClick();
    Type(W, Numbered(GetParam().lines));
    fmMain->miFilePrintClick();
    EXPECT_EQ(titles, QStringList{"Untitled 1"});
    EXPECT_EQ(PdfPages(ReadFile(pdf)), GetParam().pages);
    EXPECT_TRUE(errors.isEmpty());
}

// The page count is the number of lines divided by 72, rounded up, but at least 1: an empty tape
// still prints a page, and 144 lines fill two pages without starting a third.
INSTANTIATE_TEST_SUITE_P(Tapes, PrintedPages,
                         ::testing::Values(PageCase{"Empty", 0, 1}, PageCase{"One", 1, 1},
                                           PageCase{"Full", 72, 1}, PageCase{"OneOver", 73, 2},
                                           PageCase{"TwoFull", 144, 2}, PageCase{"Three", 145, 3}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(Printing, CancelledDialogPrintsNothing) {
    print = false;
    Type(fmMain->miFileNewClick(), "T64K");
    fmMain->miFilePrintClick();
    EXPECT_EQ(titles.size(), 1);
    // The dialog was asked once, and its refusal must stop the job before a file is made.
    EXPECT_FALSE(QFileInfo::exists(pdf));
}

TEST_F(Printing, FilePrintTakesTheFrontTapesCaptionAsTitle) {
    TfmEdit *W = Open(WriteFile("Squares.txt", "T64K\n"));
    ASSERT_NE(W, nullptr);
    fmMain->miFilePrintClick();
    EXPECT_EQ(titles, QStringList{"Squares"});
    EXPECT_EQ(PdfPages(ReadFile(pdf)), 1);
}

TEST_F(Printing, NivorOutputPrintsThePaperUnderItsTitle) {
    WritePaper(Numbered(80));
    fmMain->miNivorPrintClick();
    EXPECT_EQ(titles, QStringList{"Nivor Output"});
    // 80 lines are one page of 72 and 8 lines on a second.
    EXPECT_EQ(PdfPages(ReadFile(pdf)), 2);
}

TEST_F(Printing, SaveNivorOutputAsWritesThePaperInUtf8) {
    WritePaper(QString::fromUtf8("£12\nSUM 7"));
    NivorInOut::Paper.SetModified(true);
    savePaths << folder.filePath("out.txt");
    fmMain->miNivorSaveAsClick();
    EXPECT_EQ(proposals, QStringList{"Nivor Output.txt"});
    // The pound sign becomes the two bytes C2 A3. The literal is split after them because the
    // digits 12 would otherwise be read as part of the hex escape. A line end is written after the
    // last line although the paper's text had none.
    EXPECT_EQ(ReadFile(folder.filePath("out.txt")), QByteArray("\xC2\xA3"
                                                               "12\nSUM 7\n"));
    EXPECT_TRUE(NivorInOut::Paper.Modified()); // saving the output does not mark it saved
    EXPECT_TRUE(fmMain->miNivorDiscardOutput->isEnabled());
}

TEST_F(Printing, SaveNivorOutputAsCancelledWritesNothing) {
    WritePaper("ABC");
    // No path was put into savePaths, which stands for a cancelled dialog; the proposed name is
    // still recorded.
    fmMain->miNivorSaveAsClick();
    EXPECT_EQ(proposals.size(), 1);
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(Printing, SaveNivorOutputAsToAFolderThatIsNotThereSaysSo) {
    WritePaper("ABC");
    savePaths << folder.filePath("no/such/out.txt");
    fmMain->miNivorSaveAsClick();
    // Stops here if there is no error, since first() must not be called on an empty list.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(
        errors.first().startsWith("Cannot write file " + folder.filePath("no/such/out.txt")));
}

// The output file is there whole or not at all, and the user is told why not.
TEST_F(Printing, SaveNivorOutputAsOnAFailingDiskWritesNothingAndSaysWhy) {
    WritePaper("SUM 7\nSUM 8");
    const QString out = folder.filePath("out.txt");
    for (const DiskFault &fault : DISK_FAULTS) {
        if (fault.call == DiskFault::Reserve) // only a file written in place reserves
            continue;
        SCOPED_TRACE(fault.name);
        errors.clear();
        // The fault holds until the end of this round, so it covers the save and is lifted before
        // the next one is set.
        const InjectedFault injected(fault);
        savePaths << out;
        fmMain->miNivorSaveAsClick();
        EXPECT_EQ(errors, QStringList{"Cannot write file " + out + ": " +
                                      QString::fromStdString(InjectedFault::Reason(fault))});
        // Hidden files are listed too, so a partly written file left under a dotted name would be
        // found.
        EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }
}

TEST_F(Printing, SaveNivorOutputAsOnAFullDiskWritesNothingAndSaysWhy) {
    const SmallDisk disk(folder.filePath("disk").toStdString());
    // Where the small disk cannot be set up, the test is skipped with the reason instead of
    // failing.
    if (!disk.Why().empty())
        GTEST_SKIP() << disk.Why();
    disk.Fill();
    WritePaper("SUM 7\nSUM 8");
    const QString out = QString::fromStdString(disk.File("out.txt"));
    savePaths << out;
    fmMain->miNivorSaveAsClick();
    EXPECT_EQ(errors, QStringList{"Cannot write file " + out + ": " +
                                  QString::fromLocal8Bit(std::strerror(ENOSPC))});
    // Only the file that fills the disk may remain: neither out.txt nor a partial copy of it.
    EXPECT_EQ(QDir(QString::fromStdString(disk.File(""))).entryList(QDir::Files | QDir::Hidden),
              QStringList{".filler"});
}

} // namespace
