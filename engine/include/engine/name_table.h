#pragma once
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/cstring.h"

// The model's names to symbol indices, letter case aside. One flat array of
// slots (a hash and an index, eight bytes) probed in a row: a lookup of a
// large model's name costs one cache miss in the table and the comparison
// with the symbol's own name, where a table of linked nodes cost two more
// and a node per name; names numbered in a row share cache lines (see
// hash_of). The names themselves stay with their symbols: each
// call passes name_of(index), the name that index stands for.
class name_table {
public:
    name_table() = default;
    name_table(const name_table&) = delete;
    name_table& operator=(const name_table&) = delete;

    // Room for n names without growing.
    void reserve(size_t n);

    template <class NameOf>
    int find(const std::string& name, NameOf name_of) const {
        return find(name, hash_of(name), name_of);
    }

    // The same with the name's hash_of already known (a lookup that may be
    // followed by an insert hashes the name once).
    template <class NameOf>
    int find(const std::string& name, uint32_t h, NameOf name_of) const {
        if (!size) return -1;
        for (size_t at = h & mask();; at = (at + 1) & mask()) {
            const slot& s = slots[at];
            if (s.entry == 0) return -1;
            if (s.hash == h && cstring::equal()(name_of(s.entry - 1), name)) return s.entry - 1;
        }
    }

    // The name must not be in the table yet.
    void insert(const std::string& name, int index);
    // The same for the name whose hash_of is h.
    void insert(uint32_t h, int index);

    // Where a name goes in the table; equal names (letter case aside) hash
    // alike.
    static uint32_t hash_of(const std::string& name);
    // The same; *ahead is the hash of the first name of the next group when
    // the name is the first of its group of numbered names, else the name's
    // own: a lookup asks for the slots of *ahead (prefetch), so that names
    // defined in a row find their group in the cache.
    static uint32_t hash_of(const std::string& name, uint32_t* ahead);
    // Asks for the cache line of hash h's first slot. Without a branch (the
    // compiler drops a prefetch that is conditional) and by integer address,
    // which an empty table makes meaningless but harmless: a prefetch never
    // faults.
    void prefetch(uint32_t h) const {
        const uintptr_t base = reinterpret_cast<uintptr_t>(slots.get());
        __builtin_prefetch(reinterpret_cast<const void*>(base + (h & mask()) * sizeof(slot)));
    }
    // The name's hash_of, with the slots of its *ahead asked for: the hash
    // a lookup of names taken in a row finds them by.
    uint32_t hash_ahead(const std::string& name) const {
        uint32_t ahead;
        const uint32_t h = hash_of(name, &ahead);
        prefetch(ahead);
        return h;
    }

    // The slots' memory, for a helper that makes it present ahead of the
    // inserts (see page_populator); it moves when the table grows.
    const void* room() const { return slots.get(); }
    size_t room_bytes() const { return size * sizeof(slot); }

    template <class NameOf>
    void erase(const std::string& name, NameOf name_of) {
        const int index = find(name, name_of);
        if (index >= 0) remove_index(hash_of(name), index);
    }

private:
    // An empty slot is all zero bytes: a large table comes from calloc as
    // memory the kernel provides zeroed at first touch, not written whole
    // by the thread that reserves it (a large model's table is tens of MB).
    struct slot {
        uint32_t hash;
        int32_t entry;  // the index plus one; 0: empty
    };
    struct freed {
        void operator()(slot* p) const { std::free(p); }
    };

    size_t mask() const { return size - 1; }
    void place(slot s);
    void grow_to(size_t capacity);
    void remove_index(uint32_t hash, int index);

    std::unique_ptr<slot[], freed> slots;  // size long, a power of two, at most half full
    size_t size = 0;
    size_t count = 0;
};
