// Compiled constants, symbol and element loads, and loop indexes.
#include "x86/codegen.h"
#include "codegen/index/element_proof.h"
#include "codegen/nodes/node_code.h"
#include "codegen/routines/fields.h"
#include "engine/enode.h"
#include "engine/symbol.h"

void cnode::gencode(codegen& cg) { cg.push_const(value); }

void isnode::gencode(codegen& cg) {
    if (!sym) error("symbol not resolved");
    // The trial routine reads the trial values, except of symbols that no
    // trial step changes.
    const bool trial = cg.use_trial && !(sym->flags & (S_CUSTOM_DT | S_CONSTANT));
    cg.push_based(x86::rbp, trial ? fields::next(*sym) : fields::value(*sym));
}

void ixnode::gencode(codegen& cg) {
    using namespace x86;
    if (!sym) error("symbol not resolved");
    const int32_t values = element_values(cg, *sym);
    if (plain_element_load(cg, *this, values)) return;
    const int in_range = nan_unless_element(cg, *sym, indexes);
    cg.emit(insn::of(x86::op::ADD_R_RM, rax).wide().mem(rbp, values));
    cg.push_based(rax, 0);
    cg.join(in_range, true);
}

void ivnode::gencode(codegen&) { error("can't generate code for ivnode"); }

void fnode_index::gencode(codegen& cg) {
    if (!mdl) error("index not resolved");
    index_to_header(cg, dimension);
    cg.load_int(x86::rbp, fields::index(dimension));
}
