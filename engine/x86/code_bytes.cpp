// The code array's growth, insertion and release.
#include "x86/code_bytes.h"

#include <cstdlib>
#include <cstring>

#include "x86/codegen_error.h"

code_bytes::~code_bytes() { std::free(bytes); }

void code_bytes::reserve(size_t n) {
    if (n <= room_end) return;
    // realloc keeps the bytes; a large block's pages are moved, not copied.
    void* p = std::realloc(bytes, n);
    if (!p) codegen_out_of_memory();
    bytes = static_cast<uint8_t*>(p);
    room_end = n;
}

void code_bytes::grow(size_t n) {
    const size_t least = count + n;
    size_t next = room_end < 256 ? 256 : room_end * 2;
    if (next < least) next = least;
    reserve(next);
}

void code_bytes::insert_zeros(size_t at, size_t n) {
    room(n);
    std::memmove(bytes + at + n, bytes + at, count - at);
    std::memset(bytes + at, 0, n);
    count += n;
}
