#pragma once
#include <vector>

#include "builtins/stocks/stock_pair.h"
#include "engine/enode.h"

// x = CONVEYOR(input, transit_time[, capacity]): a reservoir whose inflow
// leaves it again after the transit time. Each update's input becomes one
// item that leaves, as an outflow of the same rate, at the update nearest
// to its exit time.
struct conveyor_item {
    double exit_time;
    double amount;
};

struct conveyor_state {
    double value;                        // net flow of the last update: input - outflow
    std::vector<conveyor_item>* items;   // min-heap on exit_time; null until the block's first start
    double dt;                           // DT at the run start
    double room;                         // inflow rate the conveyor can still take
    double outflow;                      // what left at the last processed time
    double last_time;                    // exits are processed up to here
};

// Run start: empty, room = capacity / DT.
void conveyor_start(void* block, double capacity, double dt);
// At the flow node's start and after every accepted step.
void conveyor_flow(void* block, double input, double transit, double time);
// Frees the items.
void conveyor_release(void* block);

// The stock functions of MAXINFLOW and OUTFLOW (the third argument is unused).
double conveyor_maxinflow(void* block, double time, double);
double conveyor_outflow(void* block, double time, double);

// Init arguments (capacity, DT); the conveyor's initial content, 0.
class fnode_conveyor_init final : public fpanode {
public:
    fnode_conveyor_init(int start, int end, enode_link capacity);
};

// Update arguments (input, transit time, TIME) on the init node's blocks;
// its value is the conveyor's net flow.
class fnode_conveyor_flow : public fpanode {
public:
    fnode_conveyor_flow(int start, int end, fnode_conveyor_init* init, enode_link input, enode_link transit);
};

class fnode_conveyor final : public fnode_stock_pair {
public:
    fnode_conveyor(int start, int end, enode_list args);
};
