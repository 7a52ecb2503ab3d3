// Plug-in function nodes (arguments gathered into the block layout of
// engine/plugin_func.h, whole arrays included) and ARRAYSUM, ARRAYMEAN and
// ARRAYSTDDEV, which take that shape.
#include "builtins/fnode_plugin.h"

#include <cmath>
#include <cstring>

#include "engine/symbol.h"

// Sizes the block: one cell per argument and a second for each array, whose pointer and count take
// two. Three arguments with mask 2 need four cells. The sizes come from the member args, since a
// has been moved from.
fnode_plugin::fnode_plugin(int start, int end, enode_list a, plugin_function f, uint32_t m)
    : fvnode(start, end, std::move(a)), function(f), mask(m), arrays(args.size(), nullptr) {
    size_t n = args.size();
    for (size_t i = 0; i < args.size(); ++i) n += is_array(i);
    cells.assign(n, 0.0);
}

// Array arguments are bound to their symbol, not resolved as values; eval() reads the symbol from
// arrays, so this must run first.
void fnode_plugin::resolve(model* m, symbol_list* deps, stateful_list* stateful, symbol* defined) {
    for (size_t i = 0; i < args.size(); ++i) {
        if (is_array(i))
            arrays[i] = args[i]->resolve_array(m, deps);
        else
            args[i]->resolve(m, deps, stateful, defined);
    }
}

// Fills the cells from left to right, advancing one cell for a value and the size of a
// PLUGIN_ARRAY for an array, which must match the constructor's count.
double fnode_plugin::eval() {
    double* cell = cells.data();
    for (size_t i = 0; i < args.size(); ++i) {
        if (!is_array(i)) {
            *cell++ = args[i]->eval();
            continue;
        }
        const symbol* s = arrays[i];
        if (!s) args[i]->error("symbol not resolved");
        const PLUGIN_ARRAY a = {s->value_ptr(), int32_t(s->total_nel()), 0};
        std::memcpy(cell, &a, sizeof a);
        cell += sizeof a / sizeof *cell;
    }
    return function(cells.data());
}

enode* builtin_plugin::create(enode_list& args, int start, int end) {
    return new fnode_plugin(start, end, std::move(args), function, mask);
}

namespace {

// Undoes the memcpy by which eval() stored the array.
PLUGIN_ARRAY array_arg(const double* args) {
    PLUGIN_ARRAY a;
    std::memcpy(&a, args, sizeof a);
    return a;
}

double sum_of(const PLUGIN_ARRAY& a) {
    double s = 0.0;
    for (int32_t i = 0; i < a.count; ++i) s += a.values[i];
    return s;
}

}  // namespace

double array_sum(double* args) { return sum_of(array_arg(args)); }

double array_mean(double* args) {
    const PLUGIN_ARRAY a = array_arg(args);
    return sum_of(a) / a.count;
}

// One pass gathers both sums. For 1, 2, 3: s = 6, q = 14, (14 - 36/3) / 2 = 1, so the result is 1.
double array_stddev(double* args) {
    const PLUGIN_ARRAY a = array_arg(args);
    double s = 0.0, q = 0.0;
    for (int32_t i = 0; i < a.count; ++i) {
        s += a.values[i];
        q += a.values[i] * a.values[i];
    }
    const double n = a.count;
    // Rounding can leave a slightly negative difference for nearly equal values; fabs keeps the
    // root from turning that into a NaN.
    return std::sqrt(std::fabs((q - s * s / n) / (n - 1)));
}
