/*
 * Counts orders and simulated time per address in two arrays, which are emptied whenever keeping
 * is switched on or off and read out as rows or CSV.
 */
#include "simulator/NivorProfile.h"

#include "simulator/NivorDebug.h"

#include <algorithm>

namespace NivorProfile {

bool KEEP = false;
std::uint64_t ORDERS[NivorSim::STORE_SIZE];
std::uint64_t TIME[NivorSim::STORE_SIZE];

void Clear() {
    std::fill(std::begin(ORDERS), std::end(ORDERS), 0);
    std::fill(std::begin(TIME), std::end(TIME), 0);
}

void Keep(bool on) {
    // Asking again for the present setting loses no counts.
    if (on != KEEP)
        Clear();
    KEEP = on;
    NivorDebug::Rearm();
}

bool Keeping() {
    return KEEP;
}

std::vector<Row> Rows() {
    std::vector<Row> rows;
    for (int a = 0; a < NivorSim::STORE_SIZE; ++a)
        if (ORDERS[a] != 0)
            rows.push_back(Row{a, ORDERS[a], TIME[a]});
    return rows;
}

std::string Csv() {
    std::string csv = "address,orders,milliseconds\n";
    // Whole-number arithmetic gives the tenth exactly: 15 units become 1 and 5, written 1.5.
    for (const Row &row : Rows())
        csv += std::to_string(row.address) + ',' + std::to_string(row.orders) + ',' +
               std::to_string(row.time / 10) + '.' + std::to_string(row.time % 10) + '\n';
    return csv;
}

} // namespace NivorProfile
