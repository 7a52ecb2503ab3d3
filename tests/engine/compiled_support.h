#pragma once
// Runs of one model interpreted and compiled, for the tests that hold the
// compiled routines to the interpreted contract.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/dataset.h"
#include "engine/matrix.h"
#include "engine/model.h"
#include "engine/precision.h"
#include "tests/support/engine/engine_helpers.h"

namespace compiled_test {

class table_xy : public XYDataset {
public:
    explicit table_xy(std::vector<std::pair<double, double>> p) : pts(std::move(p)) {}
    int count() const override { return int(pts.size()); }
    double x(int i) const override { return pts.at(size_t(i)).first; }
    double y(int i) const override { return pts.at(size_t(i)).second; }
    std::vector<std::pair<double, double>> pts;
};

class table_xyz : public XYZDataset {
public:
    explicit table_xyz(std::vector<std::vector<double>> v) : cells(std::move(v)) {}
    int rows() const override { return int(cells.size()); }
    int cols() const override { return int(cells.at(0).size()); }
    double value(int r, int c) const override { return cells.at(size_t(r)).at(size_t(c)); }
    std::vector<std::vector<double>> cells;
};

// Serves "#data" (a vector) and "#grid" (a matrix); any other name is refused
// with an engine error, as a document refuses a deleted dataset.
class dataset_client : public ModelClient {
public:
    RCPtr<XYDataset> get_vector(const std::string& name) override {
        if (name != "#data") throw xerr(name + ": no such dataset");
        return RCPtr<XYDataset>(new table_xy({{0, 1}, {1, 3}, {2, 2}, {4, 8}}));
    }
    RCPtr<XYZDataset> get_matrix(const std::string& name) override {
        if (name != "#grid") throw xerr(name + ": no such dataset");
        return RCPtr<XYZDataset>(new table_xyz({{0, 0, 10}, {0, 1, 2}, {4, 5, 9}}));
    }
};

inline dataset_client& datasets() {
    static dataset_client client;
    return client;
}

// What one run produced.
struct outcome {
    bool compiled = false;  // the model has generated routines
    bool completed = false;
    std::string error;      // the message when the run threw
    model::run_info info;
    matrix<result_t> out;
};

inline int method_number(const std::string& name) {
    const int i = model::iml().find(name);
    if (i < 0) throw xerr(name + ": no such method");
    return i;
}

// Whether the model has its generated routines: the trial's and the
// advance's may be given back until a run calls them.
inline bool has_routines(const model& m) {
    return m.init_code && m.flows_code && ((m.trial_code && m.advance_code) || m.step_code_released);
}

// Runs the model as it is set up; an engine error becomes the outcome's
// message.
inline outcome run_caught(model& m) {
    outcome r;
    r.compiled = has_routines(m);
    try {
        r.completed = m.run(r.out, r.info, false);
    } catch (const xerr& e) {
        r.error = e.message;
    }
    return r;
}

// Compiles the text, stores every symbol, and sets the method (empty: the
// model's own), the fast switch and the stop on floating-point exceptions.
inline std::unique_ptr<model> set_up(const std::string& text, const std::string& method, bool fast,
                                     ModelClient& client = datasets(), bool stop_on_fpe = true) {
    std::unique_ptr<model> m = compile(text, client);
    for (symbol& s : m->symbols) s.flags |= S_STORE;
    if (!method.empty()) m->method = method_number(method);
    m->fast = fast;
    m->stop_on_fpe = stop_on_fpe;
    return m;
}

// The model set up so, run fresh.
inline outcome run_once(const std::string& text, const std::string& method, bool fast,
                        ModelClient& client = datasets(), bool stop_on_fpe = true) {
    return run_caught(*set_up(text, method, fast, client, stop_on_fpe));
}

// Whether two results agree: exactly, NaN with NaN (by NaN-ness, not bit
// pattern).
inline bool same_value(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return a == b;
}

// The same, but with the bits of every value that is not NaN.
inline bool same_bits(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Two runs that must agree, values compared by `same`; the names say which
// run is which in a failure.
inline void expect_same(const outcome& interpreted, const outcome& compiled, bool (*same)(double, double) = same_value,
                        const char* first = "interpreted", const char* second = "compiled") {
    EXPECT_EQ(compiled.error, interpreted.error);
    EXPECT_EQ(compiled.completed, interpreted.completed);
    EXPECT_EQ(compiled.info.steps, interpreted.info.steps);
    EXPECT_EQ(compiled.info.fpflags, interpreted.info.fpflags);
    ASSERT_EQ(compiled.out.rows, interpreted.out.rows);
    ASSERT_EQ(compiled.out.cols, interpreted.out.cols);
    int reported = 0;
    for (int r = 0; r < interpreted.out.rows; ++r)
        for (int c = 0; c < interpreted.out.cols; ++c) {
            const double a = interpreted.out(r, c), b = compiled.out(r, c);
            if (same(a, b) || ++reported > 5) continue;
            ADD_FAILURE() << "row " << r << " column " << c << ": " << first << " " << a << ", " << second << " " << b;
        }
}

// What differs between two runs that must agree, values compared by `same`,
// in words (the first few values that differ); empty when they agree. For
// callers that report outside a test's assertions.
// Values are compared in the first `rows` rows only (all by default).
inline std::string difference(const outcome& interpreted, const outcome& compiled,
                              bool (*same)(double, double) = same_bits, int rows = INT_MAX) {
    std::ostringstream d;
    if (compiled.error != interpreted.error)
        d << "error: interpreted \"" << interpreted.error << "\", compiled \"" << compiled.error << "\"\n";
    if (compiled.completed != interpreted.completed)
        d << "completed: interpreted " << interpreted.completed << ", compiled " << compiled.completed << "\n";
    if (compiled.info.steps != interpreted.info.steps)
        d << "steps: interpreted " << interpreted.info.steps << ", compiled " << compiled.info.steps << "\n";
    if (compiled.info.fpflags != interpreted.info.fpflags)
        d << "flags: interpreted " << interpreted.info.fpflags << ", compiled " << compiled.info.fpflags << "\n";
    if (compiled.out.rows != interpreted.out.rows || compiled.out.cols != interpreted.out.cols) {
        d << "results: interpreted " << interpreted.out.rows << "x" << interpreted.out.cols << ", compiled "
          << compiled.out.rows << "x" << compiled.out.cols << "\n";
        return d.str();
    }
    int reported = 0;
    d.precision(17);
    for (int r = 0; r < std::min(interpreted.out.rows, rows) && reported < 5; ++r)
        for (int c = 0; c < interpreted.out.cols && reported < 5; ++c) {
            const double a = interpreted.out(r, c), b = compiled.out(r, c);
            if (same(a, b)) continue;
            ++reported;
            d << "value: row " << r << " column " << c << ": interpreted " << a << ", compiled " << b << "\n";
        }
    return d.str();
}

// Runs the text both ways and compares; the compiled run must really have
// run generated code.
inline void expect_compiled_like_interpreted(const std::string& text, const std::string& method,
                                             ModelClient& client = datasets()) {
    const outcome interpreted = run_once(text, method, false, client);
    const outcome compiled = run_once(text, method, true, client);
    EXPECT_TRUE(compiled.compiled) << "no compiled routines";
    expect_same(interpreted, compiled);
}

}  // namespace compiled_test

// r1' = -k*r1, ri' = k*(r(i-1) - ri): a chain of reservoirs as model text,
// for the tests of the SSE steps over long runs of equations of one shape.
namespace reservoir_chain {

inline std::string r(int i) { return "r" + std::to_string(i); }

// The chain of n reservoirs, `flow(i)` reservoir i's flow for i > 1: one run
// of flows after the first and one of reservoirs.
inline std::string chain(int n, const std::function<std::string(int)>& flow) {
    std::ostringstream t;
    t << "k = 0.5\nINIT r1 = 100\nr1' = -k*r1\n";
    for (int i = 2; i <= n; ++i) t << "INIT " << r(i) << " = " << i % 5 << "\n" << r(i) << "' = " << flow(i) << "\n";
    return t.str();
}

// The plain chain's flow.
inline std::string plain(int i) { return "k*(" + r(i - 1) + " - " + r(i) + ")"; }

}  // namespace reservoir_chain
