#pragma once
#include <string>

#include "engine/export.h"

namespace cstring {
// Case-insensitive comparison of names: -1, 0 or 1. Independent of the
// process locale and safe for bytes above 127.
ENGINE_API int cmp(const std::string& a, const std::string& b);

// Strict weak ordering for maps keyed by case-insensitive names.
struct less {
    bool operator()(const std::string& a, const std::string& b) const { return cmp(a, b) < 0; }
};
}  // namespace cstring
