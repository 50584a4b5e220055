// NivorPrint and the commands that print and save: File > Print for the front tape,
// Print Nivor Output and Save Nivor Output As for the teleprinter's paper.
#include "workspace/NivorPrint.h"

#include "files/SafeWrite.h"
#include "settings/NivorSeams.h"
#include "simulator/NivorInOut.h"
#include "workspace/Edit.h"
#include "workspace/Main.h"
#include "workspace/TapeEditor.h"

#include <QFile>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>

namespace NivorPrinting {

PageLayout LayOutPage(QPaintDevice *device, int xdpi, int ydpi) {
    PageLayout layout;
    layout.font = QFont(QStringLiteral("Courier New"));
    layout.font.setStyleHint(QFont::TypeWriter);
    layout.font.setPixelSize(qMax(1, ydpi * 11 / 90));
    const QFontMetrics metrics(layout.font, device);
    layout.topMargin = ydpi * 2 / 3;
    layout.leftMargin = xdpi / 3;
    layout.lineHeight = metrics.height();
    layout.cellWidth = metrics.horizontalAdvance(QLatin1Char('M'));
    layout.ascent = metrics.ascent();
    return layout;
}

QString NumberText(int line) {
    QString text = QString::number(line) + QStringLiteral("   ");
    const int i = line - 1;
    if (i < 999)
        text.prepend(QLatin1Char(' '));
    if (i < 99)
        text.prepend(QLatin1Char(' '));
    if (i < 9)
        text.prepend(QLatin1Char(' '));
    return text;
}

void LayOutLines(const QStringList &lines, const PageLayout &layout,
                 const std::function<int(const QString &)> &textWidth,
                 const std::function<void(const PrintedText &)> &print) {
    QColor colour = TEXT_COLOUR; // carried from line to line
    for (int i = 0; i < lines.size(); ++i) {
        const int page = i / LINES_PER_PAGE;
        const int y = (i % LINES_PER_PAGE) * layout.lineHeight + layout.topMargin;
        const QString number = NumberText(i + 1);
        print({page, layout.leftMargin, y, number, NUMBER_COLOUR});
        const int left = layout.leftMargin + textWidth(number);
        // One cell per character, a "£" or a character beyond 16 bits included.
        const QList<uint> characters = lines.at(i).toUcs4();
        for (int p = 0; p < characters.size(); ++p) {
            const char32_t ch = characters.at(p);
            if (ch == U'[')
                colour = COMMENT_COLOUR;
            print({page, left + p * layout.cellWidth, y, QString::fromUcs4(&ch, 1), colour});
            if (ch == U']')
                colour = TEXT_COLOUR;
        }
    }
}

void PaintLines(QPainter &painter, const QStringList &lines, const PageLayout &layout,
                const std::function<void()> &newPage) {
    painter.setFont(layout.font);
    const QFontMetrics metrics(layout.font, painter.device());
    int page = 0;
    LayOutLines(
        lines, layout, [&metrics](const QString &text) { return metrics.horizontalAdvance(text); },
        [&](const PrintedText &printed) {
            if (printed.page != page) {
                newPage();
                page = printed.page;
            }
            painter.setPen(printed.colour);
            painter.drawText(printed.x, printed.y + layout.ascent, printed.text);
        });
}

QStringList LinesOf(const QString &text) {
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

} // namespace NivorPrinting

using namespace NivorPrinting;

// Each job starts from the default printer and its defaults; what the dialog sets lasts
// for the job only. A page stands at the paper's corner, so margins are the paper's.
void TfmMain::NivorPrint(const QStringList &lines, const QString &title) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(title);
    printer.setFullPage(true);
    if (!NivorSeams::ExecPrintDialog(this, &printer))
        return;
    const PageLayout layout = LayOutPage(&printer, printer.logicalDpiX(), printer.logicalDpiY());
    QPainter painter;
    if (!painter.begin(&printer)) {
        NivorSeams::ShowErrorBox(this, QStringLiteral("Cannot print ") + title);
        return;
    }
    PaintLines(painter, lines, layout, [&printer] { printer.newPage(); });
    painter.end();
}

void TfmMain::miFilePrintClick() {
    TfmEdit *W = fmEditFront;
    if (!W)
        return;
    NivorPrint(LinesOf(W->EditMemo->Text()), W->Caption());
    ReturnToTape(W);
}

namespace {

// The teleprinter's paper; a paper with nothing on it has no lines.
QStringList OutputLines() {
    return LinesOf(QString::fromStdString(NivorInOut::Paper.Text()));
}

} // namespace

void TfmMain::miNivorPrintClick() {
    NivorPrint(OutputLines(), QStringLiteral("Nivor Output"));
}

// UTF-8, so that a "£" of the teleprinter reads back as itself.
void TfmMain::miNivorSaveAsClick() {
    const QString path = NivorSeams::GetSaveFileName(this, QStringLiteral("Save Nivor Output As"),
                                                     QStringLiteral("Nivor Output.txt"),
                                                     QStringLiteral("Text File (*.txt)"));
    if (!path.isEmpty()) {
        QByteArray bytes;
        for (const QString &line : OutputLines())
            bytes += line.toUtf8() + '\n';
        std::string reason;
        if (!SafeWrite::WriteFile(QFile::encodeName(path).toStdString(), bytes.toStdString(),
                                  reason))
            NivorSeams::ShowErrorBox(this, QStringLiteral("Cannot write file ") + path +
                                               QStringLiteral(": ") +
                                               QString::fromLocal8Bit(reason));
    }
    UpdateMenus();
}
