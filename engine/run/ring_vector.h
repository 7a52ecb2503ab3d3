#pragma once
// A vector of `entries` doubles mapped twice, end to end, standing for a
// longer vector whose entry e lives at e mod entries: any `entries`
// consecutive entries of the long vector are then consecutive in memory,
// and the whole of it stays the size of a cache. For the fused steps' k2
// and k3, whose entries are read a few segments after they are written.
#include <cstddef>
#include <cstdint>

class ring_vector {
public:
    // `entries` times 8 bytes a multiple of the page size.
    explicit ring_vector(size_t entries);
    ~ring_vector();
    ring_vector(const ring_vector&) = delete;
    ring_vector& operator=(const ring_vector&) = delete;

    // Whether the mappings could be had.
    bool usable() const { return base != 0; }
    // An address p for which p[e] is entry e, for e from `first` to
    // first + entries - 1 (as the long vector's address would be used).
    double* from(int64_t first) const {
        const int64_t n = int64_t(count);
        return reinterpret_cast<double*>(base + uintptr_t(8 * (first % n - first)));
    }

private:
    size_t count;
    uintptr_t base = 0;  // the first of the two mappings
};
