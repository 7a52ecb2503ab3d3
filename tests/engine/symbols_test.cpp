/*
 * Checks how model symbols are named, laid out and read. The tests build a model by hand: arrays
 * and scalars are declared on a hand_model, finish() then lays out the data block, and after that
 * the records can be inspected or written. The layout tests replace the laid-out equations'
 * expressions with probes and run the element loop, so that the order of visits can be compared
 * with element numbers worked out by hand. The others cover element reads, symbol lookup, access
 * faults and record offsets.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <cmath>
#include <vector>

#include "engine/numerics.h"
#include "engine/tokenizer.h"
#include "hand_model.h"
#include "run/element_loop.h"

namespace {

// An expression that logs the loop indices at every evaluation and returns
// how many evaluations came before, plus one, so that the element loop leaves
// the visiting order in the values (0 where no equation went).
class visit_probe : public enode {
public:
    // The log is borrowed, so one vector can serve the probes of all equations in an array and the
    // count runs on from one equation to the next.
    visit_probe(model* m_, std::vector<std::vector<int>>* log_) : enode(0, 0), m(m_), log(log_) {}
    void resolve(model*, symbol_list*, stateful_list*, symbol*) override {}
    int deps(symbol_list&) override { return 0; }
    void symrefs(inode_list&) override {}
    double eval() override {
        // Three indices are copied whatever the array's rank; element_of reads just the first
        // ndims of them.
        const int32_t* ix = m->header()->index;
        log->push_back({ix[0], ix[1], ix[2]});
        return double(log->size());
    }

    model* m;
    std::vector<std::vector<int>>* log;
};

// The element that indices (as logged) address, row-major from the extents.
int element_of(const symbol& s, const std::vector<int>& ix) {
    int e = 0;
    // With extents of 2 and 3 elements, both starting at index 1, indices (2, 3) give e = 1 after
    // the first dimension and 1 * 3 + 2 = 5 after the second.
    for (int d = 0; d < s.ndims; ++d) e = e * s.get_nel(d) + (ix[d] - s.get_idx(d));
    return e;
}

struct LayoutCase {
    const char* label;
    std::vector<std::vector<dim_spec>> equations;
    // One {count, first index} pair per dimension, covering the indices of all equations together:
    // span(1, 3) and at(5) give {5, 1}, although no equation defines index 4.
    std::vector<extent_rec> extents;
    // The negated row-major number of the first indices, so that base plus the row-major number of
    // the raw indices is the element. First indices 1 and 1 with 3 columns give -(1 * 3 + 1) = -4.
    int base;
    std::vector<std::vector<int>> visits;  // elements per equation, in order
};

}  // namespace

TEST(ArrayLayout, ExtentsBaseAndOdometerWalk) {
    // The last dimension varies fastest, and a descending span reverses its own dimension alone.
    // With extents {4, 0} and {3, 2}, span(0, 1) by span(4, 2) visits columns 4, 3, 2 of row 0 as
    // elements 2, 1, 0 and then row 1 as 5, 4, 3; indices (3, 2) are element 3 * 3 + 0 = 9.
    const std::vector<LayoutCase> cases = {
        {"range and single index", {{span(1, 3)}, {at(5)}}, {{5, 1}}, -1, {{0, 1, 2}, {4}}},
        {"descending range", {{span(3, 1)}}, {{3, 1}}, -1, {{2, 1, 0}}},
        {"negative indices", {{span(-2, 2)}}, {{5, -2}}, 2, {{0, 1, 2, 3, 4}}},
        {"two dimensions", {{span(1, 2), span(1, 3)}}, {{2, 1}, {3, 1}}, -4, {{0, 1, 2, 3, 4, 5}}},
        {"outer dimension descending", {{span(2, 1), span(1, 3)}}, {{2, 1}, {3, 1}}, -4, {{3, 4, 5, 0, 1, 2}}},
        {"both descending, offset extents",
         {{span(0, 1), span(4, 2)}, {at(3), at(2)}},
         {{4, 0}, {3, 2}},
         -2,
         {{2, 1, 0, 5, 4, 3}, {9}}},
        {"three dimensions, single index in the middle",
         {{span(1, 2), at(2), span(3, 1)}, {at(1), span(1, 2), at(1)}},
         {{2, 1}, {2, 1}, {3, 1}},
         -10,
         {{5, 4, 3, 11, 10, 9}, {0, 3}}},
        {"range ending at the int limit", {{span(2147483646, 2147483647)}}, {{2, 2147483646}}, -2147483646, {{0, 1}}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.label);
        hand_model h;
        h.array("x", c.equations);
        h.finish();
        symbol& x = h.sym("x");
        array_record* rec = h.rec("x");
        int total = 1;
        for (int d = 0; d < x.ndims; ++d) {
            EXPECT_EQ(x.get_nel(d), c.extents[d].count);
            EXPECT_EQ(x.get_idx(d), c.extents[d].first);
            total *= c.extents[d].count;
        }
        EXPECT_EQ(rec->base, c.base);
        // The byte count covers one set of doubles, not both: 5 elements give 40, while values and
        // nexts together take 80.
        EXPECT_EQ(rec->bytes, total * 8);
        EXPECT_EQ(x.total_nel(), total);
        EXPECT_EQ(rec->nexts, rec->values + total);

        std::vector<std::vector<int>> log;
        // The probes go in after finish(), so the layout comes from the real equations and the
        // loop then evaluates the probes in their place.
        for (eqn_elem& q : x.value_eq) q.expr.reset(new visit_probe(h.m.get(), &log));
        element_loop(*h.m, x, rec->values, false, loop_mode::evaluate);

        std::vector<int> expected;
        for (size_t e = 0; e < c.visits.size(); ++e) {
            EXPECT_EQ(datablock::range(rec, x.ndims, int(e))->count, int(c.visits[e].size()));
            // Range offsets are in bytes and point at the first element visited, not the lowest: a
            // walk that begins at element 3 has offset 24.
            EXPECT_EQ(datablock::range(rec, x.ndims, int(e))->offset, c.visits[e][0] * 8);
            expected.insert(expected.end(), c.visits[e].begin(), c.visits[e].end());
        }
        // This must stop the test, because the loop below uses positions in the log to index
        // expected.
        ASSERT_EQ(log.size(), expected.size());
        std::vector<double> want(total, 0.0);
        for (size_t r = 0; r < log.size(); ++r) {
            EXPECT_EQ(element_of(x, log[r]), expected[r]) << "visit " << r;
            // In the first case the visits 0, 1, 2, 4 leave 1, 2, 3, 4 in those elements, and
            // element 3 keeps the 0 of the fresh layout.
            want[expected[r]] = double(r + 1);
        }
        for (int e = 0; e < total; ++e) EXPECT_EQ(rec->values[e], want[e]) << "element " << e;
        // The loop has to leave the header's element number at 0 when it is done.
        EXPECT_EQ(h.m->header()->element, 0);
    }
}

TEST(ArrayLayout, TooManyElements) {
    const double nan = std::nan("");
    // 2^28 elements are already refused. The products just pass that number: 16384 * 16385 =
    // 268451840 and 1000 * 1000 * 269 = 269000000, against 268435456.
    const std::vector<std::pair<const char*, std::vector<dim_spec>>> cases = {
        {"2^28 elements", {span(1, 268435456)}},
        {"two dimensions over the limit", {span(1, 16384), span(1, 16385)}},
        {"three dimensions over the limit", {span(1, 1000), span(1, 1000), span(1, 269)}},
        {"span wraps 32 bits", {span(-1e10, 1e10)}},
        {"NaN index", {span(nan, 1)}},
        {"negative NaN index", {span(-nan, 1)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        hand_model h;
        h.array("x", {c.second});
        // The declaration stands outside error_of, so the error is expected from finish(), where
        // the extents are computed.
        EXPECT_EQ(error_of([&] { h.finish(); }).message, "too many array elements");
    }
}

TEST(ArrayLayout, EveryFreshLayoutStartsFromZeros) {
    hand_model h;
    h.array("x", {{span(1, 3)}, {at(5)}});
    h.finish();
    symbol& x = h.sym("x");
    // The extents span indices 1 to 5 and nexts starts right behind values, so ten doubles fill
    // both sets.
    for (int e = 0; e < 10; ++e) h.rec("x")->values[e] = 7.0;  // values and nexts
    x.layout_array();
    for (int e = 0; e < 10; ++e) EXPECT_EQ(h.rec("x")->values[e], 0.0) << e;
}

namespace {

std::unique_ptr<enode> element_ref(const std::string& name, std::vector<double> indexes) {
    enode_list ix;
    for (double v : indexes) ix.emplace_back(new cnode(0, 1, v));
    return std::unique_ptr<enode>(new ixnode(0, 1, name, std::move(ix)));
}

}  // namespace

TEST(ElementRead, NearestIndexOrNaNWithInvalidFlag) {
    const double nan = std::nan("");
    struct Case {
        const char* array;
        std::vector<double> indexes;
        double value;  // NaN: out of range
    };
    // In m the element is row * 3 + column - 4. Indices (1, 4) give 3, which holds 4, though
    // column 4 is outside its span. For 1431655766 the product is 2^32 + 2, which 32-bit
    // arithmetic would cut to 2, making element 2 + 3 - 4 = 1 look valid.
    const std::vector<Case> cases = {
        {"x", {1}, 10},
        {"x", {1.5}, 20},  // nearest, ties to even
        {"x", {2.5}, 20},
        {"x", {3.0}, 30},
        {"x", {0}, nan},
        {"x", {4}, nan},
        {"x", {nan}, nan},
        {"x", {1e10}, nan},
        {"x", {-1e10}, nan},
        {"m", {2, 3}, 6},
        {"m", {1, 4}, 4},           // element numbers are checked flat
        {"m", {0, 3}, nan},          // element -1
        {"m", {1431655766, 3}, nan},  // wraps into range in 32-bit arithmetic
        {"m", {-1e10, -1e10}, nan},
    };
    hand_model h;
    h.array("x", {{span(1, 3)}});
    h.array("m", {{span(1, 3), span(1, 3)}});
    h.finish();
    for (int e = 0; e < 3; ++e) h.rec("x")->values[e] = 10.0 * (e + 1);
    for (int e = 0; e < 9; ++e) h.rec("m")->values[e] = e + 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.array << "[" << c.indexes[0] << (c.indexes.size() > 1 ? ",.." : "") << "]");
        std::unique_ptr<enode> ref = element_ref(c.array, c.indexes);
        ref->resolve(h.m.get(), nullptr, nullptr, nullptr);
        // Floating-point status flags are sticky, so without this an invalid read in one case
        // would show up in the next.
        fp_clear_status();
        const double v = ref->eval();
        // The flag is taken before the checks, so that it reflects the read alone.
        const bool invalid = (fp_read_status() & FPF_INVALID) != 0;
        if (std::isnan(c.value)) {
            EXPECT_TRUE(std::isnan(v));
            EXPECT_TRUE(invalid);
        } else {
            EXPECT_EQ(v, c.value);
            EXPECT_FALSE(invalid);
        }
    }
}

TEST(SymbolTable, FindAnyCaseAndFindOrAddPositions) {
    hand_model h;
    model& m = *h.m;
    EXPECT_EQ(m.find("dt"), 2);
    EXPECT_EQ(m.find("time"), 8);
    EXPECT_EQ(m.find("Time"), 8);
    EXPECT_EQ(m.find("TIME"), 8);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(m.find(model::ss_name[i]), i) << model::ss_name[i];
    EXPECT_EQ(m.find("speed"), -1);

    const int n = int(m.symbols.size());
    EXPECT_EQ(m.find_or_add("speed", 0, 0), n);
    // The first call gave an empty span. This one supplies 12 and 5, which the symbol takes, and
    // the later call at 30 leaves them alone; the spelling stays that of the first call.
    EXPECT_EQ(m.find_or_add("SPEED", 12, 5), n);
    EXPECT_EQ(m.find_or_add("Speed", 30, 5), n);
    EXPECT_EQ(m.find_or_add("other", 40, 5), n + 1);
    const symbol& s = m.symbols[n];
    EXPECT_EQ(s.name, "speed");
    EXPECT_EQ(s.start, 12);
    EXPECT_EQ(s.length, 5);
    EXPECT_EQ(s.ndims, -1);
    EXPECT_EQ(s.flags, 0u);
    EXPECT_EQ(s.owner, &m);
    EXPECT_EQ(m.find("SPEED"), n);
}

TEST(SymbolTable, BuiltinNamesAreRefused) {
    hand_model h;
    token t;
    t.kind = T_NAME;
    t.text = "Sin";
    t.start = 4;
    t.length = 3;
    const caught_error e = error_of([&] { h.m->add_symbol(t); });
    EXPECT_EQ(e.message, "Sin is a built-in function, so it cannot be used as a symbol name");
    EXPECT_TRUE(e.parse);
    EXPECT_EQ(e.start, 4);
    EXPECT_EQ(e.length, 3);

    // The whole name is compared, so a longer word that begins with a function's name is accepted.
    // The token keeps its start of 4.
    t.text = "sinus";
    const int i = h.m->add_symbol(t);
    EXPECT_EQ(h.m->symbols[i].name, "sinus");
    EXPECT_EQ(h.m->symbols[i].start, 4);
}

TEST(SymbolAccess, DimensionsAndParameters) {
    hand_model h;
    h.scalar("a", 1);
    h.scalar("p", 1, S_CONVERTER | S_PARAMETER);
    h.array("x", {{span(1, 3)}, {at(5)}});
    h.array("m", {{span(0, 1), span(-1, 1)}});
    h.finish();
    EXPECT_EQ(h.sym("x").get_nel(0), 5);
    EXPECT_EQ(h.sym("m").get_nel(1), 3);
    EXPECT_EQ(h.sym("m").get_idx(1), -1);
    EXPECT_EQ(h.sym("a").total_nel(), 1);

    // The calls are wrapped in lambdas so that they run inside error_of. A scalar has no dimension
    // 0, and valid dimensions run from 0 to ndims - 1.
    const std::vector<std::pair<const char*, std::function<void()>>> faults = {
        {"invalid dimension", [&] { h.sym("a").get_nel(0); }},
        {"invalid dimension", [&] { h.sym("x").get_nel(1); }},
        {"invalid dimension", [&] { h.sym("x").get_idx(-1); }},
        {"invalid dimension", [&] { h.sym("m").get_idx(2); }},
        {"symbol is not a parameter", [&] { h.sym("a").param(); }},
        {"symbol is not a parameter", [&] { h.sym("x").param(); }},
    };
    for (const auto& f : faults) {
        const caught_error e = error_of(f.second);
        EXPECT_EQ(e.message, f.first);
        EXPECT_FALSE(e.parse);
    }

    // param() returns a reference into the scalar's record, so the assignment must be visible
    // through the model.
    h.sym("p").param() = 4.5;
    EXPECT_EQ(h.m->scalar(h.sym("p"))->param, 4.5);
}

TEST(SymbolAccess, TrialSwitchSelectsNextValues) {
    hand_model h;
    h.scalar("a", 1);
    h.scalar("c", 1, S_CONVERTER | S_CONSTANT);
    h.array("x", {{span(1, 2)}});
    h.finish();
    model& m = *h.m;
    EXPECT_EQ(h.sym("a").value_ptr(), &m.scalar(h.sym("a"))->value);
    EXPECT_EQ(h.sym("x").value_ptr(), h.rec("x")->values);
    // In a trial, variables and arrays are read from their next values, while a constant stays
    // with its one value.
    m.trial = 1;
    EXPECT_EQ(h.sym("a").value_ptr(), &m.scalar(h.sym("a"))->next);
    EXPECT_EQ(h.sym("c").value_ptr(), &m.scalar(h.sym("c"))->value);
    EXPECT_EQ(h.sym("x").value_ptr(), h.rec("x")->nexts);
}

TEST(DataBlock, RecordsFollowTheHeaderInSymbolOrder) {
    hand_model h;
    h.scalar("a");
    h.array("x", {{span(1, 3)}, {at(5)}});
    h.array("m", {{span(1, 2), span(1, 2)}});
    h.scalar("b");
    h.finish();
    const model& m = *h.m;
    EXPECT_EQ(m.symbols[0].offset, datablock::header_size);
    for (size_t i = 1; i < m.symbols.size(); ++i)
        EXPECT_EQ(m.symbols[i].offset, m.symbols[i - 1].offset + model::record_size(m.symbols[i - 1])) << i;
    EXPECT_EQ(model::record_size(h.sym("a")), datablock::scalar_size);
    // The arguments are the dimensions and the equations: x has one dimension and two equations, m
    // two dimensions and one equation. The number of elements plays no part in the record's size.
    EXPECT_EQ(model::record_size(h.sym("x")), datablock::array_size(1, 2));
    EXPECT_EQ(model::record_size(h.sym("m")), datablock::array_size(2, 1));
    EXPECT_EQ(m.data_size, h.sym("b").offset + datablock::scalar_size);
    // Records keep the doubles of the next record aligned.
    for (const symbol& s : m.symbols) EXPECT_EQ(s.offset % 8, 0) << s.name;
}
