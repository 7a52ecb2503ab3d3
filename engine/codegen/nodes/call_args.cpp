#include "codegen/nodes/call_args.h"

#include "codegen/codegen.h"

int push_args_reversed(codegen& cg, enode* const* args, size_t n) {
    for (size_t i = n; i-- > 0;) {
        args[i]->gencode(cg);
        cg.push_call_arg();
    }
    return int(8 * n);
}

int push_args_reversed(codegen& cg, const enode_list& args) {
    for (size_t i = args.size(); i-- > 0;) {
        args[i]->gencode(cg);
        cg.push_call_arg();
    }
    return int(8 * args.size());
}
