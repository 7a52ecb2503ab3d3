#pragma once
// Replaces the engine-information text that engine_info() returns; the
// argument must outlive the library (a literal).
void set_engine_info(const char* text);
