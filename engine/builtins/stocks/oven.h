#pragma once
#include <cstdint>

#include "builtins/stocks/stock_pair.h"
#include "engine/enode.h"

// x = OVEN(input, cook_time, fill_time[, capacity]): a batch process that
// fills, cooks its whole content, empties it in one step and waits for the
// next input.
enum oven_phase : int32_t { OVEN_IDLE = 0, OVEN_FILLING = 1, OVEN_COOKING = 2, OVEN_EMPTYING = 3 };

struct oven_state {
    double value;      // net flow of the last update
    double dt;         // DT at the run start
    double level;      // the sum of the net flows: the content in flow units
    double limit;      // capacity / DT
    double phase_end;  // when filling or cooking ends
    double outflow;    // the whole level in the step that empties the oven, else 0
    double last_time;  // the state machine has been advanced up to here
    int32_t state;     // an oven_phase
    // Idle or emptying: filling has been scheduled. Cooking: its end time is
    // still to be set.
    bool pending;
};

// Run start: idle and empty, limit = capacity / DT.
void oven_start(void* block, double capacity, double dt);
// At the flow node's start and after every accepted step.
void oven_flow(void* block, double input, double cook_time, double fill_time, double time);

// The stock functions of MAXINFLOW, OUTFLOW and OSTATE (the third argument
// is unused).
double oven_maxinflow(void* block, double time, double);
double oven_outflow(void* block, double time, double);
double oven_state_value(void* block, double time, double);

// Init arguments (capacity, DT); the oven's initial content, 0.
class fnode_oven_init final : public fpanode {
public:
    fnode_oven_init(int start, int end, enode_link capacity);
};

// Update arguments (input, cook time, fill time, TIME) on the init node's
// blocks; its value is the oven's net flow.
class fnode_oven_flow : public fpanode {
public:
    fnode_oven_flow(int start, int end, fnode_oven_init* init, enode_list inputs);
};

class fnode_oven final : public fnode_stock_pair {
public:
    fnode_oven(int start, int end, enode_list args);
};
