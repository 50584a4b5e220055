// An over-long line is held as pieces, and is still one line to the user: saved byte for
// byte, numbered once, copied, edited and undone across the joins of its pieces.
#include "workspace/LinePieces.h"
#include "WorkspaceFixture.h"

#include <QClipboard>
#include <QMimeData>
#include <QTest>
#include <QTextBlock>

namespace {

// A line of orders as long tapes have them, 8 characters each.
QByteArray Orders(int characters) {
    return QByteArray("A6@ U2F ").repeated(characters / 8);
}

// Long texts compared, a difference told by its place and a few characters around it.
::testing::AssertionResult Same(const QString &text, const QString &expected) {
    if (text == expected)
        return ::testing::AssertionSuccess();
    qsizetype at = 0;
    while (at < text.size() && at < expected.size() && text.at(at) == expected.at(at))
        ++at;
    const auto around = [at](const QString &s) {
        return s.mid(qMax<qsizetype>(0, at - 10), 30).replace(QLatin1Char('\n'), "|").toStdString();
    };
    return ::testing::AssertionFailure()
           << "lengths " << text.size() << " and " << expected.size() << ", first difference at "
           << at << ": \"" << around(text) << "\" against \"" << around(expected) << "\"";
}

// A file's lines as a tape window saves them: LF after each, the last one too.
QByteArray AsSaved(QByteArray bytes) {
    bytes.replace("\r\n", "\n");
    return bytes.endsWith('\n') ? bytes : bytes + '\n';
}

class LinePiecesTest : public Workspace {
  protected:
    TfmEdit *OpenLong(const QByteArray &bytes) {
        TfmEdit *W = Open(WriteFile(QStringLiteral("long.txt"), bytes));
        W->resize(500, 400);
        W->show();
        QApplication::processEvents();
        return W;
    }
    static QTextBlock Block(TfmEdit *W, int number) {
        return W->EditMemo->document()->findBlockByNumber(number);
    }
    // The caret where a later piece of the line begins.
    static void CaretAtJoin(TfmEdit *W, const QTextBlock &piece) {
        ASSERT_TRUE(LinePieces::Continues(piece));
        W->EditMemo->setTextCursor(QTextCursor(piece));
    }
    // What Save writes, read back.
    QByteArray Saved(TfmEdit *W) {
        fmMain->miFileSaveClick();
        return ReadFile(W->Hint());
    }
};

// Each tape is saved as it was read, whatever its pieces: lines without blanks, controls
// and characters beyond the plane shown as marks, a last line without its end, CR LF.
struct RoundTrip {
    const char *name;
    QByteArray bytes;
};

class LinePiecesRoundTrip : public LinePiecesTest,
                            public ::testing::WithParamInterface<RoundTrip> {};

TEST_P(LinePiecesRoundTrip, SavesEveryByteAsRead) {
    const QByteArray &bytes = GetParam().bytes;
    TfmEdit *W = OpenLong(bytes);
    EXPECT_GT(W->EditMemo->blockCount(), W->EditMemo->LineCount()) << "the long line in pieces";
    for (QTextBlock block = W->EditMemo->document()->begin(); block.isValid(); block = block.next())
        EXPECT_LE(block.length(), LinePieces::PIECE + 1);
    Type(W, QStringLiteral("")); // an edit that changes nothing makes Save write
    W->EditMemo->SetModified(true);
    const QByteArray saved = Saved(W);
    EXPECT_TRUE(Same(QString::fromLatin1(saved), QString::fromLatin1(AsSaved(bytes))));
}

QByteArray Joined(std::initializer_list<QByteArray> parts) {
    QByteArray joined;
    for (const QByteArray &part : parts)
        joined += part;
    return joined;
}

INSTANTIATE_TEST_SUITE_P(
    Tapes, LinePiecesRoundTrip,
    ::testing::Values(RoundTrip{"Orders", Joined({"T64K GK\n", Orders(25000), "\nE1@ P5F\n"})},
                      RoundTrip{"NoBlanks", Joined({QByteArray(12345, 'P'), "\nPF"})},
                      RoundTrip{"TwoLongLines",
                                Joined({Orders(11000), "\n\n", QByteArray(30001, 'Q'), "\n"})},
                      RoundTrip{"CrLf", Joined({"PF\r\n", Orders(20000), "\r\nQF\r\n"})},
                      RoundTrip{"MarksAndSurrogates",
                                Joined({QByteArray("\xf0\x9d\x84\x9e").repeated(3000), "\x07",
                                        QByteArray(999, 'A'), "\x07", "\xe2\x80\xa8",
                                        QByteArray("\xf0\x9d\x84\x9e").repeated(2000), "\n"})}),
    [](const ::testing::TestParamInfo<RoundTrip> &info) { return std::string(info.param.name); });

TEST_F(LinePiecesTest, ALongLineIsOneLineToTheUser) {
    TfmEdit *W = OpenLong(Joined({"T64K GK\n", Orders(25000), "\nE1@ P5F\nP3D\n"}));
    TapeEditor *editor = W->EditMemo;
    EXPECT_EQ(editor->LineCount(), 4);
    const QTextBlock last = editor->document()->lastBlock();
    EXPECT_EQ(editor->LineNumberOf(last), 4);
    EXPECT_EQ(editor->LineNumberOf(Block(W, 5)), 2) << "a later piece";
    editor->GoToLine(3);
    EXPECT_EQ(editor->textCursor().block().text(), "E1@ P5F");
    EXPECT_EQ(editor->LineNumberOf(editor->textCursor().block()), 3);
    EXPECT_EQ(TapeEditor::WholeLine(Block(W, 7)), QString::fromLatin1(Orders(25000)));
    editor->MarkReaderLine(2);
    EXPECT_EQ(editor->ReaderLine(), 2);
    editor->MarkReaderLine(3);
    EXPECT_EQ(editor->ReaderLine(), 3);
    EXPECT_EQ(W->EditMemo->Text().count(QLatin1Char('\n')), 3);
}

// Keys at a join act as in the middle of a line: the character beyond the caret is taken,
// an Enter ends the line there, the arrows step over the join; Undo gives the pieces back.
struct JoinKey {
    const char *name;
    Qt::Key key;
    int caretMoved;  // the caret's place in the line afterwards, against where it was
    int lengthAfter; // of the whole long line, against before
    int linesAfter;  // against before
};

class KeysAtAJoin : public LinePiecesTest, public ::testing::WithParamInterface<JoinKey> {};

TEST_P(KeysAtAJoin, ActAsInTheMiddleOfTheLine) {
    const QByteArray line = Orders(25000);
    const QByteArray bytes = Joined({"PF\n", line, "\nQF"});
    TfmEdit *W = OpenLong(bytes);
    TapeEditor *editor = W->EditMemo;
    const QTextBlock piece = Block(W, 3);                             // the line's third piece
    const int column = piece.position() - Block(W, 1).position() - 2; // two joins before
    CaretAtJoin(W, piece);
    const int lines = editor->LineCount();
    QTest::keyClick(editor, GetParam().key);
    const QString text = editor->Text();
    EXPECT_EQ(editor->LineCount(), lines + GetParam().linesAfter);
    if (GetParam().linesAfter == 0) {
        EXPECT_EQ(TapeEditor::WholeLine(Block(W, 1)).size(), line.size() + GetParam().lengthAfter);
        const QTextCursor caret = editor->textCursor();
        EXPECT_EQ(caret.position(),
                  LinePieces::PositionInLine(Block(W, 1), column + GetParam().caretMoved));
    } else {
        EXPECT_TRUE(Same(text, QString::fromLatin1(Joined(
                                   {"PF\n", line.left(column), "\n", line.mid(column), "\nQF"}))));
    }
    if (GetParam().lengthAfter < 0) {
        const int gone = GetParam().key == Qt::Key_Backspace ? column - 1 : column;
        EXPECT_TRUE(Same(text, QString::fromLatin1(
                                   Joined({"PF\n", line.left(gone), line.mid(gone + 1), "\nQF"}))));
    }
    if (editor->CanUndo()) {
        editor->undo();
        EXPECT_TRUE(Same(editor->Text(), QString::fromLatin1(bytes)));
        EXPECT_TRUE(LinePieces::Continues(Block(W, 3))) << "the pieces back";
        EXPECT_EQ(editor->LineCount(), lines);
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, KeysAtAJoin,
                         ::testing::Values(JoinKey{"Backspace", Qt::Key_Backspace, -1, -1, 0},
                                           JoinKey{"Delete", Qt::Key_Delete, 0, -1, 0},
                                           JoinKey{"Enter", Qt::Key_Return, 0, 0, 1},
                                           JoinKey{"Left", Qt::Key_Left, -1, 0, 0},
                                           JoinKey{"Right", Qt::Key_Right, 1, 0, 0}),
                         [](const ::testing::TestParamInfo<JoinKey> &info) {
                             return std::string(info.param.name);
                         });

// The same keys where the caret stands at the end of a piece, before the join.
TEST_F(LinePiecesTest, DeleteAndRightBeforeAJoin) {
    const QByteArray line = QByteArray(20000, 'P');
    TfmEdit *W = OpenLong(line + "\n");
    TapeEditor *editor = W->EditMemo;
    QTextCursor end(Block(W, 0));
    end.movePosition(QTextCursor::EndOfBlock);
    editor->setTextCursor(end);
    QTest::keyClick(editor, Qt::Key_Right);
    EXPECT_EQ(editor->textCursor().position(), Block(W, 1).position() + 1);
    editor->setTextCursor(end);
    QTest::keyClick(editor, Qt::Key_Delete);
    EXPECT_TRUE(Same(editor->Text(), QString::fromLatin1(line.left(19999))));
    EXPECT_EQ(editor->LineCount(), 1);
}

TEST_F(LinePiecesTest, CopyingAcrossAJoinTakesTheLineAsItIs) {
    const QByteArray line = QByteArray(20000, 'P');
    TfmEdit *W = OpenLong(Joined({"QF\n", line, "\nRF\n"}));
    TapeEditor *editor = W->EditMemo;
    QTextCursor selection(editor->document());
    selection.setPosition(Block(W, 1).position() + 5);
    selection.setPosition(Block(W, 4).position() + 3, QTextCursor::KeepAnchor);
    editor->setTextCursor(selection);
    editor->copy();
    EXPECT_TRUE(
        Same(QApplication::clipboard()->text(), QString(3 * LinePieces::PIECE - 5 + 3, 'P')));
    editor->selectAll();
    editor->copy();
    EXPECT_TRUE(Same(QApplication::clipboard()->text(),
                     QString::fromLatin1(Joined({"QF\n", line, "\nRF"}))));
}

// A match across the join of two pieces is found, matched and replaced as in one line,
// searching either way.
TEST_F(LinePiecesTest, FindAndReplaceTakeTheLineAsOne) {
    const QByteArray line =
        QByteArray(LinePieces::PIECE - 2, 'P') + "QRST" + QByteArray(19000, 'P');
    TfmEdit *W = OpenLong(Joined({"PF\n", line, "\nQRS\n"}));
    TapeEditor *editor = W->EditMemo;
    ASSERT_TRUE(LinePieces::Continues(Block(W, 2))) << "QR | ST";
    bool wrapped = false;
    for (const bool down : {true, false}) {
        editor->setTextCursor(QTextCursor(Block(W, down ? 0 : 5)));
        EXPECT_TRUE(editor->FindText(QStringLiteral("qrst"), down, wrapped));
        EXPECT_FALSE(wrapped);
        EXPECT_EQ(editor->SelectedText(), "QRST");
        EXPECT_TRUE(editor->SelectionMatches(QStringLiteral("qrst")));
        EXPECT_TRUE(editor->FindText(QStringLiteral("qrst"), down, wrapped));
        EXPECT_TRUE(wrapped) << "the one match, again from the other end";
    }
    EXPECT_EQ(editor->ReplaceAll(QStringLiteral("qrst"), QStringLiteral("ab")), 1);
    EXPECT_TRUE(Same(editor->Text(),
                     QString::fromLatin1(Joined({"PF\n", QByteArray(LinePieces::PIECE - 2, 'P'),
                                                 "ab", QByteArray(19000, 'P'), "\nQRS"}))));
    EXPECT_EQ(editor->ReplaceAll(QStringLiteral("PP"), QStringLiteral("P")),
              (LinePieces::PIECE - 2) / 2 + 9500);
    editor->undo();
    editor->undo();
    EXPECT_TRUE(Same(editor->Text(), QString::fromLatin1(Joined({"PF\n", line, "\nQRS"}))));
}

// A pasted line of any length goes in as pieces, and a piece that grows over-long as keys
// are typed is cut again; one Undo takes each out.
TEST_F(LinePiecesTest, PastedAndTypedLinesAreCut) {
    TfmEdit *W = OpenLong("PF\nQF\n");
    TapeEditor *editor = W->EditMemo;
    QTextCursor caret(Block(W, 1));
    editor->setTextCursor(caret);
    const QString pasted = QString::fromLatin1(Orders(30000)) + "\nA\n" + QString(15000, 'B');
    editor->ReplaceSelection(pasted);
    EXPECT_TRUE(Same(editor->Text(), "PF\n" + pasted + "QF"));
    EXPECT_EQ(editor->LineCount(), 4);
    for (QTextBlock block = editor->document()->begin(); block.isValid(); block = block.next())
        EXPECT_LE(block.length(), LinePieces::LONG_LINE + 1);
    editor->undo();
    EXPECT_EQ(editor->Text(), "PF\nQF");

    editor->setTextCursor(QTextCursor(Block(W, 0)));
    const QString wide(LinePieces::LONG_LINE - 2, 'C'); // with PF, just not over-long
    editor->ReplaceSelection(wide);
    EXPECT_EQ(editor->blockCount(), 2);
    QTest::keyClicks(editor, "D");
    EXPECT_GT(editor->blockCount(), 2) << "cut as the line grew too long";
    EXPECT_TRUE(Same(editor->Text(), wide + "DPF\nQF"));
    EXPECT_EQ(editor->LineCount(), 2);
    EXPECT_EQ(editor->textCursor().position(),
              LinePieces::PositionInLine(Block(W, 0), int(wide.size()) + 1))
        << "the caret where it was typed";
    editor->undo();
    EXPECT_TRUE(Same(editor->Text(), wide + "PF\nQF"));
}

} // namespace
