#pragma once
// Cheap guesses, while a model reads its text, of the symbol a reference
// names.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/symbol.h"

// The symbol created last whose name has the same length and the same
// first and last two bytes (letter case aside) as the name asked for, or
// whose such bytes fall in the same slot of the table: a large model's
// references mostly name a symbol defined a statement or two before, or a
// constant used everywhere. Only a guess, made for a few instructions
// where a lookup by name hashes the whole name: binding checks the guess
// against the symbol's name and looks the name up when they differ (a
// name defined after its use, renamed, or sharing the slot with a newer
// one).
class name_guesses {
public:
    explicit name_guesses(const std::vector<symbol>& all) : symbols(all), slots(size_t(1) << SLOT_BITS, -1) {}

    // The guessed index, or -1. Inline: the parser asks for every reference.
    int guess(const std::string& name) {
        // Symbols are only ever appended, so those created since the last
        // guess are the ones after `seen`.
        for (const size_t n = symbols.size(); seen < n; ++seen) slots[slot_of(symbols[seen].name)] = int32_t(seen);
        return slots[slot_of(name)];
    }

    // The symbols guessed among (the vector, which stays where it is while
    // its storage grows).
    const std::vector<symbol>& symbols_read() const { return symbols; }

private:
    static const int SLOT_BITS = 12;

    static size_t slot_of(const std::string& name) {
        // Bit 0x20 set folds the letters' case (and may fold other bytes
        // together, which costs a guess, never a wrong binding).
        const size_t n = name.size();
        const unsigned char* p = reinterpret_cast<const unsigned char*>(name.data());
        const uint64_t last = n > 1 ? (p[n - 1] | p[n - 2] << 8) : p[0];
        uint64_t key = (n | (p[0] | 0x20u) << 8 | (last | 0x2020u) << 16) * 0x9E3779B97F4A7C15ull;
        // Keys alike but for a bit or two (r1 and r2, k and r5) would share
        // the high bits of one multiplication: a second round spreads them.
        key = (key ^ key >> 29) * 0xBF58476D1CE4E5B9ull;
        return size_t(key >> (64 - SLOT_BITS));
    }

    // The vector itself, not its storage: it grows (and moves) while the
    // text is read.
    const std::vector<symbol>& symbols;
    size_t seen = 0;  // symbols entered in the slots so far
    std::vector<int32_t> slots;  // symbol indices, -1 for none
};
