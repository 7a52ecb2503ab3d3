// The differential harness: every model of the examples and of the engine
// tests, run under every integration method interpreted and compiled, must
// give the same result matrix, step count and floating-point flags. The
// models avoid the documented cases in which compiled values differ (NaN
// operands of ordering comparisons, MIN and MAX of unordered values, the
// clamp of a NaN, a zero denominator); those have tests of their own.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "compiled_support.h"

#if __has_include("stock_models.h")
#include "stock_models.h"
// Set only when the header is found, and tested again with ifdef near the end of the file. A build
// without stock_models.h therefore still compiles and simply has no StockModels test.
#define HAVE_STOCK_MODELS 1
#endif

namespace {

using compiled_test::expect_compiled_like_interpreted;
using compiled_test::outcome;
using compiled_test::run_once;

// One row of a table. The third member has a default, so a row written as {name, text} is complete
// and runs under every method; a row needs a third initializer only to narrow that.
struct model_case {
    // Used only to label failures through SCOPED_TRACE, so it has no effect on the run. Keep it
    // distinct within a table, or a failure cannot be tied to its row.
    std::string name;
    // Complete source of the model, one equation or setting per line. The tables below leave
    // METHOD out of it, because the method is handed over separately and the same text serves all
    // five.
    std::string text;
    // Which methods run the model.
    enum { all, adaptive_only } methods = all;
};

// The spellings matter twice: each string is passed on as the method of a run, and adaptive()
// compares against "auto" and "stiff" literally. The order matters too, since the instantiation at
// the end numbers the tests by position here.
const char* const all_methods[] = {"euler", "rk2", "rk4", "auto", "stiff"};

// A function, not a table like the ones below, so that the files are read while a test runs and
// not during static initialization. Each call reads them afresh, so the Examples test reads them
// once per method.
std::vector<model_case> example_models() {
    std::vector<model_case> out;
    // Each name serves both as the file's stem and as the label of the case, so a new example
    // needs only its stem added here.
    for (const char* name : {"exponential-decay", "heat-rod", "logistic-map", "predator-prey"}) {
        // QUORVEL_SOURCE_DIR comes from the build and makes the path independent of the working
        // directory. The conversion to std::string comes first so that each + joins strings;
        // "heat-rod" ends up as /examples/heat-rod.qvl under that directory.
        std::ifstream in(std::string(QUORVEL_SOURCE_DIR) + "/examples/" + name + ".qvl");
        // Declared inside the loop so that every file starts with an empty buffer; shared by the
        // iterations, it would put the text of earlier models in front of later ones.
        std::ostringstream text;
        // Copies the whole file through its buffer, line ends included. Reading with >> would drop
        // the white space, and the model language is written line by line.
        text << in.rdbuf();
        // Leaves methods at its default, so the examples run under fixed-step and adaptive methods
        // alike.
        out.push_back({name, text.str()});
    }
    return out;
}

// Models of the run, method and evaluation tests.
const std::vector<model_case> run_models = {
    {"decay", "x' = -x\nINIT x = 1\nDT = 0.25\nSTOPTIME = 1\n"},
    {"parameter", "k = 1\nx' = -k * x\nINIT x = 1\nDT = 0.25\nSTOPTIME = 1\n"},
    {"dtout", "x' = -x\nINIT x = 1\nDT = 0.25\nDTOUT = 0.5\nSTOPTIME = 1\n"},
    {"starttime", "x' = 1\nINIT x = 0\nSTARTTIME = 2\nSTOPTIME = 6\nDT = 1\n"},
    {"converters", "a[1..3] = i\nb = 2 * TIME\nx' = -x\nINIT x = 1\nDT = 0.25\nSTOPTIME = 1\n"},
    {"difference swap", "INIT a = 1\nINIT b = 2\nNEXT a = b\nNEXT b = a\nDT = 1\nSTOPTIME = 3\n"},
    {"trial reads next", "INIT d = 0\nNEXT d = d + 1\nx' = d\nINIT x = 0\nDT = 1\nSTOPTIME = 1\n"},
    {"growth", "y' = y\nINIT y = 1\nDT = 0.1\nSTOPTIME = 0.1\n"},
    {"stiff pair", "y1' = 998 * y1 + 1998 * y2\ny2' = -999 * y1 - 1999 * y2\nINIT y1 = 1\nINIT y2 = 0\n"
                   "STOPTIME = 10\nTOLERANCE = 1e-5\nDTOUT = 10\n"},
    {"robertson", "y1' = -0.04 * y1 + 1e4 * y2 * y3\ny2' = 0.04 * y1 - 1e4 * y2 * y3 - 3e7 * y2 * y2\n"
                  "y3' = 3e7 * y2 * y2\nINIT y1 = 1\nINIT y2 = 0\nINIT y3 = 0\n"
                  "STOPTIME = 40\nDTMAX = 10\nTOLERANCE = 1e-6\nDTOUT = 40\n"},
    {"time forcing", "a' = 3 * a - 2 * b\nb' = 0.1 * a + TIME\nINIT a = 0.1\nINIT b = 7\nSTARTTIME = 1\n"},
    {"custom dt", "x' = -x\nINIT x = 1\nINIT DT = 0.5\nNEXT DT = IF 1 THEN 0.5 ELSE 0.25\n"},
    {"custom dt retries", "x' = -x\nINIT x = 1\nINIT DT = 0.5\nNEXT DT = IF DT <= 0.25 THEN 0.125 ELSE DT / 4\n"},
    {"custom dt grows", "x' = -x\nINIT x = 1\nINIT DT = 1\nNEXT DT = IF DT <= 0.25 THEN 1 ELSE DT / 2\nSTOPTIME = 1\n"},
    {"limits", "y = -5 + 0 * TIME\nLIMIT y >= 0\nu = 5 + TIME\nLIMIT u >= 0\nLIMIT u <= 2 + TIME / 2\n"
               "x' = 1\nINIT x = 0\nLIMIT x <= 0.5\nDT = 0.25\nSTOPTIME = 1\n"},
    {"array limits", "a[1..3] = i * (1 + TIME)\nLIMIT a <= 2\nLIMIT a >= 1.5\n"},
    {"two-dimensional", "m[1..2, 3..1] = 10 * i + j + TIME\nm[4, 2] = 99\n"},
    {"array steps", "x'[1..3] = -i * x[i]\nINIT x[1..3] = 1\nINIT a[1..3] = 0\nNEXT a[1..3] = a[i] + i\n"
                    "DT = 0.25\nSTOPTIME = 1\n"},
    {"mixed", "x' = -2 * x\ny' = x * y\nINIT x = 1\nINIT y = 1\nz[1..2] = i\nINIT w[1..2] = 0\nw'[1..2] = 1\n"},
    {"array reservoir", "x' = 2\nINIT x = 0\nINIT v[1..3] = 0\nv'[1..3] = i\n"},
};

// Models of the time, random, mathematical and lookup builtin tests.
const std::vector<model_case> builtin_models = {
    {"pulse", "STARTTIME = -1\nSTOPTIME = 3\nDT = 0.1\nINIT x = 0\nd/dt(x) = PULSE(1, 0, 1)\n"
              "p = PULSE(1, 0, 1)\nz = PULSE(1, 0, 0)\n"},
    {"pulse variable", "STOPTIME = 1\nDTMAX = 0.25\np = PULSE(1, 0, 1)\n"},
    {"step and switch", "STOPTIME = 4\nDT = 0.125\ns = STEP(5, 2)\nq = SQUAREPULSE(2, 1)\nw = SWITCH(TIME, 1)\n"
                        "h = STEPSIZE\n"},
    {"stepsize", "STOPTIME = 2\nDTMAX = 0.5\nINIT x = 1\nd/dt(x) = -x\nh = STEPSIZE\n"},
    {"delay", "STOPTIME = 4\nDT = 0.125\nDTMAX = 0.125\nc = 3\nd = DELAY(TIME, 1, 7)\ne = DELAY(c, 1)\n"
              "z = DELAY(TIME, 0)\nu = DELAY(10 - TIME, 2)\n"},
    {"delayed random", "STOPTIME = 5\nDT = 1\nx = DELAY(RANDOM(0, 1, 7), 1)\ny = RANDOM(0, 1, 7)\n"},
    {"init", "STOPTIME = 3\nDT = 0.25\nINIT x = 5\nd/dt(x) = -x\nx0 = INIT(x)\nt0 = INIT(TIME)\n"
             "INIT y = 0\nd/dt(y) = INIT(x)\nd = DELAY(TIME, 1, 7)\n"},
    {"netflow", "STOPTIME = 1\nDT = 0.25\nINIT x = 1\nd/dt(x) = x\nn = NETFLOW(x)\n"},
    {"array netflow", "STOPTIME = 1\nDT = 0.25\nINIT x[1..3] = 0\nd/dt(x[1..3]) = i\na = NETFLOW(x[2])\n"
                      "b = NETFLOW(x[4])\n"},
    {"random flow", "STOPTIME = 3\nDT = 0.5\nINIT x = 0\nd/dt(x) = r\nr = RANDOM(0, 1, 7)\n"},
    {"random arrays", "STOPTIME = 4\nDT = 1\na = RANDOM(0, 1, 7)\nb = RANDOM(0, 1, 7)\nx[1..3] = RANDOM(0, 1, 7)\n"
                      "y[1..3] = DELAY(TIME * i, 1)\n"},
    {"distributions", "STOPTIME = 20\nDT = 1\nDTMAX = 1\nn = NORMAL(2, 3, 5)\nb = BINOMIAL(0.3, 40, 6)\n"
                      "p = POISSON(30, 7)\n"},
    {"arithmetic builtins", "STOPTIME = 2\nDT = 0.25\nDTMAX = 0.25\n"
                            "z = MIN(TIME, 1, 2 - TIME) + MAX(TIME, 0.5) + SUM(1, TIME, 3) + MEAN(TIME, 2)\n"
                            "r = MOD(TIME * 7, 3) + PI + ABS(1 - TIME) + INT(TIME * 3.3) + ROUND(TIME * 2.5)\n"
                            "p = TIME ^ 2 + 2 ^ TIME + SQRT(TIME)\n"},
    {"logic", "STOPTIME = 2\nDT = 0.25\nDTMAX = 0.25\n"
              "c = (TIME > 1) + (TIME >= 1) * 2 + (TIME < 1) * 4 + (TIME <= 1) * 8 + (TIME = 1) * 16\n"
              "d = (TIME <> 1) + (TIME > 0.5 AND TIME < 1.5) + NOT (TIME > 1) + (TIME < 0.2 OR TIME > 1.8)\n"
              "e = IF TIME > 1 THEN TIME ELSE -TIME\n"},
    {"library functions", "STOPTIME = 2\nDT = 0.25\nDTMAX = 0.25\n"
                          "e = ERF(TIME) + ERFC(TIME) + GAMMALN(TIME + 1) + ARCSIN(TIME / 4) + ARCCOS(TIME / 4)\n"
                          "h = SINH(TIME) + COSH(TIME) + TANH(TIME) + ARCSINH(TIME) + ARCCOSH(TIME + 1)\n"
                          "t = ARCTANH(TIME / 4)\n"},
    {"transcendental functions", "STOPTIME = 2\nDT = 0.25\nDTMAX = 0.25\n"
                                 "y = SIN(TIME) + COS(TIME) + TAN(TIME / 4) + ARCTAN(TIME) + EXP(-TIME)\n"
                                 "l = LOGN(TIME + 1) + LOG10(TIME + 1)\n"},
    {"oscillator", "STOPTIME = 5\nDT = 0.05\nINIT x = 0\nx' = COS(TIME) - 0.1 * x + SIN(x)\n"},
    {"stiff transcendentals", "STOPTIME = 5\nTOLERANCE = 1e-5\nINIT a = 1\nINIT b = 0\n"
                              "a' = -20 * (a - COS(TIME)) + EXP(-b)\n"
                              "b' = ARCTAN(a) - LOGN(1 + b * b) + SIN(3 * a) + TAN(0.1 * b)\n"},
    {"array functions", "STOPTIME = 1\nDT = 0.25\na[1..4] = i * TIME\ns = ARRAYSUM(a[*]) + ARRAYMEAN(a[*]) + ARRAYSTDDEV(a[*])\n"},
    {"graph", "STOPTIME = 2\nDT = 0.25\nDTMAX = 0.25\ng = GRAPH(TIME) (0,0) (1,10) (2,5)\nINIT x = 0\nx' = g\n"},
    {"datasets", "STOPTIME = 3\nDT = 0.25\nDTMAX = 0.25\ny = #data(TIME) + #grid(TIME, 0.5)\nINIT x = 0\nx' = y\n"},
};

// Root finders (the root-finder tests' models).
const std::vector<model_case> root_models = {
    {"initial root", "GUESS r = 1\nROOTI r = r^2 - 2\nLIMIT r >= 0\nLIMIT r <= 10\nSTOPTIME = 2\nDT = 0.5\n"},
    {"step root", "GUESS r = 1\nROOTS r = r^2 - TIME - 1\nLIMIT r >= 0\nLIMIT r <= 10\nSTOPTIME = 3\nDT = 0.125\n"},
    {"root with member", "GUESS s = 1\nROOTS s = y - TIME - 1\ny = s*s\nLIMIT s >= 0\nLIMIT s <= 10\n"
                         "INIT q = 0\nq' = y\nSTOPTIME = 2\nDT = 0.25\nROOTTOL = 1e-10\n"},
    {"root pair", "GUESS x = 1\nROOTI x = x + y - 3\nLIMIT x >= 0\nLIMIT x <= 9\n"
                  "GUESS y = 1\nROOTI y = x - y - 1\nLIMIT y >= 0\nLIMIT y <= 9\nSTOPTIME = 2\nDT = 0.5\n"},
    {"step root pair", "GUESS a = 1\nROOTS a = a + b - TIME - 3\nLIMIT a >= 0\nLIMIT a <= 9\n"
                       "GUESS b = 1\nROOTS b = a - b - 1\nLIMIT b >= 0\nLIMIT b <= 9\nSTOPTIME = 2\nDT = 0.5\n"
                       "ROOTTOL = 1e-9\n"},
    {"root feeds reservoir", "GUESS r = 1\nROOTI r = r*r - y\nLIMIT r >= 0\nLIMIT r <= 10\nINIT y = r + 2\ny' = 0\n"
                             "STOPTIME = 2\nDT = 0.5\n"},
    {"moving limit", "GUESS s = 5\nROOTS s = s - 5\nLIMIT s >= 0\nLIMIT s <= 10 - TIME\nSTOPTIME = 8\nDT = 1\n"},
    {"no root", "GUESS x = 1\nROOTI x = x*x + 1\nLIMIT x >= -10\nLIMIT x <= 10\nz = 2*x\nSTOPTIME = 1\n"},
    {"no step root", "GUESS x = 1\nROOTS x = x*x + 1 + TIME\nLIMIT x >= -10\nLIMIT x <= 10\nz = 2*x\nINIT y = 0\n"
                     "y' = z\nSTOPTIME = 1\nDT = 0.5\n"},
};

// Arrays longer than the interpreter's blocks of elements: references at
// the loop index shifted by integers (inside the array and past its ends),
// by a parameter and by a fraction, downward ranges, two-dimensional
// arrays over one- and two-dimensional references (past the end of a row,
// which reads the next row, and past the array), and elements that read
// earlier elements of their own array.
const char* const kElementBlocksModel =
    "STOPTIME = 1\nDT = 0.25\nn = 300\ns = 1\nh = 0.5\nINIT a[1..n] = i / 7\nd/dt(a[1]) = -0.1 * a[1]\n"
    "d/dt(a[2..n]) = (a[i - 1] - a[i]) * 0.1 + f[i] * 0.001\nc[1..n] = a[i + 3] - a[i - 2]\n"
    "d[n..1] = a[i - s] * i + a[n + 1 - i]\ne[1..n] = a[i + h] + a[i * 2] / (a[i] + 1)\n"
    "f[1] = 1\nf[2..n] = f[i - 1] * 0.5 + a[i]\ng[1..n, 1..3] = a[i] * j - a[j + 1]\n"
    "INIT q[n..1] = i\nq'[n..1] = -q[i + 1] * 0.01\nm[1..n, 1..3] = g[i - 1, j] + g[i, j + 1] * 2 - g[i + 1, 4 - j]\n"
    "p[n..1, 3..1] = g[i, j - 1] + g[i - s, j] / g[i, h] + g[j + 1, j]\nINIT w[1..4, 1..150] = j\nw'[1, 1..150] = -w[1, j]\n"
    "w'[2..4, 1..150] = (w[i - 1, j] - w[i, j]) * 0.1 + w[i, j + 1]\n";

// Array index code: integer forms, the floating-point fall-back, elements out
// of range, nested references, descending ranges, single indices, stateful
// nodes per element, limits over recursive elements.
const std::vector<model_case> index_models = {
    {"integer indexes", "STOPTIME = 1\nDT = 0.5\nx[1..3] = i * 10 + TIME\nw[1..3] = x[4 - i] + x[-(-i)] - x[i * 1]\n"
                        "v[1..2] = x[2 * i - 1] + x[i + 1] + x[1 + i] + x[i - 0]\n"},
    {"fall-back indexes", "STOPTIME = 1\nDT = 0.5\nx[1..3] = i\ny = x[1.5] + x[2.5] + x[3.0]\n"
                          "z = x[TIME + 1.5] + x[INT(TIME * 2) + 1]\nw[1..3] = x[(i + 0) / 1] + x[i / 2 + 1]\n"},
    {"index out of range", "STOPTIME = 1\nDT = 0.5\nx[1..3] = i\nw[1..3] = x[i + 1]\nb = x[1e10] + x[-1e10]\n"},
    {"nested references", "STOPTIME = 1\nDT = 0.5\nx[1..3] = 4 - i\ny[1..3] = x[x[i]]\n"
                          "m[1..3, 1..2] = i * 10 + j\nn[1..3, 1..2] = m[x[i], m[i, j] - m[i, 1] + 1]\n"},
    {"register pressure", "STOPTIME = 1\nDT = 0.5\na[1..20] = i\n"
                          "b[0..1, 0..1, 0..1] = a[(i+1)*((j+1)*((k+1)*(i+1)))]\n"
                          "c[1..2, 1..2] = a[(i+1)*(j+1)+(i+2)*(j+2)-10]\n"},
    {"descending and single", "STOPTIME = 1\nDT = 0.25\nx[3..1] = i * 2 + TIME\nx[5] = 7\nINIT q[3..1] = i\n"
                              "q'[3..1] = -q[i]\nINIT q[4] = 1\nq'[4] = x[5]\n"},
    {"stateful elements", "STOPTIME = 2\nDT = 0.25\nINIT r[1..4] = 0\nd/dt(r[1..2]) = DELAY(TIME * i, 0.5)\n"
                          "d/dt(r[3..4]) = RANDOM(0, 1, 3)\ns[1..3] = INIT(TIME + i) + DELAY(r[i], 0.25)\n"},
    {"recursive elements", "STOPTIME = 1\nDT = 0.5\nx[1..4] = IF i = 1 THEN 5 + TIME ELSE x[i - 1] + 3\nLIMIT x <= 8\n"
                           "LIMIT x >= 6\n"},
    {"three dimensions", "STOPTIME = 1\nDT = 0.5\nt[1..2, 0..1, 2..0] = i * 100 + j * 10 + k + TIME\n"
                         "u[1..2] = t[i, 1, 2] - t[3 - i, 0, 0]\n"},
    {"array differences", "STOPTIME = 3\nDT = 1\nINIT f[1..5] = IF i < 3 THEN 1 ELSE 0\n"
                          "NEXT f[1..5] = IF i < 3 THEN f[i] ELSE f[i - 1] + f[i - 2]\nLIMIT f <= 100\n"},
    {"element blocks", kElementBlocksModel},
};

// Values beyond the double range inside an expression, and values through
// the subnormal range: products, quotients, sums and the reservoirs' steps.
const std::vector<model_case> range_models = {
    {"overflow inside an expression", "STOPTIME = 1\nDT = 1\nc = 1e200\ny = c*c/c\nw = (c*10)*(c*10)/(c*c)\n"},
    {"overflow in a flow", "STOPTIME = 2\nDT = 0.5\nINIT x = 1e300\nx' = x*x/x - x\nINIT y = 1e-200\n"
                           "y' = y/1e-200/1e-200*1e-200\n"},
    {"subnormal products and quotients", "STOPTIME = 80\nDT = 0.25\nINIT x = 1e-300\nx' = -0.37*x\n"
                                         "INIT y = 3e-305\ny' = 0.1*x - 0.3*y\nq = x / 3.3e7\n"
                                         "p = 1.1e-7 * y * 7.3e-3\ns = (x*1e300)*(x*1e300)*1e-320\n"},
    {"bounded sums at the top of the range", "STOPTIME = 1\nDT = 0.25\nc = 1.7976931348623157e308\n"
                                             "y = (c + SIN(TIME + 1)) + LOGN(TIME + 2) - c*0.5\n"
                                             "z = c*2 - ARCTAN(TIME) + c\nw = (c - COS(TIME))*(c - COS(TIME))/c\n"},
    {"subnormal chain", "STOPTIME = 200\nDT = 0.25\nk = 0.37\nINIT r1 = 1e-300\nr1' = -k*r1\nINIT r2 = 0\n"
                        "r2' = k*(r1 - r2)\nINIT r3 = 0\nr3' = k*(r2 - r3)\nINIT r4 = 0\nr4' = k*(r3 - r4)\n"},
};

// The parameter is the name of an integration method, and each TEST_P below runs once for every
// entry of all_methods. The fixture holds no state, so the tests can run in any order or alone.
class CompiledDifferential : public ::testing::TestWithParam<const char*> {};

// Takes a std::string so that == compares characters; on two const char pointers it would compare
// addresses. A method added to all_methods that chooses its own step must be named here as well,
// or adaptive_only rows would be skipped for it.
bool adaptive(const std::string& method) { return method == "auto" || method == "stiff"; }

// Runs a whole table inside one test. A failed expectation is recorded and the loop goes on, so a
// single run of the test can report several differing models.
void run_table(const std::vector<model_case>& cases, const char* method) {
    for (const model_case& c : cases) {
        // A row marked adaptive_only is passed over under "euler", "rk2" and "rk4" and runs under
        // "auto" and "stiff"; a row left at all never gets past the first half of the condition.
        if (c.methods == model_case::adaptive_only && !adaptive(method)) continue;
        // The trace lasts until the end of this iteration, so it has to stand inside the loop and
        // before the comparison for a failure to carry the right name.
        SCOPED_TRACE(c.name);
        // Only the text and the method go in. Anything else a model needs, such as the #data and
        // #grid of the "datasets" row, has to be supplied by the support code.
        expect_compiled_like_interpreted(c.text, method);
    }
}

TEST_P(CompiledDifferential, Examples) { run_table(example_models(), GetParam()); }
// Several rows pin the order of updates. In "difference swap" a and b start at 1 and 2 and each
// takes the other's value: read from the old state they become 2 and 1, whereas storing a before
// computing b would leave 2 and 2.
TEST_P(CompiledDifferential, RunModels) { run_table(run_models, GetParam()); }
// Some rows fold many results into one number without losing which part differs. In "logic" the
// comparisons in c are weighted 1, 2, 4, 8 and 16, so with true counted as 1, TIME = 1 gives 2 + 8
// + 16 = 26 and TIME = 0.5 gives 4 + 8 = 12.
TEST_P(CompiledDifferential, BuiltinModels) { run_table(builtin_models, GetParam()); }
// Covers searches that succeed and searches that cannot. "root pair" solves x + y = 3 and x - y =
// 1, so x = 2 and y = 1 lie within the limits, while x*x + 1 in "no root" is at least 1
// everywhere. Both ways of running must agree on the second kind too.
TEST_P(CompiledDifferential, RootFinderModels) { run_table(root_models, GetParam()); }
// Wrong index code tends to show as a neighbouring element's value, so many arrays hold values
// that reveal their position. In "nested references" x is 3, 2, 1, so y = x[x[i]] is 1, 2, 3, and
// n[1, 2] reads m[3, 12 - 11 + 1], which is 32.
TEST_P(CompiledDifferential, IndexModels) { run_table(index_models, GetParam()); }

// Flags and stops as the interpreter's: the overflow stops both runs at the
// same step, or raises the same flags in runs that go on.
TEST_P(CompiledDifferential, RangeModels) {
    // Does not go through run_table, which has no way to pass the stop setting or the stricter
    // comparison. Each model makes four runs per method, interpreted and compiled with stopping on
    // and off. The models do leave the normal range: r1 in "subnormal chain" decays by about
    // exp(-74), from 1e-300 to below the smallest subnormal double, near 4.9e-324.
    for (const model_case& c : range_models)
        for (bool stop : {true, false}) {
            // The setting is part of the label because the same model is compared twice, and a
            // difference may appear in only one of the two.
            SCOPED_TRACE(c.name + (stop ? ", stopping" : ", not stopping"));
            // The interpreted run is the reference. What it gives depends on how intermediate
            // values are held: with c = 1e200, c*c/c comes back as 1e200 if c*c may reach 1e400,
            // but becomes infinite once c*c is rounded to a double.
            const outcome interpreted = run_once(c.text, GetParam(), false, compiled_test::datasets(), stop);
            // Every argument but the third repeats the call above, so a difference between the
            // outcomes can come only from compiling. Keep the two calls in step when changing
            // either.
            const outcome compiled = run_once(c.text, GetParam(), true, compiled_test::datasets(), stop);
            // Without this check, a run that was not compiled would compare the interpreter with
            // itself and pass. It is not an ASSERT, so the comparison below still reports.
            EXPECT_TRUE(compiled.compiled);
            // Asks for same_bits explicitly, because near the ends of the range a rounding
            // difference in an intermediate value is exactly what this test is after.
            compiled_test::expect_same(interpreted, compiled, compiled_test::same_bits);
        }
}

#ifdef HAVE_STOCK_MODELS
// Repeats the loop of run_table because the elements come from another header and need only a name
// and a text. There is no methods member to consult, so every stock model runs under every method.
TEST_P(CompiledDifferential, StockModels) {
    for (const auto& c : stock_models()) {
        SCOPED_TRACE(c.name);
        expect_compiled_like_interpreted(c.text, GetParam());
    }
}
#endif

// Without this line the parameterized tests above would have no instances to run. No name
// generator is given, so GoogleTest appends the index:
// AllMethods/CompiledDifferential.IndexModels/0 is "euler" and /4 is "stiff". Inserting a method
// in the middle of all_methods shifts the later numbers, and with them any test filter that uses
// them.
INSTANTIATE_TEST_SUITE_P(AllMethods, CompiledDifferential, ::testing::ValuesIn(all_methods));

}  // namespace
