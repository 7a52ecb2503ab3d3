#include "base/node_arena.h"

#include <algorithm>
#include <mutex>
#include <new>

#include "base/page_populator.h"

namespace {

thread_local node_arena* innermost = nullptr;

// Every live arena's blocks, for a node freed where its arena is not the
// thread's current one. Blocks come and go a few dozen times per model, so
// one lock serves.
struct registry {
    std::mutex lock;
    std::vector<std::pair<uintptr_t, uintptr_t>> ranges;  // ascending

    void add(uintptr_t begin, uintptr_t end) {
        std::lock_guard<std::mutex> g(lock);
        ranges.insert(std::upper_bound(ranges.begin(), ranges.end(), std::make_pair(begin, end)), {begin, end});
    }
    void remove(uintptr_t begin) {
        std::lock_guard<std::mutex> g(lock);
        auto at = std::lower_bound(ranges.begin(), ranges.end(), std::make_pair(begin, uintptr_t(0)));
        if (at != ranges.end() && at->first == begin) ranges.erase(at);
    }
    bool contains(uintptr_t p) {
        std::lock_guard<std::mutex> g(lock);
        auto at = std::upper_bound(ranges.begin(), ranges.end(), std::make_pair(p, UINTPTR_MAX));
        return at != ranges.begin() && p < (at - 1)->second;
    }
};

// Never destroyed: nodes of static objects may be freed after static
// destruction has begun.
registry& all_blocks() {
    static registry* r = new registry;
    return *r;
}

const size_t LARGEST_BLOCK = 4 * 1024 * 1024;

}  // namespace

node_arena::~node_arena() {
    if (holding) innermost = held_over;
    for (const block& b : blocks) {
        all_blocks().remove(b.begin);
        ::operator delete(reinterpret_cast<void*>(b.begin));
    }
}

node_arena::block node_arena::take_block(size_t bytes) {
    // From the heap, not mapped apart: leak checkers scan heap blocks for
    // the pointers the nodes hold, and large blocks are mapped by the C
    // library anyway.
    void* m = ::operator new(bytes);
    const block b{reinterpret_cast<uintptr_t>(m), reinterpret_cast<uintptr_t>(m) + bytes};
    try {
        blocks.insert(std::upper_bound(blocks.begin(), blocks.end(), b,
                                       [](const block& x, const block& y) { return x.begin < y.begin; }),
                      b);
        all_blocks().add(b.begin, b.end);
    } catch (...) {
        blocks.erase(std::remove_if(blocks.begin(), blocks.end(), [&](const block& x) { return x.begin == b.begin; }),
                     blocks.end());
        ::operator delete(m);
        throw;
    }
    return b;
}

size_t node_arena::grown_bytes(size_t n) {
    // Blocks double up to a limit, so a small model takes little and a
    // large one few blocks.
    size_t bytes = block_bytes;
    if (block_bytes < LARGEST_BLOCK) block_bytes *= 2;
    while (bytes < n) bytes *= 2;
    return bytes;
}

void node_arena::new_block(size_t n) {
    block b = spare;
    if (b.begin && b.end - b.begin >= n)
        spare = block{0, 0};
    else
        b = take_block(grown_bytes(n));
    next = reinterpret_cast<char*>(b.begin);
    limit = reinterpret_cast<char*>(b.end);
    if (!populator || spare.begin) return;
    try {
        spare = take_block(grown_bytes(0));
    } catch (const std::bad_alloc&) {
        return;  // the block in use serves; the next one is taken when needed
    }
    populator->request(reinterpret_cast<void*>(spare.begin), spare.end - spare.begin);
}

void node_arena::populate_with(page_populator* p) {
    populator = p;
    if (p) return;
    // What was populated and not used goes back to the kernel: the rest of
    // the block in use, and the spare, which stays the next block (freed,
    // it would move the C library's threshold for mapping large blocks).
    page_populator::release(next, size_t(limit - next));
    if (spare.begin) page_populator::release(reinterpret_cast<void*>(spare.begin), spare.end - spare.begin);
}

void* node_arena::allocate(size_t n) {
    n = (n + 7) & ~size_t(7);
    if (size_t(limit - next) < n) new_block(n);
    void* p = next;
    next += n;
    return p;
}

bool node_arena::owns_searched(uintptr_t a) const {
    auto at = std::upper_bound(blocks.begin(), blocks.end(), a, [](uintptr_t v, const block& b) { return v < b.begin; });
    if (at == blocks.begin() || a >= (at - 1)->end) return false;
    last_owner.store(size_t(at - 1 - blocks.begin()), std::memory_order_relaxed);
    return true;
}

node_arena::scope::scope(node_arena* a) : previous(innermost) { innermost = a; }

node_arena::scope::~scope() { innermost = previous; }

node_arena* node_arena::current() { return innermost; }

void node_arena::hold() {
    if (holding) return;
    holding = true;
    held_over = innermost;
    innermost = this;
}

bool node_arena::in_any(const void* p) { return all_blocks().contains(reinterpret_cast<uintptr_t>(p)); }
