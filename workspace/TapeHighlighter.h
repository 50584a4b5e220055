// The colours of a tape window as the user types: comments in the red that printing uses,
// order letters, numbers, terminators and control combinations in quiet colours of their
// own, and characters the reader would refuse underlined in red. What each character is
// comes from TapeLanguage, which reads the reader's own tables.
//
// Every line is classified, so that each line's state (an open comment, an order begun) is
// right for the next; only the lines in view, and a margin around them, are given their
// formats, the rest when they come into view. A change whose effect runs on beyond a few
// hundred lines (an opening bracket typed at the top of a long tape, the loading of one)
// classifies the rest in slices while the program is idle, so typing never waits for it.
// A line's first 2,000 characters are coloured and the rest left plain, so that a line of
// any length costs the view no more than that.
#pragma once

#include "simulator/TapeLanguage.h"

#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <array>
#include <functional>
#include <vector>

class QPlainTextEdit;
class QTimer;

class TapeHighlighter : public QSyntaxHighlighter {
  public:
    // latin1 tells whether the tape is kept as Latin-1, where U+00FF is the byte 255.
    TapeHighlighter(QPlainTextEdit *editor, std::function<bool()> latin1);

    // Colours the whole tape again if Ignore Case changed since it was coloured.
    void FollowIgnoreCase();

    // The format of each part; Skipped has none.
    const QTextCharFormat &FormatOf(TapeLanguage::Part part) const;

    // Lines are still to be classified while the program is idle.
    bool CatchingUp() const { return !pending.isNull(); }

  protected:
    void highlightBlock(const QString &text) override;

  private:
    // Gives the lines in view (and the margin) that have none their formats.
    void ColourShownLines();
    // A pass stopped at this line: the next slice goes on from it.
    void KeepForLater(const QTextBlock &block);
    // Classifies the next slice of lines from where a pass stopped.
    void CatchUp();

    QPlainTextEdit *editor;
    std::function<bool()> latin1;
    bool ignoreCase;
    int shownFrom = 0, shownTo;            // the lines, by number, that get formats
    std::vector<TapeLanguage::Part> parts; // of the line being coloured, kept for the next
    std::array<QTextCharFormat, 7> formats;
    bool busy = false; // a pass of our own is at work: the view it repaints waits for it
    // The highlighter's pass at work: the line it goes on to, how many lines it has
    // classified, how far it may go and whether it has stopped.
    QTextBlock nextInPass;
    int linesInPass = 0;
    int passLimit;
    bool stoppedInPass = false;
    QTextCursor pending; // the first line a pass left unclassified; moves with the text
    QTimer *catchUp;
};
