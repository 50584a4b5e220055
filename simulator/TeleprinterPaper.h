// The teleprinter's paper: lines of text and a print position that may stand beyond
// the end of a line. The console's read-only editor is a view of it, told of every
// change so that it can update itself by the change rather than by the whole text.
#pragma once

#include "simulator/PaperLine.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

class TeleprinterPaper {
  public:
    // What a view is told. Lines are counted from 0 here; the print position from 1.
    class Listener {
      public:
        virtual ~Listener() = default;
        // The text of an existing line changed, from its held character `from` on (counted
        // as PaperLine::Text counts them).
        virtual void LineChanged(int line, std::size_t from) = 0;
        virtual void LineAppended() = 0; // a new empty line at the end
        virtual void Cleared() = 0;      // all text gone: one empty line
        virtual void PrintPositionMoved() = 0;
        virtual void ScrollBarsChanged() = 0;
        virtual void ModifiedChanged() = 0;
        // The oldest lines or the start of a long line went (KeepTail) and the first line now
        // says how much, or the paper was cut back (CutBack): every line is numbered afresh.
        virtual void LinesDropped() {}
    };

    TeleprinterPaper();

    // What went from the top of the paper: lines, and the first characters of the line kept
    // after them.
    struct Gone {
        long long lines = 0;
        std::size_t characters = 0;
    };

    // The most the window's paper holds while it keeps a tail: past either bound, the oldest
    // lines go, a quarter of the lines at a time, and the first line says how many went.
    static constexpr int TAIL_LINES = 10000;
    static constexpr std::size_t TAIL_CHARACTERS = 250000;
    // And of one line, its last characters: past this, the line's start goes (a quarter of
    // them and more at a time), with every line above it, older still, and the first line
    // says how much went. The columns still count from the line's true start. A mark of the
    // paper (going back in time) holds its line too, so this bounds their memory.
    static constexpr std::size_t TAIL_LINE_CHARACTERS = 8192;

    void SetListener(Listener *listener) { listener_ = listener; }

    // The window's paper keeps its last lines only, so that a program printing for ever
    // runs in bounded memory; off (the start), the paper keeps everything.
    void KeepTail(bool on) { keepTail_ = on; }
    // Lines that went from the top of the paper since it was last cleared.
    long long DroppedLines() const { return dropped_; }

    int LineCount() const { return static_cast<int>(lines_.size()); } // at least 1
    std::size_t Characters() const { return characters_; }            // held in all lines
    const PaperLine &Line(int index) const { return lines_[index]; }
    std::string LineUtf8(int index) const;
    std::string Text() const; // UTF-8, lines joined by LF, no final LF

    long long CaretX() const { return caretX_; } // column, from 1 at the line's true start
    int CaretY() const { return caretY_; }       // line, from 1
    void SetCaret(long long x, int y);           // y is kept within the paper

    // ch replaces the character at the print position, or is added beyond the end of
    // the line with blanks filling the gap. The position does not move.
    void ReplaceAtCaret(char32_t ch);
    // ch is inserted at the print position (the rest of the line moves right), blanks
    // filling any gap. The position does not move.
    void InsertAtCaret(char32_t ch);
    void AppendLine();
    void Clear(); // one empty line, print position (1, 1)

    // Adds the lines above the print position's line, which printing no longer changes, to
    // out (UTF-8, each with its LF) and forgets them: the paper keeps the line being printed
    // and any below it. A view is not told; the runner writes its paper this way.
    void TakeFinishedLines(std::string &out); // the note, if any, goes as a line

    bool Modified() const { return modified_; }
    void SetModified(bool modified);

    bool BothScrollBars() const { return bothScrollBars_; } // else vertical only
    void SetBothScrollBars(bool both);

    // The paper as it stood at a moment, for going back to it: printing changes only the
    // print position's line (a carriage return prints over it) and adds lines below, so the
    // moment is that line's number and text and the print position, not a copy of the paper.
    struct Mark {
        long long line = 0;    // the print position's line, from 0, counting the lines that went
        long long clears = 0;  // how many times the paper had been cleared
        long long printed = 0; // characters and lines printed on it: which of two is later
        PaperLine text;        // that line's text, sharing the paper's pieces
        long long column = 1;  // the print position's column
        bool modified = false;
        bool bothScrollBars = false;
    };
    Mark MarkNow() const;
    // The paper goes to the mark: going back, the lines printed since are cut off and kept as
    // the paper's later lines; going forward to a mark they cover, they come back, so that
    // moving about a run prints nothing twice. Where the mark's line is not held (the tail
    // kept, lines taken, the paper cleared since, a later line not kept), the paper holds
    // only the mark's line, below a note of the lines before it. A view hears LinesDropped.
    void CutBack(const Mark &mark);
    // The later lines are no longer what the run will print: the run took another way.
    void ForgetLater();
    // The paper holds the text (UTF-8, lines joined by LF; a byte that is not UTF-8 is taken
    // as the character of its value), the print position at the end of its last line: a
    // saved paper put back. The last line's first `cut` characters are not in the text (a
    // window kept only its end). With `gone`, the first line is the paper's note of what
    // went before the others, and the paper goes on counting from it. A view hears Cleared
    // and LinesDropped.
    void Refill(const std::string &text, std::size_t cut = 0, std::optional<Gone> gone = {});
    // What the paper's first line says went, where it is a note of that.
    std::optional<Gone> WhatWent() const;

  private:
    // The print position's line will be `length` long: where the tail is kept and that is
    // more than a line keeps, its start goes, with the lines above it.
    void KeepLineTail(std::size_t length);
    // The oldest lines go, and the first line tells it.
    void DropOldestLines();
    // The lines below the note and above line index `end` go; the note is written afresh.
    void DropLines(int end);
    // The first line says what went: lines, and the start of the line below it. It comes and
    // goes as something went or not.
    void WriteNote();
    int NoteLines() const { return noted_ ? 1 : 0; }
    // Lines from number `line` on (counted as a Mark counts them) become the later lines,
    // ahead of the later lines kept beyond them.
    void KeepLater(long long line);

    std::vector<PaperLine> lines_;
    std::size_t characters_ = 0; // held in all lines
    bool keepTail_ = false;
    bool noted_ = false; // the first line is the note of what went
    long long dropped_ = 0;
    long long taken_ = 0;  // lines given away by TakeFinishedLines since the last Clear
    long long clears_ = 0; // times cleared
    // The lines cut off by CutBack, the first numbered laterStart_: with a tail kept, at most
    // LATER_LINES of them.
    std::vector<PaperLine> later_;
    long long laterStart_ = 0;
    long long printed_ = 0;      // characters and lines printed since the start
    long long laterPrinted_ = 0; // printed_ where the later lines were cut off
    static constexpr std::size_t LATER_LINES = 4 * TAIL_LINES;
    long long caretX_ = 1;
    int caretY_ = 1;
    bool modified_ = false;
    bool bothScrollBars_ = false;
    Listener *listener_ = nullptr;
};
