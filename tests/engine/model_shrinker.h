#pragma once
// Shrinks a failing model to a smaller one that still fails: the model the
// differential test prints when compiled and interpreted runs disagree.
#include <functional>
#include <string>
#include <vector>

namespace random_models {

// Whether a model (its statements, one a line) still fails.
using fails_fn = std::function<bool(const std::vector<std::string>&)>;

// Drops symbols (with all their statements), then replaces parenthesized
// groups outside index brackets by 1, as long as
// the model still fails, calling `fails` at most `budget` times. Returns
// the smallest model found (the one given when nothing could go).
std::vector<std::string> shrink(std::vector<std::string> lines, const fails_fn& fails, int budget);

}  // namespace random_models
