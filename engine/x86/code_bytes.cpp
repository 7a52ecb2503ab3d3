// The code array's growth, insertion and release.
#include "x86/code_bytes.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "x86/codegen_error.h"

namespace {

size_t page_round(size_t n) {
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    return (n + page - 1) / page * page;
}

// Pages filled ahead of the bytes at a time: one call of the kernel for
// many pages instead of a fault for each.
const size_t FILL_STRETCH = size_t(2) << 20;

}  // namespace

code_bytes::~code_bytes() {
    if (map_bytes)
        munmap(bytes, map_bytes);
    else
        std::free(bytes);
}

void code_bytes::reserve(size_t n) {
    if (n <= room_end) return;
    if (map_bytes || n >= LARGE) return map_room(n, count);
    void* p = std::realloc(bytes, n);
    if (!p) codegen_out_of_memory();
    bytes = static_cast<uint8_t*>(p);
    room_end = n;
}

// A mapping of at least `size` bytes, mapped (the heap's bytes moved in) or
// grown by remapping, which moves pages instead of copying them; pages are
// filled a stretch at a time, at least up to byte `fill`, the rest left for
// the bytes to reach.
void code_bytes::map_room(size_t size, size_t fill) {
    if (size > map_bytes) {
        const size_t rounded = page_round(size);
        void* p;
        if (map_bytes) {
            p = mremap(bytes, map_bytes, rounded, MREMAP_MAYMOVE);
        } else {
            p = mmap(nullptr, rounded, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (p != MAP_FAILED && bytes) std::memcpy(p, bytes, count);
            if (p != MAP_FAILED) std::free(bytes);
        }
        if (p == MAP_FAILED) codegen_out_of_memory();
        bytes = static_cast<uint8_t*>(p);
        map_bytes = rounded;
    }
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    const size_t from = room_end / page * page;
    size_t filled = page_round(std::max(fill, from + FILL_STRETCH));
    if (filled > map_bytes) filled = map_bytes;
    // Without the kernel's help (an older kernel) the pages come by faults.
    if (filled > from) madvise(bytes + from, filled - from, MADV_POPULATE_WRITE);
    room_end = filled;
}

void code_bytes::grow(size_t n) {
    const size_t least = count + n;
    if (map_bytes && least <= map_bytes) return map_room(map_bytes, least);  // the next stretch
    size_t next = room_end < 256 ? 256 : (map_bytes ? map_bytes : room_end) * 2;
    if (next < least) next = least;
    if (next < remap_at) next = remap_at;
    if (map_bytes || next >= LARGE) return map_room(next, least);
    reserve(next);
}

uint8_t* code_bytes::take_pages(size_t& pages_bytes) {
    uint8_t* pages = bytes;
    pages_bytes = map_bytes;
    remap_at = map_bytes;
    bytes = nullptr;
    count = room_end = map_bytes = 0;
    return pages;
}

void code_bytes::insert_zeros(size_t at, size_t n) {
    room(n);
    std::memmove(bytes + at + n, bytes + at, count - at);
    std::memset(bytes + at, 0, n);
    count += n;
}
