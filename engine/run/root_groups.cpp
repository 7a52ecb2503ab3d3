#include "run/root_groups.h"

#include "engine/model.h"
#include "model/rootfinder.h"

void solve_group_initial(model&, symbol& head) {
    head.rootfinder->init();
    head.rootfinder->solve();
}

void solve_group(model&, symbol& head) { head.rootfinder->solve(); }
