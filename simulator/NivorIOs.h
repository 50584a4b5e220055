// The three sets of initial orders.
#pragma once

namespace NivorIOs {

constexpr int END_MARKER = 999;

// Word n of set ios; END_MARKER at the end of the set, and for any set or n outside them.
int InitialOrder(int ios, int n);

// The number of words in set ios (31, 41 or 46), 0 for an unknown set.
int InitialOrdersLength(int ios);

} // namespace NivorIOs
