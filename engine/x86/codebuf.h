#pragma once
// A finished routine: the code bytes followed directly by the constant pool
// (8 bytes per constant, in pool order), then the routine's unwind data, in
// one block of its own. The block is mapped writable, filled, then made
// read+execute; the unwind data is registered so that exceptions pass
// through the routine. Destroying the codebuf deregisters and unmaps it.
//
// Calling the routine means calling entry() with the System V convention:
//   auto f = buf->function<int (*)(void*)>();  int n = f(data);
#include <cstddef>
#include <cstdint>
#include <vector>

class code_bytes;
class unwind_info;

class codebuf {
public:
    // Raises "code generator out of memory" when no block can be had.
    // Every entry of relocs names a 32-bit RIP-relative field that is still
    // relative to the end of the code; the code size is added to it.
    codebuf(const std::vector<uint8_t>& code, const std::vector<uint64_t>& consts,
            const std::vector<int32_t>& relocs, const unwind_info& unwind);
    // The generator's array: a mapping of its own (code_bytes::mapped) becomes
    // the block, its pages taken over instead of copied, and the array is
    // left empty; otherwise the bytes are copied as above.
    codebuf(::code_bytes& code, const std::vector<uint64_t>& consts, const std::vector<int32_t>& relocs,
            const unwind_info& unwind);
    ~codebuf();
    codebuf(const codebuf&) = delete;
    codebuf& operator=(const codebuf&) = delete;

    const void* entry() const { return block; }
    template <class F>
    F function() const {
        return reinterpret_cast<F>(block);
    }
    // The code bytes, then the pool: what a disassembler should see.
    const uint8_t* bytes() const { return block; }
    size_t code_size() const { return code_bytes; }
    size_t pool_size() const { return pool_bytes; }

private:
    uint8_t* block;
    // The unwind data, where it goes (frame_at) and the block's size.
    std::vector<uint8_t> layout(const unwind_info& unwind, size_t& frame_at);
    // A fresh block with the code copied in.
    void copy_in(const uint8_t* code);
    // The array's pages as the block.
    void take(::code_bytes& code);
    // Fills the block, the code at its start: the pool, the fields relative
    // to it, the unwind data; then protects and registers it.
    void fill(const std::vector<uint64_t>& consts, const std::vector<int32_t>& relocs, size_t frame_at,
              const std::vector<uint8_t>& eh);
    size_t mapped;
    size_t code_bytes;
    size_t pool_bytes;
    uint8_t* frame;  // registered .eh_frame data inside the block, or null
};
