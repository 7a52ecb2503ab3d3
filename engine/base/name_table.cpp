#include "engine/name_table.h"

uint32_t name_table::hash_of(const std::string& name) {
    // The high half of a multiplicative mix: every bit of the name's hash
    // reaches the slot bits.
    const uint64_t h = uint64_t(cstring::hash()(name)) * 0x9E3779B97F4A7C15ull;
    return uint32_t(h >> 32);
}

void name_table::reserve(size_t n) {
    size_t capacity = 16;
    while (capacity < 2 * n) capacity *= 2;
    if (capacity > slots.size()) grow_to(capacity);
}

void name_table::place(slot s) {
    size_t at = s.hash & mask();
    while (slots[at].index >= 0) at = (at + 1) & mask();
    slots[at] = s;
}

void name_table::grow_to(size_t capacity) {
    std::vector<slot> old(capacity, slot{0, -1});
    old.swap(slots);
    for (const slot& s : old)
        if (s.index >= 0) place(s);
}

void name_table::insert(const std::string& name, int index) {
    if (2 * (count + 1) > slots.size()) grow_to(slots.empty() ? 16 : 2 * slots.size());
    place(slot{hash_of(name), int32_t(index)});
    ++count;
}

void name_table::remove_index(uint32_t hash, int index) {
    size_t at = hash & mask();
    while (slots[at].index != index) at = (at + 1) & mask();
    slots[at].index = -1;
    --count;
    // The slots after it up to the next empty one may have probed past it:
    // placed again, each finds its first free slot from its own start.
    for (at = (at + 1) & mask(); slots[at].index >= 0; at = (at + 1) & mask()) {
        const slot s = slots[at];
        slots[at].index = -1;
        place(s);
    }
}
