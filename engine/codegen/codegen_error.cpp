/*
 * Throws the code generator's failures as xerr with fixed messages; none of these functions
 * returns.
 */
#include "codegen/codegen_error.h"

#include "engine/xerr.h"

void internal_codegen_error() { throw xerr("internal code generator error"); }

void expression_too_complex() { throw xerr("expression too complex"); }

void codegen_out_of_memory() { throw xerr("code generator out of memory"); }
