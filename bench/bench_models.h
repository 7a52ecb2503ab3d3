#pragma once
// The models the benchmarks run, as model text, the helpers that build
// and run them, and what the process holds meanwhile.
#include <functional>
#include <memory>
#include <string>

#include "engine/matrix.h"
#include "engine/model.h"
#include "engine/precision.h"

namespace bench {

// How a model writes its reservoirs' derivatives: x' = ... (prime notation,
// which makes a converter of x') or d/dt(x) = ... (the flow itself).
enum class notation { prime, ddt };

// Lorenz system, fixed-step RK4, `steps` steps of 1e-5. With `out_every` > 0
// a row is stored every `out_every` steps (sparse output), else only the
// first and the last.
std::string lorenz_text(int steps, notation form = notation::prime, int out_every = 0);
// Two reservoirs whose flows call SIN, COS, TAN, EXP, LOGN and ARCTAN
// (seven calls per evaluation), fixed-step RK4, `steps` steps of 1e-5.
std::string transcendental_text(int steps);
// r1' = -k r1, ri' = k (r(i-1) - ri): a chain of n reservoirs, fixed-step
// RK4, `steps` steps of 1e-5, output as for lorenz_text. r1 starts at 100,
// the others at `rest` (at 0 the far reservoirs run through subnormal
// values, which slow the arithmetic down).
std::string chain_text(int n, int steps, notation form = notation::prime, int out_every = 0, int rest = 0);
// The same chain written as one array of n reservoirs.
std::string chain_array_text(int n, int steps, int out_every = 0, int rest = 0);
// Columns of the same chain side by side: a two-dimensional array
// r[1..rows, 1..cols] whose first row starts at 100 and the others at 1,
// each row flowing from the one above.
std::string grid_text(int rows, int cols, int steps);
// Robertson's stiff chemical kinetics to t = 4e10 with the stiff method at
// TOLERANCE 1e-4. With `counted`, y3's flow goes through the plug-in
// function COUNTED, which counts the flow evaluations.
std::string robertson_text(bool counted);
// A generated model of about n equations (n rounded down to a multiple of
// 4): groups of a parameter, a converter, an INIT and a flow, each group's
// converter reading the reservoir of the group before.
std::string generated_text(int n);
// Nine reservoirs and TIME, Euler with DT 1 to STOPTIME rows - 1: a run
// that stores `rows` rows of 10 columns.
std::string wide_run_text(int rows);

// Compiles a model text; throws what the model constructor throws.
std::unique_ptr<model> compile(const std::string& text);
// Stores TIME only, so that runs measure integration, not row storage.
void store_time_only(model& m);
// Stores every reservoir as well (for the sparse-output runs).
void store_reservoirs(model& m);
// True when the model has compiled routines to run.
bool has_compiled_routines(const model& m);

// A field of /proc/self/status in kB ("VmRSS", "VmHWM"), or -1 when it
// cannot be read: what a benchmark's process holds.
long long status_kb(const char* field);

// Runs measure(result) in a forked child, with a heap of its own, and
// copies the child's result (plain bytes) back through a pipe; false when
// the child could not be started, did not send it or failed. An exception
// out of measure sends the result as measure left it.
bool in_child(void* result, size_t size, const std::function<void(void*)>& measure);
template <typename T>
bool in_child(T& result, const std::function<void(T&)>& measure) {
    return in_child(&result, sizeof result, [&](void* r) { measure(*static_cast<T*>(r)); });
}

}  // namespace bench
