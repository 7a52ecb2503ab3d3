/*
 * Gets a work matrix's storage as one block, so a single free releases the row pointers, the
 * pivots that imc_lu_decomp writes straight after them, and the values.
 */
#include <cstdint>
#include <cstdlib>

#include "engine/plugin_imeth.h"
#include "engine/xerr.h"

namespace {

// n row pointers, n int pivots, padding to 8 bytes, then the n x n doubles.
size_t doubles_offset(size_t n) { return (n * sizeof(double*) + n * sizeof(int) + 7) & ~size_t(7); }

}  // namespace

LUMatrix::~LUMatrix() { std::free(rows); }

void LUMatrix::alloc(int n) {
    std::free(rows);
    // Cleared before the throws below, so the destructor can't free the old block a second time.
    rows = nullptr;
    if (n < 1) return;
    const size_t count = size_t(n);
    // For n = 3, 24 bytes of pointers and 12 of pivots make 36, rounded up to 40.
    const size_t start = doubles_offset(count);
    if (count > (SIZE_MAX - start) / sizeof(double) / count) throw xerr("matrix::reserve out of memory");
    char* block = static_cast<char*>(std::malloc(start + count * count * sizeof(double)));
    if (!block) throw xerr("matrix::reserve out of memory");
    rows = reinterpret_cast<double**>(block);
    double* values = reinterpret_cast<double*>(block + start);
    for (size_t i = 0; i < count; ++i) rows[i] = values + i * count;
}
