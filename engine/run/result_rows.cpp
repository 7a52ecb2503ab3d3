/*
 * Fixes the layout of a result row once and then writes rows by it. build_result_columns keeps
 * pointers to the stored values, and store_row copies through them in the same order, so
 * forget_run has to drop them before the arrays are laid out anew.
 */
#include "run/result_rows.h"

#include <climits>

#include "engine/model.h"
#include "engine/xerr.h"
#include "run/interpreter.h"

void forget_run(model& m) {
    m.nstates = 0;
    m.result_columns.clear();
    m.row_width = 0;
}

void build_result_columns(model& m) {
    m.result_columns.clear();
    m.row_width = 0;
    // Summed in 64 bits so that the check against INT_MAX comes before the narrowing.
    long long width = 0;
    for (symbol& s : m.symbols) {
        if (!(s.flags & S_STORE)) continue;
        const int n = s.total_nel();
        m.result_columns.push_back(model::result_column{current_values(m, s), n});
        width += n;
    }
    // No row that wide fits a matrix.
    if (width > INT_MAX) throw xerr("matrix::realloc too many rows");
    m.row_width = int(width);
}

void store_row(model& m, matrix<result_t>& out) {
    if (out.rows == out.capacity) out.expand();
    result_t* row = out.row(out.rows);
    for (const model::result_column& c : m.result_columns)
        for (int i = 0; i < c.count; ++i) *row++ = static_cast<result_t>(c.values[i]);
    ++out.rows;
    m.last_out = m.scalar(m.symbols[model::SS_TIME])->value;
}
