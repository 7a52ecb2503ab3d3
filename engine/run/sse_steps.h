#pragma once
// Fixed steps taken by the SSE code of the trial and advance routines,
// with one test of the SSE flags for the whole step.
#include <vector>

#include "engine/plugin_imeth.h"
#include "run/interpreter_program.h"

// Built for one run of a built-in fixed-step method whose advance has SSE
// code. While it lives, the compiled trial and advance run the SSE code
// (interp_programs::stepping). The x87 code computes every operation's
// result as the double SSE computes, subnormal and overflowing results
// included, so a step taken with take() keeps the SSE results unless it
// raised the invalid, divide-by-zero or overflow flag: there the two
// codes' NaNs and zero-denominator results may differ, and the x87 code's
// stand. A step that begins with any of those flags raised, or with SSE's
// control bits changed, is taken by the x87 code; one that raises any is
// put back (the state, the derivatives k and the SSE flags) and taken
// again by the x87 code.
//
// Where steps keep failing, the x87 code takes them without an attempt,
// for a stretch that doubles with each failure in a row.
//
// A kept step raised no checked flag in SSE and, running no x87 code,
// none in the x87 unit: until other code runs (forget_flags), the flags
// are known to be as the last kept step left them, and neither the halt
// poll nor the next step need read them.
class sse_steps {
public:
    sse_steps(model& m, imc_context& c, const PLUGIN_IMETH& method);
    ~sse_steps();
    sse_steps(const sse_steps&) = delete;
    sse_steps& operator=(const sse_steps&) = delete;

    // Takes one step: step(k) runs the method's step and the advance, which
    // leaves the derivatives at the new state in k. A step kept here wrote
    // them to a vector of its own, which then becomes the context's k: the
    // k the step began from is still there when it is put back.
    template <class Step>
    void take(Step step) {
        if (!usable) return step(ctx.k);
        if (attempt()) {
            step(spare());
            if (commit()) return;
        }
        by_x87 scope(*this);
        step(ctx.k);
    }

    // Whether the last step was kept here, with nothing run since.
    bool flags_clear() const { return known; }
    // Other code ran since the last step: the flags are read again.
    void forget_flags() { known = false; }

private:
    // The x87 routines, for the life of the scope.
    class by_x87 {
    public:
        explicit by_x87(sse_steps& s);
        ~by_x87();
        by_x87(const by_x87&) = delete;
        by_x87& operator=(const by_x87&) = delete;

    private:
        sse_steps& steps;
    };

    bool attempt();
    void failed();
    bool begin();
    bool commit();
    void use(bool sse);
    // Whichever of the two derivative vectors ctx.k is not.
    double* spare() { return ctx.k == own_k ? k.data() : own_k; }

    model& mdl;
    imc_context& ctx;
    interp::step_list* advance = nullptr;  // whose saved values put the state back
    interp::sse_routine routines[2] = {nullptr, nullptr};  // by interp::routine
    bool usable = false;
    bool known = false;   // MXCSR is `before`
    int skip = 0;         // steps still to take by the x87 code before the next attempt
    int backoff = 1;      // the steps to skip after the next failure
    unsigned before = 0;  // MXCSR when the step began
    std::vector<double> k;      // the other of the two derivative vectors
    double* const own_k;        // the context's own vector
};
