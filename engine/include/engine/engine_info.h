#pragma once
#include "engine/export.h"

// The library's engine-information text: "unknown (x86?)" until the code
// generator first starts a routine; the double-precision build then sets it
// to "X86". Safe to read from any thread.
ENGINE_API const char* engine_info();
