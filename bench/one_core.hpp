// Holding a process to one processor, for figures of one core.
#pragma once

#include <sched.h>

namespace brax_bench {

// Holds the calling thread (and what it starts or execs) to the last
// processor it may use: the first ones take most of the machine's
// interrupts.
inline void pin_to_one_core() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) != 0) return;
    for (int c = CPU_SETSIZE - 1; c >= 0; --c) {
        if (!CPU_ISSET(c, &set)) continue;
        CPU_ZERO(&set);
        CPU_SET(c, &set);
        ::sched_setaffinity(0, sizeof set, &set);
        return;
    }
}

}  // namespace brax_bench
