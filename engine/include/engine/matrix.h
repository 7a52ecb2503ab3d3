#pragma once
#include <climits>
#include <cstdlib>

#include "engine/xerr.h"

// Rows of `cols` elements in one block, grown in place. Runs store their
// results in it (one row per output time); the integrator keeps its work
// vectors in one too.
template <class T>
class matrix {
public:
    matrix() : data(nullptr), capacity(0), rows(0), cols(0), max_rows(row_limit(0)) {}
    matrix(int nrows, int ncols) : matrix() { resize(nrows, ncols); }
    matrix(const matrix&) = delete;
    matrix& operator=(const matrix&) = delete;
    matrix(matrix&& o) noexcept : data(o.data), capacity(o.capacity), rows(o.rows), cols(o.cols), max_rows(o.max_rows) {
        o.data = nullptr;
        o.capacity = o.rows = 0;
    }
    matrix& operator=(matrix&& o) noexcept {
        if (this != &o) {
            std::free(data);
            data = o.data;
            capacity = o.capacity;
            rows = o.rows;
            cols = o.cols;
            max_rows = o.max_rows;
            o.data = nullptr;
            o.capacity = o.rows = 0;
        }
        return *this;
    }
    ~matrix() { std::free(data); }

    T* row(int r) { return data + static_cast<long long>(r) * cols; }
    const T* row(int r) const { return data + static_cast<long long>(r) * cols; }
    T& operator()(int r, int c) { return row(r)[c]; }
    const T& operator()(int r, int c) const { return row(r)[c]; }

    // Exactly n rows of capacity; false when the storage cannot be had
    // (the matrix is then unchanged). Rows beyond the new capacity are
    // dropped.
    bool realloc(int n) {
        if (n > max_rows) throw xerr("matrix::realloc too many rows");
        if (n > 0 && cols > 0) {
            void* p = std::realloc(data, static_cast<size_t>(n) * static_cast<size_t>(cols) * sizeof(T));
            if (!p) return false;
            data = static_cast<T*>(p);
        } else {
            std::free(data);
            data = nullptr;
        }
        capacity = n > 0 ? n : 0;
        if (rows > capacity) rows = capacity;
        return true;
    }

    // Grows by the current capacity (at least one row), by less when memory
    // is short, never past max_rows.
    void expand() {
        if (capacity >= max_rows) throw xerr("matrix::realloc too many rows");
        long long increment = capacity > 0 ? capacity : 1;
        if (increment > max_rows - capacity) increment = max_rows - capacity;
        while (!realloc(static_cast<int>(capacity + increment))) {
            increment /= 2;
            if (increment == 0) throw xerr("matrix::expand out of memory");
        }
    }

    void reserve(int n) {
        if (capacity >= n) return;
        if (!realloc(n)) throw xerr("matrix::reserve out of memory");
    }

    // Empties the matrix and gives it room for nrows rows of ncols
    // elements; rows is nrows, the contents undefined.
    void resize(int nrows, int ncols) {
        std::free(data);
        data = nullptr;
        capacity = 0;
        rows = 0;
        cols = ncols;
        max_rows = row_limit(ncols);
        reserve(nrows);
        rows = nrows > 0 ? nrows : 0;
    }

    T* data;
    int capacity;
    int rows;
    int cols;
    int max_rows;  // the most rows that fit INT_MAX bytes

private:
    static int row_limit(int ncols) {
        if (ncols < 1) return INT_MAX;
        return static_cast<int>(INT_MAX / (static_cast<long long>(ncols) * static_cast<long long>(sizeof(T))));
    }
};
