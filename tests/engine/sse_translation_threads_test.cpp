// A large list's SSE code is translated in pieces of consecutive segments,
// which several threads take, joined in order. The code must be the one
// thread's byte for byte (its loops' padding, its pool and the fields that
// reach it, its segments' entries), with the same segments' steps and saved
// values; and a piece that the translation refuses or that runs out of
// memory must leave the list as the one thread leaves it.
#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "compiled_support.h"
#include "scoped_setting.h"
#include "run/interpreter_program.h"
#include "x86/codebuf.h"

namespace {

using reservoir_chain::chain;
using reservoir_chain::plain;
using reservoir_chain::r;

// What a translation left in the list.
struct translation {
    std::string error;
    std::vector<uint8_t> bytes;  // the code, then the pool
    size_t code_size = 0;
    int64_t segments_entry = -1;  // from the code's start
    std::vector<std::pair<const double*, int64_t>> saved;
    std::vector<std::pair<uint32_t, uint32_t>> segment_steps;
    std::vector<uint32_t> segment_first;

    bool operator==(const translation& o) const {
        return error == o.error && bytes == o.bytes && code_size == o.code_size && segments_entry == o.segments_entry &&
               saved == o.saved && segment_steps == o.segment_steps && segment_first == o.segment_first;
    }
};

std::ostream& operator<<(std::ostream& os, const translation& t) {
    return os << (t.error.empty() ? "" : t.error + ", ") << t.code_size << " bytes of code, "
              << t.bytes.size() - t.code_size << " of pool, " << t.segment_first.size() << " segment bounds";
}

translation translated(model& m, interp::step_list& list, int threads) {
    const scoped_setting<int> most(interp::sse_pieces.threads, threads);
    const scoped_setting<int> least(interp::sse_pieces.segments_a_piece, 1);
    translation t;
    try {
        interp::translate_to_sse(m, list);
    } catch (const std::bad_alloc&) {
        t.error = "out of memory";
    }
    if (list.sse) {
        const codebuf& c = *list.sse;
        t.code_size = c.code_size();
        t.bytes.assign(c.bytes(), c.bytes() + c.code_size() + c.pool_size());
        if (list.sse_segments)
            t.segments_entry = int64_t(reinterpret_cast<uintptr_t>(list.sse_segments) - uintptr_t(c.bytes()));
    }
    if (!list.sse && list.sse_entry) t.error += " an entry without code";
    for (const interp::saved_span& s : list.saved_at) t.saved.emplace_back(s.at, s.count);
    for (const interp::step_range& s : list.segment_steps) t.segment_steps.emplace_back(s.first, s.end);
    t.segment_first = list.segment_first;
    return t;
}

// A chain of n reservoirs in stretches of several shapes: plain runs (packed
// loops), runs whose operands lie in no order or whose constants differ (a
// table in the pool for each, and packed runs after them whose loops have
// nothing to loop), alternating shapes and lone equations between them.
std::string mixed_chain(int n, int pow_at = -1) {
    std::ostringstream t;
    for (int i = 1; i <= 64; ++i) t << "k" << i << " = " << 1.0 / (i + 1) << "\n";
    return t.str() + chain(n, [pow_at](int i) {
               if (i == pow_at) return "(" + r(i - 1) + " - " + r(i) + ")^2";
               const int stretch = (i / 700) % 5;
               if (stretch == 3) return std::to_string(i % 7) + ".25*(" + r(i - 1) + " - " + r(i) + ")";
               const std::string k = "k" + std::to_string((i * 37) % 64 + 1);
               if (stretch == 1) return k + "*(" + r((i * 11) % (i - 1) + 1) + " - " + r(i) + ")";
               if (stretch == 2 && i % 2) return "(" + r(i - 1) + " - " + r(i) + ")*k";
               if (i % 251 == 0) return r(i - 1) + " - " + r(i);
               return plain(i);
           });
}

const int N = 6000;

std::unique_ptr<model> built(const std::string& method, const std::string& equations) {
    std::unique_ptr<model> m =
        compile("METHOD " + method + "\nDT = 0.125\nSTOPTIME = 1\n" + equations, compiled_test::datasets());
    m->fast = true;
    matrix<result_t> out;
    model::run_info info;
    m->run(out, info, false);
    return m;
}

std::vector<interp::step_list*> lists_of(model& m) {
    return {&interp::list_for(m, interp::routine::trial, true), &interp::list_for(m, interp::routine::advance, false)};
}

TEST(SseTranslationThreads, SeveralThreadsMakeTheOneThreadsCode) {
    for (const char* method : {"euler", "rk4"}) {
        SCOPED_TRACE(method);
        std::unique_ptr<model> m = built(method, mixed_chain(N));
        for (interp::step_list* list : lists_of(*m)) {
            const translation one = translated(*m, *list, 1);
            ASSERT_FALSE(one.bytes.empty());
            ASSERT_GE(one.segment_first.size(), 4u) << "not segments enough for several pieces";
            for (const int threads : {2, 3, 7}) EXPECT_EQ(translated(*m, *list, threads), one) << threads << " threads";
        }
    }
}

// A power, which segments do not take, early or late in the chain: no code
// however many threads. Memory that runs out in a segment raises the error,
// unless a segment before it was refused (the one thread stops there): the
// two in either order, within a piece or in two.
TEST(SseTranslationThreads, AFailingPieceLeavesTheListAsOneThreadDoes) {
    std::set<std::string> outcomes;
    for (const int at : {-1, 5, N - 5}) {
        SCOPED_TRACE(at < 0 ? "no power" : "a power at reservoir " + std::to_string(at));
        std::unique_ptr<model> m = built("rk4", mixed_chain(N, at));
        for (interp::step_list* list : lists_of(*m)) {
            const translation one = translated(*m, *list, 1);
            EXPECT_EQ(one.bytes.empty(), at >= 0) << one;
            EXPECT_EQ(translated(*m, *list, 3), one);
            const int segments = int(one.segment_first.size()) - 1;
            for (const int oom : {0, 5, 12}) {
                SCOPED_TRACE("out of memory in segment " + std::to_string(oom));
                const scoped_setting<int> failing(interp::sse_pieces.out_of_memory_at, oom);
                const translation failed = translated(*m, *list, 1);
                EXPECT_EQ(failed.bytes.empty(), at >= 0 || oom < segments);
                if (at < 0) {
                    EXPECT_EQ(failed.error, oom < segments ? "out of memory" : "") << segments << " segments";
                }
                EXPECT_EQ(translated(*m, *list, 3), failed);
                if (at >= 0) outcomes.insert(failed.error);
            }
        }
    }
    EXPECT_EQ(outcomes, (std::set<std::string>{"", "out of memory"}));
}

}  // namespace
