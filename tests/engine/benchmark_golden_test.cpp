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
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_models.h"
#include "compiled_support.h"

namespace {

using compiled_test::outcome;
using compiled_test::run_once;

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
    using bench::notation;
    const std::vector<const char*> fixed = {"euler", "rk2", "rk4"};
    const std::vector<const char*> every = {"euler", "rk2", "rk4", "auto", "stiff"};
    return {
        {"lorenz", bench::lorenz_text(STEPS), every},
        {"lorenz-ddt", bench::lorenz_text(STEPS, notation::ddt), every},
        {"lorenz-sparse", bench::lorenz_text(STEPS, notation::prime, SPARSE), fixed},
        {"chain", bench::chain_text(CHAIN, STEPS), fixed},
        {"chain-ddt", bench::chain_text(CHAIN, STEPS, notation::ddt), fixed},
        {"chain-sparse", bench::chain_text(CHAIN, STEPS, notation::prime, SPARSE), fixed},
        {"chain-array", bench::chain_array_text(CHAIN, STEPS), fixed},
        {"chain-array-sparse", bench::chain_array_text(CHAIN, STEPS, SPARSE), fixed},
        {"transcendental", bench::transcendental_text(STEPS), every},
        {"robertson", bench::robertson_text(false), {"stiff"}},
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

std::string key_of(const std::string& line) {
    std::istringstream in(line);
    std::string build, name, method, path;
    in >> build >> name >> method >> path;
    return build + ' ' + name + ' ' + method + ' ' + path;
}

std::map<std::string, std::string> golden_lines() {
    std::ifstream in(std::string(QUORVEL_SOURCE_DIR) + "/tests/engine/golden/benchmark_results.txt");
    std::map<std::string, std::string> lines;
    std::string line;
    while (std::getline(in, line))
        if (!line.empty() && line[0] != '#') lines[key_of(line)] = line;
    return lines;
}

TEST(BenchmarkGolden, ResultsUnchangedToTheBit) {
    const char* out_name = std::getenv("QUORVEL_GOLDEN_OUT");
    const std::map<std::string, std::string> golden = golden_lines();
    std::ofstream out;
    if (out_name) out.open(out_name, std::ios::app);
    for (const golden_case& c : cases())
        for (const char* method : c.methods)
            for (bool fast : {false, true}) {
                const outcome r = run_once(c.text, method, fast);
                if (fast) {
                    EXPECT_TRUE(r.compiled) << c.name << ": no compiled routines";
                }
                EXPECT_EQ(r.error, "") << c.name << ' ' << method;
                const std::string line = describe(c, method, fast, r);
                if (out_name) {
                    out << line << '\n';
                    continue;
                }
                const auto g = golden.find(key_of(line));
                ASSERT_NE(g, golden.end()) << "no golden result for " << key_of(line);
                EXPECT_EQ(line, g->second);
            }
}

}  // namespace
