#pragma once
#include <string>

namespace kestrix {

// Writes one diagnostic line, text and a line end, to standard output and
// flushes at once, so that the line keeps its place among the Java program's
// own output. Lines from different threads may interleave but not mix.
void trace_line(const std::string& text);

}  // namespace kestrix
