#include "simulator/NivorProvenance.h"

namespace NivorProvenance {

bool KEEP = true;
int32_t TAPE = 0;
int16_t WRITTEN_BY[NivorSim::STORE_SIZE];
int32_t TAPE_OF[NivorSim::STORE_SIZE];
int32_t LINE_OF[NivorSim::STORE_SIZE];
int32_t INITIAL_ORDERS_END = 0;

namespace {

// The store holds nothing written from the start, before InitialiseSimulator clears it.
[[maybe_unused]] const bool FORGOTTEN = (ForgetAll(), true);

void RecordFromTape(int address) {
    WRITTEN_BY[address] = FROM_TAPE;
    TAPE_OF[address] = TAPE;
    LINE_OF[address] = NivorInOut::TapeLine + 1; // the line of the last character read
}

} // namespace

Origin OriginOf(int address) {
    switch (const int16_t writer = WRITTEN_BY[address]) {
    case NOTHING:
        return Origin{Writer::Nothing, 0, 0};
    case PLACED:
        return Origin{Writer::InitialOrders, 0, 0};
    case FROM_TAPE:
        return Origin{Writer::Tape, TAPE_OF[address], LINE_OF[address]};
    case BY_HAND:
        return Origin{Writer::Hand, 0, 0};
    default:
        return Origin{Writer::Order, 0, writer};
    }
}

int32_t NewTape() {
    return ++TAPE;
}

void ForgetAll() {
    INITIAL_ORDERS_END = 0; // the initial orders went with the rest
    for (int16_t &writer : WRITTEN_BY)
        writer = NOTHING;
}

void InitialOrderPlaced(int address, int length) {
    INITIAL_ORDERS_END = length;
    WRITTEN_BY[address] = PLACED;
}

void SetByHand(int address) {
    WRITTEN_BY[address] = BY_HAND;
}

void RecordTapeStore(int L, int A) {
    if (L == 0) {
        RecordFromTape(A);
    } else {
        RecordFromTape(A & ~1);
        RecordFromTape((A & ~1) + 1);
    }
}

} // namespace NivorProvenance
