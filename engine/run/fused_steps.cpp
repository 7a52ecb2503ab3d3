// The interleaved order of a fused step: what each segment of a stage
// needs done before it, found value by value, and the order that runs
// every stage as soon as that is done; and the rings k2 and k3 may live in.
#include "run/fused_steps.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>

#include "base/scratch_allocator.h"
#include "engine/model.h"
#include "run/step_accesses.h"

namespace interp {

int fused_steps::ring_size = 16384;

namespace {

const int STAGES = 5;

// A list's segments and what they touch.
class segments {
public:
    segments(const model& m, const step_list& l, int n) : mdl(m), list(l), entries(n) {}

    uint32_t count() const { return uint32_t(list.segment_first.size() - 1); }

    // f(key, write) for every value segment j's steps touch, the data
    // block's by their index; false when a step names a value outside the
    // data block and the vectors' n entries, or writes outside the block.
    template <class Data, class Vector>
    bool each(uint32_t j, Data data, Vector vector) const {
        bool ok = true;
        for (uint32_t r = list.segment_first[j]; r < list.segment_first[j + 1]; ++r) {
            const step_range& range = list.segment_steps[r];
            for (uint32_t k = range.first; k < range.end; ++k)
                accesses(list.steps[k], [&](value_key v, bool write) {
                    if (v.kind != value_key::address) {
                        if (v.at >= uint64_t(entries)) ok = false;
                        else vector(v.kind, uint32_t(v.at));
                        return;
                    }
                    const char* p = reinterpret_cast<const char*>(v.at);
                    if (p >= mdl.data && p < mdl.data + mdl.data_size)
                        data(uint32_t((p - mdl.data) / 8), write);
                    else if (write)
                        ok = false;  // nodes' constants are only read
                });
        }
        return ok;
    }

private:
    const model& mdl;
    const step_list& list;
    int entries;
};

// Each segment's needs, as the segments of the stages before it that must
// have run: of the trial's (for the values of the data block, and for the
// vectors' entries it wrote) and of the slope combination's.
struct needs {
    std::vector<uint32_t> data, vector, slope;
};

// Needs as running maxima: a stage's segments run in order, so a segment
// may as well wait for what any segment before it waits for.
void running_max(std::vector<uint32_t>& v) {
    for (size_t j = 1; j < v.size(); ++j) v[j] = std::max(v[j], v[j - 1]);
}

class planner {
public:
    planner(const model& m, const step_list& trial, const step_list& advance, int n)
        : t(m, trial, n), a(m, advance, n), first_touch(size_t(m.data_size / 8)),
          last_touch(size_t(m.data_size / 8)), wrote(size_t(n)), first_reader(size_t(n)), last_reader(size_t(n)),
          inputs(t.count()), outputs(t.count()), entries(n) {}

    // Segment numbers (+1) fit the tables' entries, with first_touch's flag.
    bool fits() const { return t.count() < WRITTEN && a.count() < WRITTEN; }

    // One walk of the trial: for each value of the data block the first and
    // the last segment (+1) to touch it, and whether any writes it; for each
    // entry of the vectors the last segment to write it out and the first to
    // read it in.
    bool mark_trial() {
        for (uint32_t j = 0; j < t.count(); ++j) {
            const uint16_t at = uint16_t(j + 1);
            const bool ok = t.each(
                j,
                [&](uint32_t d, bool write) {
                    if (!first_touch[d]) first_touch[d] = at;
                    if (write) first_touch[d] |= WRITTEN;
                    last_touch[d] = at;
                },
                [&](value_key::kind_t kind, uint32_t slot) {
                    if (kind == value_key::out) {
                        wrote[slot] = at;
                        outputs[j].add(slot);
                    } else {
                        if (!first_reader[slot]) first_reader[slot] = at;
                        last_reader[slot] = at;
                        inputs[j].add(slot);
                    }
                });
            if (!ok) return false;
        }
        return true;
    }

    // What a trial stage's segments need of the stage before: a value the
    // trial writes is read and written in the same places at every stage,
    // so the first segment to touch it waits for the last one (for a reader
    // of a value whose last toucher only reads it, a little more than it
    // must); an entry's first reader waits for its writer.
    void trial_needs(needs& out) const {
        out.data.assign(t.count(), 0);
        out.vector.assign(t.count(), 0);
        for (size_t d = 0; d < first_touch.size(); ++d)
            if (first_touch[d] & WRITTEN) {
                uint32_t& need = out.data[(first_touch[d] & ~WRITTEN) - 1];
                need = std::max<uint32_t>(need, last_touch[d]);
            }
        for (size_t slot = 0; slot < first_reader.size(); ++slot)
            if (first_reader[slot]) {
                uint32_t& need = out.vector[first_reader[slot] - 1u];
                need = std::max<uint32_t>(need, wrote[slot]);
            }
        running_max(out.data);
        running_max(out.vector);
    }

    // What each segment of the advance needs of the trial's stages: a value
    // either writes, the last trial segment to touch it; and for its inputs
    // the trial's writer (`input_from_trial`) or the slope combination's
    // segment of the entry.
    bool advance_needs(bool input_from_trial, needs& out) const {
        for (uint32_t j = 0; j < a.count(); ++j) {
            uint32_t data = 0, vector = 0, slope = 0;
            const bool ok = a.each(
                j,
                [&](uint32_t d, bool write) {
                    if (write || (first_touch[d] & WRITTEN)) data = std::max<uint32_t>(data, last_touch[d]);
                },
                [&](value_key::kind_t kind, uint32_t slot) {
                    if (kind != value_key::in) return;
                    if (input_from_trial)
                        vector = std::max<uint32_t>(vector, wrote[slot]);
                    else
                        slope = std::max<uint32_t>(slope, wrote[slot] + 1u);
                });
            if (!ok) return false;
            out.data.push_back(data);
            out.vector.push_back(vector);
            out.slope.push_back(slope);
        }
        running_max(out.data);
        running_max(out.vector);
        running_max(out.slope);
        return true;
    }

    // Whether k2 and k3 may live in rings of `ring` entries: every entry is
    // written by the trial (one never written reads as 0 in a whole vector),
    // each segment's inputs and outputs lie within `ring` entries, and of
    // two entries that share a place the later one is written by a later
    // segment.
    bool rings_fit(int ring) const {
        for (int e = 0; e < entries; ++e)
            if (!wrote[e] || (e >= ring && wrote[e - ring] >= wrote[e])) return false;
        for (uint32_t j = 0; j < t.count(); ++j)
            if (inputs[j].end - inputs[j].first > ring || outputs[j].end - outputs[j].first > ring) return false;
        return true;
    }

    // What a trial stage's segment needs before it writes over a ring's
    // entries: the readers of the entry before at the same place (the next
    // trial stage's, as a count of its segments, in `vector`; the slope
    // combination's in `slope`).
    void ring_needs(int ring, needs& out) const {
        out.vector.assign(t.count(), 0);
        out.slope.assign(t.count(), 0);
        for (int e = ring; e < entries; ++e) {
            const uint32_t j = wrote[e] - 1u;
            out.vector[j] = std::max<uint32_t>(out.vector[j], last_reader[e - ring]);
            out.slope[j] = std::max<uint32_t>(out.slope[j], wrote[e - ring] + 1u);
        }
        running_max(out.vector);
        running_max(out.slope);
    }

    // Where each trial segment's inputs and outputs begin.
    void ring_windows(std::vector<int32_t>& in, std::vector<int32_t>& out) const {
        for (uint32_t j = 0; j < t.count(); ++j) {
            in.push_back(inputs[j].first);
            out.push_back(outputs[j].first);
        }
    }

    // The slope combination's segments as ranges of entries: first those no
    // segment of the trial writes, then those each one writes last, so that
    // segment j + 1 needs the trial's j + 1 segments and no more.
    void slope_segments(std::vector<fused_steps::entries_range>& ranges, std::vector<uint32_t>& first) const {
        std::vector<std::vector<fused_steps::entries_range>> by_writer(t.count() + 1);
        for (int i = 0; i < entries;) {
            int end = i + 1;
            while (end < entries && wrote[end] == wrote[i]) ++end;
            by_writer[wrote[i]].push_back({i, end});
            i = end;
        }
        for (const auto& b : by_writer) {
            first.push_back(uint32_t(ranges.size()));
            ranges.insert(ranges.end(), b.begin(), b.end());
        }
        first.push_back(uint32_t(ranges.size()));
    }

    segments t, a;

private:
    static const uint16_t WRITTEN = 0x8000;
    // By the data block's doubles and by the vectors' entries, segments +1
    // (0 for none).
    scratch_vector<uint16_t> first_touch, last_touch, wrote, first_reader, last_reader;
    // The entries each trial segment reads in and writes out, from first to end.
    struct window {
        int32_t first = INT32_MAX, end = 0;
        void add(uint32_t e) {
            first = std::min(first, int32_t(e));
            end = std::max(end, int32_t(e) + 1);
        }
    };
    std::vector<window> inputs, outputs;
    int entries;
};

// The order: the first stage one segment at a time, each later stage as
// far as what it needs is done, after each. Without rings a stage needs
// only earlier ones, so once the first is done every other can finish;
// with them the first two stages also wait for the readers of what they
// write over.
class scheduler {
public:
    scheduler(const uint32_t (&count)[STAGES], std::vector<fused_steps::run_of>& runs) : count(count), runs(runs) {}

    // False where no stage can go on (rings whose entries no stage can
    // free).
    template <class Ready>
    bool schedule(fused_steps::pass first, Ready ready) {
        for (;;) {
            bool moved = false;
            if (done[first] < count[first] && ready(first, done[first], done)) {
                run(first);
                moved = true;
            }
            for (int s = first + 1; s < STAGES; ++s)
                while (done[s] < count[s] && ready(fused_steps::pass(s), done[s], done)) {
                    run(fused_steps::pass(s));
                    moved = true;
                }
            if (!moved) break;
        }
        for (int s = 0; s < STAGES; ++s)
            if (done[s] != count[s]) return false;
        return true;
    }

private:
    void run(fused_steps::pass s) {
        const uint32_t j = done[s]++;
        if (!runs.empty() && runs.back().stage == s && runs.back().first + runs.back().count == j)
            ++runs.back().count;
        else
            runs.push_back({s, j, 1});
    }

    const uint32_t (&count)[STAGES];
    std::vector<fused_steps::run_of>& runs;
    uint32_t done[STAGES] = {0, 0, 0, 0, 0};
};

}  // namespace

std::shared_ptr<const fused_steps> fused_steps::plan(const model& m, const step_list& trial,
                                                     const step_list& advance, bool rk4, int n) {
    auto plan = std::make_shared<fused_steps>();
    plan->serials[0] = trial.sse_serial;
    plan->serials[1] = advance.sse_serial;
    plan->is_rk4 = rk4;
    plan->entries = n;
    if (!trial.sse_segments || !advance.sse_segments || n <= 0) return plan;
    planner p(m, trial, advance, n);
    if ((p.t.count() < 2 && p.a.count() < 2) || !p.fits()) return plan;
    needs tn, an;
    if (!p.mark_trial() || !p.advance_needs(!rk4, an)) return plan;
    p.trial_needs(tn);
    if (rk4) p.slope_segments(plan->slope_ranges, plan->slope_first);

    const uint32_t none = 0;
    const uint32_t slopes = rk4 ? p.t.count() + 1 : none;
    uint32_t count[STAGES] = {p.t.count(), rk4 ? p.t.count() : none, rk4 ? p.t.count() : none, slopes, p.a.count()};
    needs back;  // with rings, what the first two trials wait for before they write over an entry
    // A ring no shorter than the vectors would save nothing, and mapping it
    // costs each run's start more than the steps of a small model gain.
    bool rings = rk4 && ring_size > 0 && n > ring_size && p.rings_fit(ring_size);
    if (rings) p.ring_needs(ring_size, back);
    const auto freed = [&](uint32_t j, uint32_t next_done, uint32_t slope_done) {
        return !rings || (next_done >= back.vector[j] && slope_done >= back.slope[j]);
    };
    // done[s] segments of each stage have run: whether segment j of stage s may.
    const auto ready = [&](pass s, uint32_t j, const uint32_t* done) {
        switch (s) {
        case trial1: return freed(j, done[trial2], done[slope]);
        case trial2:
        case trial3:
            return done[s - 1] >= std::max(tn.data[j], tn.vector[j]) && done[trial1] >= tn.data[j] &&
                   (s == trial3 || freed(j, done[trial3], done[slope]));
        case fused_steps::slope: return done[trial1] >= j && done[trial2] >= j && done[trial3] >= j;
        case fused_steps::advance:
            if (!rk4) return done[trial1] >= std::max(an.data[j], an.vector[j]);
            return done[trial1] >= an.data[j] && done[trial2] >= an.data[j] && done[trial3] >= an.data[j] &&
                   done[slope] >= an.slope[j];
        }
        return false;
    };
    if (rings && !scheduler(count, plan->runs).schedule(trial1, ready)) {
        plan->runs.clear();
        rings = false;
    }
    if (!rings && !scheduler(count, plan->runs).schedule(trial1, ready)) plan->runs.clear();
    if (rings && !plan->runs.empty()) {
        plan->ring_entries = ring_size;
        p.ring_windows(plan->ring_inputs, plan->ring_outputs);
    }
    return plan;
}

}  // namespace interp

ring_vector::ring_vector(size_t entries) : count(entries) {
    const size_t bytes = entries * sizeof(double);
    const int fd = memfd_create("ring_vector", MFD_CLOEXEC);
    if (fd < 0) return;
    void* room = MAP_FAILED;
    if (ftruncate(fd, off_t(bytes)) == 0) room = mmap(nullptr, 2 * bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (room != MAP_FAILED) {
        char* at = static_cast<char*>(room);
        const int flags = MAP_SHARED | MAP_FIXED;
        if (mmap(at, bytes, PROT_READ | PROT_WRITE, flags, fd, 0) != MAP_FAILED &&
            mmap(at + bytes, bytes, PROT_READ | PROT_WRITE, flags, fd, 0) != MAP_FAILED)
            base = reinterpret_cast<uintptr_t>(at);
        else
            munmap(room, 2 * bytes);
    }
    close(fd);  // the mappings keep the memory
}

ring_vector::~ring_vector() {
    if (base) munmap(reinterpret_cast<void*>(base), 2 * count * sizeof(double));
}
