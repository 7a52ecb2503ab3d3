#pragma once
#include <memory>
#include <mutex>
#include <vector>

#include "engine/matrix.h"

class model;

namespace kestrix {

// The result matrix of one run together with the column layout that run
// used, so that reading results never depends on store flags or sizes
// changed after the run. Filled by its run, then only read.
class RunTable {
public:
    // Where one stored symbol's elements sit.
    struct stored_symbol {
        int first_column;
        int count;               // elements, in consecutive columns
        std::vector<int> sizes;  // of each dimension, empty for a scalar
    };

    // An empty matrix (0 rows, 1 column); nothing is stored.
    RunTable();

    // Records the layout of the run just made into values: the stored symbols
    // of m in index order. When they do not account for exactly the matrix's
    // columns (the run failed before laying them out) nothing counts as stored.
    void record_layout(const model& m);

    // The symbol's columns, null when the run did not store it.
    const stored_symbol* stored(int symbol) const;
    // The column of the element at index (positions from 0 in each dimension,
    // the first most significant), -1 when an index is out of range. index
    // has one entry per dimension of s.
    static int element_column(const stored_symbol& s, const std::vector<int>& index);
    // The first n values of column c (fewer when the run has fewer rows).
    std::vector<double> column(int c, int n) const;

    int rows() const { return values.rows; }

    matrix<double> values;

private:
    std::vector<int> slot;  // per symbol: index into layout, or -1
    std::vector<stored_symbol> layout;
};

// The results of a model's last run, as the handle "dptr" names them. A run
// fills a table of its own and publishes it when it ends; a reader takes the
// table published last and keeps it for as long as it reads, so no reader
// ever sees a table being filled. Safe from any thread.
class RunResults {
public:
    RunResults();

    std::shared_ptr<const RunTable> last() const;
    void publish(std::shared_ptr<const RunTable> table);

private:
    mutable std::mutex lock;
    std::shared_ptr<const RunTable> current;
};

}  // namespace kestrix
