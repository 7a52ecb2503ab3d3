// Calls of plain functions of doubles: the builtins compiled as calls, the
// operator helpers, pow and fmod.
#include "codegen/codegen.h"
#include "codegen/codegen_error.h"
#include "codegen/const_fold.h"
#include "engine/enode.h"

void codegen::call_doubles(const void* function, int n) {
    static const char* const sig[] = {"", "d", "dd", "ddd"};
    if (n < 1 || n > 3) internal_codegen_error();
    const int pad = codegen_align_call(*this, 8 * n);
    // The top entry is the last argument: it takes the highest slot.
    for (int k = 0; k < n; ++k) push_call_arg();
    call_value(function, sig[n], 8 * n + pad);
}

void codegen::call1(f1node& node, double (*function)(double)) {
    node.arg->gencode(*this);
    if (!fold_top(*this, function)) call_doubles(code_address(function), 1);
}

void codegen::call2(f2node& node, double (*function)(double, double)) {
    node.first->gencode(*this);
    node.second->gencode(*this);
    if (!fold_top(*this, function)) call_doubles(code_address(function), 2);
}
