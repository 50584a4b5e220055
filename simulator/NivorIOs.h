// The three sets of initial orders.
#pragma once

namespace NivorIOs {

constexpr int END_MARKER = 999;

// Word n of set ios; END_MARKER at the end of the set, and for any set or n outside them.
int InitialOrder(int ios, int n);

// The number of words in set ios (31, 41 or 46), 0 for an unknown set.
int InitialOrdersLength(int ios);
// Where a program's words start: past the set and the cells it works in (set 2's origin and
// parameters at 41 to 55). Words a tape stores below it are the initial orders' own.
int ProgramAreaStart(int ios);

// Places word orderNumber of set ios in the store and moves orderNumber on; with wholeSet,
// places every word left. When the set is complete the machine starts at address 0 and
// the result is true.
bool PlaceInitialOrders(int ios, int &orderNumber, bool wholeSet);

} // namespace NivorIOs
