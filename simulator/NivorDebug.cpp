// Breakpoints, watchpoints, the history and the stop's words.
#include "simulator/NivorDebug.h"

#include "simulator/NivorProfile.h"

#include <algorithm>
#include <cctype>

namespace NivorDebug {

bool ARMED = false;
bool CHECKING = false;
WordChange LAST_CHANGE;
bool KEEP_HISTORY = false;
HistoryEntry HISTORY_RING[RING_SIZE];
std::uint64_t HISTORY_RECORDED = 0;
bool LINE_BREAKPOINTS = false;
std::uint64_t LINE_BREAKPOINTS_MOVED = 0;

namespace {

using NivorSim::STORE_SIZE;
// The store's size is a power of two, so this mask takes an address modulo the size: 1023 stays,
// 1024 becomes 0.
constexpr int ADDRESS_MASK = STORE_SIZE - 1;
constexpr int NONE = -1;

bool BREAKPOINT[STORE_SIZE];
int BreakpointCount = 0;
bool WATCHPOINT[STORE_SIZE];
int WatchpointCount = 0;
BreakpointTerms TERMS[STORE_SIZE];
std::uint64_t REACHED[STORE_SIZE]; // times reached with the condition holding since Start

// The breakpoints on lines, and whether each has found its line's word in this reading.
struct LineMark {
    LineBreakpoint breakpoint;
    BreakpointTerms terms; // as they were when the tape was put in the reader
    bool found;
};
std::vector<LineMark> LINE_MARKS;

// The breakpoint the machine stopped at, obeyed without stopping when the run goes on.
int PassedBreakpoint = NONE;

// Both flags are derived: whoever changes a count, KEEP_HISTORY or the profile's KEEP calls this
// afterwards, or the order loop goes on the old way. The history alone sets ARMED but not
// CHECKING.
void Arm() {
    CHECKING = BreakpointCount > 0 || WatchpointCount > 0 || NivorProfile::KEEP;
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

// The order at the breakpoint is reached: whether its terms stop the machine there.
bool TermsMet(int at) {
    // Call this once for each time the order is reached, since it counts as it tests. A false
    // condition leaves the count alone. With count 3, the first two passes return false, the third
    // and later ones true.
    const BreakpointTerms &terms = TERMS[at];
    if (terms.conditional && !Holds(terms.condition))
        return false;
    return ++REACHED[at] >= terms.count;
}

// In the order of the enumerators of Comparison: ComparisonSymbol indexes by the enumerator and
// ParseCondition casts the index back, so the two lists must change together.
constexpr const char *SYMBOLS[] = {"=", "!=", "<", "<=", ">", ">="};

// Reads an optionally signed decimal integer at text[i]; false if there is none. Past a
// million the value stays there: it is out of every range asked for.
bool ReadInteger(const std::string &text, std::size_t &i, long &value) {
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    const std::size_t start = i;
    value = 0;
    // Held down at each digit and not at the end, so a long row of digits cannot overflow: the
    // largest product is 10000000 plus a digit, which fits a 32-bit long.
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
        value = std::min(value * 10 + (text[i] - '0'), 1000000L);
    if (negative)
        value = -value;
    return i > start;
}

void SkipBlanks(const std::string &text, std::size_t &i) {
    while (i < text.size() && text[i] == ' ')
        ++i;
}

} // namespace

const char *ComparisonSymbol(Comparison comparison) {
    return SYMBOLS[static_cast<int>(comparison)];
}

bool Holds(const Condition &condition) {
    const int word = ShortInteger(NivorSim::STORE[condition.word]);
    switch (condition.comparison) {
    case Comparison::Equal:
        return word == condition.value;
    case Comparison::NotEqual:
        return word != condition.value;
    case Comparison::Less:
        return word < condition.value;
    case Comparison::LessOrEqual:
        return word <= condition.value;
    case Comparison::Greater:
        return word > condition.value;
    case Comparison::GreaterOrEqual:
        return word >= condition.value;
    }
    return false;
}

std::string ConditionText(const Condition &condition) {
    return "[" + std::to_string(condition.word) + "] " + ComparisonSymbol(condition.comparison) +
           " " + std::to_string(condition.value);
}

// Reads left to right with one index. The condition is written only once the whole text has
// passed, so a false return leaves the caller's condition as it was.
bool ParseCondition(const std::string &text, Condition &condition, std::string &error) {
    std::size_t i = 0;
    SkipBlanks(text, i);
    if (i >= text.size() || text[i] != '[') {
        error = "a condition starts with a store word in brackets, as [77]";
        return false;
    }
    ++i;
    SkipBlanks(text, i);
    long word = 0;
    // The digit is asked for first because ReadInteger would accept a sign: "[+5]" is refused
    // here. A very long address is held at a million and fails the range test.
    if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i])) ||
        !ReadInteger(text, i, word) || word >= STORE_SIZE) {
        error = "the word in brackets is an address from 0 to 1023";
        return false;
    }
    SkipBlanks(text, i);
    if (i >= text.size() || text[i] != ']') {
        error = "the word's address is closed by ]";
        return false;
    }
    ++i;
    SkipBlanks(text, i);
    int found = -1;
    // "<=" before "<": the two-character symbols are tried first.
    for (int c : {1, 3, 5, 0, 2, 4}) {
        const std::string symbol = SYMBOLS[c];
        // At the end of the text there is nothing left to equal a symbol, so "[77]" alone falls to
        // the error below. Had "<" been tried before "<=", "[77] <= 5" would leave "= 5", which is
        // no integer.
        if (text.compare(i, symbol.size(), symbol) == 0) {
            found = c;
            break;
        }
    }
    if (found < 0) {
        error = "the comparison is one of = != < <= > >=";
        return false;
    }
    i += std::string(SYMBOLS[found]).size();
    SkipBlanks(text, i);
    long value = 0;
    if (!ReadInteger(text, i, value)) {
        error = "the comparison is with an integer";
        return false;
    }
    if (value < -65536 || value > 65535) {
        error = "a short word's integer is from -65536 to 65535";
        return false;
    }
    SkipBlanks(text, i);
    if (i != text.size()) {
        error = "nothing may follow the integer, not \"" + text.substr(i) + "\"";
        return false;
    }
    condition =
        Condition{static_cast<int>(word), static_cast<Comparison>(found), static_cast<int>(value)};
    return true;
}

void SetBreakpoint(int address, bool on) {
    if (on)
        SetBreakpoint(address, BreakpointTerms{});
    else if (InStore(address) && BREAKPOINT[address]) {
        BREAKPOINT[address] = false;
        TERMS[address] = BreakpointTerms{};
        --BreakpointCount;
        Arm();
    }
}

void SetBreakpoint(int address, const BreakpointTerms &terms) {
    if (!InStore(address))
        return;
    TERMS[address] = terms;
    // The times reached restart even where a breakpoint already stands, while BreakpointCount
    // rises only for a new one, so setting an address twice does not count it twice.
    REACHED[address] = 0;
    if (!BREAKPOINT[address]) {
        BREAKPOINT[address] = true;
        ++BreakpointCount;
        Arm();
    }
}

BreakpointTerms TermsOf(int address) {
    return IsBreakpoint(address) ? TERMS[address] : BreakpointTerms{};
}

std::uint64_t TimesReached(int address) {
    return IsBreakpoint(address) ? REACHED[address] : 0;
}

void Rearm() {
    Arm();
}

void SetLineBreakpoints(const std::vector<LineBreakpoint> &lines) {
    LINE_MARKS.clear();
    // The terms are copied now because the marks move one by one. With breakpoints at 70 and 71
    // both shifting up by one, the first line's terms overwrite those at 71 before the second line
    // takes its own to 72.
    for (const LineBreakpoint &line : lines)
        LINE_MARKS.push_back(LineMark{line, TermsOf(line.address), false});
    LINE_BREAKPOINTS = !LINE_MARKS.empty();
}

std::vector<LineBreakpoint> LineBreakpoints() {
    std::vector<LineBreakpoint> lines;
    for (const LineMark &mark : LINE_MARKS)
        lines.push_back(mark.breakpoint);
    return lines;
}

namespace {

// Whether another line's breakpoint, not dropped, stands at the address.
bool LineBreakpointAt(int address) {
    return std::any_of(LINE_MARKS.begin(), LINE_MARKS.end(), [address](const LineMark &mark) {
        return !mark.breakpoint.dropped && mark.breakpoint.address == address;
    });
}

} // namespace

void LinesReadBefore(int line) {
    for (LineMark &mark : LINE_MARKS) {
        if (mark.found || mark.breakpoint.dropped || mark.breakpoint.line >= line)
            continue;
        mark.breakpoint.dropped = true;
        if (!LineBreakpointAt(mark.breakpoint.address))
            SetBreakpoint(mark.breakpoint.address, false);
        ++LINE_BREAKPOINTS_MOVED;
    }
}

void LineStored(int line, int address) {
    LinesReadBefore(line); // the reader reads on: a line before this one stores no more
    for (LineMark &mark : LINE_MARKS) {
        if (mark.found || mark.breakpoint.dropped || mark.breakpoint.line != line)
            continue;
        // Found even when the address is unchanged, so that later words stored from the same line
        // no longer move the breakpoint: the first one decides.
        mark.found = true;
        const int old = mark.breakpoint.address;
        if (old == address)
            continue;
        // Set at the new address before the old goes, so that the run stays checked; the
        // old stays while another line's breakpoint stands there (lines shifted together).
        SetBreakpoint(address, mark.terms);
        // The mark takes its new address before the old one is looked up, or it would find itself
        // there and the old breakpoint would stay. When 70 and 71 become 71 and 72, 70 is cleared,
        // then 71 is kept because the first line now stands there.
        mark.breakpoint.address = address;
        if (!LineBreakpointAt(old))
            SetBreakpoint(old, false);
        ++LINE_BREAKPOINTS_MOVED;
    }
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
        TERMS[a] = BreakpointTerms{};
    }
    BreakpointCount = 0;
    WatchpointCount = 0;
    PassedBreakpoint = NONE;
    Arm();
}

void KeepHistory(bool on) {
    KEEP_HISTORY = on;
    // Zeroing the number is enough to forget the history: History works back from it and does not
    // reach the entries left in the ring.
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
    // With 1500 orders recorded, count is 1000 and n runs from 500 to 1499, that is ring places
    // 500 to 1023 and then 0 to 475.
    const std::uint64_t count = std::min<std::uint64_t>(HISTORY_RECORDED, HISTORY_SIZE);
    std::vector<HistoryEntry> entries;
    entries.reserve(count);
    for (std::uint64_t n = HISTORY_RECORDED - count; n < HISTORY_RECORDED; ++n)
        entries.push_back(HISTORY_RING[n & (RING_SIZE - 1)]);
    return entries;
}

// Returns nothing: the caller learns from STOP_REASON, through OrderObeyed, whether the order was
// obeyed or the machine stopped before it.
void ObeyChecked(bool stopAtBreakpoint) {
    using namespace NivorSim;
    const int at = SCR & ADDRESS_MASK;
    // The order is reached anew unless the machine stopped before it and goes on now; Single
    // E.P counts it too, but does not stop.
    if (BREAKPOINT[at] && at != PassedBreakpoint && TermsMet(at) && stopAtBreakpoint) {
        PassedBreakpoint = at;
        StopHere(StopReason::Breakpoint);
        return;
    }
    // Passed once only: if the program loops back to this address, the breakpoint is reached anew
    // and can stop it.
    PassedBreakpoint = NONE;
    // An order writes the store only at its address, or the long word round it: those two
    // cells are the only ones to compare, however many are watched.
    const int even = (STORE[at] >> 1) & ADDRESS_MASK & ~1;
    const int32_t evenBefore = STORE[even], oddBefore = STORE[even + 1];
    ExecuteOrder();
    if (InputFailed()) { // the same input order goes on where it failed, as at a breakpoint
        PassedBreakpoint = at;
        // Leaving here keeps the failed attempt out of the history and the profile, so the order
        // goes in once, when it succeeds.
        return;
    }
    if (KEEP_HISTORY)
        RecordOrder(SCRPREV, ORDER);
    if (NivorProfile::KEEP)
        NivorProfile::Count(SCRPREV, FUNCSHUN);
    // The change is kept with the other cell of the pair, which ChangeText needs for a long word.
    // When a long write changes both cells and both are watched, the even one is told.
    if (WATCHPOINT[even] && STORE[even] != evenBefore)
        LAST_CHANGE =
            WordChange{even, evenBefore, STORE[even], SCRPREV, oddBefore, STORE[even + 1]};
    else if (WATCHPOINT[even + 1] && STORE[even + 1] != oddBefore)
        LAST_CHANGE =
            WordChange{even + 1, oddBefore, STORE[even + 1], SCRPREV, evenBefore, STORE[even]};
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
    std::fill(std::begin(REACHED), std::end(REACHED), 0);
}

// Holds the counts that are not 0. The breakpoints and their terms are not in it, so RestorePasses
// leaves in force those set at the time it is called.
Passes PassesNow() {
    Passes passes;
    passes.passedBreakpoint = PassedBreakpoint;
    for (int a = 0; a < STORE_SIZE; ++a)
        if (REACHED[a] != 0)
            passes.reached.emplace_back(a, REACHED[a]);
    passes.lastChange = LAST_CHANGE;
    return passes;
}

void RestorePasses(const Passes &passes) {
    PassedBreakpoint = InStore(passes.passedBreakpoint) ? passes.passedBreakpoint : NONE;
    std::fill(std::begin(REACHED), std::end(REACHED), 0);
    for (const auto &[address, times] : passes.reached)
        if (InStore(address))
            REACHED[address] = times;
    LAST_CHANGE = passes.lastChange;
}

int ShortInteger(int32_t word) {
    // Bits 0 to 15 count up and bit 16 counts as -65536: 0x0FFFF gives 65535, 0x10000 gives
    // -65536, 0x1FFFF gives -1. Bit 17 is ignored.
    return (word & 0xFFFF) - (word & 0x10000);
}

long long LongInteger(int32_t odd, int32_t even) {
    // Multiplied and not shifted, since the upper half can be negative. Odd 1 with even 5 gives
    // 262144 + 5 = 262149; odd 0x1FFFF with even 0x3FFFF gives -262144 + 262143 = -1.
    return static_cast<long long>(ShortInteger(odd)) * (1LL << 18) + (even & NivorSim::LIMB_MASK);
}

void SetNextOrder(int address) {
    using namespace NivorSim;
    SCR = address & ADDRESS_MASK;
    PassedBreakpoint = SCR;
    STOP_REASON = StopReason::None;
    HALTED = true;
    RESET_ENABLED = true;
}

void SetRegister(Register which, const int32_t *limbs) {
    using namespace NivorSim;
    // In the order of the enumerators of Register, which index it. The caller's limbs must hold
    // four values for the accumulator and two for the others.
    int32_t *const registers[] = {ACC, MPR, MPD};
    int32_t *reg = registers[static_cast<int>(which)];
    const int count = which == Register::Accumulator ? 4 : 2;
    for (int k = 0; k < count; ++k)
        reg[k] = limbs[k] & (k == 0 ? SHORT_MASK : LIMB_MASK);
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
    // A stop between orders leaves SCR on the order not yet obeyed. For the other reasons the
    // order has been taken up already, so its address comes from SCRPREV.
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
    const WordChange &change = LAST_CHANGE;
    const int from = ShortInteger(change.from), to = ShortInteger(change.to);
    // An even word going from 0x20000 to 0 reads 0 both times as a short word, so the pair is
    // told: with 0 in the odd word, 131072 to 0. The long form takes the partner at address + 1,
    // hence even addresses only.
    if (from != to || change.address % 2 == 1)
        return "word " + std::to_string(change.address) + " changed from " + std::to_string(from) +
               " to " + std::to_string(to);
    // Only the sandwich bit, which no short word shows: the long word it belongs to.
    return "the long word at " + std::to_string(change.address) + "-" +
           std::to_string(change.address + 1) + " changed from " +
           std::to_string(LongInteger(change.pairFrom, change.from)) + " to " +
           std::to_string(LongInteger(change.pairTo, change.to));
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
