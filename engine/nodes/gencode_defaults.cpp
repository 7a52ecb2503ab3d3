#include "engine/enode.h"
#include "engine/xerr.h"

// Defaults of the nodes' code generation; the nodes' own code is in
// engine/codegen/nodes/ and engine/codegen/index/. A node without code of its
// own refuses to compile, and its index code falls back to floating point.

namespace {

[[noreturn]] void no_codegen() { throw xerr("code generation not available"); }

}  // namespace

void enode::gencode(codegen&) { no_codegen(); }
bool enode::gencode_index(codegen&, intop&) { return false; }
