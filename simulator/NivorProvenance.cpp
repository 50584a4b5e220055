#include "simulator/NivorProvenance.h"

namespace NivorProvenance {

Origin ORIGIN[NivorSim::STORE_SIZE];
int32_t TAPE = 0;
int32_t INITIAL_ORDERS_END = 0;

int32_t NewTape() {
    return ++TAPE;
}

void ForgetAll() {
    INITIAL_ORDERS_END = 0; // the initial orders went with the rest
    for (Origin &origin : ORIGIN)
        origin = Origin{Writer::Nothing, 0, 0};
}

void InitialOrderPlaced(int address, int length) {
    INITIAL_ORDERS_END = length;
    ORIGIN[address] = Origin{Writer::InitialOrders, 0, 0};
}

} // namespace NivorProvenance
