#pragma once
// A run of alike scalar equations in straight-line code (a chain's
// reservoirs with their flows) as packed AVX code: four equations at a time,
// one in each lane of the registers, each lane doing the same operations in
// the same order as the equation's own scalar code, so the same results and
// flags. The scalar reservoirs' values lie in their records, 64 bytes apart
// in a chain, so operands are gathered lane by lane and results scattered;
// the vectors in and out are read and written whole where the slots follow
// each other. A value an equation before computed (a chain's flow reads the
// trial value of the reservoir before its own) is a lane to the left: the
// register that computed it shifted by a lane or more, the last lanes of the
// four before coming in at the first.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "codegen/routines/sse_code.h"
#include "codegen/routines/sse_equations.h"
#include "run/interpreter_program.h"

class model;

namespace interp {

// The equations a pass of packed code takes, one a lane.
const int PACKED_LANES = 4;

// Keys (values' addresses, and odd numbers for the flows' slots) with a
// number each, for one run at a time: open addressing in one array, kept
// from run to run so that a run allocates nothing, the entries of earlier
// runs told apart by their stamp.
class packed_table {
public:
    // A new run, of `keys` keys at most: the earlier runs' are gone.
    void start(size_t keys);
    // False where the run has the key already.
    bool insert(uintptr_t key, uint32_t number);
    // The key's number, or null.
    const uint32_t* find(uintptr_t key) const;

private:
    struct entry {
        uintptr_t key;
        uint32_t stamp, number;
    };
    size_t first(uintptr_t key) const { return size_t(((key >> 3) * 0x9E3779B97F4A7C15ull) >> shift); }

    std::vector<entry> entries;  // a power of two of them, at least twice the run's keys
    int shift = 64;
    uint32_t stamp = 0;
};

// What the packed code needs of the list's translation.
struct packed_list {
    const model& mdl;
    const std::vector<step>& steps;
    sse::sse_code& emit;
    // The trial values the code does not store (sorted), or null for all
    // stored.
    const std::vector<const double*>* unread;
    // The flow_load step that the store of a value writes as well, or null.
    std::function<const step*(const double*)> copy_of;
    // The reservoir values an advance changes: the packed code adds its own,
    // in the equations' order.
    std::vector<saved_span>& saved;
    // Whether the run is to be a loop (a large list's): see
    // translate_packed. And whether the four equations before the first
    // are alike with the run's (the same steps): the loop then starts with
    // the values they computed as though it had computed them.
    bool looped;
    bool alike_before;
    // The translation's table for its packed runs, one run at a time.
    packed_table& writers;
};

// Translates the first `count` equations from `first` (alike, and loopable:
// plain arithmetic whose every access is known) four at a time, where the
// processor has AVX2 and every value each lane reads is there when the
// equation's own code would read it. Returns the equations translated, a
// multiple of four, or 0 with nothing emitted. The spare registers keep
// nothing after it.
//
// Looped, the code of the groups after the first is a loop over periods of
// a few groups (sse_code::run_loop) wherever one period's code is the one
// before's but for its memory operands: the loop then runs the very
// instructions the straight code would, on the same addresses, and the
// code stays the size of a few groups however long the run.
size_t translate_packed(const packed_list& l, const equation_steps* first, size_t count);

}  // namespace interp
