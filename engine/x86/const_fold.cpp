// Constant folding of the operand stack's top entries, with the generator's
// floating-point environment kept as it was.

#include "x86/codegen.h"
#include "engine/numerics.h"

namespace {

// The volatile operands and result keep the operation between clearing the
// flags and reading them.
template <class F>
bool compute_quietly(F compute, double& result) {
    fp_env_guard keep;
    fp_clear_status();
    volatile double r = compute();
    result = r;
    return fp_read_status() == 0;
}

}  // namespace

bool fold_top(codegen& cg, double (*f)(double)) {
    if (!cg.all_const(1)) return false;
    volatile double x = cg.pop_const();
    double r;
    if (compute_quietly([&] { return f(x); }, r)) {
        cg.push_const(r);
        return true;
    }
    cg.push_const(x);
    return false;
}

bool fold_top(codegen& cg, double (*f)(double, double)) {
    if (!cg.all_const(2)) return false;
    volatile double b = cg.pop_const();
    volatile double a = cg.pop_const();
    double r;
    if (compute_quietly([&] { return f(a, b); }, r)) {
        cg.push_const(r);
        return true;
    }
    cg.push_const(a);
    cg.push_const(b);
    return false;
}
