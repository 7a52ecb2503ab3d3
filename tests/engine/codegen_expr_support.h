#pragma once
// Compiled expressions for tests: one expression (or any code a test emits)
// framed the way the model routines frame their bodies, as a routine
// void f(char* data, double* out), run with the control word of a run.
#include <cstdint>
#include <functional>
#include <memory>

#include "x86/codebuf.h"
#include "x86/codegen.h"
#include "engine/enode.h"
#include "engine/numerics.h"
#include "run/x87_control.h"

// The x87 tag word: 0xFFFF when every register is empty.
inline uint16_t x87_tag_word() {
    struct {
        uint16_t cw, r0, sw, r1, tw, r2;
        uint32_t rest[4];
    } env;
    // fnstenv masks every exception; fldenv puts the environment back.
    __asm__ __volatile__("fnstenv %0\n\tfldenv %0" : "+m"(env));
    return env.tw;
}

// rbp = data, r12 = out; body emits the code. Every callee-saved register is
// saved, as the model routines save them: index code keeps partial element
// numbers in r13.
inline std::unique_ptr<codebuf> compile_routine(const std::function<void(codegen&)>& body, bool trial = false) {
    static const int saved[] = {x86::rbp, x86::rbx, x86::r12, x86::r13, x86::r14, x86::r15};
    codegen cg;
    cg.use_trial = trial;
    cg.reset();
    for (int r : saved) cg.push_reg(r);
    cg.load_arg(x86::rbp, 0);
    cg.load_arg(x86::r12, 1);
    body(cg);
    for (int k = 5; k >= 0; --k) cg.pop_reg(saved[k]);
    return cg.finish();
}

// The expression's value stored at out.
inline std::unique_ptr<codebuf> compile_expression(enode& e, bool trial = false) {
    return compile_routine(
        [&](codegen& cg) {
            e.gencode(cg);
            cg.store_based(x86::r12, 0);
        },
        trial);
}

struct run_result {
    double value;
    int flags;      // FPF_* raised by the routine
    uint16_t tags;  // x87 tag word afterwards: 0xFFFF when the stack is empty
};

inline run_result run_routine(const codebuf& code, char* data) {
    x87_control_guard run_mode(x87_control_guard::RUN_CONTROL_WORD);
    double out = 0;
    fp_clear_status();
    code.function<void (*)(char*, double*)>()(data, &out);
    const int flags = fp_read_status();
    return {out, flags, x87_tag_word()};
}
