/*
 * Joins text and line end first, so one fwrite carries the whole line.
 */
#include "kestrix/console_trace.h"

#include <cstdio>

namespace kestrix {

void trace_line(const std::string& text) {
    const std::string line = text + "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

}  // namespace kestrix
