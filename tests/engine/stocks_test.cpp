/*
 * Tests the stock builtins at three levels: whole interpreted runs against the series in
 * stock_models, compilation with the nodes it builds and the errors it reports, and direct calls
 * of the state functions on bare state blocks. The run tests go through model_run and compare
 * stored rows with table values passed through as_result. In the direct tests the order of calls
 * matters: a block is zeroed, started and then updated at rising times. The conveyor and oven
 * queries are no mere reads, since asking for a time also carries out the departures or phase
 * change due then.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <limits>
#include <string>
#include <vector>

#include "builtins/stocks/conveyor.h"
#include "builtins/stocks/oven.h"
#include "builtins/stocks/queue.h"
#include "builtins/stocks/stock_queries.h"
#include "engine/builtin.h"
#include "engine/precision.h"
#include "run_support.h"
#include "stock_models.h"
#include "tests/support/engine/engine_helpers.h"

namespace {

const double nan_ = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();

// Looked up by name in model::iml(). The tables promise their series for fixed steps only, so a
// method that chooses its own steps does not belong here.
const char* const fixed_methods[] = {"euler", "rk2", "rk4"};

// Whole runs compared with the series worked out by hand, interpreted (the
// compiled routines' differential tests run the same models compiled).

std::vector<std::string> stored_names(const stock_model& sm) {
    // The list may repeat a name: TIME when a model also tables it, and an array once for each
    // element that has a series.
    std::vector<std::string> names = {"TIME"};
    for (const stock_series& s : sm.series) names.push_back(s.name);
    return names;
}

// Compares for exact equality, without a tolerance. The element counts from 0 whatever the
// declared range, so element 2 of x[1..3] is x[3]. The row count is an ASSERT because the rows
// index the table's values.
void expect_series(model_run& r, const stock_model& sm) {
    for (const stock_series& s : sm.series) {
        SCOPED_TRACE(std::string(s.name) + "[" + std::to_string(s.element) + "]");
        ASSERT_EQ(r.out.rows, int(s.values.size()));
        for (int row = 0; row < r.out.rows; ++row)
            EXPECT_EQ(r.at(row, s.name, s.element), as_result(s.values[size_t(row)])) << "row " << row;
    }
}

// The returned reference points into the static table and stays valid after the call. An unknown
// name throws, so a renamed model fails its test at once.
const stock_model& stock_model_named(const std::string& name) {
    for (const stock_model& sm : stock_models())
        if (name == sm.name) return sm;
    throw xerr(name + ": no such stock model");
}

TEST(StockModels, GiveTheirSeriesUnderEveryFixedStepMethod) {
    for (const stock_model& sm : stock_models()) {
        SCOPED_TRACE(sm.name);
        for (const char* method : fixed_methods) {
            SCOPED_TRACE(method);
            model_run r(sm.text, stored_names(sm));
            // With fast off the run is interpreted. It has to be set before run(), like the method
            // below, and a new model_run for each method keeps one run's stocks out of the next.
            r.m->fast = false;
            r.m->method = model::iml().find(method);
            ASSERT_TRUE(r.run());
            // Must hold for the models with infinite room as well: working with an infinite
            // capacity may not raise a floating-point flag.
            EXPECT_EQ(r.info.fpflags, 0);
            expect_series(r, sm);
        }
    }
}

// The same model_run is run three times, so content or queued items left over from one run would
// show up as wrong rows in the next. run() without an argument starts over, while run(true) in the
// next test goes on.
TEST(StockModels, EveryFreshRunStartsTheStocksAfresh) {
    for (const stock_model& sm : stock_models()) {
        SCOPED_TRACE(sm.name);
        model_run r(sm.text, stored_names(sm));
        r.m->fast = false;
        for (int run = 0; run < 3; ++run) {
            SCOPED_TRACE(run);
            ASSERT_TRUE(r.run());
            expect_series(r, sm);
        }
    }
}

TEST(StockModels, ResumedRunContinuesTheStocks) {
    // Stopped at 3 and resumed to 7, the oven goes on with its cycle.
    const stock_model& oven = stock_model_named("oven_cycle");
    model_run r(oven.text, {"TIME", "state", "x"});
    r.m->fast = false;
    r.param("STOPTIME") = 3;
    ASSERT_TRUE(r.run());
    r.param("STOPTIME") = 7;
    // The result tells a resumed oven from a restarted one. Going on from 3, the oven is filling
    // again at 7 with state 1 and content 2; started afresh at 3, it would be four steps into its
    // cycle, cooking with state 2 and content 3.
    ASSERT_TRUE(r.run(true));
    EXPECT_EQ(r.last("state"), as_result(1));
    EXPECT_EQ(r.last("x"), as_result(2));
    EXPECT_EQ(r.value("state"), 1);
}

// Construction: what the stocks make of their symbols, and the refusals.

TEST(StockConstruction, ConveyorAndOvenAreReservoirsQueueAConverter) {
    // A conveyor or oven is split in two nodes, one in value_eq that sets up the stock and one in
    // step_eq that gives its flow. A queue has a single node in value_eq, which is why it counts
    // as a converter.
    std::unique_ptr<model> m = compile("c = CONVEYOR(1, 2)\no = OVEN(1, 2, 3, 4)\nq = QUEUE(1, 2, 3)\n");
    const symbol& c = m->symbols[size_t(m->find("c"))];
    const symbol& o = m->symbols[size_t(m->find("o"))];
    const symbol& q = m->symbols[size_t(m->find("q"))];
    EXPECT_EQ(c.flags & S_KIND_MASK, S_RESERVOIR | S_INIT);
    EXPECT_EQ(o.flags & S_KIND_MASK, S_RESERVOIR | S_INIT);
    EXPECT_EQ(q.flags & S_KIND_MASK, S_CONVERTER);

    const fnode_conveyor_init* ci = dynamic_cast<const fnode_conveyor_init*>(c.value_eq.at(0).expr.get());
    const fnode_conveyor_flow* cf = dynamic_cast<const fnode_conveyor_flow*>(c.step_eq.at(0).expr.get());
    ASSERT_NE(ci, nullptr);
    ASSERT_NE(cf, nullptr);
    // The two halves of a stock are tied by this pointer, which must name the very node held in
    // value_eq.
    EXPECT_EQ(cf->partner, ci);
    // The two arguments of CONVEYOR(1, 2) grow to five over both halves: the missing capacity is
    // filled in as infinity, and DT and TIME are added.
    EXPECT_EQ(ci->init_args.size(), 2u);  // capacity (+infinity), DT
    EXPECT_EQ(cf->update_args.size(), 3u);  // input, transit, TIME
    EXPECT_EQ(ci->state_size, int(sizeof(conveyor_state)));

    const fnode_oven_init* oi = dynamic_cast<const fnode_oven_init*>(o.value_eq.at(0).expr.get());
    const fnode_oven_flow* of = dynamic_cast<const fnode_oven_flow*>(o.step_eq.at(0).expr.get());
    ASSERT_NE(oi, nullptr);
    ASSERT_NE(of, nullptr);
    EXPECT_EQ(of->partner, oi);
    EXPECT_EQ(of->update_args.size(), 4u);  // input, cook, fill, TIME

    const fnode_queue_expr* qe = dynamic_cast<const fnode_queue_expr*>(q.value_eq.at(0).expr.get());
    ASSERT_NE(qe, nullptr);
    EXPECT_TRUE(qe->array_form);
    // QUEUE takes a varying number of items, so the update arguments grow with the call;
    // queue_update gets them as a count and a pointer.
    EXPECT_EQ(qe->update_args.size(), 3u);
    EXPECT_EQ(qe->init_args.size(), 1u);  // DT
}

// The expected span is given as a piece of the text: position finds its start and the length of
// the piece is the expected length. This way a case can be edited without recounting offsets.
struct refusal {
    const char* text;
    const char* message;
    const char* at;   // the offending text
    int occurrence;   // which occurrence of `at` (0 first)
};

// Counts matches from 0 and respects case, so a search for "q" passes over the Q of QUEUE. In "x =
// CONVEYOR(1, 2)  INIT x = 0", occurrence 1 of "x" is at 25. With too few matches the result is
// -1.
int position(const std::string& text, const std::string& at, int occurrence) {
    size_t p = text.find(at);
    for (int i = 0; i < occurrence && p != std::string::npos; ++i) p = text.find(at, p + 1);
    return p == std::string::npos ? -1 : int(p);
}

// The wording depends on which definition came first: "already defined as" when the stock was
// there before, "cannot be redefined as" when an ordinary equation was. The span depends on the
// mistake: the name in the second statement, the whole call when a builtin stands in the wrong
// place, or just the argument when it is the wrong kind of stock.
TEST(StockConstruction, RefusalsReportMessageAndSpan) {
    const std::vector<refusal> refusals = {
        // A further statement for a stock.
        {"x = CONVEYOR(1, 2)  INIT x = 0", "x is already defined as a conveyor", "x", 1},
        {"x = CONVEYOR(1, 2)  x = CONVEYOR(1, 3)", "x is already defined as a conveyor", "x", 1},
        {"x = OVEN(1, 2, 3)  d/dt(x) = 1", "x is already defined as an oven", "x", 1},
        {"x = OVEN(1, 2, 3)  x = 5", "x is already defined as an oven", "x", 1},
        {"q = QUEUE(1)  q = 2", "q is already defined as a queue", "q", 1},
        {"q = QUEUE(1)  q = QUEUE(2)", "q is already defined as a queue", "q", 1},
        {"q[1..2] = QUEUE(1)  q[3] = 1", "q is already defined as a queue", "q", 1},
        // A stock definition for a symbol that has an equation.
        {"x = 1  x = CONVEYOR(1, 2)", "x cannot be redefined as a conveyor", "x", 1},
        {"INIT x = 0  x = OVEN(1, 2, 3)", "x cannot be redefined as an oven", "x", 1},
        {"d/dt(q) = 1  q = QUEUE(1)", "q cannot be redefined as a queue", "q", 1},
        {"q = 1  q = QUEUE(1)", "q cannot be redefined as a queue", "q", 1},
        // Stock builtins anywhere but as the whole right side.
        {"y = 1 + CONVEYOR(1, 2)", "builtin cannot be used in this context", "CONVEYOR(1, 2)", 0},
        {"INIT y = OVEN(1, 2, 3)  y' = 1", "builtin cannot be used in this context", "OVEN(1, 2, 3)", 0},
        {"INIT y = 0  d/dt(y) = QUEUE(1)", "builtin cannot be used in this context", "QUEUE(1)", 0},
        {"x = CONVEYOR(1, 2)  y = 1  LIMIT y <= MAXINFLOW(x)", "builtin cannot be used in this context",
         "MAXINFLOW(x)", 0},
        // Queries of the wrong kind of stock, at the argument.
        {"y = 2  m = MAXINFLOW(y)", "y: argument must be a conveyor or an oven", "y", 1},
        {"q = QUEUE(1)  m = OUTFLOW(q)", "q: argument must be a conveyor or an oven", "q", 1},
        {"m = OUTFLOW(3)", "argument must be a conveyor or an oven", "3", 0},
        {"x = CONVEYOR(1, 2)  s = OSTATE(x)", "x: argument must be an oven", "x", 1},
        {"q = QUEUE(1)  s = OSTATE(q)", "q: argument must be an oven", "q", 1},
        {"x = OVEN(1, 2, 3)  p = QPOP(x, 1, 1)", "x: argument must be a queue", "x", 1},
        {"x = CONVEYOR(1, 2)  p = QPOPS(x, 1, 1)", "x: argument must be a queue", "x", 1},
        {"p = QPOPS(TIME, 1, 1)", "TIME: argument must be a queue", "TIME", 0},
        // The stock reference follows the reference rules.
        {"x[1..2] = CONVEYOR(1, 2)  o = OUTFLOW(x)", "x: must use indexing with array variable", "x", 1},
        {"q = QUEUE(1)  p = QPOP(q[1], 1, 1)", "q: cannot use indexing with scalar variable", "q[1]", 0},
        {"p = QPOP(nothing, 1, 1)", "nothing: symbol not found", "nothing", 0},
        {"x = CONVEYOR(1)", "invalid # of arguments", "CONVEYOR(1)", 0},
    };
    for (const refusal& f : refusals) {
        SCOPED_TRACE(f.text);
        const caught_error e = error_of([&] { compile(f.text); });
        EXPECT_EQ(e.message, f.message);
        // Holds for unknown symbols and wrong kinds of stock as well as for plain syntax: each
        // refusal must arrive as a parse error that carries a span.
        EXPECT_TRUE(e.parse);
        EXPECT_EQ(e.start, position(f.text, f.at, f.occurrence));
        EXPECT_EQ(e.length, int(std::strlen(f.at)));
    }
}

TEST(StockConstruction, DisplayAndLimitStatementsForAStockAreAccepted) {
    // Transit 10 lies beyond STOPTIME 4, so nothing leaves and the content would reach 4. The
    // final 2 shows that the LIMIT is applied to the stock and not merely accepted.
    model_run r("STOPTIME = 4\nDT = 1\nx = CONVEYOR(1, 10)\nDISPLAY x\nLIMIT x <= 2\n", {"TIME", "x"});
    ASSERT_TRUE(r.run());
    EXPECT_EQ(r.last("x"), as_result(2));
}

TEST(StockConstruction, AStockCallBuiltButNeverAddedFreesItsNodes) {
    // Built by the parser's descriptor and dropped: the owned nodes go too.
    for (const char* name : {"conveyor", "oven", "queue"}) {
        SCOPED_TRACE(name);
        builtin* b = bftable().find(name);
        ASSERT_NE(b, nullptr);
        enode_list args;
        // minargs gives just enough constant arguments for whichever builtin is being built.
        for (int k = 0; k < b->minargs; ++k) args.emplace_back(new cnode(0, 1, 1));
        // The 3 and 12 are start and end offsets, hence the length of 9 below.
        std::unique_ptr<enode> call(b->create(args, 3, 12));
        // A call that has not been added to a model is a placeholder node whose value is 0.
        EXPECT_NE(dynamic_cast<fnode_placeholder*>(call.get()), nullptr);
        EXPECT_EQ(call->start, 3);
        EXPECT_EQ(call->length, 9);
        EXPECT_EQ(call->eval(), 0.0);
        // create takes over the argument nodes, and the links left in args no longer own them. If
        // both sides owned them, they would be deleted twice.
        for (const enode_link& l : args) EXPECT_FALSE(l.owns());
    }
}

// The state functions, called directly.

struct conveyor_block {
    // Zeroing makes the release in the destructor valid even when the block was never started,
    // which the restart test below relies on.
    conveyor_block() { std::memset(&s, 0, sizeof s); }
    ~conveyor_block() { conveyor_release(&s); }
    conveyor_state s;
};

TEST(ConveyorState, ItemsLeaveInExitOrderOncePerTime) {
    conveyor_block b;
    // The arguments are capacity and DT. Room is a rate, capacity divided by DT: 10 at DT 1 gives
    // 10, and 2 at DT 0.5 gives 4 in the restart test.
    conveyor_start(&b.s, 10, 1);
    EXPECT_EQ(b.s.value, 0);
    EXPECT_EQ(b.s.room, 10);
    // Entered at 0, 1, 2 with transit 4, 1, 0: exits 4, 2, 2.
    conveyor_flow(&b.s, 1, 4, 0);
    conveyor_flow(&b.s, 2, 1, 1);
    conveyor_flow(&b.s, 4, 0, 2);
    // At 2 the exit-2 item entered at 1 leaves; the one entered at 2 was
    // not there yet when 2 was processed, so it waits for 3.
    EXPECT_EQ(b.s.outflow, 2);
    // value is the net flow of the step and not the content: 4 enters and 2 leaves. The content is
    // 1 + 2 + 4 - 2 = 5, which leaves room for 5 of the 10. At time 3 below nothing enters and 4
    // leaves, so value is -4.
    EXPECT_EQ(b.s.value, 4 - 2);
    EXPECT_EQ(b.s.room, 10 - 1 - 2 - 2);
    // Asking for time 3 carries out that time's departures: the waiting 4 leaves, and the room
    // rises from 5 to 9.
    EXPECT_EQ(conveyor_outflow(&b.s, 3, 0), 4);
    EXPECT_EQ(conveyor_maxinflow(&b.s, 3, 0), 4 + 5);
    // The flow at a time already processed takes nothing out twice.
    conveyor_flow(&b.s, 0, 1, 3);
    EXPECT_EQ(b.s.value, -4);
    EXPECT_EQ(b.s.room, 9);
    // At 4 the 1 entered at 0 and the 0 entered at 3.
    EXPECT_EQ(conveyor_outflow(&b.s, 4, 0), 1);
    // A second query for the same time must repeat the answer, so that several queries within one
    // step agree.
    EXPECT_EQ(conveyor_outflow(&b.s, 4, 0), 1);
    EXPECT_EQ(conveyor_outflow(&b.s, 5, 0), 0);
    EXPECT_EQ(b.s.items->size(), 0u);
}

TEST(ConveyorState, NaNTransitLeavesAtTheNextUpdateWithoutHoldingOthersBack) {
    conveyor_block b;
    conveyor_start(&b.s, inf, 1);
    // An exit time computed from NaN has no order among the others, so the item must count as due
    // at the next update. The 5 leaves at time 1, which gives the value 7 - 5, and the 7 with
    // transit 1 leaves on time at 2.
    conveyor_flow(&b.s, 5, nan_, 0);
    conveyor_flow(&b.s, 7, 1, 1);
    EXPECT_EQ(b.s.value, 7 - 5);
    EXPECT_EQ(b.s.outflow, 5);
    conveyor_flow(&b.s, 0, 1, 2);
    EXPECT_EQ(b.s.outflow, 7);
    EXPECT_TRUE(std::isinf(b.s.room));
    // Infinite transit: the item stays, the others still leave.
    conveyor_flow(&b.s, 3, inf, 3);
    conveyor_flow(&b.s, 1, 0, 4);
    EXPECT_EQ(conveyor_outflow(&b.s, 5, 0), 1);
    // What remains is the 3 with the infinite transit.
    EXPECT_EQ(b.s.items->size(), 1u);
}

TEST(ConveyorState, RestartEmptiesAndReleaseIsSafeOnANeverStartedBlock) {
    conveyor_block never;
    // The destructor releases this block once more, so release must also accept a repeated call.
    conveyor_release(&never.s);  // a zeroed block: nothing to free
    conveyor_block b;
    conveyor_start(&b.s, 2, 0.5);
    EXPECT_EQ(b.s.room, 4);
    conveyor_flow(&b.s, 1, 1, 0);
    // The block is started again without a release in between. The 1 entered at time 0 was due at
    // 1, so if it survived, the query for time 10 would report it.
    conveyor_start(&b.s, inf, 1);
    EXPECT_EQ(b.s.items->size(), 0u);
    EXPECT_EQ(b.s.outflow, 0);
    EXPECT_EQ(conveyor_outflow(&b.s, 10, 0), 0);
}

// Returns the state by value, and the oven tests pair it with no release call, unlike the conveyor
// and queue blocks.
oven_state started_oven(double capacity, double dt) {
    oven_state s;
    std::memset(&s, 0, sizeof s);
    oven_start(&s, capacity, dt);
    return s;
}

TEST(OvenState, NaNPhaseTimesEndThePhaseInsteadOfHoldingTheOven) {
    // A NaN cook time: cooking ends at the next update and the content
    // leaves; a NaN fill time: filling ends at the next update.
    struct scenario {
        double cook, fill;
        std::vector<int> states;  // at times 0, 1, 2, ...
    };
    const std::vector<scenario> scenarios = {
        {nan_, 2, {0, 1, 2, 3, 1, 2}},
        {1, nan_, {0, 2, 3, 2, 3, 2}},
        {nan_, nan_, {0, 2, 3, 2, 3, 2}},
    };
    for (const scenario& sc : scenarios) {
        SCOPED_TRACE(sc.cook);
        SCOPED_TRACE(sc.fill);
        oven_state s = started_oven(inf, 1);
        bool emptied = false;
        for (size_t t = 0; t < sc.states.size(); ++t) {
            // The query comes first because it moves the oven into its phase for time t, so that
            // state and outflow can be read right after it. With cook time 1 and a NaN fill time,
            // the input of time 0 cooks (2) at time 1 and leaves (3) at time 2; the input handed
            // in at 2 cooks at 3.
            EXPECT_EQ(oven_state_value(&s, double(t), 0), sc.states[t]) << "time " << t;
            if (s.state == OVEN_EMPTYING) {
                emptied = true;
                EXPECT_GT(s.outflow, 0);
            }
            oven_flow(&s, 1, sc.cook, sc.fill, double(t));
        }
        // Without this check an oven that never empties would skip the outflow test and could
        // still pass.
        EXPECT_TRUE(emptied);
    }
}

TEST(OvenState, InputsThatAreNaNOrZeroScheduleNothing) {
    for (double input : {0.0, nan_}) {
        SCOPED_TRACE(input);
        oven_state s = started_oven(inf, 1);
        oven_flow(&s, input, 1, 1, 0);
        // Read before the query, since a pending input is what would take the oven out of idle at
        // time 1.
        EXPECT_FALSE(s.pending);
        EXPECT_EQ(oven_state_value(&s, 1, 0), OVEN_IDLE);
    }
}

TEST(OvenState, MaxInflowIsZeroWhileCooking) {
    oven_state s = started_oven(3, 1);
    EXPECT_EQ(oven_maxinflow(&s, 0, 0), 3);
    oven_flow(&s, 2, 5, 5, 0);
    EXPECT_EQ(oven_maxinflow(&s, 1, 0), 1);  // filling
    // The input 2 is above the room of 1 just reported and is still taken in full. The oven does
    // not cut its input down, so a model that must keep to the capacity has to ask MAXINFLOW
    // itself. The fill time of 5 has not passed, so the capacity alone ends the filling.
    oven_flow(&s, 2, 5, 5, 1);
    EXPECT_EQ(oven_maxinflow(&s, 2, 0), 0);  // level 4 reached the limit: cooking
    EXPECT_EQ(s.state, OVEN_COOKING);
}

// Starts the queue with DT 1, so pending and value are plain sums of the items.
struct queue_block {
    queue_block() {
        std::memset(&s, 0, sizeof s);
        queue_start(&s, 1);
    }
    ~queue_block() { queue_release(&s); }
    // An empty list passes count 0 and a pointer that may be null, and it still counts as an
    // update.
    void add(std::vector<double> items) { queue_update(&s, int(items.size()), items.data()); }
    // Copies the items front first, so a test can compare their order without popping.
    std::vector<double> items() const { return std::vector<double>(s.queue->begin(), s.queue->end()); }
    queue_state s;
};

TEST(QueueState, SkipsZerosAndNaNsAndKeepsArrivalOrder) {
    queue_block q;
    q.add({0, 2, nan_, -1, 3});
    EXPECT_EQ(q.items(), (std::vector<double>{2, -1, 3}));
    // New items count as pending until the next update moves them into value: 2 - 1 + 3 = 4 is
    // pending while value is still 0. The empty add then moves it over.
    EXPECT_EQ(q.s.pending, 4);
    EXPECT_EQ(q.s.value, 0);
    q.add({});
    EXPECT_EQ(q.s.value, 4);
    EXPECT_EQ(q.s.pending, 0);
}

// The count n says how many items to look at and m limits their total. The whole pop leaves an
// item that would pass the limit where it is, while the partial pop splits it and keeps the rest
// at the front. A NaN count removes the first bound but not the second: of three ones with limit
// 2, two are taken.
TEST(QueueState, PopsTakeFromTheFrontWithinTheirLimits) {
    struct pop_case {
        std::vector<double> items;
        double n, m;
        bool partial;
        double total;
        std::vector<double> left;
    };
    const std::vector<pop_case> cases = {
        {{3, 3, 1}, 2, 5, false, 3, {3, 1}},
        {{3, 3, 1}, 2, 5, true, 5, {1, 1}},
        {{1, 1, 1}, 2.5, 100, false, 2, {1}},      // 2.5 rounds to 2
        {{1, 1, 1, 1}, 3.5, 100, false, 4, {}},    // 3.5 rounds to 4
        {{1, 1, 1}, -1, 100, false, 0, {1, 1, 1}}, // a negative count takes nothing
        {{1, 1, 1}, -1, 100, true, 0, {1, 1, 1}},
        {{1, 1, 1}, nan_, 2, false, 2, {1}},       // a NaN count looks at every item
        {{1, 1, 1}, 3, nan_, false, 0, {1, 1, 1}}, // a NaN limit takes nothing
        {{1, 1, 1}, 3, nan_, true, 0, {1, 1, 1}},
        {{4, 1}, 2, -2, true, 0, {4, 1}},          // a negative limit must not grow an item
        {{4, 1}, 2, 0, true, 0, {4, 1}},
        {{4, 1}, 0, 3, true, 0, {4, 1}},           // no item looked at, none split
        {{-2, 6}, 2, 1, true, 1, {3}},             // -2 then 3 of the 6
        {{}, 5, 5, true, 0, {}},                   // empty
    };
    for (const pop_case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.items) + " n=" + std::to_string(c.n) + " m=" + std::to_string(c.m) +
                     (c.partial ? " partial" : ""));
        queue_block q;
        q.add(c.items);
        // The items came in with a single update, so their sum is still pending. A pop must lower
        // pending by what it took, or the next update would count items that are already gone.
        const double before = q.s.pending;
        const double total = c.partial ? queue_pop_partial(&q.s, c.n, c.m) : queue_pop(&q.s, c.n, c.m);
        EXPECT_EQ(total, c.total);
        EXPECT_EQ(q.items(), c.left);
        EXPECT_EQ(q.s.pending, before - total);
    }
}

TEST(QueueState, PopOfANeverStartedBlockIsZero) {
    // queue_block would start the queue, so the block is set up by hand. Its queue pointer is
    // null, and a pop has to give 0 without following it.
    queue_state s;
    std::memset(&s, 0, sizeof s);
    EXPECT_EQ(queue_pop(&s, 1, 1), 0);
    queue_release(&s);
}

// Stock functions of queries whose element lies outside the stock give NaN
// without reading outside it.
TEST(StockQueries, ElementsOutsideTheStockAreNaN) {
    // The indexes 0 and 3 lie just outside either end of x[1..2]. The query c reads a valid
    // element in the same run and must not be disturbed by its neighbours.
    model_run r("STOPTIME = 2\nDT = 1\nx[1..2] = CONVEYOR(1, 1)\na = OUTFLOW(x[0])\nb = OUTFLOW(x[3])\n"
                "c = MAXINFLOW(x[2])\nq[1..2] = QUEUE(1)\np = QPOP(q[5], 1, 1)\n",
                {"TIME", "a", "b", "c", "p"});
    // Keeps the NaN results from ending the run at the first step, so that later rows can be
    // checked too.
    r.m->stop_on_fpe = false;
    r.run();
    for (int row = 0; row < r.out.rows; ++row) {
        EXPECT_TRUE(std::isnan(r.at(row, "a")));
        EXPECT_TRUE(std::isnan(r.at(row, "b")));
        EXPECT_TRUE(std::isnan(r.at(row, "p")));
        // Infinite because this conveyor was given no capacity.
        EXPECT_EQ(r.at(row, "c"), as_result(inf));
    }
}

}  // namespace
