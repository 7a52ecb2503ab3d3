// Compiled mathematical builtins: MIN, MAX, SUM, MEAN, MOD, PI and the
// one-argument functions.
#include <math.h>

#include "builtins/fnode_1arg.h"
#include "builtins/math_functions.h"
#include "builtins/math_nodes.h"
#include "x86/codegen.h"

namespace {

// The first argument, then each further one followed by op: left to right,
// as the interpreter evaluates and combines them.
void fold_left(codegen& cg, enode_list& args, void (codegen::*op)()) {
    args[0]->gencode(cg);
    for (size_t i = 1; i < args.size(); ++i) {
        args[i]->gencode(cg);
        (cg.*op)();
    }
}

double remainder_of(double x, double y) { return ::fmod(x, y); }

}  // namespace

void fnode_min::gencode(codegen& cg) { fold_left(cg, args, &codegen::min); }
void fnode_max::gencode(codegen& cg) { fold_left(cg, args, &codegen::max); }
void fnode_sum::gencode(codegen& cg) { fold_left(cg, args, &codegen::add); }

void fnode_mean::gencode(codegen& cg) {
    fold_left(cg, args, &codegen::add);
    if (args.size() < 2) return;
    cg.push_const(double(args.size()));
    cg.div();
}

void fnode_mod::gencode(codegen& cg) { cg.call2(*this, remainder_of); }

void fnode_pi::gencode(codegen& cg) { cg.push_const(mathfn::pi()); }

void fnode_1arg::gencode(codegen& cg) { cg.call1(*this, function); }

void fnode_inline1::gencode(codegen& cg) {
    if (!emitter) return fnode_1arg::gencode(cg);
    arg->gencode(cg);
    (cg.*emitter)();
}
