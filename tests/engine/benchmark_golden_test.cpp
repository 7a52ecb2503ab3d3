// The benchmark models, interpreted and compiled, must give exactly the
// results recorded in tests/engine/golden/benchmark_results.txt: a hash of
// the bits of every stored value, the step count and floating-point flags,
// and the last row in the clear. Work that makes runs faster must not move
// a single bit. Setting QUORVEL_GOLDEN_OUT to a file name writes this
// build's lines there instead of comparing (to record new golden results
// after a deliberate change of the numbers).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "compiled_support.h"
#include "golden_lines.h"

namespace {

using compiled_test::outcome;
using compiled_test::run_once;

// The benchmarks' models (bench/bench_models.cpp, which tests may not
// include), written the same way: the same text gives the same results.
enum class notation { prime, ddt };

std::string fixed_rk4_settings(int steps, int out_every) {
    std::ostringstream t;
    t.precision(17);
    t << "METHOD rk4\nDT = 1e-5\nSTOPTIME = " << steps * 1e-5 << "\nDTOUT = " << (out_every > 0 ? out_every : steps) * 1e-5
      << "\n";
    return t.str();
}

std::string derivative(const std::string& name, notation form) {
    return form == notation::prime ? name + "'" : "d/dt(" + name + ")";
}

std::string lorenz_text(int steps, notation form = notation::prime, int out_every = 0) {
    return fixed_rk4_settings(steps, out_every) + "s = 10\nr = 28\nb = 8/3\nINIT x = 1\nINIT y = 1\nINIT z = 1\n" +
           derivative("x", form) + " = s*(y - x)\n" + derivative("y", form) + " = x*(r - z) - y\n" +
           derivative("z", form) + " = x*y - b*z\n";
}

std::string transcendental_text(int steps) {
    return fixed_rk4_settings(steps, 0) +
           "INIT x = 0.5\nINIT y = 1\n"
           "x' = SIN(y) - 0.1*x + COS(TIME)\ny' = EXP(-x*x) - ARCTAN(y) + LOGN(1 + y*y) - TAN(0.1*x)\n";
}

std::string chain_text(int n, int steps, notation form = notation::prime, int out_every = 0) {
    std::ostringstream t;
    t << fixed_rk4_settings(steps, out_every) << "k = 0.5\nINIT r1 = 100\n" << derivative("r1", form) << " = -k*r1\n";
    for (int i = 2; i <= n; ++i)
        t << "INIT r" << i << " = 0\n"
          << derivative("r" + std::to_string(i), form) << " = k*(r" << i - 1 << " - r" << i << ")\n";
    return t.str();
}

std::string chain_array_text(int n, int steps, int out_every = 0) {
    std::ostringstream t;
    t << fixed_rk4_settings(steps, out_every) << "k = 0.5\nINIT r[1] = 100\nINIT r[2.." << n << "] = 0\n"
      << "r'[1] = -k*r[1]\nr'[2.." << n << "] = k*(r[i - 1] - r[i])\n";
    return t.str();
}

std::string robertson_text() {
    return "METHOD stiff\nSTOPTIME = 4e10\nTOLERANCE = 1e-4\nDTMIN = 1e-6\nDTMAX = 4e10\nDTOUT = 4e10\n"
           "INIT y1 = 1\nINIT y2 = 0\nINIT y3 = 0\n"
           "y1' = -0.04*y1 + 1e4*y2*y3\n"
           "y2' = 0.04*y1 - 1e4*y2*y3 - 3e7*y2^2\n"
           "y3' = 3e7*y2^2\n";
}

// Short runs of the benchmarks' models: the same equations and settings,
// fewer steps.
const int STEPS = 2000;
const int SPARSE = 100;
const int CHAIN = 100;

struct golden_case {
    const char* name;
    std::string text;
    std::vector<const char*> methods;
};

std::vector<golden_case> cases() {
    const std::vector<const char*> fixed = {"euler", "rk2", "rk4"};
    const std::vector<const char*> every = {"euler", "rk2", "rk4", "auto", "stiff"};
    return {
        {"lorenz", lorenz_text(STEPS), every},
        {"lorenz-ddt", lorenz_text(STEPS, notation::ddt), every},
        {"lorenz-sparse", lorenz_text(STEPS, notation::prime, SPARSE), fixed},
        {"chain", chain_text(CHAIN, STEPS), fixed},
        {"chain-ddt", chain_text(CHAIN, STEPS, notation::ddt), fixed},
        {"chain-sparse", chain_text(CHAIN, STEPS, notation::prime, SPARSE), fixed},
        {"chain-array", chain_array_text(CHAIN, STEPS), fixed},
        {"chain-array-sparse", chain_array_text(CHAIN, STEPS, SPARSE), fixed},
        {"transcendental", transcendental_text(STEPS), every},
        {"robertson", robertson_text(), {"stiff"}},
    };
}

const char* build_name() { return ENGINE_DOUBLE_BUILD ? "double" : "float"; }

// FNV-1a over bytes.
void mix(std::uint64_t& h, const void* p, size_t n) {
    const unsigned char* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
}

// One line of the golden file: build, model, method, path, then what the run
// gave.
std::string describe(const golden_case& c, const char* method, bool fast, const outcome& r) {
    std::uint64_t h = 14695981039346656037ull;
    for (int i = 0; i < r.out.rows * r.out.cols; ++i) mix(h, &r.out.data[i], sizeof(result_t));
    std::ostringstream line;
    line << build_name() << ' ' << c.name << ' ' << method << ' ' << (fast ? "compiled" : "interpreted") << ' ';
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(h));
    line << hash << " rows=" << r.out.rows << " cols=" << r.out.cols << " steps=" << r.info.steps
         << " fpflags=" << r.info.fpflags << " completed=" << r.completed << " last=";
    // The last columns of the last row: the model's own symbols, after the
    // system's.
    const int first = r.out.cols < 4 ? 0 : r.out.cols - 4;
    for (int col = first; col < r.out.cols && r.out.rows > 0; ++col) {
        char v[40];
        std::snprintf(v, sizeof v, "%a", double(r.out(r.out.rows - 1, col)));
        line << (col > first ? "," : "") << v;
    }
    return line.str();
}

TEST(BenchmarkGolden, ResultsUnchangedToTheBit) {
    // A line is named by the build, the case, the method and the path.
    golden::recorded results("benchmark_results.txt", 4, "QUORVEL_GOLDEN_OUT");
    for (const golden_case& c : cases())
        for (const char* method : c.methods)
            for (bool fast : {false, true}) {
                const outcome r = run_once(c.text, method, fast);
                if (fast) {
                    EXPECT_TRUE(r.compiled) << c.name << ": no compiled routines";
                }
                EXPECT_EQ(r.error, "") << c.name << ' ' << method;
                results.check(describe(c, method, fast, r));
            }
}

}  // namespace
