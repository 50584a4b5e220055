/*
 * Changes breakpoints and watchpoints in NivorDebug and then brings the open views into step with
 * it. The machine is changed first and Redraw called after, since the views are passed at most an
 * address, not the new state. The toggles also report to the status bar through a hook that may be
 * unset, and the two windows may be absent, so each is tested before use.
 */
#include "console/DebugMarks.h"

#include "console/BreakpointsDialog.h"
#include "console/NivorDisply.h"
#include "console/NivorMain.h"
#include "console/StoreWindow.h"
#include "simulator/NivorDebug.h"

#include <QStringList>

namespace DebugMarks {

// MonitorMark paints only into the picture, and does nothing for an address outside the tank the
// tube shows. RepaintChanges then sends the painted part to the screen, so it has to come second.
void Redraw(int address) {
    NivorDisply::MonitorMark(address);
    NivorDisply::RepaintChanges();
    if (StoreWindow)
        StoreWindow->MarksChanged(address);
    if (BreakpointsDialog)
        BreakpointsDialog->ShowMarks();
}

namespace {

void Say(const QString &text) {
    if (NivorMain::ShowStatus)
        NivorMain::ShowStatus(text);
}

} // namespace

void SetBreakpoint(int address, bool on) {
    NivorDebug::SetBreakpoint(address, on);
    Redraw(address);
}

void SetBreakpoint(int address, const NivorDebug::BreakpointTerms &terms) {
    NivorDebug::SetBreakpoint(address, terms);
    Redraw(address);
}

QString TermsText(int address) {
    if (!NivorDebug::IsBreakpoint(address))
        return QString();
    const NivorDebug::BreakpointTerms terms = NivorDebug::TermsOf(address);
    QStringList parts;
    if (terms.count > 1)
        parts << QStringLiteral("@%1").arg(terms.count);
    if (terms.conditional)
        parts << QStringLiteral("if ") +
                     QString::fromStdString(NivorDebug::ConditionText(terms.condition));
    return parts.join(QLatin1Char(' '));
}

void SetWatchpoint(int address, bool on) {
    NivorDebug::SetWatchpoint(address, on);
    Redraw(address);
}

void ToggleBreakpoint(int address) {
    const bool on = !NivorDebug::IsBreakpoint(address);
    SetBreakpoint(address, on);
    Say((on ? QStringLiteral("Breakpoint set at %1") : QStringLiteral("Breakpoint removed at %1"))
            .arg(address));
}

void ToggleWatchpoint(int address) {
    const bool on = !NivorDebug::IsWatchpoint(address);
    SetWatchpoint(address, on);
    Say((on ? QStringLiteral("Watchpoint set on %1") : QStringLiteral("Watchpoint removed from %1"))
            .arg(address));
}

void RemoveAll() {
    // Copied before the removal: afterwards NivorDebug no longer lists the addresses whose marks
    // have to be cleared from the views.
    const std::vector<int> breakpoints = NivorDebug::Breakpoints();
    const std::vector<int> watchpoints = NivorDebug::Watchpoints();
    NivorDebug::RemoveAll();
    for (const std::vector<int> &addresses : {breakpoints, watchpoints})
        for (int address : addresses)
            Redraw(address);
    // With no marks set the loops call Redraw for nothing, so the dialog is told here as well.
    if (BreakpointsDialog)
        BreakpointsDialog->ShowMarks();
}

} // namespace DebugMarks
