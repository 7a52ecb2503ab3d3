#include "engine/enode.h"
#include "nodes/no_codegen.h"

// Defaults of the nodes' code generation; the nodes' own code is in
// engine/codegen/nodes/ and engine/codegen/index/. A node without code of its
// own refuses to compile, and its index code falls back to floating point.

void enode::gencode(codegen&) { throw xerr_no_codegen(); }
bool enode::gencode_index(codegen&, intop&) { return false; }
