// The machine's state and the obeying of one order.
#include "simulator/NivorSim.h"

#include "simulator/NivorDebug.h"
#include "simulator/NivorInOut.h"
#include "simulator/NivorProfile.h"
#include "simulator/NivorProvenance.h"
#include "simulator/NivorSound.h"

#include <algorithm>
#include <iterator>

namespace NivorSim {

int32_t STORE[STORE_SIZE];
int32_t ACC[4];
int32_t MPR[2];
int32_t MPD[2];
int32_t ORDER;
int32_t SCR;
int32_t SCRPREV;
int32_t FUNCSHUN;
int32_t ADDRESS;
int32_t LENTH;
int32_t LASTCH;
int32_t CLOCK;
bool HALTED;
bool RUNNING;
bool RESET_ENABLED;
int32_t ROUNDINGCONSTANT[4] = {0, 0, 0x20000, 0};
StopReason STOP_REASON = StopReason::None;
std::uint64_t ORDERS_OBEYED = 0;

std::function<void(int state)> SetStopLight;
std::function<void()> ZeroizeClock;
std::function<void()> OnClearStore;
std::function<void()> OnClearRegs;

namespace {

constexpr int32_t ADDRESS_MASK = STORE_SIZE - 1;
constexpr int32_t CARRY_BIT = 0x40000;

// Shifts limbs 0-3 of X right by count places (1 to 17), copying the sign in at the top:
// the same as count one-place shifts.
inline void ShiftRightBy(int count, int32_t *X) {
    const int32_t low = (1 << count) - 1;
    const int up = 18 - count;
    X[3] = (X[3] >> count) | ((X[2] & low) << up);
    X[2] = (X[2] >> count) | ((X[1] & low) << up);
    X[1] = (X[1] >> count) | ((X[0] & low) << up);
    const int32_t sign = (X[0] & SIGN_BIT) ? SHORT_MASK & ~(SHORT_MASK >> count) : 0;
    X[0] = (X[0] >> count) | sign;
}

// Shifts limbs 0-3 of X left by count places (1 to 13), zeros entering at the bottom.
inline void ShiftLeftBy(int count, int32_t *X) {
    const int down = 18 - count;
    X[0] = ((X[0] << count) | (X[1] >> down)) & SHORT_MASK;
    X[1] = ((X[1] << count) | (X[2] >> down)) & LIMB_MASK;
    X[2] = ((X[2] << count) | (X[3] >> down)) & LIMB_MASK;
    X[3] = (X[3] << count) & LIMB_MASK;
}

// A long word (limb 0 signed 17 bits, limb 1 18 bits) as four 9-bit digits, the top one
// signed: w = d[3]*2^27 + d[2]*2^18 + d[1]*2^9 + d[0].
inline void SplitIntoDigits(const int32_t *w, int32_t *d) {
    d[0] = w[1] & 0x1FF;
    d[1] = w[1] >> 9;
    d[2] = w[0] & 0x1FF;
    d[3] = (w[0] >> 9) - ((w[0] & SIGN_BIT) >> 8);
}

// The product MPD x MPR of two 35-bit fractions in accumulator form (68 fraction bits,
// wrapped to 71). The machine gets it by 34 shift-and-add steps; the sum they reach is the
// exact product, formed here from 9-bit digits whose partial products fit in 32 bits.
inline void FormProduct(int32_t *P) {
    int32_t a[4], b[4];
    SplitIntoDigits(MPD, a);
    SplitIntoDigits(MPR, b);
    const int32_t column[7] = {
        a[0] * b[0],
        a[0] * b[1] + a[1] * b[0],
        a[0] * b[2] + a[1] * b[1] + a[2] * b[0],
        a[0] * b[3] + a[1] * b[2] + a[2] * b[1] + a[3] * b[0],
        a[1] * b[3] + a[2] * b[2] + a[3] * b[1],
        a[2] * b[3] + a[3] * b[2],
        a[3] * b[3],
    };
    // Carry the columns into 9-bit digits; the top digit's carry is only sign extension.
    int32_t digit[8];
    int32_t carry = 0;
    for (int k = 0; k < 8; ++k) {
        const int32_t t = (k < 7 ? column[k] : 0) + carry;
        digit[k] = t & 0x1FF;
        carry = (t - digit[k]) / 0x200; // exact: floor division for negative sums too
    }
    int32_t chunk[4]; // 18-bit chunks of the product in units of 2^-68
    for (int j = 0; j < 4; ++j)
        chunk[j] = digit[2 * j] | (digit[2 * j + 1] << 9);
    // Units of 2^-70 in the accumulator: two places further left.
    P[3] = (chunk[0] << 2) & LIMB_MASK;
    P[2] = ((chunk[1] << 2) | (chunk[0] >> 16)) & LIMB_MASK;
    P[1] = ((chunk[2] << 2) | (chunk[1] >> 16)) & LIMB_MASK;
    P[0] = ((chunk[3] << 2) | (chunk[2] >> 16)) & SHORT_MASK;
}

// A code that is not an order: stop without a word, and refuse Reset and the dial.
inline void StopOnBadCode() {
    STOP_REASON = StopReason::NotAnOrder;
    HALTED = true;
    RUNNING = false;
    RESET_ENABLED = false;
}

// The registers an order loop holds in local variables from one order to the next: the
// sequence control, the order last obeyed and where it stood, and the clock. Written to
// memory and read back for every order, they took most of an order's time. The machine's
// variables (SCR, SCRPREV, ORDER and its fields, CLOCK) are set from them before anything
// else may look: before an order that reaches outside the machine, at midnight, and as
// the loop ends.
struct Held {
    int32_t scr, at, order, clock;

    static Held Now() { return {SCR, SCRPREV, ORDER, CLOCK}; }
    void Put() const {
        SCR = scr;
        SCRPREV = at;
        ORDER = order;
        FUNCSHUN = (order >> 12) & 31;
        ADDRESS = (order >> 1) & ADDRESS_MASK;
        LENTH = order & 1;
        CLOCK = clock;
    }
};

// The order being obeyed stores X at its address, and the store remembers who wrote it
// where the origins are kept.
template <bool KeepOrigins> inline void StoreOrdersWord(const Held &held, const int32_t *X) {
    const int length = held.order & 1, address = (held.order >> 1) & ADDRESS_MASK;
    StoreWord(length, address, X);
    if (KeepOrigins) {
        SCRPREV = held.at; // the writer the origins name
        NivorProvenance::RecordStore(length, address);
    }
}

// The machine's variables are as the order loop holds them.
template <bool KeepOrigins> void ObeyInput() {
    int code = 0;
    int status = 0;
    NivorInOut::GetNivorChar(code, status);
    if (status == 0) {
        const int32_t X[2] = {code, 0};
        StoreOrdersWord<KeepOrigins>(Held::Now(), X);
        return;
    }
    // The same input order is obeyed again on continuing; a bad character refuses Reset.
    SCR = SCRPREV;
    STOP_REASON = status == -1 ? StopReason::IllegalCharacter : StopReason::EndOfTape;
    HALTED = true;
    RUNNING = false;
    RESET_ENABLED = status != -1;
}

void ObeyStop() {
    NivorSound::PlayNivorSound(NivorSound::bell);
    if (SetStopLight)
        SetStopLight(1);
    STOP_REASON = StopReason::StopOrder;
    HALTED = true;
    RESET_ENABLED = true;
    RUNNING = false;
}

} // namespace

void InitialiseSimulator() {
    ROUNDINGCONSTANT[0] = 0;
    ROUNDINGCONSTANT[1] = 0;
    ROUNDINGCONSTANT[2] = 0x20000;
    ROUNDINGCONSTANT[3] = 0;
    RUNNING = false;
    ClearStore();
    ClearRegs();
}

void ClearStore() {
    for (int32_t &cell : STORE)
        cell = 0;
    NivorProvenance::ForgetAll();
    if (OnClearStore)
        OnClearStore();
}

void ClearRegs() {
    SCR = 0;
    SCRPREV = 0;
    ORDER = 0;
    // The decoded fields go with ORDER, so that they still describe the same word.
    FUNCSHUN = 0;
    ADDRESS = 0;
    LENTH = 0;
    LASTCH = 0;
    ORDERS_OBEYED = 0;
    for (int k = 0; k < 4; ++k)
        ACC[k] = 0;
    for (int k = 0; k < 2; ++k) {
        MPD[k] = 0;
        MPR[k] = 0;
    }
    NivorDebug::ForgetBreakpointStop(); // the sequence control starts afresh
    NivorProfile::Clear();              // the profile is of the run since Start
    if (OnClearRegs)
        OnClearRegs();
}

void FetchWord(int L, int A, int32_t *X) {
    if (L == 0) {
        X[0] = STORE[A] & SHORT_MASK;
        X[1] = 0;
    } else if (L == 1) {
        const int e = A & ~1;
        X[0] = STORE[e + 1];
        X[1] = STORE[e];
    }
}

std::string OrderText(int32_t word, bool initialOrders1) {
    const char *const lengths = initialOrders1 ? "SL" : "FD";
    return std::string(1, ORDER_LETTERS[(word >> 12) & 31]) + ' ' +
           std::to_string((word >> 1) & 2047) + ' ' + lengths[word & 1];
}

void SetWordByHand(int address, int32_t word) {
    const int32_t limbs[2] = {word & SHORT_MASK, 0};
    StoreWord(0, address, limbs);
    NivorProvenance::SetByHand(address);
}

void StoreWord(int L, int A, const int32_t *X) {
    if (L == 0) {
        STORE[A] = (STORE[A] & SANDWICH_BIT) | X[0];
    } else if (L == 1) {
        const int e = A & ~1;
        STORE[e + 1] = X[0];
        STORE[e] = X[1];
    }
}

void AddToAcc(int n, const int32_t *X) {
    const int last = n == 0 ? 0 : (n == 1 ? 1 : 3);
    int32_t carry = 0;
    for (int k = last; k >= 1; --k) {
        const int32_t sum = ACC[k] + X[k] + carry;
        carry = (sum & CARRY_BIT) >> 18;
        ACC[k] = sum & LIMB_MASK;
    }
    ACC[0] = (ACC[0] + X[0] + carry) & SHORT_MASK;
}

void SubFromAcc(int n, const int32_t *X) {
    const int last = n == 0 ? 0 : (n == 1 ? 1 : 3);
    int32_t borrow = 0;
    for (int k = last; k >= 1; --k) {
        const int32_t diff = ACC[k] - X[k] - borrow;
        borrow = diff < 0 ? 1 : 0;
        ACC[k] = diff & LIMB_MASK;
    }
    ACC[0] = (ACC[0] - X[0] - borrow) & SHORT_MASK;
}

void RShift(int n, int32_t *X) {
    if (n == 2) {
        X[3] = (X[3] >> 1) | ((X[2] & 1) << 17);
        X[2] = (X[2] >> 1) | ((X[1] & 1) << 17);
    }
    if (n >= 1)
        X[1] = (X[1] >> 1) | ((X[0] & 1) << 17);
    X[0] = (X[0] >> 1) | (X[0] & SIGN_BIT);
}

void LShift(int n, int32_t *X) {
    X[0] = (X[0] << 1) & SHORT_MASK;
    if (n >= 1) {
        X[0] |= X[1] >> 17;
        X[1] = (X[1] << 1) & LIMB_MASK;
    }
    if (n == 2) {
        X[1] |= X[2] >> 17;
        X[2] = ((X[2] << 1) & LIMB_MASK) | (X[3] >> 17);
        X[3] = (X[3] << 1) & LIMB_MASK;
    }
}

int OrderDuration(int f) {
    switch (f) {
    case Code('I'):
        return 215;
    case Code('O'):
        return 1515;
    case Code('N'):
    case Code('V'):
        return 60;
    default: // every other code, orders or not
        return 15;
    }
}

namespace {

// The clock reached 24 hours: it is zeroed, and the console told.
void PassMidnight() {
    CLOCK = 0;
    if (ZeroizeClock)
        ZeroizeClock();
}

} // namespace

void AdvanceClock(int f) {
    CLOCK += OrderDuration(f);
    // The clock is zeroed on reaching 24 hours; a comparison with a whole day is the same
    // test as counting the hours, without three divisions per order.
    if (CLOCK >= DAY)
        PassMidnight();
}

void RemoveHooks() {
    SetStopLight = nullptr;
    ZeroizeClock = nullptr;
    OnClearStore = nullptr;
    OnClearRegs = nullptr;
    NivorInOut::ShowErrorMessage = nullptr;
    NivorInOut::UpdateMenus = nullptr;
}

void StartRunning() {
    RUNNING = true;
    HALTED = false;
    STOP_REASON = StopReason::None;
}

void StopMachine() {
    RUNNING = false;
    HALTED = true;
    RESET_ENABLED = true;
    STOP_REASON = StopReason::StopButton;
}

void Dial(int digit) {
    ACC[0] = (ACC[0] + 2 * digit) & SHORT_MASK;
    StartRunning();
}

namespace {

// The function codes set in a mask.
constexpr std::uint32_t CodesOf(const char *letters) {
    std::uint32_t codes = 0;
    for (; *letters != 0; ++letters)
        codes |= 1u << Code(*letters);
    return codes;
}

// The orders that act within the machine alone: all but input, output, the stop and the
// codes that are not orders. Obeyed again from an earlier state, they do the same again.
constexpr std::uint32_t WITHIN_THE_MACHINE = CodesOf("ERTYUSFHNLXGACV");

// The order at held.scr, obeyed. HALTED and STOP_REASON are cleared by the caller: once per
// batch in a run, where only the order that stops the machine sets them. Inlined into the
// run's loop, so that no call stands between two orders. With WithinOnly, an order that
// reaches outside the machine is left as it is, the machine untouched: false.
template <bool KeepOrigins, bool WithinOnly = false>
__attribute__((always_inline)) inline bool ObeyOrder(Held &held) {
    // SCR counts modulo the store's size: after address 1023 comes address 0.
    const int32_t at = held.scr & ADDRESS_MASK;
    const int32_t order = STORE[at];
    const int32_t function = (order >> 12) & 31;
    if (WithinOnly && ((WITHIN_THE_MACHINE >> function) & 1) == 0)
        return false;
    const int32_t address = (order >> 1) & ADDRESS_MASK;
    const int32_t length = order & 1;
    held.at = at;
    held.order = order;
    held.scr = (at + 1) & ADDRESS_MASK;

    switch (function) {
    case Code('E'):
        if ((ACC[0] & SIGN_BIT) == 0)
            held.scr = address;
        break;
    case Code('R'): // one place, and one more for each 0 bit at the bottom of the order
        ShiftRightBy(__builtin_ctz(static_cast<unsigned>(order)) + 1, ACC);
        break;
    case Code('T'):
        StoreOrdersWord<KeepOrigins>(held, ACC);
        ACC[0] = ACC[1] = ACC[2] = ACC[3] = 0;
        break;
    case Code('Y'):
        AddToAcc(2, ROUNDINGCONSTANT);
        break;
    case Code('U'):
        StoreOrdersWord<KeepOrigins>(held, ACC);
        break;
    case Code('I'):
        held.Put();
        ObeyInput<KeepOrigins>();
        held = Held::Now();
        if (HALTED)
            return true; // a failed input takes no time
        break;
    case Code('O'):
        held.Put();
        FetchWord(length, address, MPD);
        LASTCH = (MPD[0] >> 12) & 31;
        NivorInOut::PutNivorChar(LASTCH);
        held = Held::Now();
        break;
    case Code('S'):
        FetchWord(length, address, MPD);
        SubFromAcc(length, MPD);
        break;
    case Code('Z'):
        held.Put();
        ObeyStop();
        held = Held::Now();
        break;
    case Code('F'): {
        const int32_t X[2] = {LASTCH << 12, 0};
        StoreOrdersWord<KeepOrigins>(held, X);
        break;
    }
    case Code('H'):
        FetchWord(length, address, MPR);
        break;
    case Code('N'): {
        FetchWord(length, address, MPD);
        int32_t P[4];
        FormProduct(P);
        SubFromAcc(2, P);
        break;
    }
    case Code('L'):
        ShiftLeftBy(__builtin_ctz(static_cast<unsigned>(order)) + 1, ACC);
        break;
    case Code('X'): // no operation
        break;
    case Code('G'):
        if ((ACC[0] & SIGN_BIT) != 0)
            held.scr = address;
        break;
    case Code('A'):
        FetchWord(length, address, MPD);
        AddToAcc(length, MPD);
        break;
    case Code('C'): {
        FetchWord(length, address, MPD);
        const int32_t X[2] = {MPR[0] & MPD[0], MPR[1] & MPD[1]};
        AddToAcc(length, X);
        break;
    }
    case Code('V'): {
        FetchWord(length, address, MPD);
        int32_t P[4];
        FormProduct(P);
        AddToAcc(2, P);
        break;
    }
    default: // not an order
        StopOnBadCode();
        break;
    }
    held.clock += OrderDuration(function);
    if (held.clock >= DAY) { // as AdvanceClock, the console seeing the machine as it is
        held.Put();
        PassMidnight();
        held = Held::Now();
    }
    return true;
}

bool InputFailed() {
    return STOP_REASON == StopReason::EndOfTape || STOP_REASON == StopReason::IllegalCharacter;
}

// The plain way: nothing is tested between two orders but whether the machine still runs,
// and with the history kept each order is written into its ring.
template <bool KeepOrigins, bool KeepHistory>
Batch RunPlain(std::uint64_t limit, bool endAtOutput) {
    HALTED = false;
    STOP_REASON = StopReason::None;
    Held held = Held::Now();
    const auto end = [&held](std::uint64_t obeyed, BatchEnd how) {
        held.Put();
        return Batch{obeyed, how};
    };
    for (std::uint64_t obeyed = 0; obeyed < limit;) {
        ObeyOrder<KeepOrigins>(held);
        // A failed input order is obeyed again on continuing: it does not count.
        if (!RUNNING && InputFailed())
            return end(obeyed, BatchEnd::Stopped);
        ++obeyed;
        if (KeepHistory)
            NivorDebug::RecordOrder(held.at, held.order);
        if (!RUNNING)
            return end(obeyed, BatchEnd::Stopped);
        if (endAtOutput && ((held.order >> 12) & 31) == Code('O'))
            return end(obeyed, BatchEnd::Output);
    }
    return end(limit, BatchEnd::Limit);
}

// Obeys up to limit orders that act within the machine alone, stopping before any other;
// with Record each goes into the history. The orders obeyed.
template <bool KeepOrigins, bool Record> std::uint64_t RunWithin(std::uint64_t limit) {
    Held held = Held::Now();
    std::uint64_t obeyed = 0;
    for (; obeyed < limit && ObeyOrder<KeepOrigins, true>(held); ++obeyed)
        if (Record)
            NivorDebug::RecordOrder(held.at, held.order);
    held.Put();
    return obeyed;
}

// What the orders within the machine change: the store and the registers.
struct WithinState {
    int32_t store[STORE_SIZE];
    int32_t acc[4], mpr[2], mpd[2];
    int32_t order, scr, scrPrev, funcshun, address, lenth, clock;

    static WithinState Now() {
        WithinState s;
        std::copy(std::begin(STORE), std::end(STORE), s.store);
        std::copy(std::begin(ACC), std::end(ACC), s.acc);
        std::copy(std::begin(MPR), std::end(MPR), s.mpr);
        std::copy(std::begin(MPD), std::end(MPD), s.mpd);
        s.order = ORDER;
        s.scr = SCR;
        s.scrPrev = SCRPREV;
        s.funcshun = FUNCSHUN;
        s.address = ADDRESS;
        s.lenth = LENTH;
        s.clock = CLOCK;
        return s;
    }
    void Put() const {
        std::copy(std::begin(store), std::end(store), STORE);
        std::copy(std::begin(acc), std::end(acc), ACC);
        std::copy(std::begin(mpr), std::end(mpr), MPR);
        std::copy(std::begin(mpd), std::end(mpd), MPD);
        ORDER = order;
        SCR = scr;
        SCRPREV = scrPrev;
        FUNCSHUN = funcshun;
        ADDRESS = address;
        LENTH = lenth;
        CLOCK = clock;
    }
};

// Of the orders obeyed within the machine from start and not recorded, entries first on of
// the history, the last count go into it now: they are obeyed again from start, quietly (the
// clock's hook and the origins had them the first time), and the machine is put back.
void RecordAgain(const WithinState &start, std::uint64_t first, std::uint64_t obeyed,
                 std::uint64_t count) {
    const WithinState now = WithinState::Now();
    const std::uint64_t recorded = NivorDebug::HISTORY_RECORDED;
    std::function<void()> zeroizeClock = std::move(ZeroizeClock);
    ZeroizeClock = nullptr;
    start.Put();
    RunWithin<false, false>(obeyed - count);
    NivorDebug::HISTORY_RECORDED = first + obeyed - count;
    RunWithin<false, true>(count);
    NivorDebug::HISTORY_RECORDED = recorded;
    ZeroizeClock = std::move(zeroizeClock);
    now.Put();
}

// With the history kept only the last HISTORY_SIZE orders before a batch ends are wanted in
// it. The orders before those are obeyed the plain way, up to the first that reaches outside
// the machine, and recorded afterwards, by obeying them again, only where the history reaches
// back to them: where that first order or a stop comes less than HISTORY_SIZE orders later.
template <bool KeepOrigins> Batch RunKeepingHistory(std::uint64_t limit, bool endAtOutput) {
    constexpr std::uint64_t LAST = NivorDebug::HISTORY_SIZE;
    HALTED = false;
    STOP_REASON = StopReason::None;
    std::uint64_t obeyed = 0;
    while (limit - obeyed > LAST) {
        const WithinState start = WithinState::Now();
        const std::uint64_t first = NivorDebug::HISTORY_RECORDED;
        const std::uint64_t plain = RunWithin<KeepOrigins, false>(limit - obeyed - LAST);
        NivorDebug::HISTORY_RECORDED += plain;
        obeyed += plain;
        std::uint64_t unrecorded = plain;
        if (limit - obeyed > LAST) { // an order reaching outside the machine comes next
            RecordAgain(start, first, plain, std::min(plain, LAST));
            unrecorded = 0;
        }
        const Batch tail = RunPlain<KeepOrigins, true>(std::min(limit - obeyed, LAST), endAtOutput);
        obeyed += tail.obeyed;
        if (tail.end != BatchEnd::Limit) {
            if (tail.obeyed < LAST && unrecorded > 0)
                RecordAgain(start, first, plain, std::min(plain, LAST - tail.obeyed));
            return {obeyed, tail.end};
        }
    }
    const Batch tail = RunPlain<KeepOrigins, true>(limit - obeyed, endAtOutput);
    return {obeyed + tail.obeyed, tail.end};
}

// The unchecked ways, for the origins kept or not, chosen once for the batch.
template <bool KeepOrigins> Batch RunUnchecked(std::uint64_t limit, bool endAtOutput) {
    return NivorDebug::KEEP_HISTORY ? RunKeepingHistory<KeepOrigins>(limit, endAtOutput)
                                    : RunPlain<KeepOrigins, false>(limit, endAtOutput);
}

// The checked way, while a breakpoint or a watchpoint is set or the profile is kept.
Batch RunChecked(std::uint64_t limit, bool endAtOutput) {
    std::uint64_t obeyed = 0;
    while (obeyed < limit) {
        NivorDebug::ObeyChecked(true);
        if (NivorDebug::OrderObeyed())
            ++obeyed;
        if (!RUNNING)
            return {obeyed, BatchEnd::Stopped};
        if (endAtOutput && FUNCSHUN == Code('O'))
            return {obeyed, BatchEnd::Output};
    }
    return {limit, BatchEnd::Limit};
}

} // namespace

void ExecuteOrder() {
    HALTED = false;
    STOP_REASON = StopReason::None;
    Held held = Held::Now();
    if (NivorProvenance::KEEP)
        ObeyOrder<true>(held);
    else
        ObeyOrder<false>(held);
    held.Put();
}

Batch RunOrders(std::uint64_t limit, bool endAtOutput) {
    if (!RUNNING || limit == 0)
        return {0, RUNNING ? BatchEnd::Limit : BatchEnd::Stopped};
    const Batch batch = NivorDebug::CHECKING    ? RunChecked(limit, endAtOutput)
                        : NivorProvenance::KEEP ? RunUnchecked<true>(limit, endAtOutput)
                                                : RunUnchecked<false>(limit, endAtOutput);
    ORDERS_OBEYED += batch.obeyed; // once a batch, not once an order
    return batch;
}

} // namespace NivorSim
