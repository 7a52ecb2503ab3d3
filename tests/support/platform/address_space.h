// Running out of memory on purpose: a test (in a child process of its own,
// such as a death test's) limits its address space to what it uses now, plus
// some room, so that any larger allocation fails.
#pragma once

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

namespace test_support {

// Sets the soft address-space limit to the pages in use now plus `room`
// bytes; false when the size in use cannot be read or the limit set.
inline bool LimitAddressSpace(rlim_t room) {
    long pages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
        std::fclose(statm);
    }
    rlimit limit;
    if (pages <= 0 || getrlimit(RLIMIT_AS, &limit) != 0) return false;
    limit.rlim_cur = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + room;
    return setrlimit(RLIMIT_AS, &limit) == 0;
}

}  // namespace test_support
