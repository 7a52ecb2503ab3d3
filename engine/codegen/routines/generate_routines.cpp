// Generation of a model's four compiled routines, installed below the model
// through model/codegen_hook.h.
#include "model/codegen_hook.h"

#include "x86/codebuf.h"
#include "x86/codegen.h"
#include "codegen/routines/routines.h"
#include "engine/model.h"
#include "engine/xerr.h"
#include "model/rootfinder.h"
#include "nodes/no_codegen.h"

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

}  // namespace

void generate_routines(model& m) {
    codegen cg;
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
