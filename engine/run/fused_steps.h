#pragma once
// An RK4 or RK2 step of a large model as one pass over its values instead
// of one a routine: the segments of the trial's and the advance's SSE code
// (step_list::sse_segments) and of RK4's slope combination run
// interleaved, each stage a few segments behind the one before it, so that
// what a segment touches is still in the caches when the later stages
// reach it. A model of a million equations otherwise reads all its records
// from memory at every stage.
//
// Every segment runs the same code on the same values as in the plain
// order: a segment of a stage runs only once every segment of an earlier
// stage that touches a value it touches (the one reading what the other
// writes, or both writing) has run, and a stage's segments run in order.
// So each value is read after the same writes as in the plain order, and
// the results and flags are the same.
//
// RK4's k2 and k3 may live in rings (ring_vector, below) a few segments
// long instead of whole vectors, where the order allows it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "run/interpreter_program.h"

class model;

namespace interp {

class fused_steps {
public:
    // The stages of a step in their plain order: RK4's three trials, its
    // slope combination and the advance; RK2's trial and advance.
    enum pass : uint8_t { trial1, trial2, trial3, slope, advance };
    // Entries [first, end) of the vectors.
    struct entries_range {
        int first, end;
    };

    // What to run, in order: `count` segments of a stage from `first`, of
    // the group's step `step` (0 in the order of one step).
    struct run_of {
        pass stage;
        uint8_t step;
        uint32_t first, count;
    };

    // The interleaved order for a step of RK4 (else RK2) over the lists'
    // segments, with n entries in the state vectors; an empty order where
    // either list has no segmented code or both have one segment (nothing
    // to interleave), or where a step names a value outside the data block
    // and the vectors. Made once for the lists' code (made_for).
    // `ahead`, where not null, is what touches_ahead found of this
    // advance's list (taken; ignored where made for other code or n).
    struct advance_touches;
    static std::shared_ptr<const fused_steps> plan(const model& m, const step_list& trial,
                                                   const step_list& advance, bool rk4, int n,
                                                   advance_touches* ahead = nullptr);
    // What plan finds of the advance's list alone, and the trial's tables
    // made ready, for a thread whose advance's list is done before the
    // trial's: the same plan then, in less of the time after the trial's.
    // Null where the list has no segmented code or too many segments.
    static std::shared_ptr<advance_touches> touches_ahead(const model& m, const step_list& advance, int n);

    // Whether the plan was made for these lists' code and this method.
    bool made_for(const step_list& trial, const step_list& advance, bool rk4, int n) const {
        return trial.sse_serial == serials[0] && advance.sse_serial == serials[1] && rk4 == is_rk4 && n == entries;
    }

    const std::vector<run_of>& order() const { return runs; }

    // The interleaved order of group_steps() consecutive steps (empty for
    // none), each step's stages a few segments behind the step before, so
    // that a segment's values stay in the caches from step to step. Step i
    // reads the derivatives step i - 1 wrote; the order takes the steps' k
    // as vectors that step i + 2 may write over (as a batch alternates
    // them), and k2 and k3 in whole vectors: a ring's entries come round
    // only once a step, so it would hold the next step back to the end of
    // the one before. Its runs of the first r steps alone are the order of
    // r consecutive steps: no segment waits for one of a later step.
    // Tests and benchmarks set group_size (1 for none).
    const std::vector<run_of>& group_order() const { return group_runs; }
    int group_steps() const { return group_runs.empty() ? 1 : group_length; }
    static int group_size;
    // In a group's order the first stage runs this many segments at a time
    // and each later stage then follows as far as its needs allow: a stage
    // finds most of what it runs where the stage before left it a few
    // segments ago, in the second-level cache, instead of a round of every
    // stage of the group ago (all of their lag, some 4 MB at 1e6, in the
    // third level). Tests and benchmarks set it (1 for a segment at a time).
    static int group_lead;
    static const int MAX_GROUP = 16;

    // The entries of the rings RK4's k2 and k3 may live in (ring_vector),
    // where the order waits for the readers of an entry before the stage
    // that writes k2 or k3 writes over it (a few segments behind, in the
    // second-level cache: the whole vectors would leave it); 0 where the
    // entries do not allow it (see rings_fit) or the vectors are no longer
    // than a ring. Tests make it small.
    static int ring_size;
    // The order's rings (0 for none), and where trial segment j's entries in
    // and out begin: its inputs lie within ring() entries from
    // ring_input(j), its outputs from ring_output(j).
    int ring() const { return ring_entries; }
    int64_t ring_input(uint32_t j) const { return ring_inputs[j]; }
    int64_t ring_output(uint32_t j) const { return ring_outputs[j]; }
    // The entries the slope combination's segment j combines.
    const entries_range* slope_begin(uint32_t j) const { return slope_ranges.data() + slope_first[j]; }
    const entries_range* slope_end(uint32_t j) const { return slope_ranges.data() + slope_first[j + 1]; }

private:
    std::vector<run_of> runs, group_runs;
    int group_length = 1;
    std::vector<entries_range> slope_ranges;
    std::vector<uint32_t> slope_first;
    int ring_entries = 0;
    std::vector<int32_t> ring_inputs, ring_outputs;
    uint64_t serials[2] = {0, 0};
    bool is_rk4 = false;
    int entries = 0;
};

}  // namespace interp

// A vector of `entries` doubles mapped twice, end to end, standing for a
// longer vector whose entry e lives at e mod entries: any `entries`
// consecutive entries of the long vector are then consecutive in memory,
// and the whole of it stays the size of a cache. For the fused steps' k2
// and k3, whose entries are read a few segments after they are written.
class ring_vector {
public:
    // `entries` times 8 bytes a multiple of the page size.
    explicit ring_vector(size_t entries);
    ~ring_vector();
    ring_vector(const ring_vector&) = delete;
    ring_vector& operator=(const ring_vector&) = delete;

    // Whether the mappings could be had.
    bool usable() const { return base != 0; }
    // An address p for which p[e] is entry e, for e from `first` to
    // first + entries - 1 (as the long vector's address would be used).
    double* from(int64_t first) const {
        const int64_t n = int64_t(count);
        return reinterpret_cast<double*>(base + uintptr_t(8 * (first % n - first)));
    }

private:
    size_t count;
    uintptr_t base = 0;  // the first of the two mappings
};
