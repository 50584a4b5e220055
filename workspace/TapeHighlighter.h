// The colours of a tape window as the user types: comments in the red that printing uses,
// order letters, numbers, terminators and control combinations in quiet colours of their
// own, and characters the reader would refuse underlined in red. What each character is
// comes from TapeLanguage, which reads the reader's own tables.
//
// Every line is classified, so that each line's state (an open comment, an order begun) is
// right for the next; only the lines in view, and a margin around them, are given their
// formats, the rest when they come into view. So a tape of many megabytes opens, and an
// opening bracket typed at its top runs to its end, at the cost of classifying it only.
#pragma once

#include "simulator/TapeLanguage.h"

#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <array>
#include <functional>
#include <vector>

class QPlainTextEdit;

class TapeHighlighter : public QSyntaxHighlighter {
  public:
    // latin1 tells whether the tape is kept as Latin-1, where U+00FF is the byte 255.
    TapeHighlighter(QPlainTextEdit *editor, std::function<bool()> latin1);

    // Colours the whole tape again if Ignore Case changed since it was coloured.
    void FollowIgnoreCase();

    // The format of each part; Skipped has none.
    const QTextCharFormat &FormatOf(TapeLanguage::Part part) const;

  protected:
    void highlightBlock(const QString &text) override;

  private:
    // Gives the lines in view (and the margin) that have none their formats.
    void ColourShownLines();

    QPlainTextEdit *editor;
    std::function<bool()> latin1;
    bool ignoreCase;
    int shownFrom = 0, shownTo;            // the lines, by number, that get formats
    bool colouring = false;                // ColourShownLines is at work
    std::vector<TapeLanguage::Part> parts; // of the line being coloured, kept for the next
    std::array<QTextCharFormat, 7> formats;
};
