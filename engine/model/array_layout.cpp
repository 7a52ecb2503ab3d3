#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/datablock.h"
#include "engine/model.h"
#include "engine/numerics.h"
#include "engine/symbol.h"
#include "engine/xerr.h"

namespace {

const int64_t MAX_ELEMENTS = 268435455;

dim_rec* dims_of(array_record* rec, int ndims, int eq) { return datablock::dims(datablock::range(rec, ndims, eq)); }

// a + b in 32 bits with wrap-around: the end index past INT_MAX wraps the
// same way the loop index does when it steps there.
int32_t wrap_add(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }

// Exact while the span fits the element limit, whatever the wrap of `end`.
int64_t span_of(const dim_rec& r) { return int32_t(uint32_t(r.end) - uint32_t(r.first)); }

// Fixes the direction and end of every equation in dimension d and returns
// the extent that covers them all.
extent_rec dimension_extent(array_record* rec, int neqs, int ndims, int d, int64_t p) {
    int64_t lo = INT32_MAX, hi = INT32_MIN;
    for (int e = 0; e < neqs; ++e) {
        dim_rec& r = dims_of(rec, ndims, e)[d];
        if (r.dir == 0) {
            lo = std::min<int64_t>(lo, r.first);
            hi = std::max<int64_t>(hi, r.first);
            continue;
        }
        const int32_t last = r.end;
        r.dir = r.first <= last ? 1 : -1;
        lo = std::min<int64_t>(lo, std::min(r.first, last));
        hi = std::max<int64_t>(hi, std::max(r.first, last));
        r.end = wrap_add(last, r.dir);
    }
    const int64_t n = hi - lo + 1;
    if (n <= 0 || p > MAX_ELEMENTS / n) throw xerr("too many array elements");
    return extent_rec{int32_t(n), int32_t(lo)};
}

// One equation's first element, element count and per-dimension byte steps.
void place_equation(array_record* rec, int ndims, int eq) {
    const extent_rec* ext = datablock::extents(rec);
    range_rec* rr = datablock::range(rec, ndims, eq);
    dim_rec* dm = datablock::dims(rr);
    int64_t stride = 1, carried = 0, first = 0, count = 1;
    for (int d = ndims - 1; d >= 0; --d) {
        if (dm[d].dir != 0) {
            const int64_t span = span_of(dm[d]);
            dm[d].step = int32_t((dm[d].dir * stride - carried) * 8);
            carried = span * stride;
            count *= span < 0 ? -span : span;
        }
        first += (int64_t(dm[d].first) - ext[d].first) * stride;
        stride *= ext[d].count;
    }
    rr->offset = int32_t(first * 8);
    rr->count = int32_t(count);
}

}  // namespace

void symbol::layout(array_record* rec, int neqs, int ndims) {
    const int32_t old_bytes = rec->values ? rec->bytes : -1;
    extent_rec* ext = datablock::extents(rec);
    int64_t p = 1, base = 0;
    for (int d = ndims - 1; d >= 0; --d) {
        ext[d] = dimension_extent(rec, neqs, ndims, d, p);
        base -= int64_t(ext[d].first) * p;
        p *= ext[d].count;
    }
    // The record's base is 32 bits like the compiled index arithmetic; the
    // interpreter works from the extents and needs no base.
    rec->base = int32_t(uint32_t(uint64_t(base)));
    rec->bytes = int32_t(p * 8);
    for (int e = 0; e < neqs; ++e) place_equation(rec, ndims, e);

    // A block of the same size is kept, cleared: the addresses that the
    // interpreter's lists hold stay valid from one fresh run to the next.
    if (old_bytes == rec->bytes) {
        std::memset(rec->values, 0, size_t(2 * p) * sizeof(double));
        return;
    }
    std::free(rec->values);
    rec->values = rec->nexts = nullptr;
    double* block = static_cast<double*>(std::calloc(size_t(2 * p), sizeof(double)));
    if (!block) {
        rec->bytes = 0;
        throw std::bad_alloc();
    }
    rec->values = block;
    rec->nexts = block + p;
}

void symbol::layout_array() {
    array_record* rec = owner->array(*this);
    int eq = 0;
    auto fill = [&](eqn_store& store) {
        for (eqn_elem& q : store) {
            dim_rec* dm = dims_of(rec, ndims, eq++);
            for (int d = 0; d < ndims; ++d) {
                const index_range& r = q.ranges[d];
                dm[d].first = round_int(r.lower->eval());
                dm[d].dir = r.upper ? 1 : 0;
                dm[d].end = r.upper ? round_int(r.upper->eval()) : dm[d].first;
                dm[d].step = 0;
            }
        }
    };
    fill(value_eq);
    if (flags & (S_RESERVOIR | S_DIFFERENCE)) fill(step_eq);
    layout(rec, eq, ndims);
}

void symbol::release_values() {
    if (ndims <= 0 || !owner->data) return;
    array_record* rec = owner->array(*this);
    std::free(rec->values);
    rec->values = rec->nexts = nullptr;
    rec->bytes = 0;
}

int64_t symbol::element_offset(const enode_list& indexes) const {
    if (ndims <= 0) return 0;
    const extent_rec* ext = datablock::extents(owner->array(*this));
    // Row-major, last dimension fastest; relative to each dimension's first
    // index, which is the same number as the record's base gives.
    int64_t e = 0;
    for (int d = 0; d < ndims; ++d) e = e * ext[d].count + index_offset(indexes[d]->eval(), ext[d].first);
    return e;
}

int64_t symbol::walk_position(int64_t e) const {
    if (ndims <= 0) return e;
    array_record* rec = owner->array(*this);
    const extent_rec* ext = datablock::extents(rec);
    const dim_rec* dims = dims_of(rec, ndims, 0);
    int64_t offsets[3];
    for (int d = ndims - 1; d >= 0; --d) {
        offsets[d] = e % ext[d].count;
        e /= ext[d].count;
    }
    int64_t pos = 0;
    for (int d = 0; d < ndims; ++d) {
        const int64_t o = dims[d].dir < 0 ? ext[d].count - 1 - offsets[d] : offsets[d];
        pos = pos * ext[d].count + o;
    }
    return pos;
}
