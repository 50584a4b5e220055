// Setting and removing breakpoints and watchpoints from the windows: the machine is told,
// and so is every view that shows them (the tube, the store window, the Breakpoints
// dialog).
#pragma once

#include <QString>

namespace DebugMarks {

void SetBreakpoint(int address, bool on);
void SetWatchpoint(int address, bool on);
// Toggles and says what it did in the status bar: "Breakpoint set at 73".
void ToggleBreakpoint(int address);
void ToggleWatchpoint(int address);
void RemoveAll();

} // namespace DebugMarks
