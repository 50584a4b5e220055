// Going back in time: any moment of a run since Start, found again exactly.
//
// The machine is wholly deterministic: what it does next follows from its state and its
// inputs (the tape, the dial, the Stop button, words set by hand). So a moment is found again
// from a moment kept before it (a checkpoint: the machine's whole state, a few kilobytes)
// by obeying the orders again from there, with the inputs given where they came. A moment is
// named by its order number: "after n orders", n counted as the runner counts them, from the
// moment Start has placed the initial orders (0) and only for orders that count (not a stop
// at a breakpoint, not an input order that failed and is obeyed again on continuing).
//
// The front ends run the machine through this module: RunOrders, ObeySingleOrder, Dial and
// SetWordByHand here rather than NivorSim's and NivorDebug's, Begin once Start has placed the
// initial orders, MachineChanged after any other change made by hand (another tape in the
// reader, the reader's case or literal output switched), Forget when the run is no more
// (Clear). Before Begin and after Forget they pass straight to the machine.
//
// Free when not used: a checkpoint is taken when the order count reaches a multiple of the
// spacing, the batch being cut there, so the order loop pays nothing per order. Older
// checkpoints are thinned (every other one goes and the spacing doubles) so that at most
// MAX_CHECKPOINTS are kept however long the run: going back costs at most a spacing of
// orders obeyed again, and memory stays bounded. The paper is kept once: a checkpoint holds
// only its mark (TeleprinterPaper::Mark), and going back cuts the paper back to it.
//
// Recorded inputs: a digit dialled, a word set by hand, a change made by hand, each with the
// order number it came at. The Stop button and Reset are not recorded: they change no word,
// and obeying again goes on from every stop as the run went on. Going forward again from a
// moment gone back to (Reset, Single E.P, a run) gives the run that happened and keeps its
// future, until the machine is given something else: a different digit or word, a change,
// or a run that goes on where the recorded run was given an input. That starts a new future:
// the moments after it are forgotten.
#pragma once

#include "simulator/NivorDebug.h"
#include "simulator/NivorProvenance.h"
#include "simulator/NivorSim.h"
#include "simulator/TeleprinterPaper.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace NivorTimeline {

// What the words of the store came from (NivorProvenance), kept where the window reads them.
struct Origins {
    int16_t writtenBy[NivorSim::STORE_SIZE];
    int32_t tapeOf[NivorSim::STORE_SIZE];
    int32_t lineOf[NivorSim::STORE_SIZE];
    int32_t initialOrdersEnd;
    int32_t tape;
    // The words the tape stored, for the listing and the tape window's gutter: none in a
    // state read from a file, which keeps them beside.
    std::shared_ptr<const NivorProvenance::TapeWordsRecord> tapeWords;
};

// The machine's whole state at a moment, as a value. The tape's text is not in it (it is
// the reader's, and long): the timeline keeps the text each moment was read from.
struct MachineState {
    std::uint64_t orders = 0;  // orders since Start
    std::uint64_t dialled = 0; // digits dialled since Start
    // NivorSim
    int32_t store[NivorSim::STORE_SIZE] = {};
    int32_t acc[4] = {};
    int32_t mpr[2] = {};
    int32_t mpd[2] = {};
    int32_t order = 0, scr = 0, scrPrev = 0, funcshun = 0, address = 0, lenth = 0, lastch = 0;
    int32_t clock = 0;
    bool halted = false, running = false, resetEnabled = false;
    NivorSim::StopReason stopReason = NivorSim::StopReason::None;
    // NivorInOut: the reader and the teleprinter
    int tapePos = 1, tapeLine = 0;
    bool ignoreCase = true;
    int shiftOffset = 0, printColumn = 0, literalGroup = 1;
    bool literalOutput = false;
    TeleprinterPaper::Mark paper;
    // NivorDebug: the breakpoints' counts and the last change a watchpoint saw
    NivorDebug::Passes passes;
    // NivorProvenance, while the origins are kept (NivorProvenance::KEEP); else none
    std::shared_ptr<const Origins> origins;
};

// The machine as it is now, with the order number Now().
MachineState Capture();
// Puts the machine in the state: the paper cut back to its mark, the origins left as they
// are where the state has none. The order number becomes the state's; nothing is recorded.
void Restore(const MachineState &state);

// At most this many checkpoints are kept; the spacing starts at FIRST_SPACING orders.
constexpr std::size_t MAX_CHECKPOINTS = 2048;
constexpr std::uint64_t FIRST_SPACING = 1 << 20;

// Recording starts afresh from the machine as it is, order number 0 and no digit dialled:
// Start has just placed the initial orders. BeginAt starts from a moment further on (after
// Restore of a state loaded from a file), which is then the first moment that can be gone
// back to; the digits dialled stay as restored.
void Begin();
void BeginAt(std::uint64_t orders);
// Nothing is recorded any more, and the memory goes (Clear, the end of a run). Now() and
// Dialled() stay where they were and no longer count.
void Forget();
bool Recording();

// The order loop of every run (NivorSim::RunOrders), taking checkpoints between batches.
NivorSim::Batch RunOrders(std::uint64_t limit, bool endAtOutput = false);
// Single E.P (NivorDebug::ObeySingleOrder): true when the order counted.
bool ObeySingleOrder();
// The dial (NivorSim::Dial), recorded.
void Dial(int digit);
// A word set by hand (NivorSim::SetWordByHand), recorded.
void SetWordByHand(int address, int32_t word);
// Something else was changed by hand while the machine stood (another tape, the reader's
// case, literal output): the machine as it is now is recorded, and a new future starts.
void MachineChanged();

// The order number of the machine's moment: orders since Start.
std::uint64_t Now();
// The first moment that can be gone back to (0, or where a loaded state began).
std::uint64_t First();
// The run's furthest moment recorded: "Order 3,541 of 8,919" is Now() of Furthest().
std::uint64_t Furthest();
// Digits dialled since Start (the runner's --dial goes on from the next).
std::uint64_t Dialled();

// Going back and forward. Each puts the machine at a moment, stopped there: as the run left
// it where an order stopped it, else as the Stop button leaves it; false (nothing changed)
// where there is no such moment. The history (NivorDebug) then holds the orders before the
// moment; the profile (NivorProfile) stays that of the orders obeyed as the run went.
//
// The moment after n orders, First() <= n <= Furthest(). The inputs recorded at n itself
// are still to come: after a stop order that the dial answered, n is the moment before the
// digit.
bool GoToOrder(std::uint64_t n);
// The moment one order before Now().
bool StepBack();
// Backwards to the last moment before Now() where a breakpoint or a watchpoint set now would
// have stopped the machine: a breakpoint before its order (the machine stands at it, as it
// stops there), a watchpoint after the last order that changed its word; with none, to the
// run's first moment.
//
// With no stop near, the search obeys the whole run again, which takes a while in a long
// run: goOn, where given, is asked after each stretch with the share of the run searched
// (0 to 1). When it answers false the search ends, and the machine goes back to the moment
// it stood at (false).
bool RunBack(const std::function<bool(double searched)> &goOn = nullptr);

// The memory held for going back, in bytes: checkpoints and inputs, not the paper.
std::size_t MemoryUsed();

// Called before and after the machine is moved, while orders are obeyed again with the
// machine's other hooks (the stop light, the reader's messages, the menus, the clock's
// zeroing) and the sound quiet: the window holds its paper's view and redraws after.
extern std::function<void()> BeforeMove;
extern std::function<void()> AfterMove;

} // namespace NivorTimeline
