/*
 * Turns a symbol and a field of its record into the signed 32-bit displacement that generated
 * instructions add to rbp. Header fields sit at fixed places; scalar and array fields start from
 * the symbol's offset, and extent and range records are reached by stepping over those before
 * them. The arithmetic runs while code is generated and its results are built into instructions,
 * so offsets and dimension counts must be settled first and stay unchanged.
 */
#pragma once
// Displacements from rbp of the data-block fields that generated routines
// read and write (the symbol's offset plus the field's place in its record).
#include <cstddef>
#include <cstdint>

#include "engine/datablock.h"
#include "engine/symbol.h"

namespace fields {

inline int32_t header(size_t field) { return int32_t(field); }
inline int32_t step() { return header(offsetof(datablock_header, step)); }
inline int32_t flows() { return header(offsetof(datablock_header, flows)); }
inline int32_t element() { return header(offsetof(datablock_header, element)); }
// One 32-bit loop index per dimension, so index(2) lies 8 bytes past index(0).
inline int32_t index(int d) { return header(offsetof(datablock_header, index) + sizeof(int32_t) * size_t(d)); }

inline int32_t scalar(const symbol& s, size_t field) { return s.offset + int32_t(field); }
inline int32_t value(const symbol& s) { return scalar(s, offsetof(scalar_record, value)); }
inline int32_t next(const symbol& s) { return scalar(s, offsetof(scalar_record, next)); }
inline int32_t param(const symbol& s) { return scalar(s, offsetof(scalar_record, param)); }
inline int32_t state(const symbol& s) { return scalar(s, offsetof(scalar_record, state)); }

// Same sum as scalar(), but for offsets within array_record; the caller must choose by the
// symbol's kind.
inline int32_t array(const symbol& s, size_t field) { return s.offset + int32_t(field); }
inline int32_t values(const symbol& s) { return array(s, offsetof(array_record, values)); }
inline int32_t nexts(const symbol& s) { return array(s, offsetof(array_record, nexts)); }
inline int32_t bytes(const symbol& s) { return array(s, offsetof(array_record, bytes)); }
inline int32_t array_state(const symbol& s) { return array(s, offsetof(array_record, state)); }

// Extent record d of an array: the dimension's element count and first index.
inline int32_t extent(const symbol& s, int d, size_t field) {
    return array(s, size_t(datablock::extents_offset()) + sizeof(extent_rec) * size_t(d) + field);
}
inline int32_t extent_count(const symbol& s, int d) { return extent(s, d, offsetof(extent_rec, count)); }
inline int32_t extent_first(const symbol& s, int d) { return extent(s, d, offsetof(extent_rec, first)); }

// Range record `eq` of an array (value equations first, then step equations).
inline int32_t range(const symbol& s, int eq, size_t field) {
    // The record size depends on ndims. With two value equations, the first step equation is eq 2,
    // two whole records past the first.
    return s.offset + datablock::ranges_offset(s.ndims) + eq * datablock::range_size(s.ndims) + int32_t(field);
}
inline int32_t range_offset(const symbol& s, int eq) { return range(s, eq, offsetof(range_rec, offset)); }
inline int32_t range_count(const symbol& s, int eq) { return range(s, eq, offsetof(range_rec, count)); }
inline int32_t dim(const symbol& s, int eq, int d, size_t field) {
    // The dimension records follow the range_rec directly, one per dimension.
    return range(s, eq, sizeof(range_rec) + sizeof(dim_rec) * size_t(d) + field);
}
inline int32_t dim_first(const symbol& s, int eq, int d) { return dim(s, eq, d, offsetof(dim_rec, first)); }
// The element loop compares this with the index after dim_dir has been added.
inline int32_t dim_end(const symbol& s, int eq, int d) { return dim(s, eq, d, offsetof(dim_rec, end)); }
inline int32_t dim_dir(const symbol& s, int eq, int d) { return dim(s, eq, d, offsetof(dim_rec, dir)); }
// In bytes and sign-extended when read, unlike dim_dir, which counts in index units.
inline int32_t dim_step(const symbol& s, int eq, int d) { return dim(s, eq, d, offsetof(dim_rec, step)); }

}  // namespace fields
