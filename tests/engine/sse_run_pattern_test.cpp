// The check of a run's later equations against its first: a later equation
// matches exactly when its names are the same as one another where the
// first's are (null and the pinned value where the first's are) and its
// flags are the first's, whether its names are the first's shifted by one
// distance a kind of place or not; its memory operands are its own.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "codegen/routines/sse_run_pattern.h"

namespace {

using sse::place;

const int IN = 1, OUT = 2;  // two registers the slots are read from

// An equation as its walk gives it: names, and a flag where `flag` >= 0.
struct item {
    place at;
    int flag;
};
using equation = std::vector<item>;

item a(int64_t disp) {
    return {{-1, disp}, -1};
}
item in(int64_t disp) {
    return {{IN, disp}, -1};
}
item out(int64_t disp) {
    return {{OUT, disp}, -1};
}
item flag(bool f) {
    return {{}, f ? 1 : 0};
}

auto walk(const equation& e) {
    return [&e](auto& sink) {
        for (const item& i : e)
            if (!(i.flag >= 0 ? sink.flag(i.flag == 1) : sink.name(i.at))) return false;
        return true;
    };
}

const double pinned_value = 0;
const int64_t PIN = int64_t(reinterpret_cast<uintptr_t>(&pinned_value));

struct pattern_case {
    const char* name;
    equation later;
    bool matches;
    std::vector<int64_t> operands;  // the later's, from its names 0, 2 and the last
};

TEST(SseRunPattern, LaterEquationsMatchTheFirstExactlyWhereTheirNamesDo) {
    // A reservoir and its flow: the value, the trial value, the slope, the
    // flow's two reads, null (an operand on the stack), the pinned value,
    // the flow's slot, and a flag.
    const equation first = {a(1000), a(1008), in(0), a(992), a(1008), a(0), a(PIN), out(0), flag(true)};
    const pattern_case cases[] = {
        {"the first itself", first, true, {1000, 0, 0}},
        {"every kind shifted by a distance of its own",
         {a(1016), a(1024), in(8), a(1008), a(1024), a(0), a(PIN), out(8), flag(true)},
         true,
         {1016, 8, 8}},
        {"shifted by other distances, the same names the same",
         {a(5000), a(1024), in(8), a(7000), a(1024), a(0), a(PIN), out(16), flag(true)},
         true,
         {5000, 8, 16}},
        {"shifted by other distances, two names now the same",
         {a(1016), a(1024), in(8), a(1016), a(1024), a(0), a(PIN), out(8), flag(true)},
         false,
         {}},
        {"a name the same as an earlier no longer",
         {a(1016), a(1024), in(8), a(1008), a(1032), a(0), a(PIN), out(8), flag(true)},
         false,
         {}},
        {"a name shifted onto null",
         {a(1016), a(1024), in(8), a(0), a(1024), a(0), a(PIN), out(8), flag(true)},
         false,
         {}},
        {"a name shifted onto the pinned value",
         {a(PIN), a(PIN + 8), in(8), a(PIN - 8), a(PIN + 8), a(0), a(PIN), out(8), flag(true)},
         false,
         {}},
        {"null no longer null",
         {a(1016), a(1024), in(8), a(1008), a(1024), a(16), a(PIN), out(8), flag(true)},
         false,
         {}},
        {"the pinned value shifted",
         {a(1016), a(1024), in(8), a(1008), a(1024), a(0), a(PIN + 16), out(8), flag(true)},
         false,
         {}},
        {"a flag that differs",
         {a(1016), a(1024), in(8), a(1008), a(1024), a(0), a(PIN), out(8), flag(false)},
         false,
         {}},
        {"a name fewer", {a(1016), a(1024), in(8), a(1008), a(1024), a(0), a(PIN), flag(true)}, false, {}},
        {"a name more",
         {a(1016), a(1024), in(8), a(1008), a(1024), a(0), a(PIN), out(8), out(16), flag(true)},
         false,
         {}},
        {"a slot of the other register",
         {a(1016), a(1024), out(8), a(1008), a(1024), a(0), a(PIN), out(8), flag(true)},
         false,
         {}},
    };
    for (const pattern_case& c : cases) {
        SCOPED_TRACE(c.name);
        interp::run_pattern pattern(&pinned_value);
        pattern.take_first(walk(first));
        pattern.take_sources({0, 2, uint32_t(pattern.first_names().size() - 1)});
        // The same pattern checked twice: what the first check left must not
        // change the second's outcome.
        for (int round = 0; round < 2; ++round) {
            ASSERT_EQ(pattern.matches(walk(c.later)), c.matches);
            if (!c.matches) continue;
            std::vector<int64_t> operands;
            pattern.add_operands(operands);
            EXPECT_EQ(operands, c.operands);
        }
    }
}

}  // namespace
