// The epilogue of a routine and its finishing into a codebuf.
#include "codegen/codegen.h"
#include "codegen/codegen_error.h"

std::unique_ptr<codebuf> codegen::finish() {
    if (!operands.empty() || index_depth || spilled || in_regs || reserved) internal_codegen_error();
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
    emit(insn::op(0xC3));  // ret
    return std::unique_ptr<codebuf>(new codebuf(code, consts, relocs, frame));
}
