/*
 * Orders names by their folded bytes, a prefix before the longer name: "ab" before "ABC".
 */
#include "engine/cstring.h"

namespace cstring {

int cmp(const std::string& a, const std::string& b) {
    const std::string::size_type n = a.size() < b.size() ? a.size() : b.size();
    for (std::string::size_type i = 0; i < n; ++i) {
        // Signed, so bytes above 127 sort before ASCII: 0xE9 compares as -23.
        const signed char ca = fold(a[i]);
        const signed char cb = fold(b[i]);
        if (ca < cb) return -1;
        if (ca > cb) return 1;
    }
    if (a.size() < b.size()) return -1;
    return a.size() > b.size() ? 1 : 0;
}

}  // namespace cstring
