// Forward and backward jumps, their patching, the widening of a short jump
// whose target lies out of its reach, and the test of a condition.
#include <cstring>

#include "x86/codegen.h"
#include "x86/codegen_error.h"

// Length of the jump instruction at pos, 0 when none stands there.
int codegen::jump_length(int pos) const {
    using namespace x86;
    const uint8_t first = code[pos];
    if (first == op::JMP_SHORT.byte1 || (first & 0xF0) == op::JCC_SHORT.byte1) return 2;
    if (first == op::JMP_NEAR.byte1) return 5;
    const bool has_second = pos + 1 < static_cast<int>(code.size());
    if (first == op::JCC_NEAR.byte1 && has_second && (code[pos + 1] & 0xF0) == op::JCC_NEAR.byte2) return 6;
    return 0;
}

bool codegen::is_short(int jump) const {
    if (jump < 0 || jump >= static_cast<int>(jumps.size())) internal_codegen_error();
    return jump_length(jumps[jump].pos) == 2;
}

int codegen::emit_jump(const insn& jump) {
    // Kept values end at every jump and every jump target, so both paths
    // that meet there hold the same registers.
    drop_kept();
    const int pos = emit(jump);
    const int length = jump_length(pos);
    if (length == 0 || pos + length != static_cast<int>(code.size())) internal_codegen_error();
    jumps.push_back({pos, -1, state()});
    return static_cast<int>(jumps.size()) - 1;
}

int codegen::branch(const insn& compare, const insn& jump) {
    spill_all();
    flush();
    emit(compare);
    return emit_jump(jump);
}

void codegen::jump_over(int& jump, bool force) {
    if (force) {
        // The value stays in st(0) as the branch's result; the other branch
        // will leave its own there. Kept values below it end here, while it
        // is still counted.
        force_top();
        drop_kept();
        reserved -= 1;
    }
    flush();
    const int over = emit_jump(insn::jmp(!is_short(jump)));
    patch(jump);
    jump = over;
}

void codegen::join(int jump, bool force) {
    // The paths meet with the value in st(0) uncounted, as jump_over left
    // the other one.
    if (force) {
        force_top();
        drop_kept();
        --reserved;
    }
    flush();
    patch(jump);
    if (force) {
        ++reserved;
        push_result();
    }
}

void codegen::patch(int jump) {
    if (jump < 0 || jump >= static_cast<int>(jumps.size())) internal_codegen_error();
    if (jumps[jump].target >= 0) internal_codegen_error();  // patched before
    // Both paths must arrive with the same stack and the same operands.
    if (!(jumps[jump].from == state())) internal_codegen_error();
    drop_kept();
    round_end = -1;  // the round trip before this target stays
    jumps[jump].target = static_cast<int>(code.size());
    resolve(jump);
}

int codegen::label() {
    spill_all();
    flush();
    round_end = -1;  // the round trip before this target stays
    labels.push_back({static_cast<int>(code.size()), state()});
    return static_cast<int>(labels.size()) - 1;
}

void codegen::loop_back(const insn& test, int label) {
    if (label < 0 || label >= static_cast<int>(labels.size())) internal_codegen_error();
    flush();
    emit(test);
    if (!(labels[label].at == state())) internal_codegen_error();  // the loop body is unbalanced
    const int target = labels[label].pos;
    const bool fits = x86::fits8(target - (static_cast<int>(code.size()) + 2));
    const int jump = emit_jump(insn::jcc(x86::cc::ne, !fits));
    jumps[jump].target = target;
    resolve(jump);
}

// Writes the displacement of a patched jump; a short one out of reach is
// widened first.
void codegen::resolve(int jump) {
    const jump_rec j = jumps[jump];
    const int length = jump_length(j.pos);
    const int32_t disp = j.target - (j.pos + length);
    if (length == 2) {
        if (!x86::fits8(disp)) return widen(jump);
        code[j.pos + 1] = static_cast<uint8_t>(disp);
    } else {
        std::memcpy(&code[j.pos + length - 4], &disp, 4);
    }
}

// jmp rel8 (EB) becomes jmp rel32 (E9), jcc rel8 (7x) becomes 0F 8x rel32.
// The code behind the jump moves; every jump whose displacement crosses the
// insertion is written again, which may widen further jumps.
void codegen::widen(int jump) {
    const int pos = jumps[jump].pos;
    using namespace x86;
    const uint8_t first = code[pos];
    const bool unconditional = first == op::JMP_SHORT.byte1;
    insert_bytes(pos + 2, unconditional ? 3 : 4);
    if (unconditional) {
        code[pos] = op::JMP_NEAR.byte1;
    } else {
        code[pos] = op::JCC_NEAR.byte1;
        code[pos + 1] = static_cast<uint8_t>(op::JCC_NEAR.byte2 + (first & 15));
    }
    for (size_t k = 0; k < jumps.size(); ++k)
        if (jumps[k].target >= 0) resolve(static_cast<int>(k));
}

// Opens count bytes at position at; whatever stood at at or behind it moves.
void codegen::insert_bytes(int at, int count) {
    code.insert_zeros(static_cast<size_t>(at), static_cast<size_t>(count));
    for (jump_rec& j : jumps) {
        if (j.pos >= at) j.pos += count;
        if (j.target >= at) j.target += count;
    }
    for (label_rec& l : labels)
        if (l.pos >= at) l.pos += count;
    for (int32_t& r : relocs) {
        if (r < at) continue;
        r += count;
        // The field is relative to the end of its instruction, which moved.
        int32_t field;
        std::memcpy(&field, &code[r], 4);
        field -= count;
        std::memcpy(&code[r], &field, 4);
    }
    frame.shift(at, count);
}

int codegen::branch_if_zero() {
    // The unordered compare: a NaN condition is false, and raises no flag,
    // as the interpreter's truth test raises none.
    force_top();
    reserve_reg();
    emit(insn::of(x86::op::FLDZ));     // fldz
    emit(insn::of(x86::op::FUCOMPP));  // fucompp: 0 against the condition, both popped
    reserved -= 2;
    claims.scratch(x86::rax);
    emit(insn::of(x86::op::FNSTSW_AX));  // fnstsw ax
    // C3 is set for equal and for unordered.
    return branch(insn::of(x86::op::TEST_RM8_IMM8).rm(4).imm8(0x40), insn::jcc(x86::cc::ne, true));
}
