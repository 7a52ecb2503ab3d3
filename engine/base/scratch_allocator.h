#pragma once
// Memory for the tables that work on a helper thread builds and drops (the
// tables by symbol of one routine's generation: state slots, flow copies,
// orders; the fused steps' tables by value): a large block is a mapping of
// its own, given back whole when it is freed. Work on a thread of its own
// then leaves no freed blocks in that thread's heap, where the C library
// would keep them, counted in the model's memory, for allocations on that
// thread alone.
#include <sys/mman.h>

#include <cstddef>
#include <new>
#include <vector>

template <class T>
struct scratch_allocator {
    using value_type = T;
    // Blocks from this size on are mappings.
    static constexpr size_t MAPPED = size_t(64) << 10;

    scratch_allocator() = default;
    template <class U>
    scratch_allocator(const scratch_allocator<U>&) {}

    T* allocate(size_t n) {
        const size_t bytes = n * sizeof(T);
        if (bytes < MAPPED) return static_cast<T*>(::operator new(bytes));
        void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, size_t n) noexcept {
        const size_t bytes = n * sizeof(T);
        if (bytes < MAPPED)
            ::operator delete(p);
        else
            munmap(p, bytes);
    }
};

template <class T, class U>
bool operator==(const scratch_allocator<T>&, const scratch_allocator<U>&) {
    return true;
}
template <class T, class U>
bool operator!=(const scratch_allocator<T>&, const scratch_allocator<U>&) {
    return false;
}

template <class T>
using scratch_vector = std::vector<T, scratch_allocator<T>>;
