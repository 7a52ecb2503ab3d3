#pragma once

class symbol;

// A root-finder group is solved by its head's solver object, which only
// heads of groups have.

// Fresh run start: initial values of the group's unknowns and dependents,
// then the solve.
void solve_group_initial(symbol& head);

// During a trial evaluation the results go to the `next` values, during an
// advance to the current values.
void solve_group(symbol& head);
