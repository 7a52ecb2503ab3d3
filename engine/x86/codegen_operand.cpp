// The core of the operand stack over the x87 registers: what calls, branches
// and joins need (spilling, forcing a value into st(0), taking a result).
#include "x86/codegen.h"
#include "x86/codegen_error.h"

operand codegen::pop_spilled() {
    if (spilled < 1) internal_codegen_error();
    --spilled;
    return {operand::based, x86::rsp, spill_slot(spilled)};
}

void codegen::make_room() {
    if (!kept.empty() && reserved + in_regs + int(kept.size()) == 8) {
        // The deepest kept value gives way: it lies in st(7), the register
        // the next load fills.
        emit(insn::of(x86::op::FFREE_STI, 7));  // ffree st(7)
        kept.erase(kept.begin());
    }
    if (reserved + in_regs == 8) {
        if (in_regs == 0) internal_codegen_error();
        if (spilled == spill_count) expression_too_complex();
        // The deepest register operand sits in st(7): bring it to the top and
        // store it into the next spill slot.
        emit(insn::of(x86::op::FDECSTP));  // fdecstp
        emit(insn::of(x86::op::FSTP_M64).mem(x86::rsp, spill_slot(spilled)));
        ++spilled;
        --in_regs;
    }
}

void codegen::spill_all() {
    if (in_regs + spilled > spill_count) expression_too_complex();
    // A value in flight would lie above the register operands and be stored
    // in their place.
    if (in_regs > 0 && reserved > 0) internal_codegen_error();
    for (int t = 0; t < in_regs; ++t)
        emit(insn::of(x86::op::FSTP_M64).mem(x86::rsp, spill_slot(spilled + in_regs - 1 - t)));  // fstp qword
    spilled += in_regs;
    in_regs = 0;
    drop_kept();
}

void codegen::force_top() {
    const operand o = pop_operand();
    if (o.kind == operand::in_reg) return;
    reserve_reg();
    // The register reserved is not loaded yet.
    const int st = kept_register(o, in_regs + reserved - 1);
    if (st >= 0)
        emit(insn::of(x86::op::FLD_STI, st));  // fld st(i)
    else
        emit_operand(insn::of(x86::op::FLD_M64), o);  // fld qword
}

void codegen::to_register() {
    force_top();
    push_result();
}
