/*
 * Generates call arguments last to first through one template that serves raw arrays and
 * enode_list alike.
 */
#include "codegen/nodes/call_args.h"

#include "x86/codegen.h"

namespace {

template <class Args>
int push_reversed(codegen& cg, const Args& args, size_t n) {
    // The test precedes the decrement, so unsigned i still reaches 0.
    for (size_t i = n; i-- > 0;) {
        args[i]->gencode(cg);
        cg.push_call_arg();
    }
    return int(8 * n);
}

}  // namespace

int push_args_reversed(codegen& cg, enode* const* args, size_t n) { return push_reversed(cg, args, n); }

int push_args_reversed(codegen& cg, const enode_list& args) { return push_reversed(cg, args, args.size()); }
