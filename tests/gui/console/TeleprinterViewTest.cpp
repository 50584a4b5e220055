#include "ConsoleFixture.h"

#include "simulator/NivorInOut.h"

#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QTextBlock>
#include <cstring>

namespace {

using NivorInOut::Paper;

int Code(char ch, int shift = 0) {
    const char *found = std::strchr(NivorInOut::PrintTable + shift, ch);
    return static_cast<int>(found - NivorInOut::PrintTable - shift);
}

class TeleprinterViewTest : public ConsoleTest {
  protected:
    void SetUp() override {
        NivorInOut::InitialiseInOut();
        NivorInOut::DiscardOutput();
        NivorInOut::LITERAL_OUTPUT = false;
        Paper.SetBothScrollBars(false); // a long line printed turns them on
    }
    TeleprinterView *view = NivorForm1->memoNivorOutput;
    QString ViewText() const { return view->toPlainText(); }
    // The paper's text as the view shows it: a long line in rows, one under the other.
    static std::string PaperInRows() {
        std::string text;
        for (int i = 0; i < Paper.LineCount(); ++i) {
            const std::string line = Paper.LineUtf8(i);
            for (std::size_t r = 0; r == 0 || r < line.size(); r += TeleprinterView::ROW_LENGTH)
                text += (i > 0 || r > 0 ? "\n" : "") + line.substr(r, TeleprinterView::ROW_LENGTH);
        }
        return text;
    }
};

TEST_F(TeleprinterViewTest, ShowsWhatTheTeleprinterPrints) {
    for (char ch : std::string("ABC"))
        NivorInOut::PutNivorChar(Code(ch));
    NivorInOut::PutNivorChar(18); // carriage return
    NivorInOut::PutNivorChar(Code('D'));
    NivorInOut::PutNivorChar(24); // line feed
    NivorInOut::PutNivorChar(Code('E'));
    EXPECT_EQ(ViewText(), "DBC\n E");
    EXPECT_EQ(ViewText().toStdString(), Paper.Text());
    EXPECT_TRUE(view->document()->isModified());
    EXPECT_TRUE(view->isReadOnly());

    NivorInOut::DiscardOutput();
    EXPECT_EQ(ViewText(), "");
    EXPECT_FALSE(view->document()->isModified());

    // Editing the view's document does not mark it: only the paper's mark counts.
    Paper.ReplaceAtCaret(U'A');
    Paper.AppendLine();
    EXPECT_EQ(ViewText(), "A\n");
    EXPECT_FALSE(view->document()->isModified());
}

// A program printing for ever: the view shows the tail the paper keeps, whether it followed
// each line or was held through them all (Full Speed): of many lines, the last; of a line
// longer than a line's tail, its end, printed over after a carriage return where the
// teleprinter prints, the print head drawn there. Let go unless the whole paper is called
// for, the view shows the one long line (a few rows) at once, while the many lines wait,
// the view unchanged, until it is let go.
TEST_F(TeleprinterViewTest, ShowsTheTailThePaperKeeps) {
    enum Way { Followed, Held, HeldUnlessWhole };
    for (Way way : {Followed, Held, HeldUnlessWhole}) {
        for (bool oneLongLine : {false, true}) {
            SCOPED_TRACE(std::string(way == Followed ? "followed"
                                     : way == Held   ? "held"
                                                     : "held, let go unless whole") +
                         (oneLongLine ? ", one long line" : ", many lines"));
            NivorInOut::DiscardOutput();
            const bool held = way != Followed;
            if (held)
                view->Hold();
            std::size_t cut = 0;
            if (oneLongLine) {
                for (std::size_t i = 0; i < 2 * TeleprinterPaper::TAIL_LINE_CHARACTERS; ++i)
                    NivorInOut::PutNivorChar(Code('A'));
                NivorInOut::PutNivorChar(18); // carriage return
                cut = Paper.Line(Paper.CaretY() - 1).Cut();
                for (std::size_t i = 0; i < cut + 3; ++i)
                    NivorInOut::PutNivorChar(Code('B'));
            } else {
                for (int i = 0; i < TeleprinterPaper::TAIL_LINES + 10; ++i) {
                    NivorInOut::PutNivorChar(Code('A'));
                    NivorInOut::PutNivorChar(18); // carriage return
                    NivorInOut::PutNivorChar(24); // line feed
                }
                NivorInOut::PutNivorChar(Code('B'));
            }
            if (way == HeldUnlessWhole) {
                view->LetGoUnlessWhole();
                EXPECT_EQ(view->WholePaperWaiting(), !oneLongLine);
                if (view->WholePaperWaiting()) {
                    EXPECT_EQ(ViewText(), QString()) << "as it was when held";
                }
            }
            if (held)
                view->LetGo();
            EXPECT_FALSE(view->WholePaperWaiting());
            EXPECT_GT(oneLongLine ? static_cast<long long>(cut) : Paper.DroppedLines(), 0);
            EXPECT_EQ(ViewText().toStdString(), PaperInRows());
            EXPECT_TRUE(ViewText().startsWith("[")) << "the note of what went";
            if (oneLongLine) {
                const QTextBlock line = view->document()->findBlockByNumber(1);
                EXPECT_TRUE(line.text().startsWith("BBBA"));
                const QRect start = view->cursorRect(QTextCursor(line));
                const int column = view->fontMetrics().horizontalAdvance(QLatin1Char(' '));
                EXPECT_EQ(view->CaretRect().left(), start.left() + 3 * column);
            }
        }
    }
    Paper.SetBothScrollBars(false); // as the next test expects the paper
}

// A line longer than a row: its later rows have a mark in the margin and the others none,
// and Copy gives the paper's lines, the long one whole.
TEST_F(TeleprinterViewTest, RowsThatGoOnALineAreMarkedAndCopiedAsTheLine) {
    const auto lineEnd = [] {
        NivorInOut::PutNivorChar(18); // carriage return
        NivorInOut::PutNivorChar(24); // line feed
    };
    NivorInOut::PutNivorChar(Code('A'));
    lineEnd();
    for (int i = 0; i < 2 * TeleprinterView::ROW_LENGTH + 10; ++i)
        NivorInOut::PutNivorChar(Code('B'));
    lineEnd();
    NivorInOut::PutNivorChar(Code('C'));
    ASSERT_EQ(view->document()->blockCount(), 5) << "A, three rows of B, C";

    view->selectAll();
    view->copy();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), Paper.Text());

    view->horizontalScrollBar()->setValue(0);
    const QImage shot = view->viewport()->grab().toImage();
    const QRgb paper = view->palette().color(QPalette::Base).rgb();
    for (int row = 0; row < 5; ++row) {
        const QRect at = view->cursorRect(QTextCursor(view->document()->findBlockByNumber(row)));
        const bool marked = shot.pixel(2, at.center().y()) != paper;
        EXPECT_EQ(marked, row == 2 || row == 3) << "row " << row;
    }
}

TEST_F(TeleprinterViewTest, ChangeTouchesOnlyTheChangedLine) {
    for (int i = 0; i < 300; ++i) {
        Paper.SetCaret(1, Paper.LineCount());
        for (char ch : "LINE" + std::to_string(i))
            Paper.ReplaceAtCaret(ch), Paper.SetCaret(Paper.CaretX() + 1, Paper.CaretY());
        Paper.AppendLine();
    }
    Paper.SetCaret(7, Paper.LineCount() - 1);
    ASSERT_EQ(ViewText().toStdString(), Paper.Text());

    const QTextBlock last = view->document()->findBlockByNumber(Paper.LineCount() - 2);
    std::vector<std::pair<int, int>> changes;
    auto watch = QObject::connect(
        view->document(), &QTextDocument::contentsChange,
        [&](int position, int removed, int) { changes.emplace_back(position, removed); });
    Paper.ReplaceAtCaret(U'X');
    QObject::disconnect(watch);

    ASSERT_FALSE(changes.empty());
    for (const auto &[position, removed] : changes) {
        EXPECT_GE(position, last.position());
        EXPECT_LE(position + removed, last.position() + last.length());
    }
    EXPECT_EQ(view->document()->findBlockByNumber(Paper.LineCount() - 2).text(), "LINE29X");
    EXPECT_EQ(ViewText().toStdString(), Paper.Text());
}

TEST_F(TeleprinterViewTest, CaretFollowsThePrintPositionBeyondTheLineEnd) {
    Paper.ReplaceAtCaret(U'A');
    const int column = view->fontMetrics().horizontalAdvance(QLatin1Char(' '));
    const QRect start = view->CaretRect();
    Paper.SetCaret(6, 1); // four columns beyond the end of "A"
    EXPECT_EQ(view->CaretRect().left(), start.left() + 5 * column);
    EXPECT_EQ(view->CaretRect().top(), start.top());
    Paper.AppendLine();
    Paper.SetCaret(6, 2);
    EXPECT_GT(view->CaretRect().top(), start.top());
    EXPECT_EQ(view->CaretRect().left(), start.left() + 5 * column);
}

TEST_F(TeleprinterViewTest, PrintHeadStaysInViewAtEverySize) {
    for (int line = 0; line < 30; ++line) {
        NivorInOut::PutNivorChar(Code('A'));
        NivorInOut::PutNivorChar(18);
        NivorInOut::PutNivorChar(24);
    }
    for (int sf : {100, 83, 200, 133}) {
        ShowAt(sf);
        EXPECT_TRUE(view->viewport()->rect().contains(view->CaretRect())) << sf;
    }
}

TEST_F(TeleprinterViewTest, ScrollBarsAsThePaperSays) {
    EXPECT_EQ(view->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(view->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    for (int i = 0; i < 35; ++i)
        NivorInOut::PutNivorChar(Code('A'));
    EXPECT_EQ(view->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(view->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    Paper.SetBothScrollBars(false);
}

TEST_F(TeleprinterViewTest, PrintsInCourierNew) {
    EXPECT_EQ(view->font().family(), "Courier New");
    EXPECT_TRUE(QFontInfo(view->font()).fixedPitch());
}

} // namespace
