/*
 * Keeps a run's values with the map from symbols to matrix columns, and passes finished tables
 * from the running thread to readers. The layout is recorded after the run, while the model still
 * has the flags and sizes that run used. The lock in RunResults covers only the pointer, not the
 * reading of a table.
 */
#include "kestrix/model_results.h"

#include <algorithm>

#include "engine/model.h"

namespace kestrix {

RunTable::RunTable() : values(0, 1) {}

void RunTable::record_layout(const model& m) {
    slot.assign(m.symbols.size(), -1);
    layout.clear();
    long long columns = 0;
    for (std::size_t i = 0; i < m.symbols.size(); ++i) {
        const symbol& s = m.symbols[i];
        if (!(s.flags & S_STORE)) continue;
        stored_symbol entry{int(columns), s.total_nel(), {}};
        for (int d = 0; d < s.ndims; ++d) entry.sizes.push_back(s.get_nel(d));
        columns += entry.count;
        slot[i] = int(layout.size());
        layout.push_back(std::move(entry));
    }
    if (columns != values.cols) {
        slot.assign(m.symbols.size(), -1);
        layout.clear();
    }
}

const RunTable::stored_symbol* RunTable::stored(int symbol) const {
    if (symbol < 0 || symbol >= int(slot.size()) || slot[symbol] < 0) return nullptr;
    return &layout[slot[symbol]];
}

int RunTable::element_column(const stored_symbol& s, const std::vector<int>& index) {
    if (index.size() != s.sizes.size()) return -1;
    long long offset = 0;
    for (std::size_t d = 0; d < s.sizes.size(); ++d) {
        if (index[d] < 0 || index[d] >= s.sizes[d]) return -1;
        // Row-major order: for sizes 3 and 4, index (2, 1) gives 2, then 2 * 4 + 1 = 9, so the
        // element is 9 columns after the first.
        offset = offset * s.sizes[d] + index[d];
    }
    if (offset >= s.count) return -1;
    return s.first_column + int(offset);
}

std::vector<double> RunTable::column(int c, int n) const {
    std::vector<double> out;
    if (c < 0 || c >= values.cols) return out;
    const int count = std::min(n, values.rows);
    out.reserve(std::size_t(std::max(count, 0)));
    for (int r = 0; r < count; ++r) out.push_back(values(r, c));
    return out;
}

RunResults::RunResults() : current(std::make_shared<RunTable>()) {}

std::shared_ptr<const RunTable> RunResults::last() const {
    std::lock_guard<std::mutex> hold(lock);
    return current;
}

void RunResults::publish(std::shared_ptr<const RunTable> table) {
    std::lock_guard<std::mutex> hold(lock);
    // The old table moves into the parameter, which outlives the lock guard, so a large matrix is
    // not freed while the lock is held.
    current.swap(table);
}

}  // namespace kestrix
