#include "engine/model.h"
#include "engine/xerr.h"
#include "run/limit_clamp.h"
#include "run/root_groups.h"
#include "run/symbol_actions.h"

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
    const double* value = current_values(m, s);
    double* next = next_values(m, s);
    const double* slope = k + (s.is_array() ? m.array(s)->state : m.scalar(s)->state) / 8;
    const int n = s.total_nel();
    for (int i = 0; i < n; ++i) next[i] = value[i] + h * slope[i];
    limit_clamp(s, next, n);
}

// A difference equation's NEXT value is computed from the values before
// the step, not from trial values.
void trial_difference(model& m, symbol& s) {
    m.trial = 0;
    compute_next(m, s);
    m.trial = 1;
    limit_clamp(s, next_values(m, s), s.total_nel());
}

}  // namespace

void model::interp_trial(double h, const double* k, double* f) {
    datablock_header* hd = header();
    hd->flows = const_cast<double*>(k);
    hd->step = h;
    trial_scope scope(*this);
    for (symbol* s : deriv_list) {
        if (s->rootfinder)
            solve_group(*s);
        else if (s->flags & S_CONVERTER)
            compute_definition(*this, *s, next_values(*this, *s), loop_mode::evaluate);
        else if (s->flags & S_DIFFERENCE)
            trial_difference(*this, *s);
        else if (s->flags & S_RESERVOIR)
            trial_reservoir(*this, *s, h, k);
        else
            throw xerr("internal error");
    }
    interp_flows(f);
}
