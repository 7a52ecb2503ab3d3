#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <future>
#include <string>
#include <vector>

#include "base/node_arena.h"
#include "run_support.h"

namespace {

// A model with stateful nodes, shared ranges and a parse of every kind of
// reference, whose last values a rebuild must reproduce.
const char* const MODEL =
    "METHOD rk4\nDT = 0.01\nSTOPTIME = 1\nk = 0.5\n"
    "INIT r1 = 100\nr1' = -k*r1\nINIT r2 = 1\nr2' = k*(r1 - r2)\n"
    "g = GRAPH(TIME) (0, 1) (1, 3)\nINIT a[1..5] = i\na'[1..5] = -k*a[i] + DELAY(r2, 0.2) + g\n"
    "late = DELAY(r1, 0.1) + a[2]\n";

std::vector<double> last_values(model_run& r) {
    EXPECT_TRUE(r.run());
    return {r.value("r1"), r.value("r2"), r.value("a", 4), r.value("late")};
}

TEST(NodeArena, BlocksHoldWhatTheyGaveAndGrowForLargeRequests) {
    node_arena a;
    std::vector<char*> got;
    for (size_t n : std::vector<size_t>{1, 8, 24, 88, 100000, 20 * 1024 * 1024, 16}) {
        char* p = static_cast<char*>(a.allocate(n));
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 8, 0u) << n;
        EXPECT_TRUE(a.owns(p) && a.owns(p + n - 1)) << n;
        EXPECT_TRUE(node_arena::in_any(p)) << n;
        for (char* q : got) EXPECT_NE(p, q);
        got.push_back(p);
        p[0] = 1;
        p[n - 1] = 2;
    }
    int on_stack = 0;
    EXPECT_FALSE(a.owns(&on_stack));
    EXPECT_FALSE(node_arena::in_any(&on_stack));
}

TEST(NodeArena, OwnershipHoldsWhateverBlockWasAskedBefore) {
    // Rooms each too large for the block before, so that each lies in a
    // block of its own; blocks are kept by address, so a new one may go
    // before the one that answered last.
    node_arena a;
    std::vector<char*> got;
    std::vector<std::unique_ptr<char[]>> heap;
    for (int i = 0; i < 6; ++i) {
        got.push_back(static_cast<char*>(a.allocate(size_t(100000) << i)));
        heap.emplace_back(new char[64]);
        for (size_t k = 0; k < got.size(); ++k)
            for (char* p : {got[k], got[got.size() - 1 - k]}) {
                EXPECT_TRUE(a.owns(p)) << i << " " << k;
                EXPECT_TRUE(a.owns(p + 99999)) << i << " " << k;
                for (const std::unique_ptr<char[]>& h : heap) EXPECT_FALSE(a.owns(h.get())) << i << " " << k;
            }
    }
}

TEST(NodeArena, ScopesNestAndAHoldLastsUntilTheArenaGoes) {
    EXPECT_EQ(node_arena::current(), nullptr);
    node_arena outer;
    {
        node_arena::scope s(&outer);
        EXPECT_EQ(node_arena::current(), &outer);
        {
            node_arena inner;
            node_arena::scope t(&inner);
            EXPECT_EQ(node_arena::current(), &inner);
        }
        EXPECT_EQ(node_arena::current(), &outer);
        {
            node_arena held;
            held.hold();
            EXPECT_EQ(node_arena::current(), &held);
        }
        EXPECT_EQ(node_arena::current(), &outer);
    }
    EXPECT_EQ(node_arena::current(), nullptr);
}

TEST(NodeArena, NodesGoWhereTheyWereBuiltAndAreFreedThere) {
    // Outside any model's construction a node is the heap's.
    std::unique_ptr<enode> loose(new cnode(0, 1, 2.0));
    EXPECT_FALSE(node_arena::in_any(loose.get()));
    node_arena a;
    enode* kept = nullptr;
    {
        node_arena::scope s(&a);
        kept = new isnode(0, 1, "x");
        EXPECT_TRUE(a.owns(kept));
        // The heap's node freed while an arena is current goes back to the heap.
        loose.reset();
    }
    // Freed outside its arena's scope, it must not reach the heap's free.
    delete kept;
    EXPECT_TRUE(a.owns(kept));
}

TEST(NodeArena, EquationStoresGoWhereTheirModelWasBuilt) {
    model_run r(MODEL);
    for (const char* name : {"k", "r2", "a"}) {
        const symbol& s = r.sym(name);
        ASSERT_FALSE(s.value_eq.empty()) << name;
        EXPECT_TRUE(node_arena::in_any(s.value_eq.data())) << name;
    }
    // An array's store grown after construction moves to the heap and
    // leaves its old room with the model; the run is the same.
    symbol& a = r.sym("a");
    const std::vector<double> before = last_values(r);
    a.value_eq.reserve(a.value_eq.capacity() + 4);
    EXPECT_FALSE(node_arena::in_any(a.value_eq.data()));
    EXPECT_EQ(last_values(r), before);
    // A symbol built outside any model's construction keeps its store on
    // the heap, and frees it there.
    symbol loose(nullptr, "x", 0, 1);
    loose.value_eq.emplace_back();
    loose.value_eq.back().expr.reset(new cnode(0, 1, 1.0));
    EXPECT_FALSE(node_arena::in_any(loose.value_eq.data()));
    eqn_store moved = std::move(loose.value_eq);
    EXPECT_EQ(moved.size(), 1u);
}

TEST(NodeArena, ModelsRebuiltManyTimesGiveTheSameRun) {
    std::vector<double> first;
    for (int round = 0; round < 20; ++round) {
        model_run r(MODEL);
        // A node put in after construction lives on the heap and dies with
        // the model's own.
        symbol& k = r.sym("k");
        k.value_eq.front().expr.reset(new cnode(-1, -1, 0.5));
        const std::vector<double> got = last_values(r);
        if (round == 0) first = got;
        ASSERT_EQ(got.size(), first.size());
        for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], first[i]) << "round " << round << " value " << i;
    }
    // A model that fails late, with many nodes built, frees them all.
    for (int round = 0; round < 5; ++round) {
        const caught_error e = error_of([] { compile(std::string(MODEL) + "bad = 1 +\n"); });
        EXPECT_TRUE(e.parse);
    }
    EXPECT_EQ(node_arena::current(), nullptr);
}

// Models whose destruction gives back every kind of thing their symbols
// hold: nodes shared by two equations, arrays with value blocks, stocks and
// stateful nodes with state blocks, references holding names of their own
// (one longer than a string keeps inline), root finders and their groups,
// limits, a reaction's equations. A leak or a second free is the
// sanitizer build's failure; here each must build, run and go.
TEST(NodeArena, ModelsOfEveryKindDestroyedAfterARunOrAFailedConstruction) {
    const char* const models[] = {
        "INIT a[1..4] = i\na'[1..4] = -0.5*a[i] + a[5 - i]\nb[1..2, 1..3] = a[i] * j\nm = SUM(a[1], b[2, 3], 1) + ARRAYSUM(a[*]) + ARRAYMEAN(b[*])\n",
        "x = CONVEYOR(1, 3)\nout = OUTFLOW(x)\nq = DELAY(TIME, 0.5)\ng = GRAPH(TIME) (0, 1) (1, 3)\n"
        "INIT s = 1\ns' = DELAY(out, 1) - s\nSTOPTIME = 2\nDT = 0.25\n",
        "reads_a_name_of_its_own_later = 2 * a_name_defined_after_its_readers\n"
        "a_name_defined_after_its_readers = 1 + TIME\n",
        "GUESS r = 1\nROOTS r = r^2 - TIME - y\ny = 1 + r*0\nLIMIT r >= 0\nLIMIT r <= 10\n"
        "u = 5 + TIME\nLIMIT u <= 2 + TIME / 2\nINIT z = u\nz' = -z\nLIMIT z >= 0\nSTOPTIME = 1\nDT = 0.5\n",
        "INIT A = 1\nINIT B = 0.5\nINIT C = 0\nA' = -2*A*B + 0.1*C\nB' = -2*A*B + 0.1*C\nC' = 2*A*B - 0.1*C\n",
    };
    // Each failure comes after the trees were built: a symbol without a
    // definition, a circular definition (both found in ordering), a
    // statement that does not parse at the end.
    const char* const failures[] = {"late = undefined_here * 2\n", "c1 = c2 + 1\nc2 = c1 * 2\n", "bad = 1 +\n"};
    for (const char* text : models) {
        {
            model_run r(text);
            EXPECT_TRUE(r.run()) << text;
        }
        for (const char* failure : failures)
            EXPECT_NE(error_of([&] { compile(std::string(text) + failure); }).message, "") << text << failure;
        EXPECT_EQ(node_arena::current(), nullptr) << text;
    }
}

TEST(NodeArenaThreads, ModelsBuiltOnSeveralThreadsAtOnce) {
    auto build_and_run = [] {
        std::vector<double> v;
        for (int round = 0; round < 10; ++round) {
            model_run r(MODEL);
            v = last_values(r);
        }
        return v;
    };
    const std::vector<double> alone = build_and_run();
    std::vector<std::future<std::vector<double>>> runs;
    for (int t = 0; t < 4; ++t) runs.push_back(std::async(std::launch::async, build_and_run));
    for (auto& f : runs) {
        // Watchdog: a deadlock fails the test instead of hanging it.
        ASSERT_EQ(f.wait_for(std::chrono::seconds(60)), std::future_status::ready);
        EXPECT_EQ(f.get(), alone);
    }
}

}  // namespace
