/*
 * Defines generate_routines as a no-op, so model construction passes through it unchanged.
 */
#include "model/codegen_hook.h"

void generate_routines(model&) {}
