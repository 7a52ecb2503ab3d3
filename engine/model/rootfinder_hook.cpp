/*
 * Supplies a make_rootfinder that builds no solver: the result is null for every group.
 */
#include "model/rootfinder.h"

std::unique_ptr<rootfinder> make_rootfinder(model&, symbol&) { return nullptr; }
