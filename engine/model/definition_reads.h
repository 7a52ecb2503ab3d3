#pragma once
// What each converter's definitions and LIMIT bounds read, as ordering
// found it when it classed the converter: the list of the derivatives'
// evaluation takes it from here instead of walking the trees once more (a
// large model's trees are most of its memory, and a walk of them is mostly
// waiting for it).
#include <cstdint>

#include "base/page_populator.h"
#include "base/scratch_allocator.h"
#include "engine/enode.h"

class definition_reads {
public:
    // Room for the model's symbols, none kept yet. The lists' room is
    // reserved for two reads a symbol; what is never filled is never
    // touched unless populated (below). It is a mapping of its own, given
    // back whole with the object.
    explicit definition_reads(size_t symbols) : at(symbols) { reads.reserve(2 * symbols); }

    // Has the lists' reserved room made present ahead of their writes.
    void populate_with(page_populator& p) const { p.request_room(reads); }

    // Keeps what the symbol at `index` reads, in the order given; a symbol
    // kept again keeps the later list.
    void keep(size_t index, const symbol_list& read) {
        if (reads.size() >= UINT32_MAX - read.size()) {
            at[index] = span{0, 0};  // the trees are walked for it instead
            return;
        }
        at[index] = span{uint32_t(reads.size()), uint32_t(read.size()) + 1};
        reads.insert(reads.end(), read.begin(), read.end());
    }

    // Appends to out what was kept for the symbol at `index`; false when
    // nothing was.
    bool append(size_t index, symbol_list& out) const {
        const span kept = at[index];
        if (kept.length == 0) return false;
        out.insert(out.end(), reads.begin() + kept.first, reads.begin() + kept.first + (kept.length - 1));
        return true;
    }

private:
    // Mappings of their own, given back whole: freed heap blocks this large
    // would stay with the model, and move the C library's threshold for
    // mapping the blocks that come after them.
    scratch_vector<symbol*> reads;
    // By symbol: where its list begins, its length + 1 (0: none). All zero
    // at first, as the kernel gives a mapping: only the converters' pages
    // are written.
    struct span {
        uint32_t first, length;
    };
    zeroed_table<span> at;
};
