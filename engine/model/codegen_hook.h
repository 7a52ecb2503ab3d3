#pragma once
// The seam between the model and the code generator above it: generating a
// model's compiled routines, and calling one.

class codebuf;
class model;

// Generates the model's four compiled routines, in the order initial
// values, flows, trial, advance, with one code generation context; a large
// model's at once, each with a context and a thread of its own, which gives
// the same routines and the same outcome, and meanwhile the step lists and
// SSE code its first run start would build (which name addresses in the
// data block: allocated first). A node kind without code generation
// (xerr_no_codegen) leaves all four empty, so runs use the interpreter;
// every other generation error ("expression too complex", ...) leaves them
// empty too and is passed on, abandoning the construction of the model; the
// first failure in routine order decides. Where the model's trial and
// advance lists were built beside them with SSE code, which takes the fixed
// steps of its runs, the trial's and the advance's routines are given back
// once generated (model::step_code_released): a large model then holds
// little code beyond its initial values' routine. Where those two could
// refuse nothing that the initial values' and the flows' routines do not
// (a model of plain scalar converters and reservoirs), they are not
// generated at all until a run calls them.
void generate_routines(model& m);

// Makes the routines given back again, the same code as construction's, for
// a run about to call them; leaves the floating-point environment (flags
// and control words) as it found it. Nothing where none was given back.
// Throws "code generator out of memory" where the code's memory cannot be
// had.
void restore_step_routines(model& m);

// The entry of a finished routine; defined with the code generator.
void* routine_entry(const codebuf& code);

// A finished routine as the function it is, of type F (the routines'
// signatures are listed in codegen/routines/routine_parts.h).
template <class F>
F routine(const codebuf& code) {
    return reinterpret_cast<F>(routine_entry(code));
}
