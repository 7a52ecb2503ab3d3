#include "x86/wide_trig.h"

// One body per function: the whole x87 state is saved (fnsave, which also
// empties the stack) so that the library is called with an empty x87 stack
// on an aligned stack, then restored with the result pushed on top. The
// section is pushed and popped so that the compiler's own output stays where
// it put it.
asm(R"(
    .pushsection .text, "ax", @progbits
    .macro WIDE_TRIG name, function
    .p2align 4
    .globl \name
    .hidden \name
    .type \name, @function
\name:
    .cfi_startproc
    pushq %rbp
    .cfi_def_cfa_offset 16
    .cfi_offset %rbp, -16
    movq %rsp, %rbp
    .cfi_def_cfa_register %rbp
    pushq %rax
    pushq %rcx
    pushq %rdx
    pushq %rsi
    pushq %rdi
    pushq %r8
    pushq %r9
    pushq %r10
    pushq %r11
    subq $128, %rsp
    andq $-16, %rsp
    fstpl (%rsp)
    fnsave 16(%rsp)
    movsd (%rsp), %xmm0
    call \function@PLT
    movsd %xmm0, (%rsp)
    frstor 16(%rsp)
    fldl (%rsp)
    leaq -72(%rbp), %rsp
    popq %r11
    popq %r10
    popq %r9
    popq %r8
    popq %rdi
    popq %rsi
    popq %rdx
    popq %rcx
    popq %rax
    popq %rbp
    .cfi_def_cfa %rsp, 8
    ret
    .cfi_endproc
    .size \name, .-\name
    .endm

    WIDE_TRIG engine_wide_sin, sin
    WIDE_TRIG engine_wide_cos, cos
    WIDE_TRIG engine_wide_tan, tan
    .purgem WIDE_TRIG
    .popsection
)");
