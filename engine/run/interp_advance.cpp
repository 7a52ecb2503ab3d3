/*
 * Moves the model's values over one step of length h, symbol by symbol. The NEXT values are all
 * computed first, then step_list's symbols are updated in order, then the step equations' stateful
 * nodes advance, and last the new flows go into k. A custom DT rule can turn the step down
 * beforehand; the call then sets a new DT and returns false.
 */
#include "engine/model.h"
#include "engine/xerr.h"
#include "nodes/operators.h"
#include "run/limit_clamp.h"
#include "run/root_groups.h"
#include "run/symbol_actions.h"

namespace {

// DT's NEXT expression when a custom DT statement gives it, else null.
fnode_cond* custom_dt_rule(model& m) {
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

// The state field is a byte offset, hence the division: 16 means entry 2 of slope.
void advance_reservoir(model& m, symbol& s, double h, const double* slope) {
    double* value = current_values(m, s);
    const double* ds = slope + (s.is_array() ? m.array(s)->state : m.scalar(s)->state) / 8;
    const int n = s.total_nel();
    for (int i = 0; i < n; ++i) value[i] += h * ds[i];
    limit_clamp(s, value, n);
}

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

}  // namespace

bool model::interp_advance(double h, const double* s, double* k) {
    datablock_header* hd = header();
    hd->flows = const_cast<double*>(s);
    hd->step = h;
    fnode_cond* dt_rule = custom_dt_rule(*this);
    double& dt = scalar(symbols[SS_DT])->value;
    if (dt_rule && !is_true(dt_rule->first->eval())) {
        dt = dt_rule->third->eval();
        return false;
    }
    const int count = int(symbols.size());
    // Every NEXT value from the values before the step.
    for (int i = model::FIRST_USER_SYMBOL; i < count; ++i)
        if (symbols[i].flags & S_DIFFERENCE) compute_next(*this, symbols[i]);
    // Each NEXT value is already stored apart by now, so overwriting one difference equation's
    // value here cannot change what another one takes.
    for (symbol* sym : step_list) advance_symbol(*this, *sym, h, s);
    for (int i = model::FIRST_USER_SYMBOL; i < count; ++i)
        if (symbols[i].flags & (S_RESERVOIR | S_DIFFERENCE)) update_step_equations(*this, symbols[i]);
    interp_flows(k);
    // Evaluated after the step, so the expression sees the advanced values.
    if (dt_rule) dt = dt_rule->second->eval();
    return true;
}
