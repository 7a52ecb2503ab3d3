/*
 * Delays an inflow by its transit time, using a min-heap of items ordered by exit time. The start
 * function empties the state block; each later update takes out the due items, computes the net
 * flow and pushes the new input. The MAXINFLOW and OUTFLOW functions work on the same block.
 * Whichever call reaches a new time first processes its exits, and the others at that time reuse
 * the stored outflow.
 */
#include "builtins/stocks/conveyor.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include "builtins/time/time_functions.h"

static_assert(offsetof(conveyor_state, value) == 0, "a state block starts with the node's value");

namespace {

conveyor_state& state_of(void* block) { return *static_cast<conveyor_state*>(block); }

// Heap order: the earliest exit on top.
bool exits_later(const conveyor_item& a, const conveyor_item& b) { return a.exit_time > b.exit_time; }

std::vector<conveyor_item>& items_of(conveyor_state& s) {
    if (!s.items) s.items = new std::vector<conveyor_item>;
    return *s.items;
}

// Takes out the items due at time t (those whose exit time is at most half
// a DT ahead), once per time.
void conveyor_exits(conveyor_state& s, double t) {
    // Without this, a second call at the same time would reset outflow to 0 after its items have
    // gone.
    if (std::isgreaterequal(s.last_time, t)) return;
    s.outflow = 0;
    s.last_time = t;
    if (!s.items) return;
    std::vector<conveyor_item>& heap = *s.items;
    // At t = 3 with a DT of 0.25 the threshold is 3.125: an exit at 3.1 leaves now, one at 3.2 at
    // the next update.
    const double threshold = t + s.dt * 0.5;
    while (!heap.empty() && std::isgreaterequal(threshold, heap.front().exit_time)) {
        s.outflow += heap.front().amount;
        std::pop_heap(heap.begin(), heap.end(), exits_later);
        heap.pop_back();
    }
}

}  // namespace

void conveyor_start(void* block, double capacity, double dt) {
    conveyor_state& s = state_of(block);
    s.value = 0;
    items_of(s).clear();
    s.dt = dt;
    s.room = capacity / dt;
    s.outflow = 0;
    s.last_time = -std::numeric_limits<double>::infinity();
}

void conveyor_flow(void* block, double input, double transit, double time) {
    conveyor_state& s = state_of(block);
    conveyor_exits(s, time);
    s.value = input - s.outflow;
    // Room 200, input 10 and outflow 4 leave a room of 194.
    s.room -= s.value;
    // An item without an exit time would stay on top for ever and hold back
    // every item behind it; it leaves at the next update instead.
    double exit_time = transit + time;
    if (std::isnan(exit_time)) exit_time = time;
    std::vector<conveyor_item>& heap = items_of(s);
    // Pushed after the exits are done, so even an item with zero transit time stays until a later
    // update.
    heap.push_back({exit_time, input});
    std::push_heap(heap.begin(), heap.end(), exits_later);
}

void conveyor_release(void* block) {
    conveyor_state& s = state_of(block);
    delete s.items;
    s.items = nullptr;
}

double conveyor_maxinflow(void* block, double time, double) {
    conveyor_state& s = state_of(block);
    conveyor_exits(s, time);
    // Exits at this time are credited to room only in conveyor_flow, so they are added here.
    return s.outflow + s.room;
}

double conveyor_outflow(void* block, double time, double) {
    conveyor_state& s = state_of(block);
    conveyor_exits(s, time);
    return s.outflow;
}

fnode_conveyor_init::fnode_conveyor_init(int start, int end, enode_link capacity)
    : fpanode(start, end, capacity_arguments(std::move(capacity)), 0, sizeof(conveyor_state),
              reinterpret_cast<any_fn>(&conveyor_start), nullptr, &conveyor_release) {}

fnode_conveyor_flow::fnode_conveyor_flow(int start, int end, fnode_conveyor_init* init, enode_link input,
                                         enode_link transit)
    : fpanode(start, end, init) {
    // The order must match the parameters of conveyor_flow after block.
    update_args.push_back(std::move(input));
    update_args.push_back(std::move(transit));
    update_args.push_back(hidden_time());
    update_fn = reinterpret_cast<any_fn>(&conveyor_flow);
}

namespace {

fnode_conveyor_init* conveyor_init_of(int start, int end, enode_list& args) {
    return new fnode_conveyor_init(start, end, args.size() > 2 ? std::move(args[2]) : enode_link());
}

}  // namespace

fnode_conveyor::fnode_conveyor(int start, int end, enode_list args)
    : fnode_stock_pair(start, end, conveyor_init_of(start, end, args), nullptr) {
    // Built in the body because it needs the init node, which the base must hold first.
    flow = enode_link(new fnode_conveyor_flow(start, end, static_cast<fnode_conveyor_init*>(init.get()),
                                              std::move(args.at(0)), std::move(args.at(1))));
}
