// What last wrote each word of the store: the line of the tape that the initial orders were
// reading when they stored it, or the address of the program's order that stored it. The
// tube's readout names it, and the console finds the tape line again from it.
#pragma once

#include "simulator/NivorInOut.h"
#include "simulator/NivorSim.h"

#include <cstdint>

namespace NivorProvenance {

enum class Writer : int32_t {
    Nothing,       // not written since the store was cleared
    InitialOrders, // placed by Start: a word of the initial orders themselves
    Tape,          // stored by the initial orders while they read line `place` of tape `tape`
    Order,         // stored by the program's order at address `place`
};

struct Origin {
    Writer writer;
    int32_t tape;  // Tape: the tape's number (TAPE when the word was stored)
    int32_t place; // Tape: the line, from 1; Order: the order's address
};

extern Origin ORIGIN[NivorSim::STORE_SIZE];
// The tape in the reader: each tape put in the reader takes the next number (NewTape).
extern int32_t TAPE;
// Orders below this address are the initial orders placed by the last Start: what they
// store comes from the tape.
extern int32_t INITIAL_ORDERS_END;

// A new tape is in the reader; its number.
int32_t NewTape();
// The store was cleared: no word has a writer.
void ForgetAll();
// Start placed word `address` of the initial orders, whose set has `length` words.
void InitialOrderPlaced(int address, int length);

// The order being obeyed (at SCRPREV) stored the word at A, or with L = 1 the pair holding
// A, as StoreWord(L, A, ...) does. Called for every store an order makes: it costs a compare
// and one or two copies.
inline void RecordStore(int L, int A) {
    const Origin origin = NivorSim::SCRPREV < INITIAL_ORDERS_END
                              ? Origin{Writer::Tape, TAPE, NivorInOut::TapeLine + 1}
                              : Origin{Writer::Order, 0, NivorSim::SCRPREV};
    if (L == 0) {
        ORIGIN[A] = origin;
    } else {
        const int e = A & ~1;
        ORIGIN[e] = origin;
        ORIGIN[e + 1] = origin;
    }
}

} // namespace NivorProvenance
