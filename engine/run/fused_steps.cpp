// The interleaved order of a fused step: what each segment of a stage
// needs done before it, found value by value, and the order that runs
// every stage as soon as that is done.
#include "run/fused_steps.h"

#include <algorithm>

#include "base/scratch_allocator.h"
#include "engine/model.h"
#include "run/step_accesses.h"

namespace interp {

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
          last_touch(size_t(m.data_size / 8)), wrote(size_t(n)), first_reader(size_t(n)), entries(n) {}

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
                    if (kind == value_key::out) wrote[slot] = at;
                    else if (!first_reader[slot]) first_reader[slot] = at;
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
    scratch_vector<uint16_t> first_touch, last_touch, wrote, first_reader;
    int entries;
};

// The order: the first stage one segment at a time, each later stage as
// far as what it needs is done, after each. A stage needs only earlier
// ones, so once the first is done every other can finish.
class scheduler {
public:
    scheduler(const uint32_t (&count)[STAGES], std::vector<fused_steps::run_of>& runs) : count(count), runs(runs) {}

    template <class Ready>
    bool schedule(fused_steps::pass first, Ready ready) {
        while (done[first] < count[first]) {
            run(first);
            for (int s = first + 1; s < STAGES; ++s)
                while (done[s] < count[s] && ready(fused_steps::pass(s), done[s], done)) run(fused_steps::pass(s));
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
    // done[s] segments of each stage have run: whether segment j of stage s may.
    const auto ready = [&](pass s, uint32_t j, const uint32_t* done) {
        switch (s) {
        case trial2:
        case trial3:
            return done[s - 1] >= std::max(tn.data[j], tn.vector[j]) && done[trial1] >= tn.data[j];
        case fused_steps::slope: return done[trial1] >= j && done[trial2] >= j && done[trial3] >= j;
        case fused_steps::advance:
            if (!rk4) return done[trial1] >= std::max(an.data[j], an.vector[j]);
            return done[trial1] >= an.data[j] && done[trial2] >= an.data[j] && done[trial3] >= an.data[j] &&
                   done[slope] >= an.slope[j];
        default: return false;
        }
    };
    if (!scheduler(count, plan->runs).schedule(trial1, ready)) plan->runs.clear();
    return plan;
}

}  // namespace interp
