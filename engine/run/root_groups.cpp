/*
 * Runs the head's solver, with init first when a run starts.
 */
#include "run/root_groups.h"

#include "engine/symbol.h"
#include "model/rootfinder.h"

void solve_group_initial(symbol& head) {
    head.rootfinder->init();
    head.rootfinder->solve();
}

void solve_group(symbol& head) { head.rootfinder->solve(); }
