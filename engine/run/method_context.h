#pragma once
#include <vector>

#include "engine/plugin_imeth.h"
#include "run/aligned_rows.h"

class model;

// The context an integration method works in for one run, with the storage
// behind it: work vectors, k and slope in one block of aligned rows, the work matrices and
// the state pointers. Built once per run; a step allocates nothing.
class method_context {
public:
    // For a method that passed check_method (the run plan checks it before
    // the model changes); the work vectors start at 0, so entries that no
    // flow equation writes read 0; computes the derivatives at the current
    // state into k.
    method_context(model& m, const PLUGIN_IMETH& method);
    method_context(const method_context&) = delete;
    method_context& operator=(const method_context&) = delete;

    imc_context ctx;

private:
    aligned_rows work;
    std::vector<double*> state_ptrs;
};

// Raises the run error for a method record that no run can use.
void check_method(const PLUGIN_IMETH& method);
