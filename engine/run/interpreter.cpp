// The model routines (initialisation, flows, trial and advance) as a run
// calls them, compiled or interpreted; the interpreted ones and the
// per-symbol steps they are made of: values, definitions, NEXT values,
// stateful nodes, LIMIT clamps and root-finder groups.
#include "run/interpreter.h"

#include <climits>
#include <cmath>

#include "engine/model.h"
#include "engine/symbol.h"
#include "engine/xerr.h"
#include "model/codegen_hook.h"
#include "model/rootfinder.h"
#include "nodes/operators.h"
#include "run/element_loop.h"
#include "run/sse_trials.h"
#include "run/interpreter_program.h"

namespace {

// The reservoir's entry in the state and derivative vectors.
int32_t& state_offset(model& m, symbol& s) { return s.is_array() ? m.array(s)->state : m.scalar(s)->state; }

}  // namespace

int model::interp_init() {
    // Array layouts and state offsets are set anew below, so lists made earlier are dropped before
    // anything else.
    interp::forget_lists(*this);
    datablock_header* h = header();
    h->step = 0;
    h->flows = nullptr;
    h->element = 0;
    trial = 0;
    for (symbol* s : init_list) {
        if (s->rootfinder)
            solve_group_initial(*s);
        else
            compute_initial_value(*this, *s);
    }
    long long bytes = 0;
    for (symbol& s : symbols) {
        if (!(s.flags & (S_RESERVOIR | S_DIFFERENCE))) continue;
        start_step_equations(*this, s);
        // A difference equation has its stateful nodes started too, but takes no room in the state
        // vector.
        if (s.flags & S_RESERVOIR) bytes = place_state(*this, s, bytes);
    }
    return int(bytes / 8);
}

// Gives the reservoir the offset `bytes` and returns the one for the next: a scalar placed at 16
// returns 24. The sum is taken in 64 bits and checked after the addition, so the offset handed to
// the following call is known to fit.
long long place_state(model& m, symbol& s, long long bytes) {
    state_offset(m, s) = int32_t(bytes);
    bytes += s.is_array() ? m.array(s)->bytes : 8;
    // The offsets are 32-bit byte counts.
    if (bytes > INT_MAX) throw xerr("too many array elements");
    return bytes;
}

void model::interp_flows(double* k) { interp::run(*this, interp::list_for(*this, interp::routine::flows), 0, nullptr, k); }

// For an array the byte offset is added to a char pointer, for a scalar it is divided by 8; both
// reach the same entry numbering in k.
void flow_symbol(model& m, symbol& s, double* k) {
    if (s.is_array()) {
        double* dest = reinterpret_cast<double*>(reinterpret_cast<char*>(k) + m.array(s)->state);
        element_loop(m, s, dest, true, loop_mode::evaluate);
    } else {
        k[m.scalar(s)->state / 8] = s.step_eq.front().expr->eval();
    }
}

namespace {

// References read the `next` values while it lives, also when an
// evaluation error passes.
class trial_scope {
public:
    explicit trial_scope(model& m) : mdl(m) { mdl.trial = 1; }
    ~trial_scope() { mdl.trial = 0; }
    trial_scope(const trial_scope&) = delete;
    trial_scope& operator=(const trial_scope&) = delete;

private:
    model& mdl;
};

// A reservoir's trial value: its value moved h along k.
void trial_reservoir(model& m, symbol& s, double h, const double* k) {
    // Only `next` is written, so each trial of a step starts from the same value. With value 10, h
    // 0.5 and a slope of 4, `next` becomes 12 before the limits apply.
    if (!s.is_array()) {
        scalar_record* r = m.scalar(s);
        r->next = r->value + h * k[r->state / 8];
        limit_clamp(s, &r->next, 1);
        return;
    }
    const array_record* a = m.array(s);
    const int n = s.total_nel();
    moved_values(a->values, h, k + a->state / 8, n, a->nexts);
    limit_clamp(s, a->nexts, n);
}

// A difference equation's NEXT value is computed from the values before
// the step, not from trial values.
void trial_difference(model& m, symbol& s) {
    // Setting trial back to 1 matters for the symbols evaluated after this one. If compute_next
    // throws, trial stays 0, which is also what trial_scope leaves behind.
    m.trial = 0;
    compute_next(m, s);
    m.trial = 1;
    limit_clamp(s, next_values(m, s), s.total_nel());
}

}  // namespace

// The root finder is tested before the flags, so a symbol that has one goes to the solver whatever
// kind it is.
void trial_symbol(model& m, symbol& s, double h, const double* k) {
    if (s.rootfinder)
        solve_group(s);
    else if (s.flags & S_CONVERTER)
        compute_definition(m, s, next_values(m, s), loop_mode::evaluate);
    else if (s.flags & S_DIFFERENCE)
        trial_difference(m, s);
    else if (s.flags & S_RESERVOIR)
        trial_reservoir(m, s, h, k);
    else
        throw xerr("internal error");
}

void model::interp_trial(double h, const double* k, double* f) {
    datablock_header* hd = header();
    hd->flows = const_cast<double*>(k);
    hd->step = h;
    // Has to be alive before the list runs, since the flows written to f must come from the trial
    // values as well.
    trial_scope scope(*this);
    interp::run(*this, interp::list_for(*this, interp::routine::trial), h, k, f);
}

namespace {

// DT's NEXT expression when a custom DT statement gives it, else null.
fnode_cond* custom_dt_rule(model& m) {
    // On null, interp_advance takes the step without a test and does not set DT itself.
    if (!m.custom_dt) return nullptr;
    symbol& dt = m.symbols[model::SS_DT];
    return dt.step_eq.empty() ? nullptr : dt.step_eq.front().expr->is_cond();
}

void advance_difference(model& m, symbol& s) {
    double* value = current_values(m, s);
    const double* next = next_values(m, s);
    const int n = s.total_nel();
    for (int i = 0; i < n; ++i) value[i] = next[i];
    limit_clamp(s, value, n);
}

void advance_reservoir(model& m, symbol& s, double h, const double* slope) {
    if (!s.is_array()) {
        scalar_record* r = m.scalar(s);
        r->value += h * slope[r->state / 8];
        limit_clamp(s, &r->value, 1);
        return;
    }
    const array_record* a = m.array(s);
    const int n = s.total_nel();
    // Source and destination are the same array here, so moved_values must work in place.
    moved_values(a->values, h, slope + a->state / 8, n, a->values);
    limit_clamp(s, a->values, n);
}

}  // namespace

// Converters run in update mode and write the current values, whereas trial_symbol evaluates them
// into `next`; trials can thus be repeated before the one advance.
void advance_symbol(model& m, symbol& s, double h, const double* slope) {
    if (s.rootfinder)
        solve_group(s);
    else if (s.flags & S_CONVERTER)
        compute_definition(m, s, current_values(m, s), loop_mode::update);
    else if (s.flags & S_DIFFERENCE)
        advance_difference(m, s);
    else if (s.flags & S_RESERVOIR)
        advance_reservoir(m, s, h, slope);
    else
        throw xerr("internal error");
}

bool model::interp_advance(double h, const double* s, double* k) {
    datablock_header* hd = header();
    hd->flows = const_cast<double*>(s);
    hd->step = h;
    fnode_cond* dt_rule = custom_dt_rule(*this);
    double& dt = scalar(symbols[SS_DT])->value;
    // The rule's condition decides whether the step is taken. With IF ok THEN DT*2 ELSE DT/2 and
    // DT at 0.1, a false condition sets DT to 0.05 and returns before the list runs.
    if (dt_rule && !is_true(dt_rule->first->eval())) {
        dt = dt_rule->third->eval();
        return false;
    }
    // The NEXT values, the step, the stateful nodes' advance, the flows.
    interp::run(*this, interp::list_for(*this, interp::routine::advance), h, s, k);
    // Must follow the run, so that the expression reads the values after the step.
    if (dt_rule) dt = dt_rule->second->eval();
    return true;
}

double* current_values(model& m, symbol& s) {
    return s.is_array() ? m.array(s)->values : &m.scalar(s)->value;
}

double* next_values(model& m, symbol& s) {
    return s.is_array() ? m.array(s)->nexts : &m.scalar(s)->next;
}

// The caller picks the destination: current values for the start and the advance, `next` for a
// trial. Limits are applied once the whole array is filled, and a scalar's stateful nodes are
// stepped before its expression is evaluated.
void compute_definition(model& m, symbol& s, double* dest, loop_mode mode) {
    if (s.is_array()) {
        element_loop(m, s, dest, false, mode);
        limit_clamp(s, dest, s.total_nel());
        return;
    }
    const eqn_elem& eq = s.value_eq.front();
    stateful_step(eq, mode);
    *dest = eq.expr->eval();
    limit_clamp(s, dest, 1);
}

void compute_initial_value(model& m, symbol& s) {
    // A parameter's value is loaded through its record, with no equation evaluated and no limits
    // applied.
    if (s.flags & S_PARAMETER) {
        scalar_record* r = m.scalar(s);
        r->value = load_param(r->param);
        return;
    }
    if (s.is_array()) {
        // The layout comes before the record's ranges and values are used. Each equation's
        // stateful nodes are then reset for as many elements as that equation covers, ahead of the
        // start pass that runs them.
        s.layout_array();
        array_record* a = m.array(s);
        for (size_t e = 0; e < s.value_eq.size(); ++e)
            reset_stateful(s.value_eq[e], datablock::range(a, s.ndims, int(e))->count);
        compute_definition(m, s, a->values, loop_mode::start);
    } else {
        reset_stateful(s.value_eq.front(), 1);
        compute_definition(m, s, &m.scalar(s)->value, loop_mode::start);
    }
}

// Walks the trial's list but writes the current values, leaving root-finder symbols as they are.
void refresh_flow_converters(model& m) {
    for (symbol* s : m.deriv_list)
        if ((s->flags & S_CONVERTER) && !s->rootfinder) compute_definition(m, *s, current_values(m, *s), loop_mode::evaluate);
}

// Leaves the result unclamped; trial_difference and advance_difference apply the limits.
void compute_next(model& m, symbol& s) {
    if (s.is_array())
        element_loop(m, s, m.array(s)->nexts, true, loop_mode::evaluate);
    else
        m.scalar(s)->next = s.step_eq.front().expr->eval();
}

void reset_stateful(const eqn_elem& eq, int count) {
    for (fpnode* f : eq.stateful) f->reset(count);
}

void start_step_equations(model& m, symbol& s) {
    if (s.is_array()) {
        array_record* a = m.array(s);
        const int first = int(s.value_eq.size());
        // The ranges of the step equations follow those of the value equations: with two value
        // equations, step equation 0 uses range 2.
        for (size_t e = 0; e < s.step_eq.size(); ++e)
            reset_stateful(s.step_eq[e], datablock::range(a, s.ndims, first + int(e))->count);
        // There is no destination because this pass is for the stateful nodes, as in the scalar
        // branch.
        element_loop(m, s, nullptr, true, loop_mode::start);
    } else {
        const eqn_elem& eq = s.step_eq.front();
        reset_stateful(eq, 1);
        stateful_step(eq, loop_mode::start);
    }
}

void update_step_equations(model& m, symbol& s) {
    if (s.is_array())
        element_loop(m, s, nullptr, true, loop_mode::update);
    else
        stateful_step(s.step_eq.front(), loop_mode::update);
}

// Each limit is evaluated once for all the values. With limits 0 and 10, -3 becomes 0 and 12
// becomes 10. A NaN fails both comparisons, so the lower limit leaves it alone and the upper one
// replaces it with 10. Where the lower limit exceeds the upper, the upper wins, being applied
// last.
void clamp_to_limits(symbol& s, double* values, int count) {
    if (s.lower) {
        const double lo = s.lower->eval();
        for (int i = 0; i < count; ++i)
            if (std::isless(values[i], lo)) values[i] = lo;
    }
    if (s.upper) {
        const double hi = s.upper->eval();
        for (int i = 0; i < count; ++i)
            if (!std::islessequal(values[i], hi)) values[i] = hi;
    }
}

// init must precede the first solve; later solves go through solve_group, which does not repeat
// it.
void solve_group_initial(symbol& head) {
    head.rootfinder->init();
    head.rootfinder->solve();
}

void solve_group(symbol& head) { head.rootfinder->solve(); }

// The generated routines take the data block and then the arguments of
// their interpreted twins, in the same order (see codegen/routines/routine_parts.h).

namespace {

bool compiled(const model& m, const codebuf* code) { return m.fast && code != nullptr; }

// Whether the trial's or the advance's code runs, made again first where
// construction gave it back: only off the compiled path, which tests what
// it always tested.
bool compiled_step(model& m, const codebuf* code) {
    if (compiled(m, code)) return true;
    if (!m.fast || !m.step_code_released) return false;
    // This may replace the buffer `code` came from, so callers read the routine from the model
    // again afterwards, as trial and advance do. Returning true relies on both step routines being
    // there by then.
    restore_step_routines(m);
    return true;
}

}  // namespace

namespace routines {

int init(model& m) {
    if (!compiled(m, m.init_code.get())) return m.interp_init();  // which forgets the lists itself
    interp::forget_lists(m);
    return routine<int (*)(char*)>(*m.init_code)(m.data);
}

void flows(model& m, double* k) {
    if (compiled(m, m.flows_code.get()))
        routine<void (*)(char*, double*)>(*m.flows_code)(m.data, k);
    else
        m.interp_flows(k);
}

void trial(model& m, double h, const double* k, double* f) {
    // When take returns true the trial counts as done and neither the compiled nor the interpreted
    // routine runs.
    if (m.programs && m.programs->trials && m.programs->trials->take(h, k, f)) return;
    if (!compiled_step(m, m.trial_code.get())) return m.interp_trial(h, k, f);
    routine<void (*)(char*, double, const double*, double*)>(*m.trial_code)(m.data, h, k, f);
}

bool advance(model& m, double h, const double* s, double* k) {
    if (!compiled_step(m, m.advance_code.get())) return m.interp_advance(h, s, k);
    // The compiled routine's int carries interp_advance's answer: 0 where the step was turned
    // down.
    return routine<int (*)(char*, double, const double*, double*)>(*m.advance_code)(m.data, h, s, k) != 0;
}

}  // namespace routines
