#include "builtins/stocks/oven.h"

#include <cmath>
#include <cstddef>
#include <limits>

#include "builtins/time/time_functions.h"

static_assert(offsetof(oven_state, value) == 0, "a state block starts with the node's value");

namespace {

oven_state& state_of(void* block) { return *static_cast<oven_state*>(block); }

// A phase whose end time is not a number ends at once: a NaN fill or cook
// time must not hold the oven (and its content) for ever.
bool phase_over(const oven_state& s, double t) { return !std::isless(t, s.phase_end); }

// The end of a phase that starts now and lasts `length`: half a DT early, so
// that it ends at the update nearest to its nominal end.
double phase_end(const oven_state& s, double length, double time) { return length + time - s.dt * 0.5; }

// Moves the state machine on to time t, once per time.
void oven_advance(oven_state& s, double t) {
    if (std::isgreaterequal(s.last_time, t)) return;
    s.last_time = t;
    switch (s.state) {
    case OVEN_EMPTYING:
        s.outflow = 0;
        s.state = OVEN_IDLE;
        [[fallthrough]];  // idle from now on
    case OVEN_IDLE:
        if (!s.pending) return;
        s.state = OVEN_FILLING;
        s.pending = false;
        [[fallthrough]];  // filling from now on
    case OVEN_FILLING:
        // Cooking is not examined in the same advance.
        if (phase_over(s, t) || std::isgreaterequal(s.level, s.limit)) {
            s.state = OVEN_COOKING;
            s.pending = true;
        }
        return;
    case OVEN_COOKING:
        if (phase_over(s, t)) {
            s.state = OVEN_EMPTYING;
            s.outflow = s.level;
        }
        return;
    }
}

}  // namespace

void oven_start(void* block, double capacity, double dt) {
    oven_state& s = state_of(block);
    s.value = 0;
    s.dt = dt;
    s.level = 0;
    s.limit = capacity / dt;
    s.phase_end = 0;
    s.outflow = 0;
    s.last_time = -std::numeric_limits<double>::infinity();
    s.state = OVEN_IDLE;
    s.pending = false;
}

void oven_flow(void* block, double input, double cook_time, double fill_time, double time) {
    oven_state& s = state_of(block);
    oven_advance(s, time);
    s.value = -s.outflow;
    switch (s.state) {
    case OVEN_IDLE:
    case OVEN_EMPTYING:
        if (input != 0 && !std::isnan(input)) {
            s.phase_end = phase_end(s, fill_time, time);
            s.pending = true;
        }
        s.value += input;
        break;
    case OVEN_FILLING:
        s.value += input;
        break;
    case OVEN_COOKING:
        if (s.pending) {
            s.phase_end = phase_end(s, cook_time, time);
            s.pending = false;
        }
        break;
    }
    s.level += s.value;
}

double oven_maxinflow(void* block, double time, double) {
    oven_state& s = state_of(block);
    oven_advance(s, time);
    return s.state == OVEN_COOKING ? 0.0 : s.limit - s.level + s.outflow;
}

double oven_outflow(void* block, double time, double) {
    oven_state& s = state_of(block);
    oven_advance(s, time);
    return s.outflow;
}

double oven_state_value(void* block, double time, double) {
    oven_state& s = state_of(block);
    oven_advance(s, time);
    return double(s.state);
}

fnode_oven_init::fnode_oven_init(int start, int end, enode_link capacity)
    : fpanode(start, end, capacity_arguments(std::move(capacity)), 0, sizeof(oven_state),
              reinterpret_cast<any_fn>(&oven_start), nullptr, nullptr) {}

fnode_oven_flow::fnode_oven_flow(int start, int end, fnode_oven_init* init, enode_list inputs)
    : fpanode(start, end, init) {
    for (enode_link& a : inputs) update_args.push_back(std::move(a));
    update_args.push_back(hidden_time());
    update_fn = reinterpret_cast<any_fn>(&oven_flow);
}

namespace {

fnode_oven_init* oven_init_of(int start, int end, enode_list& args) {
    return new fnode_oven_init(start, end, args.size() > 3 ? std::move(args[3]) : enode_link());
}

// The input, cook time and fill time.
enode_list flow_arguments(enode_list& args) {
    enode_list inputs;
    for (size_t k = 0; k < 3; ++k) inputs.push_back(std::move(args.at(k)));
    return inputs;
}

}  // namespace

fnode_oven::fnode_oven(int start, int end, enode_list args)
    : fnode_stock_pair(start, end, oven_init_of(start, end, args), nullptr) {
    flow = enode_link(
        new fnode_oven_flow(start, end, static_cast<fnode_oven_init*>(init.get()), flow_arguments(args)));
}
