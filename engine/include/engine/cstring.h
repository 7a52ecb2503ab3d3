#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/export.h"

namespace cstring {
// Only ASCII letters fold: names are compared the same way whatever the
// process locale, and bytes above 127 are compared as they are.
inline signed char fold(char c) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return static_cast<signed char>(c);
}

// Case-insensitive comparison of names: -1, 0 or 1. Independent of the
// process locale and safe for bytes above 127.
ENGINE_API int cmp(const std::string& a, const std::string& b);

// Strict weak ordering for maps keyed by case-insensitive names.
struct less {
    bool operator()(const std::string& a, const std::string& b) const { return cmp(a, b) < 0; }
};

// The names' hash, FNV-1a over the folded bytes: HASH_START, then each
// byte mixed in by hash_byte (hash_mix takes a value of any width).
const std::uint64_t HASH_START = 14695981039346656037ull;
inline std::uint64_t hash_mix(std::uint64_t h, std::uint64_t v) { return (h ^ v) * 1099511628211ull; }
inline std::uint64_t hash_byte(std::uint64_t h, char c) { return hash_mix(h, static_cast<unsigned char>(fold(c))); }

// Hash and equality for unordered maps keyed by case-insensitive names, so
// that a lookup costs the same however many names there are.
struct hash {
    std::size_t operator()(const std::string& s) const {
        std::uint64_t h = HASH_START;
        for (char c : s) h = hash_byte(h, c);
        return std::size_t(h);
    }
};

// Inline, byte by byte, each pair folded only where the bytes differ: a
// large model's names are looked up millions of times, nearly always
// written as they were defined.
struct equal {
    bool operator()(const std::string& a, const std::string& b) const {
        const size_t n = a.size();
        if (n != b.size()) return false;
        const char* x = a.data();
        const char* y = b.data();
        for (size_t i = 0; i < n; ++i)
            if (x[i] != y[i] && fold(x[i]) != fold(y[i])) return false;
        return true;
    }
};
}  // namespace cstring
