// Finds, in a runner's trace, the calls of the library's calling sequence (A k F at k,
// then a G order) made while the upper 17 bits of the accumulator were not 0: A k F adds
// to them, so such a call returns to the wrong place or is skipped.
#pragma once

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

inline std::vector<int> UnclearCalls(const std::string &trace) {
    std::vector<int> unclear;
    std::istringstream lines(trace);
    std::string line;
    unsigned before = 0, after = 0; // the accumulator's upper 17 bits around each order
    int call = -1;                  // the address of an A k F at k just obeyed
    bool callUnclear = false;
    while (std::getline(lines, line)) {
        int at = 0, address = 0;
        char letter = 0, length = 0;
        before = after;
        if (std::sscanf(line.c_str(), "%d %c %d %c acc %x", &at, &letter, &address, &length,
                        &after) != 5)
            continue;
        if (call >= 0 && letter == 'G' && callUnclear)
            unclear.push_back(call);
        call = letter == 'A' && address == at && length == 'F' ? at : -1;
        callUnclear = before != 0;
    }
    return unclear;
}
