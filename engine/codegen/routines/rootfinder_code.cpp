// A root-finder group compiled: the solve copies the unknowns and their
// limits into the root finder's arrays, calls its solver with a compiled
// residual routine and the data block as context (the floating-point
// environment saved around it, so flags raised while searching are lost),
// and stores the root. The residual routines are generated on first need,
// one for ordinary and one for trial evaluation, and kept by the root finder.
#include "x86/codebuf.h"
#include "x86/codegen.h"
#include "codegen/routines/fields.h"
#include "codegen/routines/routine_parts.h"
#include "engine/model.h"
#include "model/rootfinder.h"

namespace {

using namespace x86;

target result_target(const codegen& cg) { return cg.use_trial ? target::next : target::current; }

// The unknowns take the doubles at [base + 8i]; the other members are
// recomputed from them.
void store_code(codegen& cg, rootfinder& r, int base) {
    const target t = result_target(cg);
    for (int i = 0; i < r.n; ++i) {
        if (base < 0)
            cg.push_absolute(&r.x[size_t(i)]);
        else
            cg.push_based(base, 8 * i);
        cg.store_based(rbp, scalar_field(*r.unknowns[size_t(i)], t));
    }
    for (symbol* s : r.others) definition_code(cg, *s, t, loop_mode::evaluate);
}

// residual(x, f, data): store x, then f_i = unknown i's ROOTI/ROOTS value.
// rbx holds x, r14 f: r12 and r13 serve the members' element loops and
// element numbers.
std::unique_ptr<codebuf> residual_routine(rootfinder& r, bool trial) {
    codegen cg;
    routine_frame frame(cg, {rbx, rbp, r12, r13, r14}, trial);
    cg.load_arg(rbx, 0);
    cg.load_arg(r14, 1);
    cg.load_arg(rbp, 2);
    store_code(cg, r, rbx);
    for (int i = 0; i < r.n; ++i) {
        r.unknowns[size_t(i)]->step_eq.front().expr->gencode(cg);
        cg.store_based(r14, 8 * i);
    }
    return frame.finish();
}

}  // namespace

const void* residual_entry(rootfinder& r, bool trial) {
    auto& code = r.residual_code[trial ? 1 : 0];
    if (!code) code = residual_routine(r, trial);
    return code->entry();
}

void root_init_code(codegen& cg, symbol& head) {
    rootfinder& r = *head.rootfinder;
    for (symbol* u : r.unknowns) initial_value_code(cg, *u);
    for (symbol* s : r.others) initial_value_code(cg, *s);
    for (symbol* u : r.unknowns) start_steps_code(cg, *u);
}

void root_solve_code(codegen& cg, model& m, symbol& head) {
    rootfinder& r = *head.rootfinder;
    for (int i = 0; i < r.n; ++i) {
        symbol& u = *r.unknowns[size_t(i)];
        cg.push_based(rbp, fields::value(u));
        cg.store_abs(&r.x[size_t(i)]);
        u.lower->gencode(cg);
        cg.store_abs(&r.bounds[2 * size_t(i)]);
        u.upper->gencode(cg);
        cg.store_abs(&r.bounds[2 * size_t(i) + 1]);
    }
    const void* residual = residual_entry(r, cg.use_trial);
    cg.save_fpu_env();
    // solver(n, x, bounds, tolerance, residual, data): pushed last first.
    cg.push_reg(rbp);
    cg.push_imm(reinterpret_cast<int64_t>(residual));
    cg.push_based(rbp, fields::param(m.symbols[model::SS_ROOTTOL]));
    cg.push_call_arg();
    cg.push_imm(reinterpret_cast<int64_t>(r.bounds.data()));
    cg.push_imm(reinterpret_cast<int64_t>(r.x.data()));
    cg.push_imm(r.n);
    cg.call_abs(code_address(r.solver), "ippdpp", 48);
    cg.restore_fpu_env();
    const int solved = cg.branch(insn::of(x86::op::TEST_RM8_R, rax).rm(rax), insn::jcc(cc::ne, true));  // test al, al
    // No root: NaN everywhere, loaded once so that the invalid-operation
    // flag is raised now, as the interpreter raises it.
    for (int i = 0; i < r.n; ++i) {
        cg.push_nan();
        cg.to_register();
        cg.store_abs(&r.x[size_t(i)]);
    }
    cg.patch(solved);
    store_code(cg, r, -1);
}
