/*
 * Keeps the log as one atomic file pointer that both log_print() overloads and the engine's sink
 * reach through write(). While it is null, as before open_debug_log() runs, prints are dropped.
 */
#include "kestrix/debug_log.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/debug_log.h"

namespace kestrix {

const char* const debug_log_variable = "KESTRIX_DEBUG_LOG";

namespace {

std::atomic<std::FILE*> log_file{nullptr};

void write(const char* text, std::size_t length) {
    std::FILE* f = log_file.load();
    if (!f) return;
    std::fwrite(text, 1, length, f);
    std::fflush(f);
}

void engine_sink(const char* text) { log_print(text); }

}  // namespace

void open_debug_log() {
    const char* path = std::getenv(debug_log_variable);
    // A failed fopen gives null just as an unset or empty variable does, and that also ends an
    // earlier log.
    std::FILE* f = path && *path ? std::fopen(path, "w") : nullptr;
    if (std::FILE* old = log_file.exchange(f)) std::fclose(old);
    debug_log::set_sink(&engine_sink);
}

void log_print(const char* text) {
    if (text) write(text, std::strlen(text));
}

void log_print(const std::string& text) { write(text.data(), text.size()); }

}  // namespace kestrix
