#include "codegen/nodes/element_check.h"

#include "codegen/codegen.h"

int nan_unless_below(codegen& cg, const insn& compare) {
    int jump = cg.branch(compare, insn::jcc(x86::cc::b, false));
    cg.push_nan();
    cg.jump_over(jump, true);
    return jump;
}
