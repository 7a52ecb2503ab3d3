#pragma once
// Runs of models built from text, for the tests of evaluation, the run
// driver and the integration methods.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/matrix.h"
#include "engine/model.h"
#include "engine/precision.h"
#include "tests/support/engine/engine_helpers.h"

// A model compiled from text with some symbols stored, and its last run.
class model_run {
public:
    explicit model_run(const std::string& text, const std::vector<std::string>& stored = {"TIME"})
        : m(compile(text)) {
        store(stored);
    }

    void store(const std::vector<std::string>& names) {
        m->clear_results();
        for (const std::string& n : names) sym(n).flags |= S_STORE;
    }

    bool run(bool resume = false) {
        result = m->run(out, info, resume);
        return result;
    }

    symbol& sym(const std::string& name) {
        const int i = m->find(name);
        if (i < 0) throw xerr(name + ": no such symbol in the test model");
        return m->symbols[size_t(i)];
    }
    double& param(const std::string& name) { return sym(name).param(); }

    // The column of a stored symbol's element in the result matrix.
    int column(const std::string& name, int element = 0) {
        symbol& s = sym(name);
        const double* values = s.is_array() ? m->array(s)->values : &m->scalar(s)->value;
        int col = 0;
        for (const model::result_column& c : m->result_columns) {
            if (c.values == values) return col + element;
            col += c.count;
        }
        throw xerr(name + " is not stored");
    }
    result_t at(int row, const std::string& name, int element = 0) { return out(row, column(name, element)); }
    result_t last(const std::string& name, int element = 0) { return at(out.rows - 1, name, element); }
    // The symbol's current value in the data block.
    double value(const std::string& name, int element = 0) {
        symbol& s = sym(name);
        return s.is_array() ? m->array(s)->values[element] : m->scalar(s)->value;
    }

    std::unique_ptr<model> m;
    matrix<result_t> out;
    model::run_info info;
    bool result = false;
};

// A value as the result matrix holds it.
inline result_t as_result(double v) { return static_cast<result_t>(v); }
