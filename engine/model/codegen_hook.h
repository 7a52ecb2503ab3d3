#pragma once

class model;

// Generates the model's four compiled routines with one code generation
// context, in the order initial values, flows, trial, advance. A node kind
// that has no code generation yet ("code generation not available") leaves
// all four empty, so runs use the interpreter; every other generation error
// ("expression too complex", ...) abandons the construction of the model.
void generate_routines(model& m);
