// The machine code the generator emits for a set of models that take its
// paths (scalars, a long chain, arrays and element loops, builtins,
// conditionals, lookups, root finding) must be the bytes recorded in
// tests/engine/golden/generated_code.txt: work that makes generation
// cheaper must not move one byte. The code holds absolute addresses (of
// the run-time library, of tables, of the data the code reads), which
// differ from run to run: every eight bytes that read as an address count
// as one marker instead. Setting QUORVEL_CODE_OUT to a file name writes
// this build's lines there instead of comparing (to record the code after
// a deliberate change of it). The SSE steps are left out: they reach what
// lies outside the data block (values held in the trees' nodes, the
// arrays' element blocks) by its distance from the data block, so their
// bytes depend on where the allocator put those, which differs between
// builds, sanitizers and allocators.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "compiled_support.h"
#include "golden_lines.h"
#include "model/rootfinder.h"
#include "x86/codebuf.h"

namespace {

struct code_case {
    const char* name;
    std::string text;
};

std::string chain(int n) {
    std::ostringstream t;
    t << "METHOD rk4\nDT = 0.125\nSTOPTIME = 1\nk = 0.5\nINIT r1 = 100\nr1' = -k*r1\n";
    for (int i = 2; i <= n; ++i) t << "INIT r" << i << " = " << i % 5 << "\nr" << i << "' = k*(r" << i - 1 << " - r" << i << ")\n";
    return t.str();
}

std::vector<code_case> cases() {
    return {
        {"chain", chain(20)},
        {"long-chain", chain(1030)},
        {"arrays", "METHOD rk4\nDT = 0.25\nSTOPTIME = 1\nk = 0.5\nINIT r[1..40] = i\n"
                   "r'[1] = -k*r[1]\nr'[2..40] = k*(r[i-1] - r[i])\n"
                   "m[1..3, 1..4] = 10 * i + j + TIME\nINIT a[1..3] = 0\nNEXT a[1..3] = a[i] + i\n"
                   "s = ARRAYSUM(r[*]) + m[2, 3]\n"},
        {"builtins", "STOPTIME = 2\nDT = 0.25\nDTMAX = 0.25\n"
                     "z = MIN(TIME, 1, 2 - TIME) + MAX(TIME, 0.5) + MOD(TIME * 7, 3) + ABS(1 - TIME)\n"
                     "r = INT(TIME * 3.3) + ROUND(TIME * 2.5) + TIME ^ 2 + 2 ^ TIME + SQRT(TIME)\n"
                     "y = SIN(TIME) + COS(TIME) + TAN(TIME / 4) + ARCTAN(TIME) + EXP(-TIME)\n"
                     "l = LOGN(TIME + 1) + LOG10(TIME + 1) + ERF(TIME) + SINH(TIME)\n"
                     "p = PULSE(1, 0, 1) + STEP(5, 2) + DELAY(TIME, 1, 7) + RANDOM(0, 1, 7)\n"
                     "INIT x = 1\nx' = -x + z\nn = NETFLOW(x)\n"},
        {"conditionals", "STOPTIME = 2\nDT = 0.25\nDTMAX = 0.25\n"
                         "c = (TIME > 1) + (TIME >= 1) * 2 + (TIME < 1) * 4 + (TIME <= 1) * 8 + (TIME = 1) * 16\n"
                         "d = (TIME <> 1) + (TIME > 0.5 AND TIME < 1.5) + NOT (TIME > 1) + (TIME < 0.2 OR TIME > 1.8)\n"
                         "e = IF TIME > 1 THEN TIME ELSE -TIME\nLIMIT e >= -1.5\n"
                         "INIT x = 0\nx' = e\nLIMIT x <= 0.5\n"},
        {"lookups", "STOPTIME = 2\nDT = 0.25\nDTMAX = 0.25\ng = GRAPH(TIME) (0,0) (1,10) (2,5)\n"
                    "y = #data(TIME) + #grid(TIME, 0.5)\nINIT x = 0\nx' = g + y\n"},
        {"roots", "GUESS s = 1\nROOTS s = y - TIME - 1\ny = s*s\nLIMIT s >= 0\nLIMIT s <= 10\n"
                  "GUESS r = 1\nROOTI r = r^2 - 2\nLIMIT r >= 0\nLIMIT r <= 10\n"
                  "INIT q = 0\nq' = y\nSTOPTIME = 2\nDT = 0.25\n"},
        {"difference", "INIT a = 1\nINIT b = 2\nNEXT a = b\nNEXT b = a\nINIT DT = 0.5\n"
                       "NEXT DT = IF DT <= 0.25 THEN 0.125 ELSE DT / 4\nx' = -x*a\nINIT x = 1\n"},
    };
}

const char* build_name() { return ENGINE_DOUBLE_BUILD ? "double" : "float"; }

// Whether eight bytes read as a user-space address of this machine's
// processes (2^44 to 2^47: the program, the heap, the mappings, the stack;
// a block the code names may be freed by now, so the process's own map
// cannot tell). Which eight bytes of code do is decided by the bytes alone,
// so the same code hashes the same in every process.
bool looks_like_address(uint64_t v) { return v >= (uint64_t(1) << 44) && v < (uint64_t(1) << 47); }

// FNV-1a over the code and its pool, an address counting as one marker.
std::string hash_of(const codebuf& code) {
    const uint8_t* b = code.bytes();
    const size_t n = code.code_size() + code.pool_size();
    uint64_t h = 14695981039346656037ull;
    for (size_t i = 0; i < n;) {
        uint64_t v = 0;
        if (i + 8 <= n) std::memcpy(&v, b + i, 8);
        if (i + 8 <= n && looks_like_address(v)) {
            h = (h ^ 0x100) * 1099511628211ull;
            i += 8;
        } else {
            h = (h ^ b[i++]) * 1099511628211ull;
        }
    }
    char text[40];
    std::snprintf(text, sizeof text, "%016llx size=%zu", static_cast<unsigned long long>(h), n);
    return text;
}

// Lines "build case routine hash size=bytes" of every routine the model has.
std::vector<std::string> describe(const code_case& c) {
    std::unique_ptr<model> m = compile(c.text, compiled_test::datasets());
    m->fast = true;
    matrix<result_t> out;
    model::run_info info;
    m->run(out, info, false);
    std::vector<std::pair<std::string, const codebuf*>> routines = {
        {"init", m->init_code.get()}, {"flows", m->flows_code.get()},
        {"trial", m->trial_code.get()}, {"advance", m->advance_code.get()}};
    for (const symbol& s : m->symbols)
        if (s.rootfinder)
            for (int k = 0; k < 2; ++k)
                routines.emplace_back(s.name + (k ? "-trial" : "-residual"), s.rootfinder->residual_code[k].get());
    std::vector<std::string> lines;
    for (const auto& r : routines)
        lines.push_back(std::string(build_name()) + ' ' + c.name + ' ' + r.first + ' ' +
                        (r.second ? hash_of(*r.second) : std::string("none")));
    return lines;
}

TEST(GeneratedCode, BytesUnchanged) {
    // A line is named by the build, the case and the routine.
    golden::recorded code("generated_code.txt", 3, "QUORVEL_CODE_OUT");
    for (const code_case& c : cases())
        for (const std::string& line : describe(c)) code.check(line);
    // Every recorded routine of this build was generated again.
    if (!code.recording()) {
        EXPECT_EQ(code.checked, code.count(std::string(build_name()) + ' '));
    }
}

}  // namespace
