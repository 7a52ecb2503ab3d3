#pragma once
// Array index code: integer code for index expressions in rax, rcx and rdx,
// a floating-point fall-back with the interpreter's rounding, and the
// element number of an array reference.
//
// The integer registers form a stack counted by codegen::int_regs (rax, then
// rcx, then rdx). Integer index arithmetic runs in 64 bits, so it agrees with
// the interpreter's double arithmetic for every index that fits 53 bits; the
// result is saturated to 32 bits as round_int saturates.
#include <cstdint>

#include "engine/enode.h"

class codegen;
class symbol;

// Leaves the index value of `e`, rounded as round_int rounds, in eax.
// Clobbers rcx, rdx, r10, r11 (and whatever the floating-point fall-back
// calls).
void index_to_eax(codegen& cg, enode& e);

// Pops the top operand and converts it to a 32-bit integer in `reg` (rax,
// rcx, rdx, rbx or rsi..r9) exactly as round_int does: in the current
// rounding mode (nearest, ties to even), a value out of the 32-bit range or a
// NaN saturating by its sign bit, no reported flag raised. Clobbers r10, r11.
void to_int(codegen& cg, int reg);

// Leaves in eax the element number of s[indexes] (row-major, last dimension
// fastest, as symbol::element_offset computes it, in 64 bits). An element
// number outside 0 .. 2^28 - 1, which no array has, becomes 0xFFFFFFFF, so
// the caller's unsigned check (shl eax, 3; cmp eax, bytes, or cmp eax, a
// stock's count) finds it out of range. Uses r13 (saved when nested), rcx,
// rdx, r10.
void element_number(codegen& cg, const symbol& s, const enode_list& indexes);
