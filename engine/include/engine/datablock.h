#pragma once
#include <cstddef>
#include <cstdint>

// The layout of a model's data block: a header, then one record per symbol
// at the symbol's `offset`. The interpreter, the code generator and every
// reader take their offsets from here, never from literal numbers.

struct datablock_header {
    double step;       // step size of the routine now evaluating; 0 at run start
    double nominal;    // the run's nominal step (DT, or DTMAX)
    double* flows;     // derivative vector of the step being taken; null at run start
    int32_t element;   // array elements evaluated so far by the current equation
    int32_t index[3];  // current values of the loop indices i, j, k
};

struct scalar_record {
    double value;
    double next;   // trial value, or a difference equation's new value
    double param;  // the parameter value
    int32_t state; // byte offset in the state and derivative vectors (reservoirs)
    int32_t pad;
};

// A parameter's value read as one load: the desktop program stores
// parameters from other threads (a script's setParameter) while a run may
// read them, and stores them the same way. On x86-64 it is the plain move.
inline double load_param(const double& param) {
    double value;
    __atomic_load(&param, &value, __ATOMIC_RELAXED);
    return value;
}

struct extent_rec {
    int32_t count;  // elements in this dimension
    int32_t first;  // first index
};

struct dim_rec {
    int32_t first;  // first index
    int32_t end;    // one past the last, in the direction of travel
    int32_t dir;    // 0 single index, +1 upward, -1 downward
    int32_t step;   // byte step applied when this dimension advances
};

struct range_rec {
    int32_t offset;  // byte offset of the equation's first element
    int32_t count;   // elements it covers
    // followed by one dim_rec per dimension
};

// Fixed part of an array record; followed by ndims extent_rec, then one
// range_rec (with its dim_recs) per equation.
struct array_record {
    double* values;  // current element values
    double* nexts;   // trial or new element values (second half of one block)
    int32_t bytes;   // element count * 8
    int32_t base;    // element index of index (0,0,0)
    int32_t state;   // byte offset of the first state in the state vector
    int32_t pad;
};

namespace datablock {
constexpr int header_size = sizeof(datablock_header);
constexpr int scalar_size = sizeof(scalar_record);

constexpr int range_size(int ndims) { return int(sizeof(range_rec) + ndims * sizeof(dim_rec)); }
constexpr int extents_offset() { return int(sizeof(array_record)); }
constexpr int ranges_offset(int ndims) { return extents_offset() + ndims * int(sizeof(extent_rec)); }
// Records stay 8-byte aligned so that the next record's doubles are too.
constexpr int array_size(int ndims, int neqs) {
    return (ranges_offset(ndims) + neqs * range_size(ndims) + 7) & ~7;
}

inline datablock_header* header(char* data) { return reinterpret_cast<datablock_header*>(data); }
inline scalar_record* scalar(char* data, int offset) { return reinterpret_cast<scalar_record*>(data + offset); }
inline array_record* array(char* data, int offset) { return reinterpret_cast<array_record*>(data + offset); }
inline extent_rec* extents(array_record* a) {
    return reinterpret_cast<extent_rec*>(reinterpret_cast<char*>(a) + extents_offset());
}
inline range_rec* range(array_record* a, int ndims, int eq) {
    return reinterpret_cast<range_rec*>(reinterpret_cast<char*>(a) + ranges_offset(ndims) + eq * range_size(ndims));
}
inline dim_rec* dims(range_rec* r) { return reinterpret_cast<dim_rec*>(r + 1); }
}  // namespace datablock

static_assert(offsetof(datablock_header, flows) % 8 == 0, "pointer alignment");
static_assert(sizeof(scalar_record) % 8 == 0, "record alignment");
static_assert(sizeof(array_record) % 8 == 0, "record alignment");
