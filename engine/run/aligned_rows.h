#pragma once
#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#include "engine/xerr.h"

// Rows of n doubles, zero at the start, each beginning on a cache line:
// the methods' work vectors, which the four-wide loops read and write
// whole. With rows packed at n entries, one wide access in two of a row
// whose start is not on a 32-byte boundary would straddle two cache lines.
class aligned_rows {
public:
    aligned_rows() = default;
    aligned_rows(int rows, int n) { resize(rows, n); }

    // Room for `rows` rows of n entries, all 0; earlier rows are gone.
    // Raises the matrices' error when the memory cannot be had.
    void resize(int rows, int n) {
        stride = (size_t(n < 0 ? 0 : n) + PER_LINE - 1) / PER_LINE * PER_LINE;
        try {
            block.assign(size_t(rows < 0 ? 0 : rows) * stride + PER_LINE - 1, 0.0);
        } catch (const std::bad_alloc&) {
            throw xerr("matrix::reserve out of memory");
        }
        const uintptr_t at = reinterpret_cast<uintptr_t>(block.data());
        first = block.data() + (LINE - at % LINE) % LINE / sizeof(double);
    }

    double* row(int r) { return first + size_t(r) * stride; }

private:
    static constexpr size_t LINE = 64;
    static constexpr size_t PER_LINE = LINE / sizeof(double);

    std::vector<double> block;
    double* first = nullptr;
    size_t stride = 0;
};
