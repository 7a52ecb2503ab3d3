// The random-model differential test: models from the generator, each run
// interpreted and compiled under every integration method, must give the
// same results (to the bit; NaN compared as NaN, whose sign and payload may
// differ), steps, flags and errors. Each model runs in a child process, so
// that compiled code that crashes fails the test naming its model; a
// failing model is shrunk and printed with its seed.
//
// Seeds come in blocks (one test each, so ctest runs them side by side):
// block b runs seeds first + b, first + b + blocks, ... The environment
// variable QUORVEL_RANDOM_MODELS sets the models of each block (the default
// is smaller under the sanitizers) and QUORVEL_RANDOM_SEED the first seed;
// QUORVEL_RANDOM_SEED=s QUORVEL_RANDOM_MODELS=1 with the filter
// '*RandomModels*/0' runs seed s alone.
#include "random_models.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "compiled_support.h"
#include "model_shrinker.h"

namespace {

using random_models::generated_model;

const char* const all_methods[] = {"euler", "rk2", "rk4", "auto", "stiff"};
const int blocks = 8;

// Models per block: the release run's, and the sanitizers' (some twenty
// times slower).
const int release_models = 600;
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
const int default_models = 25;
const unsigned model_seconds = 60;
#else
const int default_models = release_models;
// A run takes milliseconds; one that runs longer than this is reported
// (a hang, or a step size gone tiny) rather than holding the block up.
const unsigned model_seconds = 10;
#endif

// Seeds whose models fail by faults not yet mended, left out of the CI
// blocks until they are (QUORVEL_RANDOM_SEED runs them still). Each entry
// says which fault.
const std::set<uint64_t> known_faults = {};

long from_environment(const char* name, long otherwise) {
    const char* v = std::getenv(name);
    return v && *v ? std::strtol(v, nullptr, 10) : otherwise;
}

// The outcome of one run; a model that does not compile is an error of
// its own, which both runs must then share.
compiled_test::outcome run(const std::string& text, const char* method, bool fast, bool stop_on_fpe) {
    // Each run has the whole limit: a model's ten runs of a slow stiff
    // stretch may together take longer without any of them hanging.
    alarm(model_seconds);
    try {
        return compiled_test::run_once(text, method, fast, compiled_test::datasets(), stop_on_fpe);
    } catch (const xerr& e) {
        compiled_test::outcome o;
        o.error = "does not compile: " + e.message;
        return o;
    }
}

// Every symbol is stored, the system symbols first, so TIME has its place.
const int time_column = model::SS_TIME;

// The rows before the one where both runs' TIME is NaN.
// The stiff method's step breaks down there when its matrix turns singular
// (an IF or a step-dependent value makes the Jacobian jump), in both modes
// alike; every later value is born of NaN, and the documented rules for NaN
// operands (the LIMIT clamp, comparisons, MIN and MAX, the single-precision
// denominator) then give each mode its own value.
int rows_before_time_is_nan(const compiled_test::outcome& a, const compiled_test::outcome& b) {
    if (a.out.rows != b.out.rows || a.out.cols <= time_column || a.out.cols != b.out.cols) return INT_MAX;
    for (int r = 0; r < a.out.rows; ++r)
        if (std::isnan(double(a.out(r, time_column))) && std::isnan(double(b.out(r, time_column)))) return r;
    return INT_MAX;
}

// What differs between the interpreted and the compiled runs of the model
// under the methods; empty when nothing does.
std::string differences(const generated_model& g, const std::vector<const char*>& methods) {
    const std::string text = g.text();
    std::string found;
    for (const char* method : methods) {
        const compiled_test::outcome interpreted = run(text, method, false, g.stop_on_fpe);
        const compiled_test::outcome compiled = run(text, method, true, g.stop_on_fpe);
        std::string d = compiled_test::difference(interpreted, compiled, compiled_test::same_bits,
                                                  rows_before_time_is_nan(interpreted, compiled));
        if (d.empty() && interpreted.error.empty() && !compiled.compiled) d = "no compiled routines\n";
        if (!d.empty()) found += std::string("under ") + method + ":\n" + d;
    }
    return found;
}

// Runs the job in a child process and returns what it wrote, or the
// signal that ended it.
std::string in_child(const std::function<std::string()>& job) {
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) return "pipe failed";
    const pid_t pid = fork();
    if (pid < 0) return "fork failed";
    if (pid == 0) {
        close(pipe_ends[0]);
        const std::string said = job();
        for (size_t at = 0; at < said.size();) {
            const ssize_t n = write(pipe_ends[1], said.data() + at, said.size() - at);
            if (n <= 0) break;
            at += size_t(n);
        }
        _exit(0);
    }
    close(pipe_ends[1]);
    std::string said;
    char buf[4096];
    for (ssize_t n; (n = read(pipe_ends[0], buf, sizeof buf)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        said.append(buf, size_t(n));
    }
    close(pipe_ends[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM)
        return said + "timeout: a run still running after " + std::to_string(model_seconds) + " s\n";
    if (WIFSIGNALED(status)) return said + "crash: " + strsignal(WTERMSIG(status)) + "\n";
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return said + "child exited with status " + std::to_string(WEXITSTATUS(status)) + "\n";
    return said;
}

std::string checked(const generated_model& g, const std::vector<const char*>& methods) {
    return in_child([&] { return differences(g, methods); });
}

// The methods whose runs of the model differ, named in the report.
std::vector<const char*> failing_methods(const std::string& report) {
    std::vector<const char*> m;
    for (const char* method : all_methods)
        if (report.find(std::string("under ") + method + ":") != std::string::npos) m.push_back(method);
    if (m.empty()) m.assign(std::begin(all_methods), std::end(all_methods));  // a crash names none
    return m;
}

// The failure, with the model shrunk to the smallest that still fails
// under the methods that failed.
std::string failure_report(const generated_model& g, const std::string& report) {
    const std::string name = "seed " + std::to_string(g.seed) +
                             (ENGINE_DOUBLE_BUILD ? " (double engine)" : " (single engine)") +
                             (g.stop_on_fpe ? "" : ", not stopping on floating-point exceptions") + ":\n" + report;
    // Each trial of a model that hangs would take the whole time limit.
    if (report.find("timeout:") != std::string::npos) return name + "model:\n" + g.text();
    const std::vector<const char*> methods = failing_methods(report);
    generated_model small = g;
    small.lines = random_models::shrink(
        g.lines,
        [&](const std::vector<std::string>& lines) {
            generated_model candidate = g;
            candidate.lines = lines;
            return !checked(candidate, methods).empty();
        },
        300);
    return name + "shrunk model:\n" + small.text() + "which fails thus:\n" + checked(small, methods) +
           "whole model:\n" + g.text();
}

class RandomModels : public ::testing::TestWithParam<int> {};

TEST_P(RandomModels, CompiledLikeInterpreted) {
    const long models = from_environment("QUORVEL_RANDOM_MODELS", default_models);
    const long first = from_environment("QUORVEL_RANDOM_SEED", 0);
    const std::vector<const char*> methods(std::begin(all_methods), std::end(all_methods));
    const std::vector<const char*> fixed_step(std::begin(all_methods), std::begin(all_methods) + 3);
    int failures = 0;
    for (long n = 0; n < models && failures < 3; ++n) {
        const uint64_t seed = uint64_t(first + GetParam() + blocks * n);
        if (!std::getenv("QUORVEL_RANDOM_SEED") && known_faults.count(seed)) continue;
        const generated_model g = random_models::generate(seed, ENGINE_DOUBLE_BUILD);
        const std::string report = checked(g, g.fixed_steps_only ? fixed_step : methods);
        if (report.empty()) continue;
        ++failures;
        ADD_FAILURE() << failure_report(g, report);
    }
}

INSTANTIATE_TEST_SUITE_P(Block, RandomModels, ::testing::Range(0, blocks));

// Deepest nesting of index brackets in the text.
int bracket_depth(const std::string& text) {
    int depth = 0, deepest = 0;
    for (char c : text) {
        depth += c == '[' ? 1 : c == ']' ? -1 : 0;
        deepest = std::max(deepest, depth);
    }
    return deepest;
}

// The release run's seeds' models hold what the test is to cover; a change to the
// generator that loses a construct fails here, not silently.
TEST(RandomModelsCoverage, ReleaseSeedsHoldEveryConstruct) {
    std::string all;
    int deepest = 0;
    for (long n = 0; n < blocks * release_models; ++n) {
        const std::string text = random_models::generate(uint64_t(n), ENGINE_DOUBLE_BUILD).text();
        deepest = std::max(deepest, bracket_depth(text));
        all += text;
    }
    EXPECT_GE(deepest, 4) << "element references nested three deep in an index";
    const char* const constructs[] = {
        // statements
        "' = ", "d/dt(", "FLOW ", "NEXT ", "(t + dt) = ", "INIT DT = ", "GUESS ", "ROOTI ", "ROOTS ", "LIMIT ",
        "METHOD ", "..", "[*]", "_700 = ", "big", "oor",
        // operators
        " + ", " - ", " * ", " / ", " ^ ", " < ", " <= ", " > ", " >= ", " = ", " <> ", " AND ", " OR ", "(NOT ", "(-",
        "(IF ",
        // builtins
        "SIN(", "COS(", "TAN(", "ARCTAN(", "TANH(", "ABS(", "ERF(", "ERFC(", "INT(", "ROUND(", "SQRT(", "LOGN(",
        "LOG10(", "EXP(", "GAMMALN(", "ARCSIN(", "ARCCOS(", "SINH(", "COSH(", "ARCSINH(", "ARCCOSH(", "ARCTANH(",
        "MOD(", "MIN(", "MAX(", "SUM(", "MEAN(", "ARRAYSUM(", "ARRAYMEAN(", "ARRAYSTDDEV(", "GRAPH(", "#data(",
        "#grid(", "DELAY(", "INIT(", "RANDOM(", "NORMAL(", "PULSE(", "STEP(", "SQUAREPULSE(", "SWITCH(", "NETFLOW(",
        "STEPSIZE", "PI",
        // values
        "1e-300", "4.94065645841247e-324", "1e308", "SQRT(-1)", "(-0)"};
    for (const char* c : constructs) EXPECT_NE(all.find(c), std::string::npos) << c;
}

// The same seed gives the same model; a shrunk model keeps failing.
TEST(RandomModelsCoverage, SeedsNameTheirModelsAndShrinkingKeepsTheFailure) {
    EXPECT_EQ(random_models::generate(42, false).text(), random_models::generate(42, false).text());
    EXPECT_NE(random_models::generate(42, false).text(), random_models::generate(43, false).text());
    const std::vector<std::string> lines = {"a = 1", "b = (2 * (SIN(a) + 3))", "c = a + b", "d = (4 + TIME)"};
    int calls = 0;
    const auto small = random_models::shrink(
        lines,
        [&](const std::vector<std::string>& l) {
            ++calls;
            for (const std::string& s : l)
                if (s.find("SIN") != std::string::npos) return true;
            return false;
        },
        100);
    EXPECT_EQ(small, std::vector<std::string>({"b = (2 * (SIN(1) + 3))"}));
    EXPECT_LE(calls, 100);
}

}  // namespace
