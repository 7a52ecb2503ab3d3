#pragma once
#include <cfenv>

#include "engine/export.h"

// +infinity.
ENGINE_API double _inf();

// A quiet NaN made at run time from a signalling one, so that the
// invalid-operation flag is raised and the run reports it.
ENGINE_API double NaN();

// x rounded to an int in the current rounding mode (nearest, ties to even).
// A value that does not fit, NaN included, saturates by its sign bit.
ENGINE_API int round_int(double x);

// Text to double in the "C" locale, whatever the process locale is; the
// interface of strtod.
ENGINE_API double c_strtod(const char* text, char** end = nullptr);

// Floating-point exception flags as the run reports them.
enum fp_flag {
    FPF_INVALID = 1,
    FPF_OVERFLOW = 2,
    FPF_DIVBYZERO = 4,
};

// Clears every exception flag (x87 and SSE alike).
ENGINE_API void fp_clear_status();

// The raised flags among FPF_INVALID, FPF_OVERFLOW and FPF_DIVBYZERO.
ENGINE_API int fp_read_status();

// The whole floating-point environment: control and status of both the x87
// unit and SSE.
struct fp_env {
    std::fenv_t env;
};

ENGINE_API void fp_save_env(fp_env& saved);
ENGINE_API void fp_restore_env(const fp_env& saved);

// Restores the environment found at construction when it goes out of scope,
// so that flags raised in between do not reach the caller.
class fp_env_guard {
public:
    fp_env_guard() { fp_save_env(saved); }
    fp_env_guard(const fp_env_guard&) = delete;
    fp_env_guard& operator=(const fp_env_guard&) = delete;
    ~fp_env_guard() { fp_restore_env(saved); }

private:
    fp_env saved;
};
