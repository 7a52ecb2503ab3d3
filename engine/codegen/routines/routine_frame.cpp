#include "codegen/codebuf.h"
#include "codegen/codegen.h"
#include "codegen/routines/routine_parts.h"

routine_frame::routine_frame(codegen& c, std::initializer_list<int> saved, bool trial) : cg(c), regs(saved) {
    cg.reset();
    cg.use_trial = trial;
    for (int r : regs) cg.push_reg(r);
}

std::unique_ptr<codebuf> routine_frame::finish() {
    for (auto r = regs.rbegin(); r != regs.rend(); ++r) cg.pop_reg(*r);
    return cg.finish();
}
