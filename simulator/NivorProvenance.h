// What last wrote each word of the store: the line of the tape that the initial orders were
// reading when they stored it, or the address of the program's order that stored it. The
// tube's readout names it, and the console finds the tape line again from it.
#pragma once

#include "simulator/NivorInOut.h"
#include "simulator/NivorSim.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace NivorProvenance {

enum class Writer {
    Nothing,       // not written since the store was cleared
    InitialOrders, // placed by Start: a word of the initial orders themselves
    Tape,          // stored by the initial orders while they read line `place` of tape `tape`
    Order,         // stored by the program's order at address `place`
    Hand,          // set by hand in the store window
};

struct Origin {
    Writer writer;
    int32_t tape;  // Tape: the tape's number (TAPE when the word was stored)
    int32_t place; // Tape: the line, from 1; Order: the order's address
};

// What last wrote the word at an address.
Origin OriginOf(int address);

// Whether the orders record what they store: on where the origins are read (the window),
// off where nothing reads them (the runner), so that a run there does not pay for them.
extern bool KEEP;

// The tape in the reader: each tape put in the reader takes the next number (NewTape).
extern int32_t TAPE;
// A new tape is in the reader; its number.
int32_t NewTape();
// The store was cleared: no word has a writer, and no initial orders are in the store.
void ForgetAll();
// Start placed word `address` of the initial orders, whose set has `length` words: orders
// below that address are the initial orders, and what they store comes from the tape.
void InitialOrderPlaced(int address, int length);

// Each word's writer as the store records it: the address of the order that stored it,
// or one of the marks below. A word the initial orders stored has its tape and line too.
constexpr int16_t FROM_TAPE = -1; // stored by the initial orders: see TAPE_OF and LINE_OF
constexpr int16_t PLACED = -2;    // placed by Start
constexpr int16_t NOTHING = -3;   // not written since the store was cleared
constexpr int16_t BY_HAND = -4;   // set by hand (NivorSim::SetWordByHand)
extern int16_t WRITTEN_BY[NivorSim::STORE_SIZE];
extern int32_t TAPE_OF[NivorSim::STORE_SIZE];
extern int32_t LINE_OF[NivorSim::STORE_SIZE];
// Orders below this address are the initial orders placed by the last Start.
extern int32_t INITIAL_ORDERS_END;
// A program's words start here under the initial orders placed by the last Start: below
// are the initial orders and the cells they work in (NivorIOs::ProgramAreaStart).
extern int32_t PROGRAM_AREA_START;
// The addresses at or above PROGRAM_AREA_START that a line of the tape now in the reader
// stored, in order: the line's words in the program, where its breakpoint goes.
std::vector<int> ProgramWordsOf(int32_t line);

// The words the initial orders stored from the tape now in the reader, as stored: the
// listing a programmer writes beside the tape, which --listing writes and the tape
// window's gutter shows. A word stored twice is listed at the line that stored it last.
struct TapeWord {
    int32_t line; // from 1
    int address;
    int32_t word; // as the tape stored it
};
// By line, then address; the initial orders' own words, which they change as they read,
// are not the tape's.
std::vector<TapeWord> TapeWords();
// The line of the tape now in the reader that stored the word at an address, 0 for none.
extern int32_t LOADED_LINE[NivorSim::STORE_SIZE];
extern int32_t LOADED_WORD[NivorSim::STORE_SIZE];
// Counts the times the record of the tape's words was emptied or put back (a new tape, the
// store cleared, a state loaded), for the views that show it.
extern std::uint64_t TAPE_WORDS_CHANGED;

// The record of the tape's words put back as TapeWords gave it, from a saved state.
void PutTapeWords(const std::vector<TapeWord> &words);

// The record of the tape's words at a moment (LOADED_LINE and LOADED_WORD), for going back:
// the moments between which it did not change share one copy.
struct TapeWordsRecord {
    int32_t line[NivorSim::STORE_SIZE];
    int32_t word[NivorSim::STORE_SIZE];
};
std::shared_ptr<const TapeWordsRecord> TapeWordsNow();
void PutTapeWordsRecord(const std::shared_ptr<const TapeWordsRecord> &record);

// The word at address was set by hand.
void SetByHand(int address);

// The initial orders stored the word at A (or the pair): from the tape, at its present line.
void RecordTapeStore(int L, int A);

// The order being obeyed (at SCRPREV) stored the word at A, or with L = 1 the pair holding
// A, as StoreWord(L, A, ...) does. A program's store costs a compare and a store or two.
inline void RecordStore(int L, int A) {
    const int32_t order = NivorSim::SCRPREV;
    if (order < INITIAL_ORDERS_END) {
        RecordTapeStore(L, A);
    } else if (L == 0) {
        WRITTEN_BY[A] = static_cast<int16_t>(order);
    } else {
        const int e = A & ~1;
        WRITTEN_BY[e] = static_cast<int16_t>(order);
        WRITTEN_BY[e + 1] = static_cast<int16_t>(order);
    }
}

} // namespace NivorProvenance
