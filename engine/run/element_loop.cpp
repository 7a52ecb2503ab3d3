#include "run/element_loop.h"

#include "engine/model.h"

namespace {

// One equation's walk: the ranged dimensions are nested loops, first
// dimension outermost; each loop advances the element pointer by its byte
// step, which also undoes the inner loops' travel.
struct equation_walk {
    datablock_header* header;
    dim_rec* dims;
    int ndims;
    const eqn_elem* eq;
    char* element;  // null without a destination
    loop_mode mode;

    void body() {
        stateful_step(*eq, mode);
        if (element) *reinterpret_cast<double*>(element) = eq->expr->eval();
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

}  // namespace

void stateful_step(const eqn_elem& eq, loop_mode mode) {
    if (mode == loop_mode::evaluate) return;
    for (fpnode* f : eq.stateful) {
        fpanode* node = f->as_stepped();
        if (!node) continue;
        if (mode == loop_mode::start)
            node->start_element();
        else
            node->update();
    }
}

void element_loop(model& m, symbol& s, double* dest, bool step, loop_mode mode) {
    datablock_header* header = m.header();
    array_record* a = m.array(s);
    const eqn_store& store = step ? s.step_eq : s.value_eq;
    const int first_range = step ? int(s.value_eq.size()) : 0;
    for (size_t e = 0; e < store.size(); ++e) {
        range_rec* r = datablock::range(a, s.ndims, first_range + int(e));
        equation_walk walk{header, datablock::dims(r), s.ndims, &store[e],
                           dest ? reinterpret_cast<char*>(dest) + r->offset : nullptr, mode};
        for (int d = 0; d < s.ndims; ++d)
            if (walk.dims[d].dir == 0) header->index[d] = walk.dims[d].first;
        walk.dimension(0);
        header->element = 0;
    }
}
