/*
 * Keeps the engine text as an atomic pointer, so threads may read while another replaces it; the
 * characters are not copied.
 */
#include "engine/engine_info.h"

#include <atomic>

#include "codegen/engine_info_text.h"

namespace {
std::atomic<const char*> info_text{"unknown (x86?)"};
}

const char* engine_info() { return info_text.load(); }

void set_engine_info(const char* text) { info_text.store(text); }
