#pragma once
// Memory for the expression nodes of one model. A model's trees are built
// together and die together, and a large model holds millions of small
// nodes: taken one after the other from large blocks, they cost no heap
// header or rounding each, no allocator call, and lie in the order they were
// built, which is the order construction walks them. A node freed before
// its arena keeps its memory until the arena goes.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

class page_populator;

class node_arena {
public:
    node_arena() = default;
    node_arena(const node_arena&) = delete;
    node_arena& operator=(const node_arena&) = delete;
    // Returns the blocks; ends the hold (below) if one was taken.
    ~node_arena();

    // n bytes, 8-byte aligned (no node needs more); throws std::bad_alloc.
    void* allocate(size_t n);
    // Whether p lies in one of this arena's blocks. A model's nodes are
    // freed in about the order they were taken, so the block that answered
    // last is asked first, and the blocks are searched only when it misses.
    bool owns(const void* p) const {
        const uintptr_t a = reinterpret_cast<uintptr_t>(p);
        const size_t i = last_owner.load(std::memory_order_relaxed);
        if (i < blocks.size() && a - blocks[i].begin < blocks[i].end - blocks[i].begin) return true;
        return owns_searched(a);
    }

    // Nodes built on this thread while a scope lives come from its arena.
    class scope {
    public:
        explicit scope(node_arena* a);
        ~scope();
        scope(const scope&) = delete;
        scope& operator=(const scope&) = delete;

    private:
        node_arena* previous;
    };
    // The arena of this thread's innermost scope, or null.
    static node_arena* current();
    // Makes this arena the thread's current one until the arena itself is
    // destroyed: for an owner whose nodes die with its members, after its
    // destructor's body has ended.
    void hold();

    // While p is set, each new block comes with the one after it, taken at
    // once and handed to p to populate while the first fills: the arena
    // holds at most one block beyond the one in use. p must be stopped
    // before it is unset (null), which gives the pages populated and not
    // used back.
    void populate_with(page_populator* p);

    // Whether p lies in any live arena (of any thread): a node built in an
    // arena must never reach the heap's free.
    static bool in_any(const void* p);

    // Room for an object that lives as long as its model's trees: from the
    // current arena, else from the heap (throws std::bad_alloc).
    static void* take(size_t n) {
        if (node_arena* a = current()) return a->allocate(n);
        return ::operator new(n);
    }
    // Gives room from take() back: the heap's to the heap, an arena's
    // stays with its arena. The size is not passed on: not every compiler
    // declares the sized global delete by default, and the heap needs none.
    static void give(void* p, size_t) noexcept {
        if (!p) return;
        // The current arena answers for its own room without a lock.
        const node_arena* a = current();
        if ((a && a->owns(p)) || in_any(p)) return;
        ::operator delete(p);
    }

private:
    struct block {
        uintptr_t begin, end;
    };
    // A new block, registered; throws std::bad_alloc.
    block take_block(size_t bytes);
    // Moves allocation to a block with room for n bytes.
    void new_block(size_t n);
    // The size of the next block, with room for n bytes.
    size_t grown_bytes(size_t n);
    // owns() by a search of the blocks; notes the block found.
    bool owns_searched(uintptr_t a) const;

    std::vector<block> blocks;  // ascending addresses
    // The index in `blocks` of the block owns() found last. Only the thread
    // that has the arena current asks it, but owns() is const and public:
    // relaxed atomic, so that any thread may ask; an index made stale by a
    // new block is only a miss, since the block's bounds are checked.
    mutable std::atomic<size_t> last_owner{0};
    char* next = nullptr;       // free space of the newest block
    char* limit = nullptr;
    size_t block_bytes = 64 * 1024;
    bool holding = false;
    node_arena* held_over = nullptr;  // what hold() replaced
    page_populator* populator = nullptr;
    block spare{0, 0};  // taken, not yet in use; empty when begin is 0
};
