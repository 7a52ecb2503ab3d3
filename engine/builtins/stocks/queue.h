#pragma once
#include "builtins/fifo.h"
#include "engine/enode.h"

// x = QUEUE(input1, ..., inputN): a first-in-first-out list of the nonzero
// inputs; x is a converter whose value is DT times the net amount that
// entered before the last update.
struct queue_state {
    double value;
    fifo<double>* queue;  // oldest first; null until the block's first start
    double dt;            // DT at the run start
    double pending;       // inputs added at the last update minus what was popped since
};

// Run start: empty.
void queue_start(void* block, double dt);
// At the node's start and after every accepted step: the inputs that are
// neither 0 nor NaN join the queue, in argument order.
void queue_update(void* block, int count, double* inputs);
// Frees the queue.
void queue_release(void* block);

// The stock functions of QPOP and QPOPS: remove up to n items from the
// front totalling at most m, and return the total; QPOPS also takes part of
// the next item to make the total m.
double queue_pop(void* block, double n, double m);
double queue_pop_partial(void* block, double n, double m);

// Every call argument is an update argument, passed as an array; the init
// argument is DT.
class fnode_queue_expr final : public fpanode {
public:
    fnode_queue_expr(int start, int end, enode_list inputs);
};

// The call, until the model takes its expression node over.
class fnode_queue final : public fnode_placeholder {
public:
    fnode_queue(int start, int end, enode_list args);

    enode_link expr;
};
