// On the machines we measure on, the same binary obeys about 185 M or about 310 M
// ordinary orders a second depending only on which of the two virtual processors the
// scheduler puts it on (the first one shares its host core with the machine's own chores);
// neither the size of the environment nor the layout in memory makes such a difference.
// The benchmarks pin themselves to the last processor they may use, so that one run's
// figures can be compared with the next; the processor is named on standard error.
#pragma once

#include <cstdio>
#include <sched.h>

inline void PinToLastProcessor(const char *program) {
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0)
        return;
    for (int cpu = CPU_SETSIZE - 1; cpu >= 0; --cpu) {
        if (!CPU_ISSET(cpu, &allowed))
            continue;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        if (sched_setaffinity(0, sizeof one, &one) == 0)
            std::fprintf(stderr, "%s: measuring on processor %d\n", program, cpu);
        return;
    }
}
