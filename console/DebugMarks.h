// Setting and removing breakpoints and watchpoints from the windows: the machine is told,
// and so is every view that shows them (the tube, the store window, the Breakpoints
// dialog).
#pragma once

#include "simulator/NivorDebug.h"

#include <QString>

namespace DebugMarks {

void SetBreakpoint(int address, bool on);
// A breakpoint with a pass count and a condition, set or changed.
void SetBreakpoint(int address, const NivorDebug::BreakpointTerms &terms);
// A breakpoint's terms as nivor-run's --break takes them: "@3 if [77] != 0", "@3",
// "if [77] != 0", or empty for a plain breakpoint or none.
QString TermsText(int address);
void SetWatchpoint(int address, bool on);
// Toggles and says what it did in the status bar: "Breakpoint set at 73".
void ToggleBreakpoint(int address);
void ToggleWatchpoint(int address);
void RemoveAll();
// The mark at an address drawn again where it shows, as after the machine moved a
// breakpoint to its line's new address.
void Redraw(int address);

} // namespace DebugMarks
