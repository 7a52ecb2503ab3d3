#pragma once
#include <string>
#include <vector>

class model;

// The result columns of a run: one per stored scalar, one per element of a
// stored array ("x[1]", "m[1,2]"), in the order of the result matrix.
struct column_layout {
    std::vector<std::string> names;
    int time_column = -1;  // where TIME is, printed first
};

// Marks the symbols to store: TIME and the named ones, or with `all`
// every symbol from TIME on. Throws xerr for an unknown name.
void choose_columns(model& m, bool all, const std::vector<std::string>& names);

// The names of the stored columns after a fresh run (array extents are
// known only then).
column_layout column_names(model& m);
