// Kept values: doubles of the data block held in x87 registers below the
// operand stack for the rest of a stretch of straight code, read by register
// forms of the instructions instead of from memory. Each register holds its
// field's double as loaded, so every result and flag is the memory form's.
#include "x86/codegen.h"
#include "x86/codegen_error.h"

bool codegen::keep_based(int32_t disp) {
    if (!operands.empty() || reserved || in_regs || kept.size() >= 8) return false;
    emit(insn::of(x86::op::FLD_M64).mem(x86::rbp, disp));  // fld qword [rbp + d]
    kept.push_back(disp);
    return true;
}

int codegen::kept_register_of(int32_t disp, int above) const {
    for (size_t j = kept.size(); j-- > 0;)
        if (kept[j] == disp) return above + int(kept.size() - 1 - j);
    return -1;
}

void codegen::drop_kept() {
    // Freed in place below whatever lies above them: the registers over them
    // stay where they are, and the stack they form is the same.
    const int above = in_regs + reserved;
    for (size_t k = 0; k < kept.size(); ++k) emit(insn::of(x86::op::FFREE_STI, above + int(k)));  // ffree st(i)
    kept.clear();
}

void codegen::forget_kept(int reg, int32_t disp) {
    if (reg != x86::rbp) return;
    for (int32_t& k : kept)
        if (k >= 0 && k < disp + 8 && disp < k + 8) k = -1;
}
