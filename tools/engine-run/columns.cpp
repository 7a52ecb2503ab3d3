/*
 * Selects which model symbols are stored and names the resulting output columns. The two steps
 * share the S_STORE flag: choose_columns sets it, and column_names later reads it, so the choice
 * must come first. Columns follow the symbol table's order, not the order of the requested names,
 * and an array takes one column per element.
 */
#include "columns.h"

#include "engine/model.h"
#include "engine/xerr.h"

namespace {

// "x[i,j]" for element e of an array, last dimension fastest.
std::string element_name(const symbol& s, int e) {
    std::vector<int> index(size_t(s.ndims));
    // Peels indices off e from the last dimension. For sizes 2 and 3 with both first indices 1, e
    // = 4 gives 1 + 4 % 3 = 2, then e = 1 gives 1 + 1 % 2 = 2, hence "[2,2]".
    for (int d = s.ndims - 1; d >= 0; --d) {
        const int n = s.get_nel(d);
        index[size_t(d)] = s.get_idx(d) + e % n;
        e /= n;
    }
    std::string name = s.name + "[";
    for (int d = 0; d < s.ndims; ++d) name += (d ? "," : "") + std::to_string(index[size_t(d)]);
    return name + "]";
}

}  // namespace

void choose_columns(model& m, bool all, const std::vector<std::string>& names) {
    m.clear_results();
    m.symbols[model::SS_TIME].flags |= S_STORE;
    if (all) {
        for (size_t i = model::SS_TIME; i < m.symbols.size(); ++i) m.symbols[i].flags |= S_STORE;
        return;
    }
    for (const std::string& n : names) {
        const int i = m.find(n);
        // Names before the unknown one are already flagged when this throws.
        if (i < 0) throw xerr(n + ": symbol not found");
        m.symbols[size_t(i)].flags |= S_STORE;
    }
}

column_layout column_names(model& m) {
    column_layout c;
    for (size_t i = 0; i < m.symbols.size(); ++i) {
        const symbol& s = m.symbols[i];
        if (!(s.flags & S_STORE)) continue;
        // Taken before the name is added, so it is the column's position, not the symbol's index.
        if (i == size_t(model::SS_TIME)) c.time_column = int(c.names.size());
        if (!s.is_array()) {
            c.names.push_back(s.name);
            continue;
        }
        const int n = s.total_nel();
        for (int e = 0; e < n; ++e) c.names.push_back(element_name(s, e));
    }
    return c;
}
