#pragma once
// Plug-in function nodes, and the builtins of the same shape: ARRAYSUM,
// ARRAYMEAN and ARRAYSTDDEV.
#include <cstdint>
#include <vector>

#include "engine/builtin.h"
#include "engine/enode.h"
#include "engine/plugin_func.h"

// A function of an argument block (engine/plugin_func.h): a plug-in function
// or one of the array builtins. Arguments whose bit is set in `mask` must be
// whole-array references; they pass the array's current values and count.
class fnode_plugin : public fvnode {
public:
    fnode_plugin(int start, int end, enode_list a, plugin_function f, uint32_t m);
    void resolve(model* m, symbol_list* deps, stateful_list* stateful, symbol* defined) override;
    double eval() override;
    void gencode(codegen& cg) override;

    bool is_array(size_t i) const { return i < 32 && (mask >> i & 1u); }

    plugin_function function;
    uint32_t mask;
    std::vector<symbol*> arrays;  // per argument: the array bound, else null
    // The argument block, built anew by every evaluation: allocated once
    // because a tree is evaluated by one thread at a time and never
    // re-enters itself.
    std::vector<double> cells;
};

class builtin_plugin : public builtin {
public:
    builtin_plugin(const std::string& name, int nargs, plugin_function f, uint32_t m)
        : builtin(name, nargs, nargs), function(f), mask(m) {}
    enode* create(enode_list& args, int start, int end) override;

    plugin_function function;
    uint32_t mask;
};

// ARRAYSUM, ARRAYMEAN and ARRAYSTDDEV: plug-in functions of one array
// argument (mask 1) in the block layout of engine/plugin_func.h.
double array_sum(double* args);
double array_mean(double* args);
// sqrt(|q - s*s/n| / (n - 1)) over the sum s and sum of squares q; NaN for
// one element (0/0).
double array_stddev(double* args);
