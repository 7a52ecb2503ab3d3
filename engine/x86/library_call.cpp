// The entries of engine_call_library (x86/codegen.h), one for each count of
// x87 registers live below the argument. Entry n pops those n registers into
// memory in their 80-bit form (exact, and raising no flag) and pushes them
// back in reverse order after the call, so that the x87 stack is empty during
// the call and whatever flags the routine raises stay raised. The section is
// pushed and popped so that the compiler's own output stays where it put it.
#include "x86/codegen.h"

#include "x86/codegen_error.h"

// Register k of the saved ones (st(1) first) lies at [rsp + 16 + 10k].
#define LIBRARY_SAVE_1 "fstpt 16(%rsp)\n"
#define LIBRARY_SAVE_2 LIBRARY_SAVE_1 "fstpt 26(%rsp)\n"
#define LIBRARY_SAVE_3 LIBRARY_SAVE_2 "fstpt 36(%rsp)\n"
#define LIBRARY_SAVE_4 LIBRARY_SAVE_3 "fstpt 46(%rsp)\n"
#define LIBRARY_SAVE_5 LIBRARY_SAVE_4 "fstpt 56(%rsp)\n"
#define LIBRARY_SAVE_6 LIBRARY_SAVE_5 "fstpt 66(%rsp)\n"
#define LIBRARY_SAVE_7 LIBRARY_SAVE_6 "fstpt 76(%rsp)\n"
#define LIBRARY_LOAD_1 "fldt 16(%rsp)\n"
#define LIBRARY_LOAD_2 "fldt 26(%rsp)\n" LIBRARY_LOAD_1
#define LIBRARY_LOAD_3 "fldt 36(%rsp)\n" LIBRARY_LOAD_2
#define LIBRARY_LOAD_4 "fldt 46(%rsp)\n" LIBRARY_LOAD_3
#define LIBRARY_LOAD_5 "fldt 56(%rsp)\n" LIBRARY_LOAD_4
#define LIBRARY_LOAD_6 "fldt 66(%rsp)\n" LIBRARY_LOAD_5
#define LIBRARY_LOAD_7 "fldt 76(%rsp)\n" LIBRARY_LOAD_6

// [rsp] the argument, then the value; 9 general registers pushed below rbp,
// whose frame the unwinder follows; rsp aligned to 16 at the call.
#define LIBRARY_ENTRY(n, saves, loads)                     \
    ".p2align 4\n"                                         \
    ".type engine_call_library_" #n ", @function\n"        \
    "engine_call_library_" #n ":\n"                        \
    ".cfi_startproc\n"                                     \
    "pushq %rbp\n"                                         \
    ".cfi_def_cfa_offset 16\n"                             \
    ".cfi_offset %rbp, -16\n"                              \
    "movq %rsp, %rbp\n"                                    \
    ".cfi_def_cfa_register %rbp\n"                         \
    "pushq %rax\n"                                         \
    "pushq %rcx\n"                                         \
    "pushq %rdx\n"                                         \
    "pushq %rsi\n"                                         \
    "pushq %rdi\n"                                         \
    "pushq %r8\n"                                          \
    "pushq %r9\n"                                          \
    "pushq %r10\n"                                         \
    "pushq %r11\n"                                         \
    "subq $96, %rsp\n"                                     \
    "andq $-16, %rsp\n"                                    \
    "fstpl (%rsp)\n" saves                                 \
    "movsd (%rsp), %xmm0\n"                                \
    "call *%r10\n"                                         \
    "movsd %xmm0, (%rsp)\n" loads                          \
    "fldl (%rsp)\n"                                        \
    "leaq -72(%rbp), %rsp\n"                               \
    "popq %r11\n"                                          \
    "popq %r10\n"                                          \
    "popq %r9\n"                                           \
    "popq %r8\n"                                           \
    "popq %rdi\n"                                          \
    "popq %rsi\n"                                          \
    "popq %rdx\n"                                          \
    "popq %rcx\n"                                          \
    "popq %rax\n"                                          \
    "popq %rbp\n"                                          \
    ".cfi_def_cfa %rsp, 8\n"                               \
    "ret\n"                                                \
    ".cfi_endproc\n"                                       \
    ".size engine_call_library_" #n ", .-engine_call_library_" #n "\n"

asm(".pushsection .text, \"ax\", @progbits\n"                          //
    LIBRARY_ENTRY(0, "", "")                                           //
    LIBRARY_ENTRY(1, LIBRARY_SAVE_1, LIBRARY_LOAD_1)                   //
    LIBRARY_ENTRY(2, LIBRARY_SAVE_2, LIBRARY_LOAD_2)                   //
    LIBRARY_ENTRY(3, LIBRARY_SAVE_3, LIBRARY_LOAD_3)                   //
    LIBRARY_ENTRY(4, LIBRARY_SAVE_4, LIBRARY_LOAD_4)                   //
    LIBRARY_ENTRY(5, LIBRARY_SAVE_5, LIBRARY_LOAD_5)                   //
    LIBRARY_ENTRY(6, LIBRARY_SAVE_6, LIBRARY_LOAD_6)                   //
    LIBRARY_ENTRY(7, LIBRARY_SAVE_7, LIBRARY_LOAD_7)                   //
    ".popsection\n");

extern "C" {
void engine_call_library_0();
void engine_call_library_1();
void engine_call_library_2();
void engine_call_library_3();
void engine_call_library_4();
void engine_call_library_5();
void engine_call_library_6();
void engine_call_library_7();
}

const void* engine_call_library(int live) {
    static void (*const entries[])() = {engine_call_library_0, engine_call_library_1, engine_call_library_2,
                                        engine_call_library_3, engine_call_library_4, engine_call_library_5,
                                        engine_call_library_6, engine_call_library_7};
    if (live < 0 || live >= int(sizeof entries / sizeof entries[0])) internal_codegen_error();
    return reinterpret_cast<const void*>(entries[live]);
}
