#pragma once
/*
 * Integration methods, built in or offered by a plug-in library. The library
 * exports (extern "C")
 *
 *     PLUGIN_IMETH plugin_imeth_list[];
 *     int plugin_imeth_count;
 *
 * and the host registers them with model::iml().add(plugin_imeth_list,
 * plugin_imeth_count). The records stay owned by the library, which must
 * stay loaded while the engine lives.
 *
 * A method never sees the state vector itself: it receives the derivatives
 * at the current state (ctx->k), asks for derivatives at trial points
 * y + h*v with imc_trial_step(ctx->model, v, f, h), and leaves the slope of
 * the step in ctx->slope; the run then advances the state by h * slope.
 *
 * Records have their natural 64-bit layouts (System V x86-64):
 *
 *   PLUGIN_IMETH (48 bytes)        imc_context
 *     0  name         char*          0  h            double
 *     8  description  char*          8  hmin         double
 *    16  fixed        fn pointer    16  hmax         double
 *    24  variable     fn pointer    24  tol          double
 *    32  nvec         int32         32  y            double**
 *    36  nmat         int32         40  vec[8]       double*
 *    40  flags        int32        104  mat[4]       LUMatrix (one pointer)
 *                                  136  k            double*
 *                                  144  slope        double*
 *                                  152  n            int32
 *                                  160  model        model*
 *
 * A method is variable-step exactly when `fixed` is null. It may ask for up
 * to 8 work vectors (n doubles each) and 4 work matrices (n x n); a run with
 * a method that asks for more, or that has no step function, fails with an
 * error. Flag IMETH_STATE_POINTERS makes the run fill ctx->y with the address
 * of every state value (needed by imc_jacobian).
 *
 * An LUMatrix is one block: n row pointers (8 bytes each), n int pivot
 * indices, then the n x n doubles row after row (8-byte aligned).
 */
#include <stddef.h>
#include <stdint.h>

#include "engine/export.h"

class model;
struct imc_context;

// Fills ctx->slope for a step of ctx->h.
typedef void (*imeth_fixed_fn)(imc_context* ctx);
// Takes one step with error control starting from ctx->h, fills ctx->slope,
// stores the next proposed step in *h_next and returns the step it took.
typedef double (*imeth_variable_fn)(imc_context* ctx, double* h_next);

enum { IMETH_STATE_POINTERS = 1 };

struct PLUGIN_IMETH {
    const char* name;         // identifier for METHOD statements, any letter case
    const char* description;  // shown to users
    imeth_fixed_fn fixed;
    imeth_variable_fn variable;
    int32_t nvec;  // work vectors needed (at most 8)
    int32_t nmat;  // work matrices needed (at most 4)
    int32_t flags;
};

// A square matrix for LU decomposition: row pointers into one block that
// also holds the pivot record.
struct ENGINE_API LUMatrix {
    LUMatrix() : rows(nullptr) {}
    LUMatrix(const LUMatrix&) = delete;
    LUMatrix& operator=(const LUMatrix&) = delete;
    ~LUMatrix();

    // Frees the old block and allocates one for n x n; raises
    // "matrix::reserve out of memory" when it cannot be had.
    void alloc(int n);
    int* pivots(int n) const { return reinterpret_cast<int*>(rows + n); }

    double** rows;
};

enum { IMC_MAX_VECTORS = 8, IMC_MAX_MATRICES = 4 };

struct imc_context {
    double h;     // the step; for variable-step methods the proposed one
    double hmin;  // DTMIN, DTMAX, TOLERANCE (variable-step runs only)
    double hmax;
    double tol;
    double** y;  // address of every state value (IMETH_STATE_POINTERS)
    double* vec[IMC_MAX_VECTORS];
    LUMatrix mat[IMC_MAX_MATRICES];
    double* k;      // derivatives at the current state
    double* slope;  // where the method leaves the slope of the step
    int32_t n;      // number of states
    ::model* model;
};

extern "C" {
// f = derivatives at y + h*k; k and f may be the same vector.
ENGINE_API void imc_trial_step(::model* m, const double* k, double* f, double h);
// The Jacobian at the current state by forward differences, into J's rows;
// needs ctx->y and an up-to-date ctx->k, uses ctx->vec[0] as scratch.
ENGINE_API void imc_jacobian(imc_context* ctx, double** J);
// In-place LU decomposition with implicit row scaling and partial pivoting
// of an LUMatrix's rows; scale is n doubles of scratch.
ENGINE_API void imc_lu_decomp(double** a, double* scale, int n);
// Solves a x = b in place in b after imc_lu_decomp.
ENGINE_API void imc_lu_solve(double** a, double* b, int n);
}

static_assert(sizeof(PLUGIN_IMETH) == 48, "plug-in record layout");
static_assert(offsetof(PLUGIN_IMETH, nvec) == 32, "plug-in record layout");
static_assert(offsetof(imc_context, vec) == 40, "method context layout");
static_assert(offsetof(imc_context, mat) == 104, "method context layout");
static_assert(offsetof(imc_context, k) == 136, "method context layout");
static_assert(offsetof(imc_context, n) == 152, "method context layout");
static_assert(offsetof(imc_context, model) == 160, "method context layout");
