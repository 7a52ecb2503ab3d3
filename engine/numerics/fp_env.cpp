/*
 * Saves and restores the floating-point environment, rounding mode and status flags included.
 */
#include <cfenv>

#include "engine/numerics.h"

void fp_save_env(fp_env& saved) { std::fegetenv(&saved.env); }

void fp_restore_env(const fp_env& saved) { std::fesetenv(&saved.env); }
