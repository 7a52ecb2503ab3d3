#pragma once
// The pattern in which a run's first equation names values, and the check
// of each later equation of the run against it as its names come.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

#include "codegen/routines/sse_code.h"

namespace interp {

// An equation as the names of the values its steps read and write, in
// step order, and flags of what its code depends on besides them. A later
// equation matches the first when it gives the same flags in the same
// order and as many names, and each name is the same as the same earlier
// name of its equation as in the first (or as none), null where the
// first's is, and the pinned value where the first's is.
//
// A walk gives an equation's names and flags to a sink (name(place),
// flag(bool), each false to stop the walk), as a call walk(sink) does.
// A later equation's names are mostly the first's shifted, each kind of
// place (absolute, or [reg + disp] for each reg) by a distance of its own:
// where they are, which names are the same follows from the first's, and
// no name is compared with the others. Only an equation whose names are
// not is given again in full and compared as the first's was found.
class run_pattern {
public:
    // pinned: the value the code keeps in a register of its own, or null.
    explicit run_pattern(const double* pinned)
        : pinned_disp(pinned ? sse::absolute(pinned).disp : 0),
          has_pinned(pinned != nullptr),
          first(*this),
          full(*this) {}
    // The sinks point back at it.
    run_pattern(const run_pattern&) = delete;
    run_pattern& operator=(const run_pattern&) = delete;

    // The run's first equation.
    template <class Walk>
    void take_first(Walk walk) {
        first.clear();
        walk(first);
        find_kinds();
    }
    const std::vector<sse::place>& first_names() const { return first.names; }

    // The first's names that its code's memory operands are, in order.
    void take_sources(std::vector<uint32_t> names);

    // Whether a later equation matches the first.
    template <class Walk>
    bool matches(Walk walk) {
        // A local checker: the compiler keeps its place in registers.
        checker check(*this);
        if (walk(check) && check.whole()) {
            std::copy(std::begin(check.shift), std::end(check.shift), std::begin(shift));
            return by_shift = true;
        }
        by_shift = false;
        if (!check.unsettled) return false;
        full.clear();
        walk(full);
        return full.same == first.same && full.flags == first.flags;
    }
    // The memory operands of the later equation matches() last found
    // matching, added to `to`.
    void add_operands(std::vector<int64_t>& to) const {
        if (!by_shift) {
            for (const uint32_t k : sources) to.push_back(full.names[k].disp);
            return;
        }
        for (const source& s : by_kind) to.push_back(int64_t(s.disp + shift[s.kind]));
    }

    // The sinks.
    // An equation in full: its names, each one's first equal one among
    // them (or NONE or PINNED), its flags.
    struct in_full {
        explicit in_full(const run_pattern& p) : of(&p) {}
        void clear();
        bool name(const sse::place& p);
        bool flag(bool f) {
            flags.push_back(f);
            return true;
        }
        const run_pattern* of;
        std::vector<sse::place> names;
        std::vector<int32_t> same;
        std::vector<uint8_t> flags;
    };

private:
    // Each of the first's names as a later one is checked against it.
    struct expect {
        uint64_t disp;
        int reg;
        uint8_t kind;
    };

public:
    // A later equation against the first by shifts: stops at a flag that
    // differs (no match), or at a name off its kind's shift (`unsettled`).
    struct checker {
        explicit checker(const run_pattern& p)
            : at(p.expected.data()),
              end(at + p.expected.size()),
              flag_at(p.first.flags.data()),
              flags_end(flag_at + p.first.flags.size()),
              pinned_disp(p.pinned_disp) {}
        bool name(const sse::place& p) {
            if (at == end) return false;  // more names: no match
            const expect& e = *at++;
            const uint64_t by = uint64_t(p.disp) - e.disp;
            if (e.kind & SETS) shift[e.kind & CLASS] = by;
            // A name shifted onto null or the pinned value would be the same
            // as other names than the first's.
            const bool on = p.reg == e.reg && shift[e.kind & CLASS] == by &&
                            !(e.kind & ABSOLUTE && (p.disp == 0 || p.disp == pinned_disp));
            if (!on) unsettled = true;
            return on;
        }
        bool flag(bool f) { return flag_at != flags_end && *flag_at++ == uint8_t(f); }
        bool whole() const { return at == end && flag_at == flags_end; }

        const expect* at = nullptr;
        const expect* end = nullptr;
        const uint8_t* flag_at = nullptr;
        const uint8_t* flags_end = nullptr;
        int64_t pinned_disp = 0;  // 0 where none is pinned
        bool unsettled = false;
        uint64_t shift[8] = {};  // by kind; FIXED's stays 0
    };

    static constexpr int32_t NONE = -1, PINNED = -2;

private:
    // Each of the first's names: its kind of place (CLASS bits), whether it
    // is the first of its kind (SETS), whether it is an absolute address
    // that is neither null nor the pinned value (ABSOLUTE). Null, the pinned
    // value and the names of a register past the first seven kinds are of
    // kind FIXED, whose shift is none.
    static constexpr uint8_t CLASS = 7, FIXED = 7, SETS = 8, ABSOLUTE = 16;
    // A memory operand: the first's name's disp and its kind.
    struct source {
        uint64_t disp;
        uint8_t kind;
    };
    void find_kinds();
    int32_t special(const sse::place& p) const;

    int64_t pinned_disp;
    bool has_pinned;
    in_full first, full;
    std::vector<expect> expected;
    std::vector<uint32_t> sources;
    std::vector<source> by_kind;
    uint64_t shift[8] = {};  // the last match's, by kind
    bool by_shift = false;
};

}  // namespace interp
