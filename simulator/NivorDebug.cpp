// Breakpoints, watchpoints, the history and the stop's words.
#include "simulator/NivorDebug.h"

#include <algorithm>

namespace NivorDebug {

bool ARMED = false;
bool CHECKING = false;
WordChange LAST_CHANGE;
bool KEEP_HISTORY = false;
HistoryEntry HISTORY_RING[RING_SIZE];
std::uint64_t HISTORY_RECORDED = 0;

namespace {

using NivorSim::STORE_SIZE;
constexpr int ADDRESS_MASK = STORE_SIZE - 1;
constexpr int NONE = -1;

bool BREAKPOINT[STORE_SIZE];
int BreakpointCount = 0;
bool WATCHPOINT[STORE_SIZE];
int WatchpointCount = 0;

// The breakpoint the machine stopped at, obeyed without stopping when the run goes on.
int PassedBreakpoint = NONE;

void Arm() {
    CHECKING = BreakpointCount > 0 || WatchpointCount > 0;
    ARMED = CHECKING || KEEP_HISTORY;
}

bool InStore(int address) {
    return address >= 0 && address < STORE_SIZE;
}

void StopHere(NivorSim::StopReason reason) {
    using namespace NivorSim;
    STOP_REASON = reason;
    HALTED = true;
    RUNNING = false;
    RESET_ENABLED = true;
    if (SetStopLight)
        SetStopLight(1);
}

bool InputFailed() {
    using NivorSim::StopReason;
    return NivorSim::STOP_REASON == StopReason::EndOfTape ||
           NivorSim::STOP_REASON == StopReason::IllegalCharacter;
}

} // namespace

void SetBreakpoint(int address, bool on) {
    if (!InStore(address) || BREAKPOINT[address] == on)
        return;
    BREAKPOINT[address] = on;
    BreakpointCount += on ? 1 : -1;
    Arm();
}

void SetWatchpoint(int address, bool on) {
    if (!InStore(address) || WATCHPOINT[address] == on)
        return;
    WATCHPOINT[address] = on;
    WatchpointCount += on ? 1 : -1;
    Arm();
}

bool IsBreakpoint(int address) {
    return InStore(address) && BREAKPOINT[address];
}

bool IsWatchpoint(int address) {
    return InStore(address) && WATCHPOINT[address];
}

std::vector<int> Breakpoints() {
    std::vector<int> addresses;
    for (int a = 0; a < STORE_SIZE; ++a)
        if (BREAKPOINT[a])
            addresses.push_back(a);
    return addresses;
}

std::vector<int> Watchpoints() {
    std::vector<int> addresses;
    for (int a = 0; a < STORE_SIZE; ++a)
        if (WATCHPOINT[a])
            addresses.push_back(a);
    return addresses;
}

void RemoveAll() {
    for (int a = 0; a < STORE_SIZE; ++a) {
        BREAKPOINT[a] = false;
        WATCHPOINT[a] = false;
    }
    BreakpointCount = 0;
    WatchpointCount = 0;
    PassedBreakpoint = NONE;
    Arm();
}

void KeepHistory(bool on) {
    KEEP_HISTORY = on;
    if (!on)
        HISTORY_RECORDED = 0;
    Arm();
}

std::uint64_t OrdersRecorded() {
    return HISTORY_RECORDED;
}

bool KeepingHistory() {
    return KEEP_HISTORY;
}

std::vector<HistoryEntry> History() {
    const std::uint64_t count = std::min<std::uint64_t>(HISTORY_RECORDED, HISTORY_SIZE);
    std::vector<HistoryEntry> entries;
    entries.reserve(count);
    for (std::uint64_t n = HISTORY_RECORDED - count; n < HISTORY_RECORDED; ++n)
        entries.push_back(HISTORY_RING[n & (RING_SIZE - 1)]);
    return entries;
}

void ObeyChecked(bool stopAtBreakpoint) {
    using namespace NivorSim;
    const int at = SCR & ADDRESS_MASK;
    if (stopAtBreakpoint && BREAKPOINT[at] && at != PassedBreakpoint) {
        PassedBreakpoint = at;
        StopHere(StopReason::Breakpoint);
        return;
    }
    PassedBreakpoint = NONE;
    // An order writes the store only at its address, or the long word round it: those two
    // cells are the only ones to compare, however many are watched.
    const int even = (STORE[at] >> 1) & ADDRESS_MASK & ~1;
    const int32_t evenBefore = STORE[even], oddBefore = STORE[even + 1];
    ExecuteOrder();
    if (InputFailed()) { // the same input order goes on where it failed, as at a breakpoint
        PassedBreakpoint = at;
        return;
    }
    if (KEEP_HISTORY)
        RecordOrder();
    if (WATCHPOINT[even] && STORE[even] != evenBefore)
        LAST_CHANGE = WordChange{even, evenBefore, STORE[even], SCRPREV};
    else if (WATCHPOINT[even + 1] && STORE[even + 1] != oddBefore)
        LAST_CHANGE = WordChange{even + 1, oddBefore, STORE[even + 1], SCRPREV};
    else
        return;
    StopHere(StopReason::Watchpoint);
}

bool OrderObeyed() {
    // A stop at a breakpoint comes before the order: nothing else sets that reason.
    return NivorSim::STOP_REASON != NivorSim::StopReason::Breakpoint && !InputFailed();
}

void ForgetBreakpointStop() {
    PassedBreakpoint = NONE;
}

int ShortInteger(int32_t word) {
    return (word & 0xFFFF) - (word & 0x10000);
}

const char *StopReasonWords(NivorSim::StopReason reason) {
    using NivorSim::StopReason;
    switch (reason) {
    case StopReason::None:
        break;
    case StopReason::StopOrder:
        return "stopped on a stop order";
    case StopReason::StopButton:
        return "stopped by the Stop button";
    case StopReason::EndOfTape:
        return "stopped at the end of the tape";
    case StopReason::IllegalCharacter:
        return "stopped on an illegal tape character";
    case StopReason::NotAnOrder:
        return "stopped on a code that is not an order";
    case StopReason::OrderLimit:
        return "order limit reached";
    case StopReason::Breakpoint:
        return "stopped at breakpoint";
    case StopReason::Watchpoint:
        return "stopped";
    }
    return "";
}

int StopAddress() {
    using NivorSim::StopReason;
    switch (NivorSim::STOP_REASON) {
    case StopReason::StopButton:
    case StopReason::OrderLimit:
    case StopReason::Breakpoint:
        return NivorSim::SCR & ADDRESS_MASK;
    default:
        return NivorSim::SCRPREV;
    }
}

std::string ChangeText() {
    return "word " + std::to_string(LAST_CHANGE.address) + " changed from " +
           std::to_string(ShortInteger(LAST_CHANGE.from)) + " to " +
           std::to_string(ShortInteger(LAST_CHANGE.to));
}

std::string StopText() {
    using NivorSim::StopReason;
    const StopReason reason = NivorSim::STOP_REASON;
    const std::string words = StopReasonWords(reason);
    const std::string address = std::to_string(StopAddress());
    switch (reason) {
    case StopReason::None:
        return "";
    case StopReason::Breakpoint:
        return words + " " + address;
    case StopReason::Watchpoint:
        return words + ": " + ChangeText() + " (order at " + std::to_string(LAST_CHANGE.orderAt) +
               ")";
    default:
        return words + " at " + address;
    }
}

} // namespace NivorDebug
