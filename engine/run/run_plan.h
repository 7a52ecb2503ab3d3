#pragma once
#include "engine/plugin_imeth.h"

class model;

// What a run is to do, from the model's settings, once they have passed
// every check.
struct run_plan {
    enum kind { FIXED_STEP, VARIABLE_STEP, CUSTOM_DT };

    const PLUGIN_IMETH* method = nullptr;
    kind driver = FIXED_STEP;
    // Fixed step only: rows still to store, steps per row, steps before the
    // first of them.
    int rows = 0;
    int interval = 1;
    int first = 1;
};

// Checks the system parameters for the chosen method and plans the run;
// raises the run error of the first check that fails. `stored_rows` is the
// number of rows a continuation appends to. Changes nothing.
run_plan plan_run(model& m, bool resume, int stored_rows);

// A system parameter's value.
double system_param(model& m, int index);
