#pragma once
// Random models of the equation language for the differential test of the
// compiled routines: valid by construction, named by their seed, and
// steering clear of the cases in which compiled and interpreted values may
// differ by the engine's documented rules (see random_models.cpp).
#include <cstdint>
#include <string>
#include <vector>

namespace random_models {

// One generated model: its statements, one a line, and how it is run.
struct generated_model {
    uint64_t seed = 0;
    std::vector<std::string> lines;
    // The run stops at the first floating-point exception; models that
    // reach overflows and NaNs on purpose run on past them half the time.
    bool stop_on_fpe = true;
    // Only the fixed-step methods run it: a long run of reservoirs would
    // cost the stiff method a Jacobian of its size at every step.
    bool fixed_steps_only = false;
    std::string text() const;
};

// The model of a seed, the same on every platform. `double_build`: the
// engine's interpreter divides plainly (no zero-denominator rule), so a
// denominator may be zero or NaN.
generated_model generate(uint64_t seed, bool double_build);

}  // namespace random_models
