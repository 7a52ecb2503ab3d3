// Generation of a model's four compiled routines, installed below the model
// through model/codegen_hook.h, one after the other or, for a large model,
// at once on threads of their own; and the frame every routine shares.
#include <malloc.h>

#include <algorithm>
#include <array>
#include <exception>
#include <functional>
#include <future>

#include "base/helper_thread.h"
#include "codegen/routines/fields.h"
#include "codegen/routines/routine_parts.h"
#include "engine/model.h"
#include "engine/numerics.h"
#include "engine/xerr.h"
#include "model/codegen_hook.h"
#include "model/rootfinder.h"
#include "model/trial_flows.h"
#include "nodes/no_codegen.h"
#include "run/sse_pair.h"
#include "x86/codebuf.h"
#include "x86/codegen.h"

namespace {

enum { INIT, FLOWS, TRIAL, ADVANCE, ROUTINES };

using generator = std::unique_ptr<codebuf> (*)(model&, codegen&);
using routine_code = std::unique_ptr<codebuf, codebuf_release>;

// Room the code of a routine takes per symbol in most models (a scalar
// chain's routines take about 36, 7, 47 and 54 bytes, 1, 0, 2 and 2
// relocations), reserved at once, so that a large model's code is not copied
// at every doubling of its buffer, touching fresh memory each time. Room not
// used is never touched; a routine that needs more grows as before. One
// context for all four takes the largest routine's room.
struct routine_kind {
    generator generate;
    routine_code model::*code;
    size_t code_bytes, relocs;  // per symbol
};
const routine_kind KINDS[ROUTINES] = {
    {gen_init, &model::init_code, 40, 1},
    {gen_flows, &model::flows_code, 8, 0},
    {gen_derivs, &model::trial_code, 56, 2},
    {gen_step, &model::advance_code, 64, 2},
};

void reserve(codegen& cg, const model& m, size_t code_bytes, size_t relocs) {
    cg.code.reserve(m.symbols.size() * code_bytes);
    cg.relocs.reserve(m.symbols.size() * relocs);
}

void reserve_largest(codegen& cg, const model& m) {
    size_t code_bytes = 0, relocs = 0;
    for (const routine_kind& k : KINDS) {
        code_bytes = std::max(code_bytes, k.code_bytes);
        relocs = std::max(relocs, k.relocs);
    }
    reserve(cg, m, code_bytes, relocs);
}

// What the generation of each routine gave: its code or what it threw.
struct outcomes {
    std::array<std::unique_ptr<codebuf>, ROUTINES> code;
    std::array<std::exception_ptr, ROUTINES> error;
};

void drop_routines(model& m) {
    for (const routine_kind& k : KINDS) (m.*k.code).reset();
    for (symbol& s : m.symbols)
        if (s.rootfinder)
            for (auto& code : s.rootfinder->residual_code) code.reset();
}

// Installs the routines in order up to the first that failed and acts on
// that failure as a construction expects: a node kind without code
// generation leaves every routine empty for the interpreter; any other
// engine error empties them too and is passed on; anything else is passed
// on as it is.
void install(model& m, outcomes& done) {
    for (size_t k = 0; k < ROUTINES; ++k) {
        if (done.error[k]) {
            try {
                std::rethrow_exception(done.error[k]);
            } catch (const xerr_no_codegen&) {
                drop_routines(m);
                return;
            } catch (const xerr&) {
                drop_routines(m);
                throw;
            }
        }
        m.*KINDS[k].code = std::move(done.code[k]);
    }
}

void generate(const routine_kind& kind, model& m, codegen& cg, outcomes& done, size_t k) noexcept {
    try {
        reserve(cg, m, kind.code_bytes, kind.relocs);
        done.code[k] = kind.generate(m, cg);
    } catch (...) {
        done.error[k] = std::current_exception();
    }
}

// One context, the routines in order, up to the first that fails.
void generate_in_order(model& m) {
    codegen cg;
    reserve_largest(cg, m);
    outcomes done;
    for (size_t k = 0; k < ROUTINES && !(k && done.error[k - 1]); ++k) generate(KINDS[k], m, cg, done, k);
    install(m, done);
}

// The residual routines the solves of the four routines call, each
// generated where the first solve that calls it is (the initial values'
// and the advance's share the ordinary one); false when one fails, which
// the caller leaves to a generation in order to meet where it would.
bool residuals_first(model& m) {
    const std::vector<symbol*>* lists[] = {&m.init_list, &m.deriv_list, &m.step_list};
    try {
        for (const std::vector<symbol*>* list : lists)
            for (symbol* s : *list)
                if (s->rootfinder) residual_entry(*s->rootfinder, list == &m.deriv_list);
    } catch (...) {
        return false;
    }
    return true;
}

// The trial and the advance, each with its context, the advance on a helper
// thread: the generators only read the model, and the root finders'
// residual routines they call are built first. Joined before it returns.
void generate_steps(model& m, std::array<codegen, ROUTINES>& cg, outcomes& done) {
    helper_thread helper;
    auto job = [&](size_t k) { return [&, k] { generate(KINDS[k], m, cg[k], done, k); }; };
    if (!helper.start(job(ADVANCE))) job(ADVANCE)();  // no thread to be had
    job(TRIAL)();
}

// Whether a model's trial and advance routines can refuse nothing that its
// initial values' and flows' routines do not refuse first: a model of
// scalars whose symbols are converters (parameters among them) and
// reservoirs alone, with no limits, no stateful node, no root finder, no
// custom DT rule and no NETFLOW reads. Every symbol is then in the initial
// values' list, which compiles each converter's definition, the same tree
// that the trial and the advance compile (and the reservoirs' initial
// values); the flows routine compiles every reservoir's flow, the same
// flows code that ends the trial and the advance; what the two add beside
// that (a reservoir's step, the flows stored with their converters) is no
// tree of the model's and takes no operand-stack depth that a tree does
// not. Their generation at construction then tells nothing that those two
// do not tell.
bool steps_refuse_no_more(const model& m) {
    if (m.reads_flows || m.custom_dt || m.nroots) return false;
    const auto plain = [](const eqn_store& equations) {
        return std::all_of(equations.begin(), equations.end(), [](const eqn_elem& q) { return q.stateful.empty(); });
    };
    return std::all_of(m.symbols.begin(), m.symbols.end(), [&](const symbol& s) {
        const uint32_t kind = s.flags & S_KIND_MASK & ~uint32_t(S_INIT);
        return (kind == S_CONVERTER || kind == S_RESERVOIR) && !s.is_array() && !s.lower && !s.upper &&
               plain(s.value_eq) && plain(s.step_eq);
    });
}

// The four routines at once, each with its own context. The threads share
// the model and only read it: generation makes no nodes and writes no
// symbol, and the one thing it builds on first need, a root finder's
// residual routine, is built here first (residuals_first). The first run
// start's lists are built beside them (sse_pair_ahead, which writes only
// those lists and the reservoirs' state places in the data block, which no
// generator reads): the advance's at once, the trial's once the trial flows
// (trial_flows::of), which only the trial's generator and list read, are
// found on this thread while the others run. The trial is then generated
// here.
// Every thread is joined before anything is installed, in order, as
// generate_in_order installs it; the one count a single context carries
// from routine to routine, the NETFLOW reads, is made good after (below).
// With `may_leave_steps` the trial and the advance are left out of a model
// whose generation of them tells nothing more (steps_refuse_no_more, asked
// on the advance's thread, off the calling thread's path) wherever the
// lists come out with SSE code, and generated after the lists where they
// do not; true where they were left out.
bool generate_at_once(model& m, bool may_leave_steps) {
    std::array<codegen, ROUTINES> cg;
    outcomes done;
    std::promise<bool> leave_steps;
    std::future<bool> steps_later = leave_steps.get_future();
    bool later = false;
    {
        // Joined as they go out of scope, before anything is installed.
        std::array<helper_thread, 3> helpers;
        auto job = [&](size_t k) { return [&, k] { generate(KINDS[k], m, cg[k], done, k); }; };
        auto advance = [&] {
            const bool leave = may_leave_steps && steps_refuse_no_more(m);
            leave_steps.set_value(leave);
            if (!leave) job(ADVANCE)();
        };
        const std::function<void()> beside[] = {job(INIT), advance, job(FLOWS)};
        for (size_t h = 0; h < helpers.size(); ++h)
            if (!helpers[h].start(beside[h])) beside[h]();  // no thread to be had
        try {
            // Joined as the trial's generation here ends; finds the trial
            // flows where it builds the lists, and they are found here where
            // it does not.
            const interp::sse_pair_ahead lists(m);
            trial_flows::of(m);
            later = steps_later.get();
            if (!later) job(TRIAL)();
        } catch (...) {
            done.error[TRIAL] = std::current_exception();
        }
    }
    // What the helper threads freed (the lists' translation in pieces, the
    // generators' buffers) stays in their heaps, tens of megabytes at a
    // million equations, unless given back: every thread is joined here.
    malloc_trim(0);
    const bool met = !done.error[INIT] && !done.error[FLOWS];
    const bool left_out = later && met && !done.error[TRIAL] && interp::sse_pair_built(m);
    if (later && met && !left_out && !done.error[TRIAL]) generate_steps(m, cg, done);
    // In order, the trial's generator would have met the NETFLOW reads of
    // the two routines before and taken its code without flows stored early
    // at once.
    const bool reads_before = cg[INIT].flow_reads + cg[FLOWS].flow_reads > 0;
    if (met && reads_before && !(done.code[TRIAL] && cg[TRIAL].flow_reads > 0)) {
        cg[TRIAL].flow_reads = cg[INIT].flow_reads + cg[FLOWS].flow_reads;
        done.error[TRIAL] = nullptr;
        generate(KINDS[TRIAL], m, cg[TRIAL], done, TRIAL);
    }
    install(m, done);
    return left_out;
}

// A run's fixed steps call the x87 trial and advance only for the steps the
// SSE code leaves to them (sse_steps), and a run of another kind from its
// start: where the lists built beside the routines have SSE code, the two,
// most of a large model's code, are not kept until a run calls them. Where
// their generation could refuse what the other routines do not
// (steps_refuse_no_more), they are generated all the same, so that
// construction meets what the generator refuses, and then given back;
// elsewhere they are not generated at all. Without NETFLOW reads, which
// one context counts from routine to routine, a fresh context per routine
// (restore_step_routines) makes the same code.
void release_steps_sse_takes(model& m) {
    if (m.reads_flows || !m.trial_code || !m.advance_code || !interp::sse_pair_built(m)) return;
    m.trial_code.reset();
    m.advance_code.reset();
    m.step_code_released = true;
}

// A large model's routines at once, a smaller one's in order; true where
// the trial and the advance were left out (generate_at_once).
bool generate_from(model& m, size_t threads_from, bool may_leave_steps) {
    if (m.symbols.size() >= threads_from && residuals_first(m)) return generate_at_once(m, may_leave_steps);
    generate_in_order(m);
    return false;
}

}  // namespace

const size_t GENERATION_THREADS_FROM = 4000;

void generate_routines(model& m) {
    if (generate_from(m, GENERATION_THREADS_FROM, true))
        m.step_code_released = true;
    else
        release_steps_sse_takes(m);
}

// The two at once, as generate_at_once makes them: the generators only read
// the model, and the root finders' residual routines they call were built
// at construction. Joined before either is installed.
void restore_step_routines(model& m) {
    if (!m.step_code_released) return;
    // A run's flags are its own steps' alone.
    const fp_env_guard environment;
    std::array<codegen, ROUTINES> cg;
    outcomes done;
    generate_steps(m, cg, done);
    for (size_t k : {TRIAL, ADVANCE})
        if (done.error[k]) std::rethrow_exception(done.error[k]);
    for (size_t k : {TRIAL, ADVANCE}) m.*KINDS[k].code = std::move(done.code[k]);
    m.step_code_released = false;
}

void generate_routines(model& m, size_t threads_from) { generate_from(m, threads_from, false); }

routine_frame::routine_frame(codegen& c, std::initializer_list<int> saved, bool trial) : cg(c), regs(saved) {
    cg.reset();
    cg.use_trial = trial;
    for (int r : regs) cg.push_reg(r);
}

std::unique_ptr<codebuf> routine_frame::finish() {
    for (auto r = regs.rbegin(); r != regs.rend(); ++r) cg.pop_reg(*r);
    return cg.finish();
}

void step_routine_entry(codegen& cg) {
    using namespace x86;
    cg.load_arg(rbp, 0);
    cg.load_arg(rbx, 1);
    cg.load_arg(r14, 2);
    cg.store_double_arg(0, rbp, fields::step());
    cg.emit(insn::of(x86::op::MOV_RM_R, rbx).wide().mem(rbp, fields::flows()));  // mov [flows], rbx
}
