// The pattern of a run's first equation, and the check of later ones.
#include "codegen/routines/sse_run_pattern.h"

#include <utility>

namespace interp {

using sse::place;

void run_pattern::in_full::clear() {
    names.clear();
    same.clear();
    flags.clear();
}

// The names are few, and an equation is given in full once a run or
// where shifts did not settle it: each is looked for among those before.
bool run_pattern::in_full::name(const place& p) {
    int32_t equal = of->special(p);
    if (!equal) {
        equal = int32_t(names.size());
        for (size_t j = 0; j < names.size(); ++j)
            if (names[j].reg == p.reg && names[j].disp == p.disp) {
                equal = int32_t(j);
                break;
            }
    }
    same.push_back(equal);
    names.push_back(p);
    return true;
}

void run_pattern::find_kinds() {
    int regs[FIXED];
    uint8_t kinds = 0;
    expected.clear();
    for (size_t i = 0; i < first.names.size(); ++i) {
        const place& p = first.names[i];
        expected.push_back({uint64_t(p.disp), p.reg, FIXED});
        if (first.same[i] < 0) continue;  // null or pinned: fixed
        uint8_t c = 0;
        while (c < kinds && regs[c] != p.reg) ++c;
        if (c == FIXED) continue;  // more kinds than shifts: the names stay where the first's are
        uint8_t k = c;
        if (c == kinds) {
            regs[kinds++] = p.reg;
            k |= SETS;
        }
        if (p.reg < 0) k |= ABSOLUTE;
        expected.back().kind = k;
    }
}

void run_pattern::take_sources(std::vector<uint32_t> names) {
    sources = std::move(names);
    by_kind.clear();
    for (const uint32_t k : sources) by_kind.push_back({expected[k].disp, uint8_t(expected[k].kind & CLASS)});
}

int32_t run_pattern::special(const place& p) const {
    if (p.reg < 0 && p.disp == 0) return NONE;
    if (p.reg < 0 && has_pinned && p.disp == pinned_disp) return PINNED;
    return 0;
}

}  // namespace interp
