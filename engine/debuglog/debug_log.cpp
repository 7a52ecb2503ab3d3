/*
 * Forwards diagnostics to one atomically replaceable sink.
 */
#include "engine/debug_log.h"

#include <atomic>

namespace {
std::atomic<debug_log::sink> installed{nullptr};
}

void debug_log::set_sink(sink s) { installed.store(s); }

void debug_log::print(const char* text) {
    // One load, so a concurrent set_sink cannot null s after the test.
    if (sink s = installed.load()) s(text);
}
