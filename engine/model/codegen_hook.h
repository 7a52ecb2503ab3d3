#pragma once

class model;

// Generates the model's four compiled routines with one code generation
// context, in the order initial values, flows, trial, advance. A node kind
// without code generation (xerr_no_codegen) leaves all four empty, so runs
// use the interpreter; every other generation error ("expression too
// complex", ...) leaves them empty too and is passed on, abandoning the
// construction of the model.
void generate_routines(model& m);
