// The interleaved order of a fused step: what each segment of a stage
// needs done before it, found value by value, and the order that runs
// every stage as soon as that is done; and the rings k2 and k3 may live in.
#include "run/fused_steps.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <optional>

#include "base/scratch_allocator.h"
#include "engine/model.h"
#include "run/step_accesses.h"

namespace interp {

int fused_steps::ring_size = 16384;
int fused_steps::group_size = 16;
int fused_steps::group_lead = 3;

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

const uint16_t WRITTEN = 0x8000;

// What one list's segments touch, value by value, as segment numbers + 1
// (0 for none): for each double of the data block the first (with WRITTEN
// where any segment writes it) and the last to touch it; for each entry of
// the vectors the first and last to read it in and to write it out; and
// the entries each segment reads in and writes out, from first to end.
// The advance's also keep each value's first writer.
struct touches {
    zeroed_table<uint16_t> first_data, last_data, first_in, last_in, first_out, last_out;
    // The data block's values touched, in the order first touched: the
    // scans by value go over these instead of the whole block.
    scratch_vector<uint32_t> touched;
    zeroed_table<uint16_t> first_write;  // the advance's (else empty)
    struct window {
        int32_t first = INT32_MAX, end = 0;
        void add(uint32_t e) {
            first = std::min(first, int32_t(e));
            end = std::max(end, int32_t(e) + 1);
        }
    };
    std::vector<window> inputs, outputs;

    // `populate`: the tables' pages provided now, for a walk on another thread.
    touches(size_t data_values, int n, bool advance, bool populate = false)
        : first_data(data_values, populate), last_data(data_values, populate), first_in(size_t(n), populate),
          last_in(size_t(n), populate), first_out(size_t(n), populate), last_out(size_t(n), populate),
          first_write(advance ? data_values : 0) {}

    // False where a step names a value outside the data block and the vectors.
    bool mark(const segments& l) {
        inputs.assign(l.count(), window());
        outputs.assign(l.count(), window());
        for (uint32_t j = 0; j < l.count(); ++j) {
            const uint16_t at = uint16_t(j + 1);
            const auto first_last = [at](uint16_t& first, uint16_t& last) {
                if (!first) first = at;
                last = at;
            };
            const bool ok = l.each(
                j,
                [&](uint32_t d, bool write) {
                    if (!first_data[d]) {
                        first_data[d] = at;
                        touched.push_back(d);
                    }
                    if (write) {
                        if (!(first_data[d] & WRITTEN) && first_write.size()) first_write[d] = at;
                        first_data[d] |= WRITTEN;
                    }
                    last_data[d] = at;
                },
                [&](value_key::kind_t kind, uint32_t slot) {
                    if (kind == value_key::out) {
                        first_last(first_out[slot], last_out[slot]);
                        outputs[j].add(slot);
                    } else {
                        first_last(first_in[slot], last_in[slot]);
                        inputs[j].add(slot);
                    }
                });
            if (!ok) return false;
        }
        return true;
    }
};

size_t data_values(const model& m) { return size_t(m.data_size / 8); }

}  // namespace

// The advance's touches, found where its list is done before the trial's,
// and the trial's tables ready for the trial's walk.
struct fused_steps::advance_touches {
    advance_touches(const model& m, const step_list& l, int n)
        : serial(l.sse_serial), entries(n), advance(data_values(m), n, true), trial(data_values(m), n, false, true) {}

    bool made_for(const model& m, const step_list& l, int n) const {
        return l.sse_serial == serial && n == entries && advance.first_data.size() == data_values(m);
    }

    uint64_t serial;
    int entries;
    touches advance, trial;
    bool marked = false;  // advance.mark's answer
};

namespace {

class planner {
public:
    planner(const model& m, const step_list& trial, const step_list& advance, int n,
            fused_steps::advance_touches* ahead)
        : t(m, trial, n), a(m, advance, n), tt(ahead ? std::move(ahead->trial) : touches(data_values(m), n, false)),
          entries(n) {
        if (!ahead) return;
        ad.emplace(std::move(ahead->advance));
        ad_marked = ahead->marked;
    }

    // Segment numbers (+1) fit the tables' entries, with the WRITTEN flag.
    bool fits() const { return t.count() < WRITTEN && a.count() < WRITTEN; }

    // One walk of the trial: for each value of the data block the first and
    // the last segment (+1) to touch it, and whether any writes it; for each
    // entry of the vectors the last segment to write it out and the first to
    // read it in.
    bool mark_trial() { return tt.mark(t); }
    // What a trial stage's segments need of the stage before: a value the
    // trial writes is read and written in the same places at every stage,
    // so the first segment to touch it waits for the last one (for a reader
    // of a value whose last toucher only reads it, a little more than it
    // must); an entry's first reader waits for its writer.
    void trial_needs(needs& out) const {
        out.data.assign(t.count(), 0);
        out.vector.assign(t.count(), 0);
        for (const uint32_t d : tt.touched)
            if (tt.first_data[d] & WRITTEN) {
                uint32_t& need = out.data[(tt.first_data[d] & ~WRITTEN) - 1];
                need = std::max<uint32_t>(need, tt.last_data[d]);
            }
        for (size_t slot = 0; slot < tt.first_in.size(); ++slot)
            if (tt.first_in[slot]) {
                uint32_t& need = out.vector[tt.first_in[slot] - 1u];
                need = std::max<uint32_t>(need, tt.last_out[slot]);
            }
        running_max(out.data);
        running_max(out.vector);
    }

    // What each segment of the advance needs of the trial's stages: a value
    // either writes, the last trial segment to touch it; and for its inputs
    // the trial's writer (`input_from_trial`) or the slope combination's
    // segment of the entry. Found from the advance's touches: as the needs
    // are running maxima, each value's and entry's first segment to need
    // it is the one that counts.
    bool advance_needs(bool input_from_trial, needs& out) {
        const touches* ad = advance_touches();
        if (!ad) return false;
        out.data.assign(a.count(), 0);
        out.vector.assign(a.count(), 0);
        out.slope.assign(a.count(), 0);
        for (const uint32_t d : ad->touched) {
            const uint16_t at = tt.first_data[d] & WRITTEN ? ad->first_data[d] & ~WRITTEN : ad->first_write[d];
            if (at) out.data[at - 1u] = std::max<uint32_t>(out.data[at - 1u], tt.last_data[d]);
        }
        std::vector<uint32_t>& by_input = input_from_trial ? out.vector : out.slope;
        for (size_t slot = 0; slot < size_t(entries); ++slot)
            if (const uint16_t at = ad->first_in[slot]) {
                const uint32_t need = tt.last_out[slot] + (input_from_trial ? 0u : 1u);
                by_input[at - 1u] = std::max(by_input[at - 1u], need);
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
            if (!tt.last_out[e] || (e >= ring && tt.last_out[e - ring] >= tt.last_out[e])) return false;
        for (uint32_t j = 0; j < t.count(); ++j)
            if (tt.inputs[j].end - tt.inputs[j].first > ring || tt.outputs[j].end - tt.outputs[j].first > ring)
                return false;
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
            const uint32_t j = tt.last_out[e] - 1u;
            out.vector[j] = std::max<uint32_t>(out.vector[j], tt.last_in[e - ring]);
            out.slope[j] = std::max<uint32_t>(out.slope[j], tt.last_out[e - ring] + 1u);
        }
        running_max(out.vector);
        running_max(out.slope);
    }

    // Where each trial segment's inputs and outputs begin.
    void ring_windows(std::vector<int32_t>& in, std::vector<int32_t>& out) const {
        for (uint32_t j = 0; j < t.count(); ++j) {
            in.push_back(tt.inputs[j].first);
            out.push_back(tt.outputs[j].first);
        }
    }

    // The slope combination's segments as ranges of entries: first those no
    // segment of the trial writes, then those each one writes last, so that
    // segment j + 1 needs the trial's j + 1 segments and no more.
    void slope_segments(std::vector<fused_steps::entries_range>& ranges, std::vector<uint32_t>& first) const {
        std::vector<std::vector<fused_steps::entries_range>> by_writer(t.count() + 1);
        for (int i = 0; i < entries;) {
            int end = i + 1;
            while (end < entries && tt.last_out[end] == tt.last_out[i]) ++end;
            by_writer[tt.last_out[i]].push_back({i, end});
            i = end;
        }
        for (const auto& b : by_writer) {
            first.push_back(uint32_t(ranges.size()));
            ranges.insert(ranges.end(), b.begin(), b.end());
        }
        first.push_back(uint32_t(ranges.size()));
    }

    segments t, a;

    const touches& trial_touches() const { return tt; }
    // The advance's, marked at the first call (unless found ahead); null
    // where a step names a value outside the data block and the vectors.
    const touches* advance_touches() {
        if (!ad) {
            ad.emplace(tt.first_data.size(), entries, true);
            ad_marked = ad->mark(a);
        }
        return ad_marked ? &*ad : nullptr;
    }

private:
    touches tt;  // the trial's
    std::optional<touches> ad;
    bool ad_marked = false;
    int entries;
};

// The order: the first stage `lead` segments at a time (one for a step's
// order), each later stage as far as what it needs is done, after each.
// Without rings a stage needs only earlier ones, so once the first is done
// every other can finish; with them the first two stages also wait for the
// readers of what they write over. Stage g is pass g % STAGES of step
// g / STAGES.
class scheduler {
public:
    scheduler(const std::vector<uint32_t>& count, std::vector<fused_steps::run_of>& runs, uint32_t lead = 1)
        : count(count), runs(runs), done(count.size(), 0), lead(lead) {}

    // False where no stage can go on (rings whose entries no stage can
    // free).
    template <class Ready>
    bool schedule(Ready ready) {
        const size_t stages = count.size();
        for (;;) {
            bool moved = false;
            for (uint32_t led = 0; led < lead && done[0] < count[0] && ready(0, done[0], done.data()); ++led) {
                run(0);
                moved = true;
            }
            for (uint32_t s = 1; s < stages; ++s)
                while (done[s] < count[s] && ready(s, done[s], done.data())) {
                    run(s);
                    moved = true;
                }
            if (!moved) break;
        }
        return done == count;
    }

private:
    void run(uint32_t s) {
        const uint32_t j = done[s]++;
        const auto pass = fused_steps::pass(s % STAGES);
        const auto step = uint8_t(s / STAGES);
        fused_steps::run_of* last = runs.empty() ? nullptr : &runs.back();
        if (last && last->stage == pass && last->step == step && last->first + last->count == j)
            ++last->count;
        else
            runs.push_back({pass, step, j, 1});
    }

    const std::vector<uint32_t>& count;
    std::vector<fused_steps::run_of>& runs;
    std::vector<uint32_t> done;
    uint32_t lead;
};

// The order of a group of steps. Every stage of every step waits, segment
// by segment, for each segment of every earlier stage of the group that
// touches a value it touches, one of them writing it: values of the data
// block and entries of the vectors, where each stage reads and writes the
// vectors its step gives it. What one stage needs of another depends only
// on their passes and on whether their steps are an even or an odd number
// apart (which says whether their k are the same vector), so it is found
// once for each such pair.
class group_planner {
    static const int trial1 = fused_steps::trial1, trial2 = fused_steps::trial2, trial3 = fused_steps::trial3,
                     slope = fused_steps::slope, advance = fused_steps::advance;

public:
    group_planner(planner& p, bool rk4, int steps, int n)
        : at(p.trial_touches()), ad(p.advance_touches()), rk4(rk4), steps(steps), entries(n) {
        count_of[trial1] = p.t.count();
        count_of[trial2] = count_of[trial3] = rk4 ? p.t.count() : 0;
        count_of[slope] = rk4 ? p.t.count() + 1 : 0;
        count_of[advance] = p.a.count();
        segment_ok = ad != nullptr;
        // The slope combination's segment of an entry (+1): the one after
        // the trial segment that writes it last.
        sl.resize(size_t(n));
        for (int e = 0; e < n; ++e) sl[size_t(e)] = uint16_t(at.last_out[size_t(e)] + 1);
        if (segment_ok) find_alike_entries();
    }

    bool plan(std::vector<fused_steps::run_of>& runs) {
        if (!segment_ok) return false;
        const uint32_t stages = uint32_t(steps * STAGES);
        std::vector<uint32_t> count(stages);
        for (uint32_t g = 0; g < stages; ++g) count[g] = count_of[g % STAGES];
        std::vector<const uint32_t*> table(size_t(stages) * stages, nullptr);
        for (uint32_t l = 0; l < stages; ++l)
            for (uint32_t e = 0; e < l; ++e)
                if (count[e] && count[l]) table[e * stages + l] = stage_needs(e % STAGES, l % STAGES, (l / STAGES - e / STAGES) % 2);
        const auto ready = [&](uint32_t l, uint32_t j, const uint32_t* done) {
            for (uint32_t e = 0; e < l; ++e) {
                const uint32_t* need = table[e * stages + l];
                if (need && done[e] < need[j]) return false;
            }
            return true;
        };
        return scheduler(count, runs, uint32_t(std::max(1, fused_steps::group_lead))).schedule(ready);
    }

private:
    // The vectors a group's stages read and write: RK2's slope is V2.
    enum vector_id { V0, V1, V2, K_EVEN, K_ODD };
    // The ways a kind of code touches a vector.
    enum port_kind { trial_in, trial_out, slope_reads, slope_writes, advance_in, advance_out, PORT_KINDS };
    struct port {
        port_kind kind;
        int vector;
    };

    // The ports of a pass of a step (odd or not).
    int ports_of(int pass, int odd, port* out) const {
        const int k = K_EVEN + odd, next = K_EVEN + (1 - odd);
        const int trial_out_vector[] = {rk4 ? V0 : V2, V1, V2};
        switch (pass) {
        case trial1:
        case trial2:
        case trial3: {
            const int in = pass == trial1 ? k : pass == trial2 ? V0 : V1;
            out[0] = {trial_in, in};
            out[1] = {trial_out, trial_out_vector[pass]};
            return 2;
        }
        case slope:
            out[0] = {slope_reads, k};
            out[1] = {slope_reads, V0};
            out[2] = {slope_reads, V1};
            out[3] = {slope_writes, V2};
            return 4;
        default:
            out[0] = {advance_in, V2};
            out[1] = {advance_out, next};
            return 2;
        }
    }

    // A port's segments, by entry: the first and last to read it, the
    // first and last to write it (null where none does).
    struct port_touches {
        const uint16_t *first_read, *last_read, *first_write, *last_write;
    };
    port_touches touches_of(port_kind k) const {
        switch (k) {
        case trial_in: return {at.first_in.data(), at.last_in.data(), nullptr, nullptr};
        case trial_out: return {nullptr, nullptr, at.first_out.data(), at.last_out.data()};
        case slope_reads: return {sl.data(), sl.data(), nullptr, nullptr};
        case slope_writes: return {sl.data(), sl.data(), sl.data(), sl.data()};
        case advance_in: return {ad->first_in.data(), ad->last_in.data(), nullptr, nullptr};
        default: return {nullptr, nullptr, ad->first_out.data(), ad->last_out.data()};
        }
    }

    // What pass l's segments need of an earlier pass e's, steps `odd` apart.
    const uint32_t* stage_needs(int e, int l, int odd) {
        std::vector<uint32_t>& need = stage_memo[e][l][odd];
        if (!stage_done[e][l][odd]) {
            stage_done[e][l][odd] = true;
            need.assign(count_of[l], 0);
            const touches* de = data_of(e);
            const touches* dl = data_of(l);
            if (de && dl) raise(need, data_needs(de == ad, dl == ad));
            port pe[4], pl[4];
            const int ne = ports_of(e, 0, pe), nl = ports_of(l, odd, pl);
            for (int x = 0; x < ne; ++x)
                for (int y = 0; y < nl; ++y)
                    if (pe[x].vector == pl[y].vector) raise(need, vector_needs(pe[x].kind, pl[y].kind, count_of[l]));
            running_max(need);
            if (std::all_of(need.begin(), need.end(), [](uint32_t v) { return v == 0; })) need.clear();
        }
        return need.empty() ? nullptr : need.data();
    }

    const touches* data_of(int pass) const {
        return pass == slope ? nullptr : pass == advance ? ad : &at;
    }

    static void raise(std::vector<uint32_t>& need, const std::vector<uint32_t>& by) {
        for (size_t j = 0; j < by.size(); ++j) need[j] = std::max(need[j], by[j]);
    }

    // Of the data block: the first segment of l to touch a value waits for
    // the last of e to touch it, where either writes it. Found for both
    // kinds of e at once, in one scan over the values l touches.
    const std::vector<uint32_t>& data_needs(bool e_advance, bool l_advance) {
        std::vector<uint32_t>(&needs)[2] = data_memo[l_advance];
        if (needs[0].empty()) {
            const touches& tl = l_advance ? *ad : at;
            for (std::vector<uint32_t>& need : needs) need.assign(count_of[l_advance ? advance : trial1], 0);
            for (const uint32_t d : tl.touched) {
                const uint16_t first = tl.first_data[d];
                const uint32_t j = (first & ~WRITTEN) - 1u;
                for (int e = 0; e < 2; ++e) {
                    const touches& te = e ? *ad : at;
                    if (te.last_data[d] && ((first | te.first_data[d]) & WRITTEN))
                        needs[e][j] = std::max<uint32_t>(needs[e][j], te.last_data[d]);
                }
            }
        }
        return needs[e_advance];
    }

    // The first entry of each run of entries that every port's segments
    // touch alike (the slope combination's follow the trial's writers): one
    // entry of a run raises the needs as much as all of them, so the scans
    // by entry look at these alone.
    void find_alike_entries() {
        const uint16_t* tables[] = {at.first_in.data(),  at.last_in.data(),  at.first_out.data(),  at.last_out.data(),
                                    ad->first_in.data(), ad->last_in.data(), ad->first_out.data(), ad->last_out.data()};
        const auto differs = [&tables](size_t x) {
            return std::any_of(std::begin(tables), std::end(tables),
                               [x](const uint16_t* t) { return t[x] != t[x - 1]; });
        };
        for (size_t x = 0; x < size_t(entries); ++x)
            if (!x || differs(x)) alike.push_back(uint32_t(x));
    }

    // Of one vector: l's first writer of an entry waits for e's last reader
    // and writer of it, l's first reader for e's last writer.
    const std::vector<uint32_t>& vector_needs(port_kind e, port_kind l, uint32_t segments) {
        std::vector<uint32_t>& need = vector_memo[e][l];
        if (!need.empty()) return need;
        need.assign(segments, 0);
        const port_touches te = touches_of(e), tl = touches_of(l);
        for (const uint32_t x : alike) {
            const uint32_t wrote = te.last_write ? te.last_write[x] : 0;
            if (tl.first_write && tl.first_write[x]) {
                uint32_t& n = need[tl.first_write[x] - 1u];
                n = std::max<uint32_t>({n, wrote, te.last_read ? te.last_read[x] : 0u});
            }
            if (tl.first_read && tl.first_read[x]) {
                uint32_t& n = need[tl.first_read[x] - 1u];
                n = std::max(n, wrote);
            }
        }
        return need;
    }

    const touches& at;
    const touches* ad;  // null where the advance names a value out of place
    scratch_vector<uint16_t> sl;
    std::vector<uint32_t> alike;  // see find_alike_entries
    bool rk4;
    int steps, entries;
    bool segment_ok = false;
    uint32_t count_of[STAGES] = {0, 0, 0, 0, 0};
    std::vector<uint32_t> data_memo[2][2];  // by l's kind, then e's
    std::vector<uint32_t> vector_memo[PORT_KINDS][PORT_KINDS];
    std::vector<uint32_t> stage_memo[STAGES][STAGES][2];
    bool stage_done[STAGES][STAGES][2] = {};
};

}  // namespace

std::shared_ptr<fused_steps::advance_touches> fused_steps::touches_ahead(const model& m, const step_list& advance,
                                                                        int n) {
    if (!advance.sse_segments || n <= 0) return nullptr;
    const segments a(m, advance, n);
    if (a.count() >= WRITTEN) return nullptr;
    auto ahead = std::make_shared<advance_touches>(m, advance, n);
    ahead->marked = ahead->advance.mark(a);
    return ahead;
}

std::shared_ptr<const fused_steps> fused_steps::plan(const model& m, const step_list& trial,
                                                     const step_list& advance, bool rk4, int n,
                                                     advance_touches* ahead) {
    auto plan = std::make_shared<fused_steps>();
    plan->serials[0] = trial.sse_serial;
    plan->serials[1] = advance.sse_serial;
    plan->is_rk4 = rk4;
    plan->entries = n;
    if (!trial.sse_segments || !advance.sse_segments || n <= 0) return plan;
    if (ahead && !ahead->made_for(m, advance, n)) ahead = nullptr;
    planner p(m, trial, advance, n, ahead);
    if ((p.t.count() < 2 && p.a.count() < 2) || !p.fits()) return plan;
    needs tn, an;
    if (!p.mark_trial() || !p.advance_needs(!rk4, an)) return plan;
    p.trial_needs(tn);
    if (rk4) p.slope_segments(plan->slope_ranges, plan->slope_first);

    const uint32_t none = 0;
    const uint32_t slopes = rk4 ? p.t.count() + 1 : none;
    const std::vector<uint32_t> count = {p.t.count(), rk4 ? p.t.count() : none, rk4 ? p.t.count() : none, slopes,
                                         p.a.count()};
    needs back;  // with rings, what the first two trials wait for before they write over an entry
    // A ring no shorter than the vectors would save nothing, and mapping it
    // costs each run's start more than the steps of a small model gain.
    bool rings = rk4 && ring_size > 0 && n > ring_size && p.rings_fit(ring_size);
    if (rings) p.ring_needs(ring_size, back);
    const auto freed = [&](uint32_t j, uint32_t next_done, uint32_t slope_done) {
        return !rings || (next_done >= back.vector[j] && slope_done >= back.slope[j]);
    };
    // done[s] segments of each stage have run: whether segment j of stage s may.
    const auto ready = [&](uint32_t s, uint32_t j, const uint32_t* done) {
        switch (pass(s)) {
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
    if (rings && !scheduler(count, plan->runs).schedule(ready)) {
        plan->runs.clear();
        rings = false;
    }
    if (!rings && !scheduler(count, plan->runs).schedule(ready)) plan->runs.clear();
    if (rings && !plan->runs.empty()) {
        plan->ring_entries = ring_size;
        p.ring_windows(plan->ring_inputs, plan->ring_outputs);
    }
    if (!plan->runs.empty() && group_size > 1 && group_size <= MAX_GROUP &&
        group_planner(p, rk4, group_size, n).plan(plan->group_runs))
        plan->group_length = group_size;
    else
        plan->group_runs.clear();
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
