// The three sets of initial orders, as the words placed at addresses 0 upwards.
#include "simulator/NivorIOs.h"

#include "simulator/NivorProvenance.h"
#include "simulator/NivorSim.h"

namespace NivorIOs {

namespace {

constexpr int SET1[] = {
    20480,  86020,  20480,  12300, 2,      10,     20480,  32768,  114688, 16416, 20481,
    32772,  114692, 49162,  12330, 20486,  126978, 102416, 114692, 20482,  12310, 16392,
    114690, 102401, 114688, 20542, 114738, 114696, 28722,  49214,  110604,
};

constexpr int SET2[] = {
    20480, 12328,  2,      28676, 114766, 16392,  126976, 102416, 20480,  32770, 114690,
    49230, 110600, 102401, 49230, 12322,  49166,  114758, 20520,  114688, 86032, 114768,
    20566, 114732, 114692, 20524, 12356,  114774, 12304,  114772, 114768, 12338, 114732,
    20564, 32849,  114769, 16416, 20561,  12304,  11,     1,
};

constexpr int SET3[] = {
    20480,  114746, 12352,  114756, 12290,  4096,   114742, 32768,  114688, 12302,  114742, 12376,
    114698, 114690, 20482,  114690, 12314,  114690, 32770,  12312,  20480,  114688, 114688, 114690,
    12348,  114688, 114688, 131042, 114742, 114752, 20534,  12324,  114702, 114702, 16371,  114742,
    114764, 12370,  29,     114764, 20482,  114690, 12366,  114742, 114764, 12300,
};

// A word lost or added in a table would move the words after it to other addresses; these stop the
// build instead.
static_assert(sizeof(SET1) / sizeof(int) == 31, "set 1 fills addresses 0 to 30");
static_assert(sizeof(SET2) / sizeof(int) == 41, "set 2 fills addresses 0 to 40");
static_assert(sizeof(SET3) / sizeof(int) == 46, "set 3 fills addresses 0 to 45");

const int *Words(int ios) {
    switch (ios) {
    case 1:
        return SET1;
    case 2:
        return SET2;
    case 3:
        return SET3;
    default:
        return nullptr;
    }
}

} // namespace

int InitialOrdersLength(int ios) {
    switch (ios) {
    case 1:
        return static_cast<int>(sizeof(SET1) / sizeof(int));
    case 2:
        return static_cast<int>(sizeof(SET2) / sizeof(int));
    case 3:
        return static_cast<int>(sizeof(SET3) / sizeof(int));
    default:
        return 0;
    }
}

int ProgramAreaStart(int ios) {
    // Set 2 is the exception: its 41 words end at 40, but its area starts at 56. For sets 1 and 3
    // it starts right after the last word, at 31 and 46; for an unknown set it is 0.
    return ios == 2 ? 56 : InitialOrdersLength(ios);
}

int InitialOrder(int ios, int n) {
    const int *words = Words(ios);
    // A number past the end, or an unknown set, gives the marker and not a fault, and
    // PlaceInitialOrders finds the end of the set by it.
    if (words == nullptr || n < 0 || n >= InitialOrdersLength(ios))
        return END_MARKER;
    return words[n];
}

// With wholeSet false each call places one word and the caller keeps orderNumber between calls:
// for set 2, from 0, forty calls return false and the forty-first returns true. With wholeSet true
// one call places the whole set.
bool PlaceInitialOrders(int ios, int &orderNumber, bool wholeSet) {
    using NivorSim::STORE;
    const int length = InitialOrdersLength(ios);
    // The first word is placed whatever it is, as the loading timer's tick does.
    const int first = orderNumber & (NivorSim::STORE_SIZE - 1);
    STORE[first] = InitialOrder(ios, orderNumber);
    NivorProvenance::InitialOrderPlaced(first, length);
    NivorProvenance::PROGRAM_AREA_START = ProgramAreaStart(ios);
    ++orderNumber;
    while (wholeSet && InitialOrder(ios, orderNumber) != END_MARKER) {
        STORE[orderNumber] = InitialOrder(ios, orderNumber);
        NivorProvenance::InitialOrderPlaced(orderNumber, length);
        ++orderNumber;
    }
    if (InitialOrder(ios, orderNumber) != END_MARKER)
        return false;
    // The machine is started only when the last word is in place, and from address 0, where the
    // set begins.
    NivorSim::SCR = 0;
    NivorSim::StartRunning();
    return true;
}

} // namespace NivorIOs
