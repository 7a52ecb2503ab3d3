#pragma once
// The element loop of array equations: the walk over each equation's
// elements in its direction of travel, for the tree walk and the step lists.
#include "engine/model.h"
#include "engine/symbol.h"

// What the element loop does at each element besides computing its value.
enum class loop_mode {
    evaluate,  // values only
    start,     // start the equation's stateful nodes first (fresh run start)
    update,    // advance them first (accepted step)
};

// Walks the equations of one of an array symbol's stores (its value_eq, or
// its step_eq when `step` is set) element by element, in each equation's
// direction of travel, with the loop indices set in the data block header.
// With a destination, each element receives the value of its equation.
void element_loop(model& m, symbol& s, double* dest, bool step, loop_mode mode);

// Starts (fresh run) or advances (accepted step) the stateful nodes of one
// equation that keep per-element state, for the element now current.
void stateful_step(const eqn_elem& eq, loop_mode mode);

namespace element_walk {

// One equation's walk: the ranged dimensions are nested loops, first
// dimension outermost; each loop advances the element pointer by its byte
// step, which also undoes the inner loops' travel. `value()` gives the
// element's value.
template <class Value>
struct equation_walk {
    datablock_header* header;
    dim_rec* dims;
    int ndims;
    const eqn_elem* eq;
    char* element;  // null without a destination
    loop_mode mode;
    Value& value;

    void body() {
        stateful_step(*eq, mode);
        if (element) *reinterpret_cast<double*>(element) = value();
        ++header->element;
    }

    void dimension(int d) {
        while (d < ndims && dims[d].dir == 0) ++d;
        if (d == ndims) {
            body();
            return;
        }
        const dim_rec& r = dims[d];
        int32_t& index = header->index[d];
        index = r.first;
        do {
            dimension(d + 1);
            if (element) element += r.step;
            // Wrapping arithmetic: an index range may end at the int limit.
            index = int32_t(uint32_t(index) + uint32_t(r.dir));
        } while (index != r.end);
    }
};

// The loop of element_loop, with value_of(e) giving the value of an element
// of equation e of the store.
template <class ValueOf>
void walk(model& m, symbol& s, double* dest, bool step, loop_mode mode, ValueOf&& value_of) {
    datablock_header* header = m.header();
    array_record* a = m.array(s);
    const eqn_store& store = step ? s.step_eq : s.value_eq;
    const int first_range = step ? int(s.value_eq.size()) : 0;
    for (size_t e = 0; e < store.size(); ++e) {
        range_rec* r = datablock::range(a, s.ndims, first_range + int(e));
        auto value = [&value_of, e]() { return value_of(e); };
        equation_walk<decltype(value)> walk{header, datablock::dims(r), s.ndims, &store[e],
                                            dest ? reinterpret_cast<char*>(dest) + r->offset : nullptr, mode, value};
        for (int d = 0; d < s.ndims; ++d)
            if (walk.dims[d].dir == 0) header->index[d] = walk.dims[d].first;
        walk.dimension(0);
        header->element = 0;
    }
}

}  // namespace element_walk
