// Fixed steps by the unchecked SSE routines: the flags tested once a step,
// and a step whose results may differ from the x87 code's put back.
#include "run/sse_steps.h"

#include <algorithm>

#include "engine/model.h"
#include "run/interpreter_program.h"
#include "run/methods.h"

namespace {

// MXCSR: the flags of the results whose x87 values a kept step must not
// replace (IE: NaN payloads and the comparisons' NaN rules; ZE: the zero
// denominator; OE), the two flags no one reads (DE, UE), the inexact flag,
// and the default control bits.
const unsigned CHECKED_FLAGS = 0x0D;
const unsigned UNREAD_FLAGS = 0x12;
const unsigned INEXACT = 0x20;
const unsigned DEFAULT_CONTROL = 0x1F80;

// The longest stretch of steps the x87 code takes between two attempts.
const int MAX_BACKOFF = 1024;

unsigned read_mxcsr() {
    unsigned v;
    __asm__ volatile("stmxcsr %0" : "=m"(v) : : "memory");
    return v;
}

void write_mxcsr(unsigned v) { __asm__ volatile("ldmxcsr %0" : : "m"(v) : "memory"); }

// The built-in fixed steps read nothing but k, h and the model routines,
// so a step can be taken again from the same k.
bool repeatable(const PLUGIN_IMETH& method) {
    return method.fixed == euler_step || method.fixed == rk2_step || method.fixed == rk4_step;
}

}  // namespace

sse_steps::sse_steps(model& m, imc_context& c, const PLUGIN_IMETH& method) : mdl(m), ctx(c), own_k(c.k) {
    // With both routines in SSE a kept step runs no x87 code.
    if (!m.fast || !m.trial_code || !m.advance_code || !repeatable(method)) return;
    for (const interp::routine r : {interp::routine::trial, interp::routine::advance})
        if (!(routines[int(r)] = interp::sse_for(m, r))) return;
    advance = &interp::list_for(m, interp::routine::advance, false);
    k.assign(c.k, c.k + c.n);
    usable = true;
    use(true);
}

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
    if (!known) before = read_mxcsr();
    known = false;
    // The run reports the invalid, overflow and divide-by-zero flags only;
    // denormal operands and underflows, which subnormal values raise at
    // every step, decide nothing.
    return (before & ~(INEXACT | UNREAD_FLAGS)) == DEFAULT_CONTROL;
}

bool sse_steps::commit() {
    const unsigned after = read_mxcsr();
    if (!(after & CHECKED_FLAGS)) {
        before = after;
        known = true;
        ctx.k = spare();
        backoff = 1;
        return true;
    }
    failed();
    const double* saved = advance->saved.data();
    for (const interp::saved_span& s : advance->saved_at) {
        std::copy(saved, saved + s.count, s.at);
        saved += s.count;
    }
    write_mxcsr(before);
    return false;
}

sse_steps::~sse_steps() {
    use(false);
    // The context's k outlives this.
    if (ctx.k != own_k) {
        std::copy(k.begin(), k.end(), own_k);
        ctx.k = own_k;
    }
}

void sse_steps::use(bool sse) {
    if (!usable) return;
    interp::sse_routine* stepping = mdl.programs->stepping;
    for (int r = 0; r < 2; ++r) stepping[r] = sse ? routines[r] : nullptr;
}

sse_steps::by_x87::by_x87(sse_steps& s) : steps(s) { steps.use(false); }

sse_steps::by_x87::~by_x87() { steps.use(true); }
