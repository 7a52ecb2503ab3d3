// The body of engine_call_library (x86/codegen.h). The x87 registers
// below the argument are popped into memory in their 80-bit form (exact, and
// raising no flag), counted by fxam until st(0) is empty, and pushed back in
// reverse order after the call, so that the x87 stack is empty during the
// call and whatever flags the routine raises stay raised. The section is
// pushed and popped so that the compiler's own output stays where it put it.
#include "x86/codegen.h"

asm(R"(
    .pushsection .text, "ax", @progbits
    .p2align 4
    .globl engine_call_library
    .hidden engine_call_library
    .type engine_call_library, @function
engine_call_library:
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
    # [rsp] the argument, then the value; [rsp + 8] how many registers were
    # saved; [rsp + 16 + 10k] saved register k, st(1) first.
    subq $96, %rsp
    andq $-16, %rsp
    fstpl (%rsp)
    xorl %ecx, %ecx
    leaq 16(%rsp), %rdx
1:
    fxam
    fnstsw %ax
    andb $0x45, %ah
    cmpb $0x41, %ah
    je 2f
    fstpt (%rdx)
    addq $10, %rdx
    incl %ecx
    jmp 1b
2:
    movl %ecx, 8(%rsp)
    movsd (%rsp), %xmm0
    call *%r10
    movsd %xmm0, (%rsp)
    movl 8(%rsp), %ecx
    leaq (%rcx, %rcx, 4), %rdx
    leaq 16(%rsp, %rdx, 2), %rdx
3:
    testl %ecx, %ecx
    je 4f
    subq $10, %rdx
    fldt (%rdx)
    decl %ecx
    jmp 3b
4:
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
    .size engine_call_library, .-engine_call_library
    .popsection
)");
