#pragma once

class model;

// Generates the model's four compiled routines. Until the compiled model
// routines exist it generates nothing, and runs use the interpreter.
void generate_routines(model& m);
