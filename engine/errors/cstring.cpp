#include "engine/cstring.h"

namespace {

// Only ASCII letters fold: names are compared the same way whatever the
// process locale, and bytes above 127 are compared as they are.
inline signed char fold(char c) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return static_cast<signed char>(c);
}

}  // namespace

namespace cstring {

int cmp(const std::string& a, const std::string& b) {
    const std::string::size_type n = a.size() < b.size() ? a.size() : b.size();
    for (std::string::size_type i = 0; i < n; ++i) {
        const signed char ca = fold(a[i]);
        const signed char cb = fold(b[i]);
        if (ca < cb) return -1;
        if (ca > cb) return 1;
    }
    if (a.size() < b.size()) return -1;
    return a.size() > b.size() ? 1 : 0;
}

}  // namespace cstring
