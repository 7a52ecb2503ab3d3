#include <climits>
#include <cstdlib>
#include <new>

#include "engine/model.h"
#include "engine/xerr.h"

int model::record_size(const symbol& s) {
    if (s.ndims <= 0) return datablock::scalar_size;
    return datablock::array_size(s.ndims, s.range_count());
}

void model::assign_offsets() {
    long long size = datablock::header_size;
    for (symbol& s : symbols) {
        s.offset = int(size);
        size += record_size(s);
        if (size > INT_MAX) throw xerr("too many symbols");
    }
    data_size = int(size);
}

void model::allocate_data() {
    std::free(data);
    // Cleared: no array has a value block yet, and nothing reads a value
    // that a run start has not written.
    data = static_cast<char*>(std::calloc(size_t(data_size), 1));
    if (!data) throw std::bad_alloc();
}
