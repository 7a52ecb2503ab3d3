// Shrinking by trial: first runs of symbols with all their statements,
// halving the run length down to single symbols, then every parenthesized group of a
// statement outside index brackets, outermost first, replaced by the
// constant 1.
#include "model_shrinker.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstring>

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

    // Drops whole symbols (every statement that defines one: all pieces of
    // an array, its initial values, flows and limits), so that no element is
    // left undefined: an undefined element is NaN, whose comparisons and
    // clamps may differ by rule and would shrink to a different failure.
    void drop_statements(std::vector<std::string>& lines) {
        std::vector<std::string> names;
        for (const std::string& l : lines)
            if (std::find(names.begin(), names.end(), defined_name(l)) == names.end()) names.push_back(defined_name(l));
        for (size_t run = names.size() / 2; run >= 1; run /= 2)
            for (size_t first = 0; first + run <= names.size();) {
                const std::vector<std::string> dropped(names.begin() + long(first), names.begin() + long(first + run));
                std::vector<std::string> fewer;
                for (const std::string& l : lines)
                    if (std::find(dropped.begin(), dropped.end(), defined_name(l)) == dropped.end()) fewer.push_back(l);
                if (still_fails(fewer)) {
                    lines = fewer;
                    names.erase(names.begin() + long(first), names.begin() + long(first + run));
                } else {
                    first += run;
                }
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
    // The symbol a statement defines: its first name after the keyword.
    static std::string defined_name(const std::string& line) {
        size_t at = 0;
        for (const char* k : {"INIT ", "NEXT ", "FLOW ", "GUESS ", "ROOTI ", "ROOTS ", "LIMIT ", "METHOD ", "d/dt("})
            if (line.compare(0, std::strlen(k), k) == 0) at = std::strlen(k);
        size_t end = at;
        while (end < line.size() && (std::isalnum(static_cast<unsigned char>(line[end])) || line[end] == '_')) ++end;
        return line.substr(at, end - at);
    }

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
