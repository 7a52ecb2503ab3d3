/*
 * Implements DELAY as a queue of inputs stamped with the time they fall due, read by linear
 * interpolation at the current time. delay_start creates and seeds the line, each delay_update
 * appends a point and drops those no longer needed, and delay_free releases the line that the
 * state block owns.
 */
#include "builtins/time/delay.h"

#include <cmath>

#include "builtins/time/time_functions.h"

void delay_start(void* block, double d, double i, double time) {
    delay_state* s = static_cast<delay_state*>(block);
    if (s->line)
        s->line->clear();
    else
        s->line = new delay_line;
    s->line->push_back({time, i});
    // The factor 0.999 keeps this point before the first real input: with time 0 and d 10 the
    // seeds lie at 0 and 9.99, and the input is due at 10.
    s->line->push_back({time + 0.999 * d, i});
    s->d = d;
}

void delay_update(void* block, double x, double time) {
    delay_state* s = static_cast<delay_state*>(block);
    // A zero, negative or NaN delay passes x straight through.
    if (!std::isgreater(s->d, 0.0) || !s->line) {
        s->value = x;
        return;
    }
    delay_line& line = *s->line;
    line.push_back({time + s->d, x});
    while (line.size() > 2 && !std::isgreater(line[1].time, time)) line.pop_front();
    // The loop above leaves at least two points, with time between them: (4, 1) and (6, 5) at time
    // 5 give 1 + 0.5 * 4 = 3.
    const delay_point& a = line[0];
    const delay_point& b = line[1];
    s->value = a.value + (time - a.time) / (b.time - a.time) * (b.value - a.value);
}

void delay_free(void* block) {
    delay_state* s = static_cast<delay_state*>(block);
    delete s->line;
    s->line = nullptr;
}

namespace {

// (x, d, i) or (x, d) becomes (x, d, i or x shared, TIME).
enode_list delay_args(enode_list args) {
    if (args.size() < 3) args.push_back(args.at(0).share());
    args.push_back(hidden_time());
    return args;
}

}  // namespace

fnode_delay::fnode_delay(int start, int end, enode_list args)
    : fpanode(start, end, delay_args(std::move(args)), 1, sizeof(delay_state),
              reinterpret_cast<any_fn>(&delay_start), reinterpret_cast<any_fn>(&delay_update), &delay_free) {
    // delay_args put TIME last, so back() is the TIME reference that delay_update takes after x.
    update_args.push_back(init_args.back().share());
}

void fnode_delay::resolve(model* m, symbol_list* deps, stateful_list* stateful, symbol* defined) {
    if (!m || !stateful) error("builtin cannot be used in this context");
    for (enode_list* list : {&update_args, &init_args})
        for (enode_link& a : *list)
            if (a.owns()) a->resolve(m, deps, stateful, defined);
    stateful->push_back(this);
    mdl = m;
}
