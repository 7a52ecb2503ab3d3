#pragma once
#include <string>

// The library's debug log: the file that the environment variable
// KESTRIX_DEBUG_LOG names (no log when it is unset or empty). Every print is
// flushed at once, so two lines never sit in a buffer when the process dies,
// and the engine's own diagnostic lines are routed here too.
namespace kestrix {

extern const char* const debug_log_variable;  // "KESTRIX_DEBUG_LOG"

// Opens (creates or truncates) the log file, replacing an earlier one, and
// installs the log as the engine's diagnostic sink. A file that cannot be
// opened means no log; nothing fails.
void open_debug_log();

// Writes text exactly as given (it carries its own line end) and flushes.
// Does nothing without a log. Safe from any thread.
void log_print(const char* text);
void log_print(const std::string& text);

}  // namespace kestrix
