#pragma once
#include "engine/export.h"

// A line sink for diagnostics that the engine writes (for example one line
// per constructed model in the double build). The host decides where lines
// go by installing a sink; without one they are dropped. The engine never
// opens files itself.
namespace debug_log {

// Receives one text, which carries its own line end; called from any thread.
typedef void (*sink)(const char* text);

// Installs s (null removes the sink).
ENGINE_API void set_sink(sink s);

// Hands text unchanged to the sink, if one is installed.
ENGINE_API void print(const char* text);

}  // namespace debug_log
