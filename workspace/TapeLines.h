// The tape's lines as the reader last read them: each tape window's gutter shows, beside
// a line that stored a word, the address it stored, its breakpoint and its share of the
// run's time, and a click there sets or removes the breakpoint. Lines are followed through
// edits by cursors at their starts, so that a line keeps its notes and its breakpoint where
// text was put in or taken out above it; a breakpoint finds its line's address again when
// the tape is next read (NivorDebug::SetLineBreakpoints).
#pragma once

#include "simulator/NivorDebug.h"

#include <QString>
#include <vector>

class QTextBlock;
class QWidget;
class TapeEditor;

namespace TapeLines {

// Gives a tape window's editor its notes and its gutter's clicks.
void Install(TapeEditor *editor);

// The reader takes the tape in this editor: its lines are numbered as read, the other
// windows' notes go, and the breakpoints on its lines are given for the machine to move.
std::vector<NivorDebug::LineBreakpoint> TakeLines(TapeEditor *editor);

// The line as read (from 1) that a block of the tape in the reader stands for now; 0 for a
// line put in since, or another window's.
int ReadLineOf(const TapeEditor *editor, const QTextBlock &block);
// The block that stands now for a line as read (from 1); the line's number when the tape was
// not read from this editor.
int LineNow(const TapeEditor *editor, int readLine);

// The program's addresses the line stored when the tape was last read, in order; empty for
// none (a comment, or T64K GK, which sets the initial orders' own cells).
std::vector<int> AddressesOf(const TapeEditor *editor, const QTextBlock &block);

// Sets or removes the breakpoint on the address the line stored, saying so in the status
// bar; a line that stored nothing is refused there: "Line 12 stored no word ...".
void ToggleBreakpoint(TapeEditor *editor, const QTextBlock &block);
// Whether the line's breakpoint is set.
bool HasBreakpoint(const TapeEditor *editor, const QTextBlock &block);

// After each run tick: the reader's gutter follows the loading, the run and breakpoints the
// machine moved to their lines' new addresses.
void Follow();

} // namespace TapeLines
