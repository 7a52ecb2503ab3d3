// Generation of a model's four compiled routines, installed below the model
// through model/codegen_hook.h, and the frame every routine shares.
#include "codegen/routines/fields.h"
#include "codegen/routines/routine_parts.h"
#include "engine/model.h"
#include "engine/xerr.h"
#include "model/codegen_hook.h"
#include "model/rootfinder.h"
#include "nodes/no_codegen.h"
#include "x86/codebuf.h"
#include "x86/codegen.h"

namespace {

void drop_routines(model& m) {
    m.init_code.reset();
    m.flows_code.reset();
    m.trial_code.reset();
    m.advance_code.reset();
    for (symbol& s : m.symbols)
        if (s.rootfinder)
            for (auto& code : s.rootfinder->residual_code) code.reset();
}

// Room the code of one routine takes per symbol in most models (a scalar
// chain's largest routine, the advance, about 54 bytes): reserved at once,
// so that a large model's code is not copied at every doubling of its
// buffer, touching fresh memory each time. Room not used is never touched;
// a routine that needs more grows as before.
const size_t CODE_BYTES_PER_SYMBOL = 64;
const size_t RELOCS_PER_SYMBOL = 2;

}  // namespace

void generate_routines(model& m) {
    codegen cg;
    cg.code.reserve(m.symbols.size() * CODE_BYTES_PER_SYMBOL);
    cg.relocs.reserve(m.symbols.size() * RELOCS_PER_SYMBOL);
    try {
        m.init_code = gen_init(m, cg);
        m.flows_code = gen_flows(m, cg);
        m.trial_code = gen_derivs(m, cg);
        m.advance_code = gen_step(m, cg);
    } catch (const xerr_no_codegen&) {
        drop_routines(m);
    } catch (const xerr&) {
        drop_routines(m);
        throw;
    }
}

routine_frame::routine_frame(codegen& c, std::initializer_list<int> saved, bool trial) : cg(c), regs(saved) {
    cg.reset();
    cg.use_trial = trial;
    for (int r : regs) cg.push_reg(r);
}

std::unique_ptr<codebuf> routine_frame::finish() {
    for (auto r = regs.rbegin(); r != regs.rend(); ++r) cg.pop_reg(*r);
    return cg.finish();
}

void step_routine_entry(codegen& cg) {
    using namespace x86;
    cg.load_arg(rbp, 0);
    cg.load_arg(rbx, 1);
    cg.load_arg(r14, 2);
    cg.store_double_arg(0, rbp, fields::step());
    cg.emit(insn::of(x86::op::MOV_RM_R, rbx).wide().mem(rbp, fields::flows()));  // mov [flows], rbx
}
