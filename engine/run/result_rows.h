#pragma once
#include "engine/matrix.h"
#include "engine/precision.h"

class model;

// Before a fresh initialisation, which lays the arrays out anew: the model
// belongs to no run, so there is nothing to continue and no result column.
void forget_run(model& m);

// The result columns of a fresh run: every S_STORE symbol in index order
// with its current values and element count.
void build_result_columns(model& m);

// Appends one row of the stored symbols' current values and remembers the
// time of the row.
void store_row(model& m, matrix<result_t>& out);
