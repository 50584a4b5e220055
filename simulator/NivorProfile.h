// Where the time goes: for each address, the orders obeyed there and their simulated time.
// Kept only while asked for; the checked way of the order loop adds each order that counts
// (NivorDebug), and the plain way, chosen while nothing is asked, knows nothing of it.
#pragma once

#include "simulator/NivorSim.h"

#include <cstdint>
#include <string>
#include <vector>

namespace NivorProfile {

extern bool KEEP;
extern std::uint64_t ORDERS[NivorSim::STORE_SIZE];
extern std::uint64_t TIME[NivorSim::STORE_SIZE]; // CLOCK units of 0.1 ms

// Kept from the moment it is asked for, starting empty, and forgotten when let go.
void Keep(bool on);
bool Keeping();
void Clear(); // Start: the profile is of the run since Start

// An order that counts was obeyed at the address: its function's time goes there.
inline void Count(int address, int function) {
    ++ORDERS[address];
    TIME[address] += static_cast<std::uint64_t>(NivorSim::OrderDuration(function));
}

struct Row {
    int address;
    std::uint64_t orders;
    std::uint64_t time; // CLOCK units of 0.1 ms
};
std::vector<Row> Rows(); // one per address obeyed at least once, in address order

// The profile as CSV: the header "address,orders,milliseconds", then one line per row,
// the time to the tenth of a millisecond: "70,3,4.5".
std::string Csv();

} // namespace NivorProfile
