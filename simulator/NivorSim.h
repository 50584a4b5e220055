// The machine's state and the obeying of one order.
//
// An order is a short word:
//
//    16      12   11   10                  1    0
//   +----------+-----+----------------------+------+
//   | function |spare|       address        |length|
//   +----------+-----+----------------------+------+
//
// function 0-31, written as its letter in ORDER_LETTERS; address 0-1023; length 0 short
// (written F), 1 long (written D). So A 1 F is 0x1C002, Code('A') << 12 | 1 << 1.
// To add or change an order: its case in the switch of ExecuteOrder and, if it takes
// other than 1.5 ms, its line in OrderDuration (both in NivorSim.cpp). An order writes the
// store only at its address (the long word there when long): the watchpoints rely on it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace NivorSim {

constexpr int STORE_SIZE = 1024;
constexpr int32_t SHORT_MASK = 0x1FFFF;   // 17 bits: a short word, limb 0
constexpr int32_t LIMB_MASK = 0x3FFFF;    // 18 bits: limbs 1 to 3, a store cell
constexpr int32_t SIGN_BIT = 0x10000;     // bit 16 of limb 0
constexpr int32_t SANDWICH_BIT = 0x20000; // bit 17 of a store cell
constexpr int32_t DAY = 864000000;        // 24 hours in CLOCK units of 0.1 ms

// The order letters, indexed by function code; the same five-hole code as the tape.
inline constexpr char ORDER_LETTERS[33] = "PQWERTYUIOJ#SZK*.F@D!HNM&LXGABCV";

// The function code of an order letter: Code('Z') is 13. A letter that names no order
// stops the compiler where a constant is wanted, and throws elsewhere.
constexpr int Code(char letter) {
    for (int f = 0; f < 32; ++f)
        if (ORDER_LETTERS[f] == letter)
            return f;
    throw "no order has this letter";
}

// An order as the readouts, the store window and the runner's trace write it: its letter,
// its address field and F or D ("A 12 F"), or S and L under initial orders 1. The address
// field takes in the spare bit above the address, so that every word reads back as
// written: 0x19800 is "L 1024 F".
std::string OrderText(int32_t word, bool initialOrders1 = false);

extern int32_t STORE[STORE_SIZE]; // 18-bit cells: short word and sandwich bit
extern int32_t ACC[4];            // limb 0: 17 bits (sign at 0x10000); limbs 1-3: 18 bits
extern int32_t MPR[2];
extern int32_t MPD[2];
extern int32_t ORDER;
extern int32_t SCR;
extern int32_t SCRPREV;
extern int32_t FUNCSHUN;
extern int32_t ADDRESS;
extern int32_t LENTH;
extern int32_t LASTCH;
extern int32_t CLOCK; // tenths of a millisecond
extern bool HALTED;
extern bool RUNNING;
extern bool RESET_ENABLED;
extern int32_t ROUNDINGCONSTANT[4];

// Why the machine stopped, kept as it stops: set by the order that stopped it (each order
// starts with None, as it clears HALTED), by the Stop button, by a runner's order limit, and
// by a breakpoint or a watchpoint (NivorDebug).
enum class StopReason {
    None,
    StopOrder,
    StopButton,
    EndOfTape,
    IllegalCharacter,
    NotAnOrder,
    OrderLimit,
    Breakpoint,
    Watchpoint
};
extern StopReason STOP_REASON;
// The orders obeyed since the registers were last cleared (Start, Clear): every order that
// counts, by the runs' loop or Single E.P. It is the timeline's order number too
// (NivorTimeline::Now), which going back sets.
extern std::uint64_t ORDERS_OBEYED;

void InitialiseSimulator();
void ClearStore();
void ClearRegs();

// Obeys the order at SCR.
void ExecuteOrder();

// Why RunOrders came back: the machine stopped, the limit was reached, or (when asked for)
// an output order was obeyed.
enum class BatchEnd { Stopped, Limit, Output };
struct Batch {
    std::uint64_t obeyed; // orders that count: not a stop at a breakpoint nor a failed input
    BatchEnd end;
};
// The order loop of every run (the runner, fast mode, Full Speed): obeys orders from SCR
// while the machine runs, at most limit of them, with endAtOutput ending after an output
// order too. The checks of breakpoints and watchpoints, the history and the keeping of the
// words' origins are chosen once for the batch (NivorDebug, NivorProvenance): with none of
// them, nothing is tested between two orders but whether the machine still runs.
Batch RunOrders(std::uint64_t limit, bool endAtOutput = false);

// The machine runs on from SCR.
void StartRunning();
// The Stop button: the machine stops where it is and may continue.
void StopMachine();
// The dial adds the digit (1 to 10) at 2^-15, wrapping as every accumulator addition
// does, and sets the machine going again.
void Dial(int digit);

// A word set by hand (the store window): a short write of the 17 bits of word at address,
// the cell's sandwich bit kept as the machine keeps it, and the word's origin "set by hand".
void SetWordByHand(int address, int32_t word);

// Length code n: 0 one limb, 1 two limbs, 2 four limbs.
void FetchWord(int L, int A, int32_t *X);
void StoreWord(int L, int A, const int32_t *X);
void AddToAcc(int n, const int32_t *X);
void SubFromAcc(int n, const int32_t *X);
void RShift(int n, int32_t *X);
void LShift(int n, int32_t *X);
void AdvanceClock(int f);

// Duration of function code f in CLOCK units.
int OrderDuration(int f);

// Where the machine touches the console. Each is a plain function object that the
// console installs at start-up; the runner and the tests install their own. An empty
// hook is not called (ZeroizeClock then only sets CLOCK to 0).
extern std::function<void(int state)> SetStopLight;
extern std::function<void()> ZeroizeClock;
extern std::function<void()> OnClearStore; // the monitor forgets what its tube shows
extern std::function<void()> OnClearRegs;  // the monitor forgets what its strips show
// Empties every hook of the machine, the reader's and the teleprinter's too: where the
// runner and the tests start, and what a console leaves behind when it goes.
void RemoveHooks();

} // namespace NivorSim
