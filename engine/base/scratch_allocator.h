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
#include <cstdlib>
#include <new>
#include <type_traits>
#include <utility>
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

// A table of `count` entries, all zero, that never grows: a large one is a
// mapping of its own, whose pages read as zero until first written, so the
// table costs no pass to zero it and only the pages written in it
// (`populate` has them all provided at once instead, where another thread
// makes the table for the one that writes it).
template <class T>
class zeroed_table {
    static_assert(std::is_trivial<T>::value, "zero bytes must be a zero entry");

public:
    explicit zeroed_table(size_t count, bool populate = false) : entries(count) {
        if (bytes() < scratch_allocator<T>::MAPPED) {
            at = static_cast<T*>(std::calloc(count ? count : 1, sizeof(T)));
            if (!at) throw std::bad_alloc();
            return;
        }
        const int flags = MAP_PRIVATE | MAP_ANONYMOUS | (populate ? MAP_POPULATE : 0);
        void* p = mmap(nullptr, bytes(), PROT_READ | PROT_WRITE, flags, -1, 0);
        if (p == MAP_FAILED) throw std::bad_alloc();
        at = static_cast<T*>(p);
    }
    ~zeroed_table() { release(); }
    zeroed_table(zeroed_table&& o) noexcept : at(std::exchange(o.at, nullptr)), entries(o.entries) {}
    zeroed_table& operator=(zeroed_table&& o) noexcept {
        if (this != &o) {
            release();
            at = std::exchange(o.at, nullptr);
            entries = o.entries;
        }
        return *this;
    }

    T& operator[](size_t i) { return at[i]; }
    const T& operator[](size_t i) const { return at[i]; }
    T* data() { return at; }
    const T* data() const { return at; }
    size_t size() const { return entries; }

private:
    size_t bytes() const { return entries * sizeof(T); }
    void release() noexcept {
        if (!at) return;
        if (bytes() < scratch_allocator<T>::MAPPED)
            std::free(at);
        else
            munmap(at, bytes());
        at = nullptr;
    }

    T* at = nullptr;
    size_t entries;
};
