#pragma once
// The bytes of the routine being generated: a growable array whose append
// path is inline and writes straight into the array's end. The code
// generator appends every instruction through room() and added(): the
// encoder writes into the room, then the length is counted in, so no
// temporary copy and no library call is made per instruction. Bytes beyond
// the size are never read.
//
// An array lives on the heap up to LARGE bytes. From there on it is a
// mapping of its own, filled with pages a stretch at a time as it grows, so
// that the finished routine's executable block can take those pages over
// (take_pages) instead of copying the code into pages of its own: a large
// model's code is then touched once, not in the array and again in the
// block. Blocks that large the C library maps and unmaps afresh anyway
// (its mapping threshold stops at 32 MB), so the heap loses no memory it
// would have reused; below, the array's freed block serves later requests.
#include <cstddef>
#include <cstdint>
#include <vector>

class code_bytes {
public:
    code_bytes() = default;
    ~code_bytes();
    code_bytes(const code_bytes&) = delete;
    code_bytes& operator=(const code_bytes&) = delete;

    size_t size() const { return count; }
    bool empty() const { return count == 0; }
    // The room written bytes may take without growing: for a mapping, its
    // pages filled so far.
    size_t capacity() const { return room_end; }
    const uint8_t* data() const { return bytes; }
    uint8_t* data() { return bytes; }
    const uint8_t* begin() const { return bytes; }
    const uint8_t* end() const { return bytes + count; }
    uint8_t* begin() { return bytes; }
    uint8_t* end() { return bytes + count; }
    uint8_t operator[](size_t k) const { return bytes[k]; }
    uint8_t& operator[](size_t k) { return bytes[k]; }

    // Room for n more bytes at the end, where the next bytes go; the size
    // does not change until added().
    uint8_t* room(size_t n) {
        if (room_end - count < n) grow(n);
        return bytes + count;
    }
    // Counts in n bytes written into the room.
    void added(size_t n) { count += n; }

    void clear() { count = 0; }
    // Room for n bytes in all (a mapping's pages filled as the bytes reach
    // them).
    void reserve(size_t n);
    // Drops the bytes from n on (n no more than the size).
    void cut(size_t n) { count = n; }
    // Opens n zero bytes at position at; what stood there moves behind them.
    void insert_zeros(size_t at, size_t n);

    // Whether the bytes are a mapping of their own that take_pages can hand on.
    bool mapped() const { return map_bytes != 0; }
    // Hands the mapping (a whole number of pages, the bytes at its start) to
    // the caller, who unmaps it, and leaves the array empty; the next growth
    // maps as much room again. Only when mapped().
    uint8_t* take_pages(size_t& pages_bytes);

    // Capacity from which the bytes are a mapping of their own.
    static constexpr size_t LARGE = size_t(32) << 20;

    // A copy, for whoever needs the bytes as a vector (tests, dumps).
    operator std::vector<uint8_t>() const { return std::vector<uint8_t>(begin(), end()); }

private:
    uint8_t* bytes = nullptr;
    size_t count = 0;
    size_t room_end = 0;   // the capacity: for a mapping, the pages filled so far
    size_t map_bytes = 0;  // the mapping's size, 0 on the heap
    size_t remap_at = 0;   // the room to map again after take_pages

    void grow(size_t n);
    void map_room(size_t size, size_t fill);
};
