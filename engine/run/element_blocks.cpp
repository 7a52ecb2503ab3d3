// The element loop of an array's equations a block of elements at a time:
// the walk of run/element_loop.h down to the innermost ranged dimension,
// whose elements each step of the list computes together. Element by
// element the operations are those of the list's own loop, in the same
// order for each element, so the values and the flags raised are too.
#include "run/element_blocks.h"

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

void element(const step& s, double* top, int n) {
    const double* values = s.a;
    const uint64_t count = uint64_t(s.count);
    for (int i = 0; i < n; ++i) {
        const double index = top[i];
        // An index of an integer value well inside 32 bits is what
        // round_int makes of it, whatever the rounding mode.
        const bool whole = std::isless(std::fabs(index), 2147483648.0) && double(int64_t(index)) == index;
        const int64_t offset = whole ? int64_t(index) - s.slot : symbol::index_offset(index, s.slot);
        // As the list's element step reads it: negative offsets compare as
        // huge unsigned ones, out of range.
        top[i] = uint64_t(offset) >= count ? NaN() : values[offset];
    }
}

// At `s`, the innermost loop index: where an element reference follows it
// at the index itself or the index plus or minus an integer, the offsets
// of the block's elements step by one along the array; where they all lie
// inside it, the values are copied from there onto the stack at top,
// exactly what the index, the addition and the element step would leave
// (integers this small add exactly and raise no flag). Returns the element
// step done, or null.
const step* shifted_element(const step* s, const block_space& b, double* top) {
    const step* next = s + 1;
    int64_t shift = 0;
    const code op = next->op;
    if (interp::is_binary(op) && interp::form_of(op) == interp::FORM_SM &&
        (interp::operator_of(op) == code::add_mm || interp::operator_of(op) == code::sub_mm)) {
        const double c = *next->b;
        if (!std::islessequal(std::fabs(c), 2147483647.0) || double(int64_t(c)) != c) return nullptr;
        shift = interp::operator_of(op) == code::add_mm ? int64_t(c) : -int64_t(c);
        ++next;
    }
    if (next->op != code::element) return nullptr;
    const int n = b.n;
    const int64_t first = int64_t(b.first) + shift - next->slot;
    const int64_t last = int64_t(stepped(b.first, b.dir, uint32_t(n - 1))) + shift - next->slot;
    const int64_t count = next->count;
    // A range that wraps round the int limit does not step by one.
    if (first < 0 || first >= count || last < 0 || last >= count || last - first != int64_t(b.dir) * (n - 1))
        return nullptr;
    const double* from = next->a + first;
    if (b.dir > 0)
        std::copy(from, from + n, top);
    else
        for (int i = 0; i < n; ++i) top[i] = from[-i];
    return next;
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

}  // namespace

bool prepare(interp::array_steps& as) {
    size_t levels = 0;
    for (const step_list& list : as.equations) {
        for (const step& s : list.steps)
            if (!computes_on_stack(s.op) || (s.op == code::element && as.dest && s.a == as.dest)) return false;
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
