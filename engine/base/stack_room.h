#pragma once
// The bytes of the calling thread's stack still free below the caller's
// frame; SIZE_MAX when the system does not tell where the stack ends.
#include <cstddef>
#include <cstdint>

size_t stack_room();
