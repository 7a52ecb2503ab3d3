// A finished routine's executable block: mapping, filling, protecting and
// registering it, and freeing it again.
#include "x86/codebuf.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "engine/model.h"
#include "model/codegen_hook.h"
#include "x86/code_bytes.h"
#include "x86/codegen_error.h"
#include "x86/unwind.h"

// The unwinder's registration of dynamically generated frames (libgcc).
extern "C" void __register_frame(void* begin);
extern "C" void __deregister_frame(void* begin);

namespace {

size_t round_up(size_t n, size_t unit) { return (n + unit - 1) / unit * unit; }

}  // namespace

codebuf::codebuf(const std::vector<uint8_t>& code, const std::vector<uint64_t>& consts,
                 const std::vector<int32_t>& relocs, const unwind_info& unwind)
    : block(nullptr), mapped(0), code_bytes(code.size()), pool_bytes(8 * consts.size()), frame(nullptr) {
    size_t frame_at = 0;
    const std::vector<uint8_t> eh = layout(unwind, frame_at);
    copy_in(code.data());
    fill(consts, relocs, frame_at, eh);
}

codebuf::codebuf(::code_bytes& code, const std::vector<uint64_t>& consts, const std::vector<int32_t>& relocs,
                 const unwind_info& unwind)
    : block(nullptr), mapped(0), code_bytes(code.size()), pool_bytes(8 * consts.size()), frame(nullptr) {
    size_t frame_at = 0;
    const std::vector<uint8_t> eh = layout(unwind, frame_at);
    if (code.mapped())
        take(code);
    else
        copy_in(code.data());
    fill(consts, relocs, frame_at, eh);
}

std::vector<uint8_t> codebuf::layout(const unwind_info& unwind, size_t& frame_at) {
    frame_at = round_up(code_bytes + pool_bytes, 8);
    std::vector<uint8_t> eh = unwind.eh_frame(-static_cast<int64_t>(frame_at), code_bytes);
    mapped = round_up(frame_at + eh.size(), static_cast<size_t>(sysconf(_SC_PAGESIZE)));
    return eh;
}

void codebuf::copy_in(const uint8_t* code) {
    // Every page is written at once: taking them all in the mapping spares
    // a fault per page.
    void* p = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (p == MAP_FAILED) codegen_out_of_memory();
    block = static_cast<uint8_t*>(p);
    if (code_bytes) std::memcpy(block, code, code_bytes);
}

void codebuf::take(::code_bytes& code) {
    size_t pages = 0;
    uint8_t* taken = code.take_pages(pages);
    // Cut to the block's size (the array's room beyond it goes back) or
    // grown by fresh pages; the code stays where it is in its pages.
    void* p = mremap(taken, pages, mapped, MREMAP_MAYMOVE);
    if (p == MAP_FAILED) {
        munmap(taken, pages);
        codegen_out_of_memory();
    }
    block = static_cast<uint8_t*>(p);
    // What the array held past its bytes reads as zeros, as in a fresh block.
    std::memset(block + code_bytes, 0, std::min(mapped, pages) - code_bytes);
}

void codebuf::fill(const std::vector<uint64_t>& consts, const std::vector<int32_t>& relocs, size_t frame_at,
                   const std::vector<uint8_t>& eh) {
    if (pool_bytes) std::memcpy(block + code_bytes, consts.data(), pool_bytes);
    for (int32_t r : relocs) {
        int32_t field;
        std::memcpy(&field, block + r, 4);
        field += static_cast<int32_t>(code_bytes);
        std::memcpy(block + r, &field, 4);
    }
    std::memcpy(block + frame_at, eh.data(), eh.size());

    if (mprotect(block, mapped, PROT_READ | PROT_EXEC) != 0) {
        munmap(block, mapped);
        codegen_out_of_memory();
    }
    frame = block + frame_at;
    __register_frame(frame);
}

void codebuf_release::operator()(codebuf* code) const { delete code; }

void* routine_entry(const codebuf& code) { return const_cast<void*>(code.entry()); }

codebuf::~codebuf() {
    if (frame) __deregister_frame(frame);
    munmap(block, mapped);
}
