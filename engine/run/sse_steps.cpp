// Fixed steps by the unchecked SSE routines: the flags tested once a batch,
// and a batch whose results may differ from the x87 code's put back.
#include "run/sse_steps.h"

#include <algorithm>

#include "engine/model.h"
#include "run/interpreter_program.h"
#include "run/methods.h"
#include "run/sse_pair.h"
#include "run/sse_trials.h"

namespace {

// The longest stretch of steps the x87 code takes between two attempts.
const int MAX_BACKOFF = 1024;
// The longest batch of steps whose flags are read once: past it the read
// is a small part of the steps' time.
const int MAX_BATCH = 64;

// The built-in fixed steps read nothing but k, h and the model's routines,
// so a step can be taken again from the same k.
bool repeatable(const PLUGIN_IMETH& method) {
    return method.fixed == euler_step || method.fixed == rk2_step || method.fixed == rk4_step;
}

}  // namespace

bool sse_steps::may_take(const model& m) {
    const PLUGIN_IMETH* method = model::iml().get(m.method);
    return m.fast && !m.custom_dt && method && repeatable(*method);
}

sse_steps::sse_steps(model& m, imc_context& c, const PLUGIN_IMETH& method, double h, bool one_at_a_time)
    : mdl(m), ctx(c), dt(h), longest(one_at_a_time ? 1 : MAX_BATCH), own_k(c.k) {
    // With both routines in SSE a kept step runs no x87 code; the x87 code
    // construction gave back is made again for the first step left to it.
    const bool compiled = m.step_code_released || (m.trial_code && m.advance_code);
    if (!m.fast || !compiled || !repeatable(method)) return;
    kind = method.fixed == rk4_step ? method_kind::rk4 : method.fixed == rk2_step ? method_kind::rk2 : method_kind::euler;
    if (!interp::sse_pair(m, routines)) return;
    advance = &interp::list_for(m, interp::routine::advance, false);
    k.resize(2, c.n);
    vectors[0] = own_k;
    vectors[1] = k.row(0);
    vectors[2] = k.row(1);
    usable = true;
    if (kind != method_kind::euler) plan_fused();
    if (kind != method_kind::euler && !fused) plan_whole();
}

// Made once for the lists' code and kept with them, as the fused order.
void sse_steps::plan_whole() {
    interp::step_list& trial = interp::list_for(mdl, interp::routine::trial, true);
    const bool rk4 = kind == method_kind::rk4;
    interp_programs::whole_step& w = mdl.programs->whole;
    if (w.trial != trial.sse_serial || w.advance != advance->sse_serial || w.rk4 != rk4 || w.n != ctx.n) {
        w.entry = interp::translate_whole_step(mdl, trial, *advance, rk4, ctx.n, w.code);
        w.trial = trial.sse_serial;
        w.advance = advance->sse_serial;
        w.rk4 = rk4;
        w.n = ctx.n;
    }
    whole = w.entry;
    double* const* v = ctx.vec;
    whole_args = {{nullptr, rk4 ? v[0] : nullptr, rk4 ? v[1] : nullptr, rk4 ? v[2] : nullptr, ctx.slope, nullptr},
                  dt,
                  dt / 2,
                  {nullptr, nullptr},
                  0,
                  0,
                  &mdl.halt};
}

// The order is made once for the lists' code and kept with them.
void sse_steps::plan_fused() {
    const interp::step_list& trial = interp::list_for(mdl, interp::routine::trial, true);
    const bool rk4 = kind == method_kind::rk4;
    std::shared_ptr<const interp::fused_steps>& kept = mdl.programs->fused;
    if (!kept || !kept->made_for(trial, *advance, rk4, ctx.n))
        kept = interp::fused_steps::plan(mdl, trial, *advance, rk4, ctx.n);
    if (kept->order().empty()) return;
    fused = kept;
    // Without its rings the order still holds for whole vectors: it only
    // waits more than they need.
    if (const int ring = fused->ring()) {
        for (std::unique_ptr<ring_vector>& r : rings) r = std::make_unique<ring_vector>(size_t(ring));
        if (!rings[0]->usable() || !rings[1]->usable())
            for (std::unique_ptr<ring_vector>& r : rings) r.reset();
    }
    segmented[int(interp::routine::trial)] = trial.sse_segments;
    segmented[int(interp::routine::advance)] = advance->sse_segments;
}

void sse_steps::step_by_sse(double* k) {
    ctx.h = dt;
    if (fused) return fused_step(k);
    const auto trial = [this](const double* in, double* f, double h) { by_sse(interp::routine::trial, in, f, h); };
    switch (kind) {
    case method_kind::euler: euler_with(&ctx, trial); break;
    case method_kind::rk2: rk2_with(&ctx, trial); break;
    case method_kind::rk4: rk4_with(&ctx, trial); break;
    }
    by_sse(interp::routine::advance, ctx.slope, k, dt);
}

// The stages as rk4_with and rk2_with take them, then the advance, each
// segment with the step and input vector the header gives its code; with
// rings, RK4's k2 and k3 in them.
void sse_steps::fused_step(double* k) {
    using interp::fused_steps;
    const bool rk4 = kind == method_kind::rk4;
    // RK4's slope goes over k4 in place, entry by entry: one vector less
    // to take through the caches.
    double* const slope = rk4 ? ctx.vec[2] : ctx.slope;
    fused_stage stages[5];
    stages_of(ctx.k, k, slope, stages);
    for (const fused_steps::run_of& r : fused->order()) {
        if (r.stage == fused_steps::slope) {
            combine(r, ctx.k, slope, true);
        } else if (rings[0] && r.stage != fused_steps::advance) {
            for (uint32_t j = r.first; j < r.first + r.count; ++j) run_segment(stages[r.stage], r.stage, j);
        } else {
            const fused_stage& s = stages[r.stage];
            by_segments(s, s.in, s.out, r.first, r.count);
        }
    }
    // As the advance leaves them, whichever stage ran last: the step's input
    // vector is what a run's end keeps of the flows.
    set_header(dt, slope);
}

void sse_steps::stages_of(const double* k, double* next, double* slope, fused_stage (&out)[5]) const {
    double* const* v = ctx.vec;
    const bool rk4 = kind == method_kind::rk4;
    const interp::routine trial = interp::routine::trial, advance = interp::routine::advance;
    out[0] = {trial, k, rk4 ? v[0] : slope, dt / 2};
    out[1] = {trial, v[0], v[1], dt / 2};
    out[2] = {trial, v[1], v[2], dt};
    out[3] = {trial, nullptr, nullptr, 0};  // the slope combination: combine()
    out[4] = {advance, slope, next, dt};
}

// Step i of the group goes from ks[i] to ks[i + 1], k2 and k3 in whole
// vectors (the group's order has no rings). Fewer steps than the group's
// run its order's runs of those steps alone, skipping the rest: no segment
// of a step waits for a later step.
void sse_steps::fused_group(const double* start, int steps) {
    using interp::fused_steps;
    ctx.h = dt;
    double* ks[fused_steps::MAX_GROUP + 1];
    ks[0] = ctx.k;
    for (int i = 0; i < steps; ++i) ks[i + 1] = other_than(ks[i], start);
    double* const slope = kind == method_kind::rk4 ? ctx.vec[2] : ctx.slope;
    fused_stage stages[fused_steps::MAX_GROUP][5];
    for (int i = 0; i < steps; ++i) stages_of(ks[i], ks[i + 1], slope, stages[i]);
    for (const fused_steps::run_of& r : fused->group_order()) {
        if (r.step >= steps) continue;
        if (r.stage == fused_steps::slope) {
            combine(r, ks[r.step], slope, false);
        } else {
            const fused_stage& s = stages[r.step][r.stage];
            by_segments(s, s.in, s.out, r.first, r.count);
        }
    }
    ctx.k = ks[steps];
    set_header(dt, slope);
}

// A trial segment with k2 and k3 in the rings: trial1 writes k2, trial2
// reads it and writes k3, trial3 reads k3.
void sse_steps::run_segment(const fused_stage& s, int stage, uint32_t j) {
    using interp::fused_steps;
    const double* in = s.in;
    double* out = s.out;
    if (stage == fused_steps::trial1 || stage == fused_steps::trial2)
        out = rings[stage == fused_steps::trial2]->from(fused->ring_output(j));
    if (stage == fused_steps::trial2 || stage == fused_steps::trial3)
        in = rings[stage == fused_steps::trial3]->from(fused->ring_input(j));
    by_segments(s, in, out, j, 1);
}

void sse_steps::by_segments(const fused_stage& s, const double* in, double* out, uint32_t first, uint32_t count) {
    set_header(s.h, in);
    segmented[int(s.code)](s.h, in, out, first, count);
}

// Slope combination segments, k2 and k3 from the rings where they are
// (`in_rings` and the order has them), a ring's worth of entries at a time.
void sse_steps::combine(const interp::fused_steps::run_of& r, const double* k, double* slope, bool in_rings) {
    using interp::fused_steps;
    double* const* v = ctx.vec;
    const bool ringed = in_rings && rings[0];
    const int64_t most = ringed ? fused->ring() : INT32_MAX;
    const fused_steps::entries_range* const end = fused->slope_end(r.first + r.count - 1);
    for (const fused_steps::entries_range* e = fused->slope_begin(r.first); e != end;) {
        // Consecutive segments' ranges mostly continue each other: one call
        // for all of them.
        const int64_t first = e->first;
        int64_t last = e->end;
        for (++e; e != end && e->first == last; ++e) last = e->end;
        for (int64_t from = first; from < last; from += most) {
            const int n = int(std::min<int64_t>(most, last - from));
            const double* k2 = ringed ? rings[0]->from(from) : v[0];
            const double* k3 = ringed ? rings[1]->from(from) : v[1];
            rk4_slope(k + from, k2 + from, k3 + from, v[2] + from, slope + from, n);
        }
    }
}

void sse_steps::by_sse(interp::routine r, const double* in, double* out, double h) {
    set_header(h, in);
    routines[int(r)](h, in, out);
}

void sse_steps::set_header(double h, const double* in) { set_step_header(mdl, h, in); }

bool sse_steps::attempt() {
    if (skip > 0) {
        --skip;
        return false;
    }
    if (begin()) return true;
    failed();
    return false;
}

void sse_steps::failed() {
    skip = backoff;
    backoff = std::min(2 * backoff, MAX_BACKOFF);
}

bool sse_steps::begin() {
    if (!known) before = mxcsr::read();
    known = false;
    // The run reports the invalid, overflow and divide-by-zero flags only;
    // denormal operands and underflows, which subnormal values raise at
    // every step, decide nothing.
    return (before & ~(mxcsr::INEXACT | mxcsr::UNREAD_FLAGS)) == mxcsr::DEFAULT_CONTROL;
}

bool sse_steps::commit() {
    const unsigned after = mxcsr::read();
    if (!(after & mxcsr::CHECKED_FLAGS)) {
        before = after;
        known = true;
        backoff = 1;
        batch = std::min(2 * batch, longest);
        return true;
    }
    failed();
    batch = 1;
    return false;
}

void sse_steps::keep_state() {
    double* to = advance->saved.data();
    // Most spans are one scalar reservoir each, not worth a call to copy.
    for (const interp::saved_span& s : advance->saved_at)
        if (s.count == 1)
            *to++ = *s.at;
        else
            to = std::copy(s.at, s.at + s.count, to);
}

void sse_steps::put_back(double* start) {
    const double* from = advance->saved.data();
    for (const interp::saved_span& s : advance->saved_at) {
        std::copy(from, from + s.count, s.at);
        from += s.count;
    }
    ctx.k = start;
    mxcsr::write(before);
}

sse_steps::~sse_steps() {
    // The context's k outlives this.
    if (ctx.k != own_k) {
        std::copy(ctx.k, ctx.k + ctx.n, own_k);
        ctx.k = own_k;
    }
}
