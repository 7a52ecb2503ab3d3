#include "engine/name_table.h"

#include <new>

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

uint32_t mixed(uint64_t h) {
    // The high half of a multiplicative mix: every bit of the hash reaches
    // the slot bits.
    return uint32_t((h * 0x9E3779B97F4A7C15ull) >> 32);
}

// The longest number of a name that groups its slot (more digits could
// overflow).
const size_t GROUPED_DIGITS = 18;

}  // namespace

uint32_t name_table::hash_of(const std::string& name) { return hash_of(name, nullptr); }

uint32_t name_table::hash_of(const std::string& name, uint32_t* ahead) {
    // A large model's names are mostly numbered in a row (r1, r2, ... and
    // r1', r2', ...), and construction looks them up in that order. Eight
    // names alike but for consecutive numbers (the last run of digits) go
    // to one group of eight slots, one cache line, so that such lookups miss
    // the cache once for eight names instead of at every one; the rest of
    // the name and the number's eighth place the group. A name without a
    // number hashes whole.
    size_t last = name.size();
    while (last > 0 && !is_digit(name[last - 1])) --last;
    // The number is read in the same backward pass that finds its first
    // digit (a longer run than GROUPED_DIGITS wraps, and is not used).
    size_t first = last;
    uint64_t number = 0, place = 1;
    while (first > 0 && is_digit(name[first - 1])) {
        --first;
        number += uint64_t(name[first] - '0') * place;
        place *= 10;
    }
    const bool grouped = first < last && last - first <= GROUPED_DIGITS;
    if (!grouped) {
        const uint32_t whole = mixed(cstring::hash()(name));
        if (ahead) *ahead = whole;
        return whole;
    }
    uint64_t h = cstring::HASH_START;  // the names' hash over the bytes around the number
    for (size_t i = 0; i < first; ++i) h = cstring::hash_byte(h, name[i]);
    h = cstring::hash_mix(h, 0x100);  // where the number stood: no byte has this value
    for (size_t i = last; i < name.size(); ++i) h = cstring::hash_byte(h, name[i]);
    const auto group_of = [h](uint64_t n) { return (mixed(cstring::hash_mix(h, n >> 3)) & ~7u) | uint32_t(n & 7); };
    const uint32_t own = group_of(number);
    // The name that opens its group asks for the next one (number + 8, the
    // same digits' count or one more).
    if (ahead) *ahead = (number & 7) == 0 ? group_of(number + 8) : own;
    return own;
}

void name_table::reserve(size_t n) {
    size_t capacity = 16;
    while (capacity < 2 * n) capacity *= 2;
    if (capacity > size) grow_to(capacity);
}

void name_table::place(slot s) {
    size_t at = s.hash & mask();
    while (slots[at].entry != 0) at = (at + 1) & mask();
    slots[at] = s;
}

void name_table::grow_to(size_t capacity) {
    slot* const room = static_cast<slot*>(std::calloc(capacity, sizeof(slot)));
    if (!room) throw std::bad_alloc();
    std::unique_ptr<slot[], freed> old(room);
    old.swap(slots);
    const size_t old_size = size;
    size = capacity;
    for (size_t i = 0; i < old_size; ++i)
        if (old[i].entry != 0) place(old[i]);
}

void name_table::insert(const std::string& name, int index) { insert(hash_of(name), index); }

void name_table::insert(uint32_t h, int index) {
    if (2 * (count + 1) > size) grow_to(size == 0 ? 16 : 2 * size);
    place(slot{h, int32_t(index) + 1});
    ++count;
}

void name_table::remove_index(uint32_t hash, int index) {
    size_t at = hash & mask();
    while (slots[at].entry != index + 1) at = (at + 1) & mask();
    slots[at].entry = 0;
    --count;
    // The slots after it up to the next empty one may have probed past it:
    // placed again, each finds its first free slot from its own start.
    for (at = (at + 1) & mask(); slots[at].entry != 0; at = (at + 1) & mask()) {
        const slot s = slots[at];
        slots[at].entry = 0;
        place(s);
    }
}
