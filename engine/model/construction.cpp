// What model construction does once every statement is read.
#include <unordered_map>

#include "engine/model.h"
#include "engine/numerics.h"
#include "engine/xerr.h"
#include "model/codegen_hook.h"
#include "model/rootfinder.h"

namespace {

// The message alone at the expression's text, even where the expression is
// a reference (whose own error() would put its name first).
[[noreturn]] void fail_at_expr(const enode* e, const std::string& msg) {
    if (e) e->enode::error(msg);
    throw xerr(msg);
}

// The symbols whose values construction can already compute: parameters,
// and scalar converters whose definition reads only such symbols, cannot
// change by itself and holds no stateful node (a dataset reference among
// them). A converter found so is computed into its current value, which a
// fresh run computes again.
class constant_values {
public:
    explicit constant_values(model& m) : mdl(m) {}

    bool known(symbol* s) {
        if (s->flags & S_PARAMETER) return true;
        auto found = seen.find(s);
        if (found != seen.end()) return found->second;
        seen[s] = false;  // until shown otherwise, also while being looked at
        const bool value_known = computable(*s) && compute(*s);
        seen[s] = value_known;
        return value_known;
    }

    // Whether an index expression has the same value at every run start
    // unless a client changes a parameter.
    bool fixed(enode* e) {
        if (!e) return true;
        symbol_list read;
        if (e->deps(read)) return false;
        for (symbol* s : read)
            if (!known(s)) return false;
        return true;
    }

private:
    bool computable(const symbol& s) const {
        return (s.flags & S_CONVERTER) && s.ndims == 0 && !s.is_root_finder() && !s.lower && !s.upper &&
               s.value_eq.size() == 1 && s.value_eq.front().stateful.empty();
    }

    bool compute(symbol& s) {
        enode* e = s.value_eq.front().expr.get();
        if (!fixed(e)) return false;
        try {
            mdl.scalar(s)->value = e->eval();
        } catch (const xerr&) {
            return false;  // the run reports it
        }
        return true;
    }

    model& mdl;
    std::unordered_map<const symbol*, bool> seen;
};

bool fixed_layout(symbol& s, constant_values& constants) {
    auto fixed_store = [&](eqn_store& store) {
        for (eqn_elem& q : store)
            for (index_range& r : q.ranges)
                if (!constants.fixed(r.lower.get()) || !constants.fixed(r.upper.get())) return false;
        return true;
    };
    if (!fixed_store(s.value_eq)) return false;
    return !(s.flags & (S_RESERVOIR | S_DIFFERENCE)) || fixed_store(s.step_eq);
}

}  // namespace

void model::check_dt() {
    symbol& dt = symbols[SS_DT];
    if (dt.flags & (S_RESERVOIR | S_ROOTI | S_ROOTS))
        throw xerr_parse("DT cannot be defined as a reservoir or root finder", dt.start, dt.length);
    if (dt.flags & S_DIFFERENCE) {
        enode* next = dt.step_eq.front().expr.get();
        if (!next->is_cond())
            fail_at_expr(next,
                         "Custom DT expression must be in the form: NEXT DT = IF <ok> THEN <next_dt> ELSE <retry_dt>");
        dt.flags |= S_CUSTOM_DT;
        custom_dt = true;
    } else if (!(dt.flags & (S_CONVERTER | S_INIT | S_GUESS))) {
        dt.value_eq.emplace_back();
        dt.value_eq.back().expr.reset(new cnode(-1, -1, 0.02));
        dt.flags |= S_CONVERTER;
    }
}

void model::check_system_parameters() {
    for (int i = 0; i < SS_TIME; ++i) {
        const symbol& s = symbols[i];
        if (!(s.flags & (S_PARAMETER | S_CUSTOM_DT)))
            fail_at_expr(s.value_eq.empty() ? nullptr : s.value_eq.front().expr.get(),
                         "System parameter must be defined with a constant expression");
    }
}

void model::create_rootfinders() {
    for (symbol& s : symbols) {
        if (!s.is_root_finder() || s.root) continue;
        s.rootfinder = make_rootfinder(*this, s);
        ++nroots;
    }
}

void model::prepare_data() {
    // Flags that evaluating the literal parameters raises belong to no run.
    fp_env_guard guard;
    for (symbol& s : symbols) {
        if (!(s.flags & S_PARAMETER)) continue;
        scalar_record* r = scalar(s);
        r->param = s.value_eq.front().expr->eval();
        r->value = r->param;
    }
    // Arrays whose extents do not depend on the run are laid out now, so
    // that their dimensions are known before any run.
    constant_values constants(*this);
    for (symbol& s : symbols)
        if (s.ndims > 0 && fixed_layout(s, constants)) s.layout_array();
}

void model::construct(std::istream& text, const tokenizer::locale* loc) {
    create_system_symbols();
    read_statements(text, loc);
    check_dt();
    order_symbols();
    check_system_parameters();
    create_rootfinders();
    // Before the routines: a large model's SSE steps, built beside them,
    // name addresses in the data block.
    allocate_data();
    generate_routines(*this);
    prepare_data();
}
