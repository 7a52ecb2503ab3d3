// The engine's base services beside the numerics: the error classes, name
// comparison letter case aside, and the debug log's sink.
#include "engine/xerr.h"

#include <atomic>

#include "engine/cstring.h"
#include "engine/debug_log.h"

// The destructors are the key functions: defining them here emits the
// vtables and type information once, exported with the classes, so that a
// client's catch matches what the library throws.
xerr::~xerr() {}

xerr_parse::~xerr_parse() {}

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

namespace {
std::atomic<debug_log::sink> installed{nullptr};
}

void debug_log::set_sink(sink s) { installed.store(s); }

void debug_log::print(const char* text) {
    if (sink s = installed.load()) s(text);
}
