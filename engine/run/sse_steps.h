#pragma once
// Fixed steps taken by the SSE code of the trial and advance routines,
// with one test of the SSE flags for a whole batch of steps.
#include <memory>

#include "engine/plugin_imeth.h"
#include "run/aligned_rows.h"
#include "run/fused_steps.h"
#include "run/interpreter_program.h"

// Built for one run of a built-in fixed-step method whose advance has SSE
// code. take() calls the SSE code of both routines itself; a step it
// leaves to the x87 code goes through the method and the model's
// routines, as without it. The x87 code computes every operation's
// result as the double SSE computes, subnormal and overflowing results
// included, so steps taken with take() keep the SSE results unless they
// raised the invalid, divide-by-zero or overflow flag: there the two
// codes' NaNs and zero-denominator results may differ, and the x87 code's
// stand. A stretch of steps that begins with any of those flags raised,
// or with SSE's control bits changed, is taken by the x87 code; one that
// raises any is put back (the state, the derivatives k and the SSE flags)
// and taken again by the x87 code.
//
// The flags are read once for a batch of steps, a batch twice as long
// after each kept one (up to MAX_BATCH), one step after a failure: the
// x87 code's steps equal the SSE steps that raise none of those flags, so
// whichever steps of a failed batch raised them, the batch taken again by
// the x87 code gives what step-by-step checks would have given.
//
// Where steps keep failing, the x87 code takes them without an attempt,
// for a stretch that doubles with each failure in a row.
//
// In a large model whose routines' code comes in segments, an RK4 or RK2
// step runs the segments of its stages interleaved (fused_steps), in an
// order made once for the lists' code and kept with them; and a batch runs
// groups of consecutive steps so interleaved (its last steps a shorter
// group, or one step alone), so that a segment's values go to memory once
// a group, not once a step.
//
// In a small model of scalars a batch of RK4 or RK2 steps is one routine
// (translate_whole_step) that keeps the stages' values in registers from
// stage to stage and step to step, made once for the lists' code and kept
// with them. Between its steps it reads the model's halt flag itself: all
// that the poll between the steps of a batch reads (halt_poll with the
// flags known clear; a poll that asks a notify object has batches of one
// step).
//
// A kept step raised no checked flag in SSE and, running no x87 code,
// none in the x87 unit: until other code runs (forget_flags), the flags
// are known to be as the last kept step left them, and neither the halt
// poll nor the next step need read them.
class sse_steps {
public:
    // For steps of h. With `one_at_a_time` every step is checked before
    // the next poll (for a poll whose every call the client sees).
    sse_steps(model& m, imc_context& c, const PLUGIN_IMETH& method, double h, bool one_at_a_time);
    ~sse_steps();
    sse_steps(const sse_steps&) = delete;
    sse_steps& operator=(const sse_steps&) = delete;

    // Takes `count` steps, each after a poll: halted(flags_clear) is true
    // when the run must stop, where flags_clear tells that no checked flag
    // can be raised. step(k) runs the method's step and the advance, which
    // leaves the derivatives at the new state in k; here the SSE steps do
    // the same without the calls through the method record and the model's
    // routines. counted() follows each step that stands. False when a poll
    // stopped the run.
    //
    // A step of a batch writes k to a vector neither the context's k nor
    // the one the batch began from, which then becomes the context's k:
    // the k the batch began from is still there when it is put back.
    template <class Step, class Halted, class Counted>
    bool take(int count, Step step, Halted halted, Counted counted) {
        while (count > 0) {
            if (halted(known)) return false;
            if (!usable || !attempt()) {
                step(ctx.k);
                counted();
                --count;
                continue;
            }
            double* const start = ctx.k;
            bool stop = false;
            const int done = batch_by_sse(count < batch ? count : batch, halted, stop);
            if (commit()) {
                for (int i = 0; i < done; ++i) counted();
                count -= done;
                if (stop) return false;
                continue;
            }
            put_back(start);
            // The poll before the first of them was asked, with the flags clear.
            for (int i = 0; i < done; ++i) {
                if (i > 0 && halted(false)) return false;
                step(ctx.k);
                counted();
                --count;
            }
            if (stop) return false;
        }
        return true;
    }

    // Other code ran since the last step: the flags are read again.
    void forget_flags() { known = false; }

    // Whether the model's runs, as it is set now, take their fixed steps
    // here once its routines have code (a custom DT rule takes other steps).
    static bool may_take(const model& m);

private:
    // Up to n steps by SSE from the context's k, with a poll between two
    // steps: the steps taken, and in `stop` whether a poll stopped them.
    // Where the fused order has groups of steps, the steps of a group run
    // interleaved, and the poll comes between groups only: within one the
    // state is consistent only at its end, and a halt read there is one
    // set a little later.
    template <class Halted>
    int batch_by_sse(int n, Halted& halted, bool& stop) {
        keep_state();
        if (whole) return batch_whole(n, stop);
        const double* const start = ctx.k;
        const int group = fused ? fused->group_steps() : 1;
        for (int done = 0;;) {
            if (group > 1 && n - done >= 2) {
                const int steps = n - done < group ? n - done : group;
                fused_group(start, steps);
                done += steps;
            } else {
                double* const next = other_than(ctx.k, start);
                step_by_sse(next);
                ctx.k = next;
                ++done;
            }
            if (done == n) return done;
            if (halted(true)) {
                stop = true;
                return done;
            }
        }
    }

    // The same where the steps are one routine, which reads the halt flag
    // between them: the new k alternates between the two vectors other than
    // the first k, as other_than() gives them above.
    int batch_whole(int n, bool& stop) {
        double* const a = other_than(ctx.k, ctx.k);
        double* const b = other_than(a, ctx.k);
        ctx.h = dt;
        whole_args.vectors[interp::WHOLE_K] = ctx.k;
        whole_args.vectors[interp::WHOLE_OUT] = a;
        whole_args.alternate[0] = a;
        whole_args.alternate[1] = b;
        whole_args.steps = n;
        whole_args.done = 0;
        const int done = int(whole(&whole_args));
        ctx.k = done % 2 ? a : b;
        stop = done < n;
        // As the advance leaves them.
        set_header(dt, ctx.slope);
        return done;
    }

    // The method's step and the advance in SSE, the derivatives at the new
    // state into k.
    void step_by_sse(double* k);
    // The same with the routines' segments interleaved (fused_steps).
    struct fused_stage {
        interp::routine code;
        const double* in;
        double* out;
        double h;
    };
    void fused_step(double* k);
    // The first `steps` steps of the fused order's group from the context's
    // k (a batch's k from `start`), the new k as the steps of a batch take
    // them.
    void fused_group(const double* start, int steps);
    // The stages of a step from k to next, with the slope in `slope`.
    void stages_of(const double* k, double* next, double* slope, fused_stage (&out)[5]) const;
    void plan_fused();
    void plan_whole();
    void run_segment(const fused_stage& s, int stage, uint32_t j);
    void by_segments(const fused_stage& s, const double* in, double* out, uint32_t first, uint32_t count);
    void combine(const interp::fused_steps::run_of& r, const double* k, double* slope, bool in_rings);
    // Runs the SSE code of a trial or an advance as the model's routines do.
    void by_sse(interp::routine r, const double* in, double* out, double h);
    // The step and the input vector in the data block's header, where the
    // routines' code and a run's end read them.
    void set_header(double h, const double* in);
    bool attempt();
    void failed();
    bool begin();
    // After a batch: true when it stands, else the next batch is one step.
    bool commit();
    // The reservoir values the advance changes, at the start of a batch,
    // to go back to: into the advance's saved values (its code copies
    // nothing aside itself).
    void keep_state();
    // Back to the state, k and SSE flags before the steps of the batch that
    // began from k = start.
    void put_back(double* start);
    // A derivative vector that is neither a nor b.
    double* other_than(const double* a, const double* b) {
        for (double* v : vectors)
            if (v != a && v != b) return v;
        return nullptr;
    }

    model& mdl;
    imc_context& ctx;
    interp::step_list* advance = nullptr;  // whose saved values put the state back
    interp::sse_routine routines[2] = {nullptr, nullptr};  // by interp::routine
    interp::sse_segments_routine segmented[2] = {nullptr, nullptr};  // by interp::routine, where fused
    std::shared_ptr<const interp::fused_steps> fused;      // null, or an order to run
    interp::whole_step_routine whole = nullptr;             // null, or the whole step
    interp::whole_step_args whole_args{};                   // its arguments but k and the new k
    std::unique_ptr<ring_vector> rings[2];                 // k2's and k3's, where the order has them
    enum class method_kind { euler, rk2, rk4 } kind = method_kind::euler;
    const double dt;       // the step of every step
    bool usable = false;
    bool known = false;   // MXCSR is `before`
    int skip = 0;         // steps still to take by the x87 code before the next attempt
    int backoff = 1;      // the steps to skip after the next failure
    int batch = 1;        // the steps of the next batch
    int longest = 1;      // the longest batch
    unsigned before = 0;  // MXCSR when the step began
    aligned_rows k;             // two derivative vectors besides the context's
    double* const own_k;        // the context's own vector
    double* vectors[3] = {nullptr, nullptr, nullptr};  // own_k and the two of k
};
