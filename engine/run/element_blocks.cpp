// The element loop of an array's equations a block of elements at a time:
// the walk of run/element_loop.h down to the innermost ranged dimension,
// whose elements each step of the list computes together. Element by
// element the operations are those of the list's own loop, in the same
// order for each element, so the values and the flags raised are too.
#include "run/interpreter_program.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/numerics.h"
#include "engine/symbol.h"
#include "nodes/operators.h"

namespace element_blocks {

namespace {

using interp::code;
using interp::step;
using interp::step_list;

bool computes_on_stack(code op) {
    if (interp::is_binary(op)) {
        const interp::operand_form f = interp::form_of(op);
        return f != interp::FORM_MMD && f != interp::FORM_SMD && f != interp::FORM_MSD && f != interp::FORM_SSD;
    }
    switch (op) {
    case code::load:
    case code::load0:
    case code::index:
    case code::index0:
    case code::element:
    case code::element2:
    case code::neg:
    case code::not_:
    case code::flow:
    case code::flow_load:
    case code::flow_loads:
    case code::end: return true;
    default: return false;
    }
}

// The space of one block run: the innermost loop index of each element,
// the values the list ends with, and the operand stack, a block per level.
struct block_space {
    double* index;  // filled by indices() when a step first needs it
    double* result;
    double* stack;
    int n;                 // elements in this block
    int dir;               // the direction of travel of the innermost index
    const int32_t* inner;  // the innermost ranged loop index in the header
    int32_t first;         // its value at the block's first element
    bool indexed;          // whether `index` holds this block's indices
};

int32_t stepped(int32_t index, int32_t dir, uint32_t times) { return int32_t(uint32_t(index) + uint32_t(dir) * times); }

const double* indices(block_space& b) {
    if (!b.indexed)
        for (int i = 0; i < b.n; ++i) b.index[i] = double(stepped(b.first, b.dir, uint32_t(i)));
    b.indexed = true;
    return b.index;
}

template <double (*F)(double, double)>
void binary(interp::operand_form form, const step& s, double*& top, const block_space& b) {
    const int n = b.n;
    double* const below = top - SIZE;
    // The memory operands are constants and scalars, which no step here
    // writes: read once for the block.
    const double a = s.a ? *s.a : 0.0;
    const double v = s.b ? *s.b : 0.0;
    switch (form) {
    case interp::FORM_MM:
    case interp::FORM_MM0:
        top += SIZE;
        std::fill(top, top + n, F(a, v));
        return;
    case interp::FORM_SM:
        for (int i = 0; i < n; ++i) top[i] = F(top[i], v);
        return;
    case interp::FORM_MS:
        for (int i = 0; i < n; ++i) top[i] = F(a, top[i]);
        return;
    case interp::FORM_SS:
        for (int i = 0; i < n; ++i) below[i] = F(below[i], top[i]);
        top = below;
        return;
    case interp::FORM_MMF: std::fill(b.result, b.result + n, F(a, v)); return;
    case interp::FORM_SMF:
        for (int i = 0; i < n; ++i) b.result[i] = F(top[i], v);
        top = below;
        return;
    case interp::FORM_MSF:
        for (int i = 0; i < n; ++i) b.result[i] = F(a, top[i]);
        top = below;
        return;
    case interp::FORM_SSF:
        for (int i = 0; i < n; ++i) b.result[i] = F(below[i], top[i]);
        top = below - SIZE;
        return;
    default: return;  // the storing forms: not in the lists run here
    }
}

// An index of an integer value well inside 32 bits: what round_int makes
// of it, whatever the rounding mode.
bool whole_index(double v) { return std::islessequal(std::fabs(v), 2147483647.0) && double(int64_t(v)) == v; }

void element(const step& s, double* top, int n) {
    const double* values = s.a;
    const uint64_t count = uint64_t(s.count);
    for (int i = 0; i < n; ++i) {
        const double index = top[i];
        const int64_t offset = whole_index(index) ? int64_t(index) - s.slot : symbol::index_offset(index, s.slot);
        // As the list's element step reads it: negative offsets compare as
        // huge unsigned ones, out of range.
        top[i] = uint64_t(offset) >= count ? NaN() : values[offset];
    }
}

// The step after the innermost loop index at `s` and the integer added to
// or subtracted from it there, if any; null when what is added is no such
// integer.
const step* after_shifted_index(const step* s, int64_t& shift) {
    const step* next = s + 1;
    shift = 0;
    const code op = next->op;
    if (!interp::is_binary(op) || interp::form_of(op) != interp::FORM_SM ||
        (interp::operator_of(op) != code::add_mm && interp::operator_of(op) != code::sub_mm))
        return next;
    const double c = *next->b;
    if (!whole_index(c)) return nullptr;
    shift = interp::operator_of(op) == code::add_mm ? int64_t(c) : -int64_t(c);
    return next + 1;
}

// The n values from flat element `first` on, one apart in the direction of
// travel, onto `to`, when they all lie among the `count` elements; false
// (nothing copied) otherwise.
bool copy_run(const double* values, int64_t first, int64_t count, const block_space& b, double* to) {
    const int n = b.n;
    const int64_t last = first + int64_t(b.dir) * (n - 1);
    if (first < 0 || first >= count || last < 0 || last >= count) return false;
    const double* from = values + first;
    if (b.dir > 0)
        std::copy(from, from + n, to);
    else
        for (int i = 0; i < n; ++i) to[i] = from[-i];
    return true;
}

// At `s`, the innermost loop index, pushed at top: where an element
// reference follows it at the index itself or the index plus or minus an
// integer (for a two-dimensional array, with one first index for the whole
// block, below), the block's elements lie one apart along the array; where
// they all lie inside it, their values are copied from there, exactly what
// the index, the addition and the element step would leave (integers this
// small add exactly and raise no flag). Returns the element step done and
// moves top to its value, or null.
const step* shifted_element(const step* s, const block_space& b, double*& top) {
    int64_t shift;
    const step* e = after_shifted_index(s, shift);
    // A range that wraps round the int limit does not step by one.
    const int64_t last = int64_t(b.first) + int64_t(b.dir) * (b.n - 1);
    if (!e || last != stepped(b.first, b.dir, uint32_t(b.n - 1))) return nullptr;
    if (e->op == code::element) {
        return copy_run(e->a, int64_t(b.first) + shift - e->slot, e->count, b, top) ? e : nullptr;
    }
    if (e->op != code::element2) return nullptr;
    double* const below = top - SIZE;
    const double row = below[0];
    if (!whole_index(row)) return nullptr;
    for (int i = 1; i < b.n; ++i)
        if (below[i] != row) return nullptr;
    const extent_rec* x = datablock::extents(e->arec);
    const int64_t first = (int64_t(row) - x[0].first) * x[1].count + int64_t(b.first) + shift - x[1].first;
    if (!copy_run(e->slot ? e->arec->nexts : e->arec->values, first, e->count, b, below)) return nullptr;
    top = below;
    return e;
}

// The list's values for the block's elements into b.result.
void run_block(const step_list& list, block_space& b) {
    const int n = b.n;
    double* top = b.stack - SIZE;  // below the first level: the stack is empty
    for (const step* s = list.steps.data();; ++s) {
        const code op = s->op;
        if (interp::is_binary(op)) {
            switch (interp::operator_of(op)) {
#define BLOCK_BINARY(NAME) \
    case code::NAME##_mm: binary<arith::NAME>(interp::form_of(op), *s, top, b); break;
#define BLOCK_NO_STEP(NAME)
                INTERP_STEP_CODES(BLOCK_BINARY, BLOCK_NO_STEP)
#undef BLOCK_BINARY
#undef BLOCK_NO_STEP
            default: break;
            }
            continue;
        }
        switch (op) {
        case code::load:
        case code::load0:
            top += SIZE;
            std::fill(top, top + n, *s->a);
            break;
        case code::index:
        case code::index0:
            top += SIZE;
            if (s->ia != b.inner)
                std::fill(top, top + n, double(*s->ia));
            else if (const step* done = shifted_element(s, b, top))
                s = done;
            else
                std::copy(indices(b), indices(b) + n, top);
            break;
        case code::element: element(*s, top, n); break;
        case code::element2:
            top -= SIZE;
            for (int i = 0; i < n; ++i) top[i] = interp::element_at(*s, top[i], top[i + SIZE]);
            break;
        case code::neg:
            for (int i = 0; i < n; ++i) top[i] = arith::neg(top[i]);
            break;
        case code::not_:
            for (int i = 0; i < n; ++i) top[i] = arith::logical_not(top[i]);
            break;
        case code::flow:
            std::copy(top, top + n, b.result);
            top -= SIZE;
            break;
        case code::flow_load: std::fill(b.result, b.result + n, *s->a); break;
        case code::end: return;
        default: break;  // flow_loads: the flow_load after it does the work
        }
    }
}

// One equation's elements, as equation_walk visits them.
struct block_walk {
    datablock_header* header;
    const dim_rec* dims;
    int ndims;
    int inner;  // the innermost ranged dimension, or ndims
    const step_list& list;
    block_space space;
    char* element;

    void dimension(int d) {
        while (d < ndims && dims[d].dir == 0) ++d;
        if (d >= inner) {
            innermost();
            return;
        }
        const dim_rec& r = dims[d];
        int32_t& index = header->index[d];
        index = r.first;
        do {
            dimension(d + 1);
            element += r.step;
            index = stepped(index, r.dir, 1);
        } while (index != r.end);
    }

    void innermost() {
        if (inner == ndims) {
            space.n = 1;
            run_block(list, space);
            *reinterpret_cast<double*>(element) = space.result[0];
            return;
        }
        const dim_rec& r = dims[inner];
        const uint32_t count = r.dir > 0 ? uint32_t(r.end) - uint32_t(r.first) : uint32_t(r.first) - uint32_t(r.end);
        int32_t& index = header->index[inner];
        index = r.first;
        for (uint32_t done = 0; done < count;) {
            const int n = int(std::min<uint32_t>(SIZE, count - done));
            space.n = n;
            space.first = index;
            space.indexed = false;
            run_block(list, space);
            if (r.step == int32_t(sizeof(double))) {
                std::copy(space.result, space.result + n, reinterpret_cast<double*>(element));
                element += n * r.step;
            } else {
                for (int i = 0; i < n; ++i) {
                    *reinterpret_cast<double*>(element) = space.result[i];
                    element += r.step;
                }
            }
            index = stepped(index, r.dir, uint32_t(n));
            done += uint32_t(n);
        }
    }
};

// The values an element reference reads, else null.
const double* reads(const step& s) {
    if (s.op == code::element) return s.a;
    if (s.op == code::element2) return s.slot ? s.arec->nexts : s.arec->values;
    return nullptr;
}

}  // namespace

bool prepare(interp::array_steps& as) {
    // Stateful nodes start or advance element by element.
    const eqn_store& store = as.step ? as.sym->step_eq : as.sym->value_eq;
    if (as.mode != loop_mode::evaluate)
        for (const eqn_elem& q : store)
            if (!q.stateful.empty()) return false;
    size_t levels = 0;
    for (const step_list& list : as.equations) {
        for (const step& s : list.steps)
            if (!computes_on_stack(s.op) || (as.dest && reads(s) == as.dest)) return false;
        levels = std::max(levels, list.stack.size() + 1);
    }
    as.blocks.assign((levels + 2) * SIZE, 0.0);
    return true;
}

void run(model& m, interp::array_steps& as, double* dest) {
    datablock_header* header = m.header();
    symbol& s = *as.sym;
    array_record* a = m.array(s);
    const int first_range = as.step ? int(s.value_eq.size()) : 0;
    for (size_t e = 0; e < as.equations.size(); ++e) {
        range_rec* r = datablock::range(a, s.ndims, first_range + int(e));
        const dim_rec* dims = datablock::dims(r);
        int inner = s.ndims;
        for (int d = 0; d < s.ndims; ++d) {
            if (dims[d].dir == 0)
                header->index[d] = dims[d].first;
            else
                inner = d;
        }
        const bool ranged = inner < s.ndims;
        const block_space space{as.blocks.data(), as.blocks.data() + SIZE, as.blocks.data() + 2 * SIZE, 0,
                                ranged ? dims[inner].dir : 1, ranged ? &header->index[inner] : nullptr, 0, false};
        block_walk walk{header, dims, s.ndims, inner, as.equations[e], space,
                        reinterpret_cast<char*>(dest) + r->offset};
        walk.dimension(0);
        header->element = 0;
    }
}

}  // namespace element_blocks
