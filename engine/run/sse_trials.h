#pragma once
// The trials of a variable-step method's run taken by the SSE code of the
// trial routine, where the model's trial has it; and SSE's flag register as
// both they and the fixed SSE steps read it.
#include "engine/model.h"
#include "engine/plugin_imeth.h"
#include "run/aligned_rows.h"
#include "run/interpreter_program.h"

// SSE's control and status register as the SSE code's callers read it: the
// flags of the results whose x87 values a kept SSE result must not replace
// (IE: NaN payloads and the comparisons' NaN rules; ZE: the zero
// denominator; OE), the two flags no one reads (DE, UE), the inexact flag,
// and the default control bits.
namespace mxcsr {

const unsigned CHECKED_FLAGS = 0x0D;
const unsigned UNREAD_FLAGS = 0x12;
const unsigned INEXACT = 0x20;
const unsigned ALL_FLAGS = 0x3F;
const unsigned DEFAULT_CONTROL = 0x1F80;

inline unsigned read() {
    unsigned v;
    __asm__ volatile("stmxcsr %0" : "=m"(v) : : "memory");
    return v;
}

inline void write(unsigned v) { __asm__ volatile("ldmxcsr %0" : : "m"(v) : "memory"); }

}  // namespace mxcsr

// The step and the input vector in the data block's header, where the
// routines' code and a run's end read them, as the x87 code leaves them.
void set_step_header(model& m, double h, const double* in);

// Built for one run, and seen by the model's trials (routines::trial) while
// it lives. The x87 code computes every operation's result as the double
// SSE computes (see sse_steps.h), so a trial by SSE stands unless it raised
// the invalid, divide-by-zero or overflow flag; such a trial is put back
// (the SSE flags as they were before it) and left to the x87 code, as are
// all of them while SSE's control bits are not the default ones. Where the
// input and output vectors overlap (auto and stiff pass one vector as
// both), the SSE code, which does not allow for that, writes to a vector
// of its own, copied to the output after: the input stays as it was for
// the x87 code.
//
// The flags are read around each trial, or, for a built-in method, around
// its whole step (step()): those methods read nothing but the context and
// the model, so a step that raised one of the flags (in a trial or in the
// method's own arithmetic) can be taken again from the same proposed size,
// with its flags put back and every trial by the x87 code, and it gives
// what checks around each trial would have given.
class sse_trials {
public:
    // Off, every variable-step trial is the model's routine's (for the
    // tests that hold these trials to the x87 code's).
    static bool enabled;

    sse_trials(model& m, int n, const PLUGIN_IMETH& method);
    ~sse_trials();
    sse_trials(const sse_trials&) = delete;
    sse_trials& operator=(const sse_trials&) = delete;

    // f = the derivatives at y + h k, true where the SSE code took the trial.
    bool take(double h, const double* k, double* f);

    // The method's step, variable(), which proposes its next size in h_next
    // (starting from it): its size.
    template <class Step>
    double step(double& h_next, Step variable) {
        if (!whole_steps) return variable();
        const double proposed = h_next;
        const unsigned before = begin();
        if (before == REFUSED) return variable();
        unchecked = true;
        const double h = variable();
        unchecked = false;
        if (stands(before)) return h;
        h_next = proposed;
        off = true;
        const double again = variable();
        off = false;
        return again;
    }

private:
    static const unsigned REFUSED = ~0u;
    // MXCSR before SSE code runs, its checked flags cleared, or REFUSED
    // where its control bits are not the default ones.
    unsigned begin();
    // Whether what ran since begin() stands; if not, MXCSR is put back.
    bool stands(unsigned before);

    model& mdl;
    interp::sse_routine code = nullptr;
    aligned_rows out;
    int n;
    bool whole_steps = false;  // the method's steps are checked whole
    bool unchecked = false;    // in such a step
    bool off = false;          // in a step taken again by the x87 code
};
