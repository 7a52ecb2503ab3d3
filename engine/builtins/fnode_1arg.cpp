/*
 * Evaluates one-argument builtins through a function pointer; create() moves the call's argument
 * into the new node.
 */
#include "builtins/fnode_1arg.h"

double fnode_1arg::eval() { return function(arg->eval()); }

enode* builtin_1arg::create(enode_list& args, int start, int end) {
    return new fnode_1arg(start, end, std::move(args.at(0)), function);
}

enode* builtin_inline1::create(enode_list& args, int start, int end) {
    return new fnode_inline1(start, end, std::move(args.at(0)), function, emitter);
}
