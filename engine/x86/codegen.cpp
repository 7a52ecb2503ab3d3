// The code generation context's core: resetting it for a routine, encoding
// instructions and constants, the generator's errors, the routine's epilogue
// and its finishing into a codebuf, and the engine-information text.
#include "x86/codegen.h"

#include <atomic>
#include <cstring>

#include "engine/engine_info.h"
#include "engine/precision.h"
#include "engine/xerr.h"
#include "x86/codegen_error.h"

codegen::codegen()
    : use_trial(false), int_regs(0), flow_reads(0), reserved(0), in_regs(0), spilled(0), stack_offset(-spill_bytes),
      pending_adjust(-spill_bytes), index_depth(0), args_live(true) {}

void codegen::reset() {
    code.clear();
    consts.clear();
    relocs.clear();
    operands.clear();
    jumps.clear();
    labels.clear();
    const_index.clear();
    const80_index.clear();
    round_start = round_end = -1;
    kept.clear();
    frame.clear();
    claims.clear();
    held.clear();
    reserved = in_regs = spilled = index_depth = 0;
    stack_offset = pending_adjust = -spill_bytes;
    args_live = true;
#if ENGINE_DOUBLE_BUILD
    set_engine_info("X86");
#endif
}

void codegen::pool_reference(uint8_t* field, int at, int32_t relative) {
    // Relative to the end of this instruction; finishing adds the code size,
    // since the pool follows the code directly.
    std::memcpy(field, &relative, 4);
    relocs.push_back(at);
}

int codegen::const_offset(uint64_t bits) {
    auto found = const_index.find(bits);
    if (found != const_index.end()) return found->second;
    const int offset = static_cast<int>(8 * consts.size());
    consts.push_back(bits);
    const_index.emplace(bits, offset);
    return offset;
}

int codegen::const_offset80(uint16_t sign_exponent) {
    for (const auto& entry : const80_index)
        if (entry.first == sign_exponent) return entry.second;
    const int offset = static_cast<int>(8 * consts.size());
    consts.push_back(uint64_t(1) << 63);  // the significand of a power of two
    consts.push_back(sign_exponent);
    const80_index.emplace_back(sign_exponent, offset);
    return offset;
}

void codegen::emit_const(insn i, uint64_t bits, int extra) { emit(i.rip(const_offset(bits) + extra)); }

void codegen::emit_abs(insn i, const void* address, int extra, int scratch) {
    load_address(scratch, address);
    emit(i.mem(scratch, extra));
}

void codegen::load_address(int reg, const void* address) {
    emit(insn::of(x86::op::MOV_R_IMM, reg).wide().imm64(reinterpret_cast<int64_t>(address)));
}

bool codegen::target_after(int pos) const {
    for (const jump_rec& j : jumps)
        if (j.target > pos) return true;
    for (const label_rec& l : labels)
        if (l.pos > pos) return true;
    return false;
}

bool codegen::can_cut_back(size_t size) const {
    // Only code that left the stack alone can be taken back: the stack
    // bookkeeping has no history. And code where another path joins is
    // that path's code too.
    const int end = static_cast<int>(size);
    return size <= code.size() && !frame.rows_after(end) && !target_after(end);
}

void codegen::cut_back(size_t size) {
    if (!can_cut_back(size)) internal_codegen_error();
    const int end = static_cast<int>(size);
    round_end = -1;  // what ends the code now is no round trip of st(0)
    while (!relocs.empty() && relocs.back() >= end) relocs.pop_back();
    while (!jumps.empty() && jumps.back().pos >= end) jumps.pop_back();
    code.cut(size);
}

std::unique_ptr<codebuf> codegen::finish() {
    if (!operands.empty() || index_depth || spilled || in_regs || reserved || !held.empty())
        internal_codegen_error();
    claims.end_routine();
    drop_kept();
    for (const jump_rec& j : jumps)
        if (j.target < 0) internal_codegen_error();  // a jump never patched
    // Release the spill area and whatever else is still on the stack; the
    // routine's pops of its saved registers came before.
    if (stack_offset + spill_bytes != 0) {
        add_rsp(stack_offset + spill_bytes);
        stack_offset = -spill_bytes;
        pending_adjust = 0;
        stack_moved();
    }
    emit(insn::of(x86::op::RET));  // ret
    return std::unique_ptr<codebuf>(new codebuf(code, consts, relocs, frame));
}

void internal_codegen_error() { throw xerr("internal code generator error"); }

void expression_too_complex() { throw xerr("expression too complex"); }

void codegen_out_of_memory() { throw xerr("code generator out of memory"); }

namespace {
std::atomic<const char*> info_text{"unknown (x86?)"};
}

const char* engine_info() { return info_text.load(); }

void set_engine_info(const char* text) { info_text.store(text); }
