/*
 * Looks up one numeric field of the kernel's status text for this process.
 */
#include "process_status.h"

#include <cstdio>
#include <cstring>

namespace bench {

long long status_kb(const char* field) {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    // Stays -1 when no line carries the field name followed directly by a colon.
    long long kb = -1;
    const size_t len = std::strlen(field);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, field, len) == 0 && line[len] == ':') {
            std::sscanf(line + len + 1, "%lld", &kb);
            break;
        }
    std::fclose(f);
    return kb;
}

}  // namespace bench
