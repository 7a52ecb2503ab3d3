#pragma once
// Arguments of a call compiled one by one from the last to the first, each
// pushed as a call argument as soon as it is computed, so that the first
// lies at the lowest address and the machine stack, not the x87 registers,
// holds the ones already done.
#include <cstddef>

#include "engine/enode.h"

class codegen;

// Returns the bytes pushed (8 per argument).
int push_args_reversed(codegen& cg, enode* const* args, size_t n);
int push_args_reversed(codegen& cg, const enode_list& args);
