#include "run/root_groups.h"

#include "engine/xerr.h"

// No model has a solver object yet (the factory makes none), so the routines
// never get here; the solvers replace these with the real solves.
void solve_group_initial(model&, symbol&) { throw xerr("internal error"); }

void solve_group(model&, symbol&) { throw xerr("internal error"); }
