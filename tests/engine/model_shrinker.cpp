// Shrinking by trial: first runs of statements, halving the run length
// down to single statements, then every parenthesized group of a
// statement outside index brackets, outermost first, replaced by the
// constant 1.
#include "model_shrinker.h"

#include <cstddef>

namespace random_models {

namespace {

class shrinker {
public:
    shrinker(const fails_fn& f, int b) : fails(f), budget(b) {}

    bool still_fails(const std::vector<std::string>& lines) {
        if (budget <= 0) return false;
        --budget;
        return fails(lines);
    }

    void drop_statements(std::vector<std::string>& lines) {
        for (size_t run = lines.size() / 2; run >= 1; run /= 2)
            for (size_t first = 0; first + run <= lines.size();) {
                std::vector<std::string> fewer(lines.begin(), lines.begin() + long(first));
                fewer.insert(fewer.end(), lines.begin() + long(first + run), lines.end());
                if (still_fails(fewer))
                    lines = fewer;
                else
                    first += run;
            }
    }

    void simplify_groups(std::vector<std::string>& lines) {
        for (size_t l = 0; l < lines.size(); ++l)
            for (size_t open = lines[l].find('('); open != std::string::npos; open = lines[l].find('(', open + 1)) {
                const size_t close = matching(lines[l], open);
                if (close == std::string::npos || lines[l].compare(open, close - open + 1, "(1)") == 0) continue;
                if (inside_brackets(lines[l], open)) continue;
                std::vector<std::string> simpler = lines;
                simpler[l] = lines[l].substr(0, open) + "(1)" + lines[l].substr(close + 1);
                if (still_fails(simpler)) lines = simpler;
            }
    }

private:
    // An index changed to 1 may leave its array, whose NaN elements then
    // meet the cases in which compiled values may differ by rule.
    static bool inside_brackets(const std::string& t, size_t at) {
        int depth = 0;
        for (size_t p = 0; p < at; ++p) depth += t[p] == '[' ? 1 : t[p] == ']' ? -1 : 0;
        return depth > 0;
    }

    static size_t matching(const std::string& t, size_t open) {
        int depth = 0;
        for (size_t p = open; p < t.size(); ++p) {
            if (t[p] == '(') ++depth;
            if (t[p] == ')' && --depth == 0) return p;
        }
        return std::string::npos;
    }

    const fails_fn& fails;
    int budget;
};

}  // namespace

std::vector<std::string> shrink(std::vector<std::string> lines, const fails_fn& fails, int budget) {
    shrinker s(fails, budget);
    s.drop_statements(lines);
    s.simplify_groups(lines);
    s.drop_statements(lines);
    return lines;
}

}  // namespace random_models
