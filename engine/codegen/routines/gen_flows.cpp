// Routine 2, flows: the derivatives at the current values into k.
#include "x86/codebuf.h"
#include "x86/codegen.h"
#include "codegen/routines/routine_parts.h"
#include "codegen/routines/routines.h"

std::unique_ptr<codebuf> gen_flows(model& m, codegen& cg) {
    using namespace x86;
    routine_frame frame(cg, {rbx, rbp, r12, r13}, false);
    cg.load_arg(rbp, 0);
    cg.load_arg(rbx, 1);
    flows_code(cg, m);
    return frame.finish();
}
