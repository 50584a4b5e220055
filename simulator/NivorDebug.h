// The debugger's side of the machine: breakpoints, watchpoints, the history of the last
// orders obeyed, and why the machine stopped, in words. The window, the runner and the
// tests share it.
//
// The order loop (NivorSim::RunOrders) chooses its way once per batch: while nothing is set
// it obeys orders with no test between them; with only the history kept, each order is
// also written into the history's ring; with a breakpoint or a watchpoint set, every order
// goes the checked way:
// - a breakpoint stops the machine before the order at its address: SCR stays there,
//   nothing of the order is done, and continuing obeys it without stopping again. It may
//   carry terms: a condition on a store word, tested as the order is reached, and a count N:
//   the first stop is the N-th time the order is reached with the condition holding, and
//   it stops every such time after, as a plain breakpoint does;
// - a watchpoint stops the machine after an order that changed the 18-bit cell at its
//   address (a write of the same value does not stop). Only orders are watched: placing
//   the initial orders and editing the store are not.
#pragma once

#include "simulator/NivorSim.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace NivorDebug {

constexpr int HISTORY_SIZE = 1000;

// Something is set (a breakpoint, a watchpoint, or the history kept): Single E.P checks.
extern bool ARMED;
// A breakpoint or a watchpoint is set, or the profile kept: every order of a run goes the
// checked way.
extern bool CHECKING;

// What the last watchpoint stop saw: the cell's address, its value before and after the
// order, the other cell of its long word before and after, and the order's address.
struct WordChange {
    int address = 0;
    int32_t from = 0;
    int32_t to = 0;
    int orderAt = 0;
    int32_t pairFrom = 0;
    int32_t pairTo = 0;
};
extern WordChange LAST_CHANGE;

// One order of the history: its address, the order word, the accumulator after it.
struct HistoryEntry {
    int32_t address;
    int32_t order;
    int32_t acc[4];
};

// A breakpoint's condition on a store word, as "[77] != 0": the word's short integer (as
// ShortInteger writes it) compared with a value.
enum class Comparison { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual };
struct Condition {
    int word = 0;
    Comparison comparison = Comparison::Equal;
    int value = 0;
};
// What a breakpoint asks before it stops: with count n, from the n-th time the order is
// reached on (with the condition holding, when it has one); count 1 is every time.
struct BreakpointTerms {
    std::uint64_t count = 1;
    bool conditional = false;
    Condition condition;
};
// The symbols of the comparisons: "=", "!=", "<", "<=", ">", ">=".
const char *ComparisonSymbol(Comparison comparison);
bool Holds(const Condition &condition); // on the store as it is now
// "[77] != 0"
std::string ConditionText(const Condition &condition);
// Reads "[77] != 0" (blanks optional around each part); false with the fault in error.
bool ParseCondition(const std::string &text, Condition &condition, std::string &error);

// Addresses are 0 to 1023; others are ignored. SetBreakpoint sets a plain breakpoint, one
// that stops every time, or removes one with its terms.
void SetBreakpoint(int address, bool on);
// Sets a breakpoint with these terms; its count of times reached starts again from 0.
void SetBreakpoint(int address, const BreakpointTerms &terms);
BreakpointTerms TermsOf(int address); // a plain breakpoint's terms where none is set
// The times the breakpoint at the address was reached with its condition holding since
// Start (the count its terms are compared with).
std::uint64_t TimesReached(int address);
void SetWatchpoint(int address, bool on);
bool IsBreakpoint(int address);
bool IsWatchpoint(int address);
std::vector<int> Breakpoints(); // in address order
std::vector<int> Watchpoints();
void RemoveAll(); // breakpoints and watchpoints; the history stays as asked

// Breakpoints on the lines of the tape in the reader: each stands at the address its line
// stored when the tape was last read, and moves with its terms, as the tape is read again,
// to the first address the line stores then: a line that moved by an edit keeps its
// breakpoint on its own order, in time to stop there in the same run.
// A line the reader has passed without the initial orders storing a word from it (a line
// made a comment by an edit) leaves its breakpoint nowhere to stand: the breakpoint goes,
// rather than stopping the run at the order another line stores there now.
struct LineBreakpoint {
    int line;             // of the tape about to be read, from 1
    int address;          // where its breakpoint stands now
    bool dropped = false; // its line stored nothing: the breakpoint is gone
};
// Set as the tape is put in the reader; none while the list is empty.
void SetLineBreakpoints(const std::vector<LineBreakpoint> &lines);
std::vector<LineBreakpoint> LineBreakpoints();
extern bool LINE_BREAKPOINTS; // some are set: the initial orders' stores are looked at
// The initial orders stored a word of the line at the address (NivorProvenance).
void LineStored(int line, int address);
// The reader has read the ends of the lines before this one: their breakpoints that found
// no word are dropped.
void LinesReadBefore(int line);
// Counts the breakpoints moved to a line's new address, for the views that show them.
extern std::uint64_t LINE_BREAKPOINTS_MOVED;

// The history's ring: a power of two above HISTORY_SIZE, so that a step round it is a mask.
constexpr unsigned RING_SIZE = 1024;
static_assert(RING_SIZE >= HISTORY_SIZE && (RING_SIZE & (RING_SIZE - 1)) == 0,
              "the ring holds the history and wraps by a mask");
extern bool KEEP_HISTORY;
extern HistoryEntry HISTORY_RING[RING_SIZE];
extern std::uint64_t HISTORY_RECORDED; // entry n is at n mod RING_SIZE

// The order just obeyed, at address, goes into the history: a few stores, inlined into the
// order loop.
inline void RecordOrder(int32_t address, int32_t order) {
    using namespace NivorSim;
    HistoryEntry &entry = HISTORY_RING[HISTORY_RECORDED & (RING_SIZE - 1)];
    entry.address = address;
    entry.order = order;
    for (int k = 0; k < 4; ++k)
        entry.acc[k] = ACC[k];
    ++HISTORY_RECORDED;
}

// The history is kept from the moment it is asked for, and forgotten when it is no longer.
void KeepHistory(bool on);
bool KeepingHistory();
std::vector<HistoryEntry> History(); // oldest first, at most HISTORY_SIZE
// The orders recorded since the history was last asked for: a view sees it grow.
std::uint64_t OrdersRecorded();

// The checked way: a breakpoint is obeyed without stopping unless stopAtBreakpoint.
void ObeyChecked(bool stopAtBreakpoint);

// The last checked order was one that counts: the machine did not stop before it at a
// breakpoint, and it was not an input order that failed and is obeyed again on continuing.
bool OrderObeyed();

// Single E.P: the order at SCR is obeyed whatever its address; watchpoints and the history
// see it as any other, and it counts among the orders obeyed.
inline void ObeySingleOrder() {
    if (ARMED)
        ObeyChecked(false);
    else
        NivorSim::ExecuteOrder();
    if (OrderObeyed())
        ++NivorSim::ORDERS_OBEYED;
}

// While the machine stands: the order at the address comes next. Reset (or the dial) goes
// on from there, even after a stop that could not be continued, and obeys the order there
// without stopping at its breakpoint; the last stop's reason is over. Addresses are taken
// modulo the store's size.
void SetNextOrder(int address);

// A register set by hand while the machine stands (the store window): each limb masked to
// its width. The accumulator takes four limbs, the multiplier and multiplicand two.
enum class Register { Accumulator, Multiplier, Multiplicand };
void SetRegister(Register which, const int32_t *limbs);

// The registers were cleared (Start, Clear): a breakpoint stopped at is passed no longer,
// and the breakpoints' counts start again.
void ForgetBreakpointStop();

// What the breakpoints have seen since Start, as part of a moment of the machine that a run
// goes back to (NivorTimeline): the times each was reached, the one stopped at and passed on
// continuing, and the last change a watchpoint saw.
struct Passes {
    int passedBreakpoint = -1;
    std::vector<std::pair<int, std::uint64_t>> reached; // (address, times), those not 0
    WordChange lastChange;
};
Passes PassesNow();
void RestorePasses(const Passes &passes);

// The profile was asked for or let go (NivorProfile): the runs choose their way anew.
void Rearm();

// A short word's integer, as the readouts write it: bits 0 to 16, bit 16 the sign.
int ShortInteger(int32_t word);
// A long word's integer, as the store window writes it: the odd (upper) word's 17 bits
// signed, above the even word's 18 bits, its sandwich bit among them.
long long LongInteger(int32_t odd, int32_t even);

// The runner's words for why the machine stopped: "stopped on a stop order".
const char *StopReasonWords(NivorSim::StopReason reason);
// Where the stop is told: the order that stopped the machine; for a stop between two
// orders (the Stop button, a breakpoint, an order limit) the order that comes next.
int StopAddress();
// "word 73 changed from 12 to 13", from LAST_CHANGE; where only an even word's sandwich bit
// changed, the long word's values: "the long word at 308-309 changed from 131072 to 0".
std::string ChangeText();
// Why the machine stopped and where, empty while nothing stopped it:
// "stopped on a stop order at 83", "stopped at breakpoint 73",
// "stopped: word 73 changed from 12 to 13 (order at 70)".
std::string StopText();

} // namespace NivorDebug
