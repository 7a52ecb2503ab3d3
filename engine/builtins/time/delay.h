#pragma once
#include "builtins/fifo.h"
#include "engine/enode.h"

// DELAY(x, d[, i]): x delayed by the time d (fixed at run start), i (or x's
// start value) until then, linearly interpolated between accepted steps.

// DELAY's line holds, in time order, each input with the time it is due.
struct delay_point {
    double time;
    double value;
};
typedef fifo<delay_point> delay_line;

struct delay_state {
    double value;
    delay_line* line;  // null until the block's first start
    double d;
};

// Run start: the line [(time, i), (time + 0.999 d, i)] and the delay d.
void delay_start(void* block, double d, double i, double time);
// After run start and after every accepted step.
void delay_update(void* block, double x, double time);
// Frees the line.
void delay_free(void* block);

// Init arguments (d, i, TIME), update arguments (x, TIME). Without i, x is
// shared as the initial value; TIME is owned by the init arguments and
// shared by the update arguments.
class fnode_delay : public fpanode {
public:
    fnode_delay(int start, int end, enode_list args);
    // A shared argument is resolved once, through its owning link, so that
    // a stateful node inside x is not registered (and advanced) twice.
    void resolve(model* m, symbol_list* deps, stateful_list* stateful, symbol* defined) override;
};
