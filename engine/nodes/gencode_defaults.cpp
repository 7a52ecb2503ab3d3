#include "engine/enode.h"
#include "engine/xerr.h"

// Code generation for the nodes arrives with the expression code generator.
// Until then every node refuses to compile and index code falls back to
// floating point, which leaves the interpreter as the only way to run.

namespace {

[[noreturn]] void no_codegen() { throw xerr("code generation not available"); }

}  // namespace

void enode::gencode(codegen&) { no_codegen(); }
bool enode::gencode_index(codegen&, intop&) { return false; }
void cnode::gencode(codegen&) { no_codegen(); }
bool cnode::gencode_index(codegen&, intop&) { return false; }
void isnode::gencode(codegen&) { no_codegen(); }
void ixnode::gencode(codegen&) { no_codegen(); }
void fnode_index::gencode(codegen&) { no_codegen(); }
bool fnode_index::gencode_index(codegen&, intop&) { return false; }
void fpnode::gencode_reset(codegen&, int) { no_codegen(); }
void fpanode::gencode_update(codegen&) { no_codegen(); }
