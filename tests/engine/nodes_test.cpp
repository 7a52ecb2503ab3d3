/*
 * Checks expression nodes, built by hand, against small hand-built models: how references bind to
 * symbols, what they report when they cannot, and how nodes that keep state run. The first
 * argument of resolve is the model to bind in; the call also fills the lists of dependencies and
 * stateful nodes it is given, and eval then reads through the bound symbols. A stateful node needs
 * resolve, then reset with its element count, then start_element or update before its value is
 * read, with the current element taken from the model's header. The nodes and functions used for
 * the stateful tests log to one shared trace, which is cleared before the calls whose order is
 * compared.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/numerics.h"
#include "hand_model.h"

namespace {

// The end is the start plus the name's length, so "x" at 7 covers 7 to 8 and its errors should
// report start 7 and length 1.
std::unique_ptr<enode> scalar_ref(const std::string& name, int start) {
    return std::unique_ptr<enode>(new isnode(start, start + int(name.size()), name));
}

// Each index is the constant 1. The span adds three characters to the name, as for a[1], however
// many indexes there are: "a" at 3 gives length 4, and so does "x" at 9 with three indexes.
std::unique_ptr<enode> element_ref(const std::string& name, int start, int nindexes) {
    enode_list ix;
    for (int i = 0; i < nindexes; ++i) ix.emplace_back(new cnode(0, 1, 1));
    return std::unique_ptr<enode>(new ixnode(start, start + int(name.size()) + 3, name, std::move(ix)));
}

std::unique_ptr<enode> array_ref(const std::string& name, int start) {
    return std::unique_ptr<enode>(new ivnode(start, start + int(name.size()), name));
}

// A function-like node over any number of arguments: their sum.
class sum_node : public fvnode {
public:
    using fvnode::fvnode;
    // Evaluates the arguments first to last. It relies on each having been bound by resolve, since
    // an unbound reference raises an error when evaluated.
    double eval() override {
        double s = 0;
        for (enode_link& a : args) s += a->eval();
        return s;
    }
};

// Builds a model with a scalar a, a one-dimensional x and a two-dimensional m.
hand_model bound_model() {
    hand_model h;
    h.scalar("a", 3);
    h.array("x", {{span(1, 3)}});
    h.array("m", {{span(1, 2), span(1, 2)}});
    h.finish();
    return h;
}

}  // namespace

// Runs each action through error_of and compares the caught error with the expected one. The bound
// model supplies a as a scalar, x with one dimension and m with two, so that each mismatch between
// a reference and its symbol can be provoked.
TEST(NodeBinding, ErrorsCarryTheReferenceNameAndSpan) {
    hand_model h = bound_model();
    model* m = h.m.get();
    symbol_list deps;
    stateful_list stateful;
    // When parse is false the error has no place in the text, and the -1 and 0 given for start and
    // length are fillers that are not compared.
    struct Case {
        const char* label;
        std::function<void()> act;
        const char* message;
        bool parse;
        int start;
        int length;
    };
    // The actions capture the model pointer and both lists by reference, so those locals have to
    // be declared before the table and outlive it.
    const std::vector<Case> cases = {
        {"unknown name", [&] { scalar_ref("q", 5)->resolve(m, &deps, &stateful, nullptr); }, "q: symbol not found",
         true, 5, 1},
        {"no model", [&] { scalar_ref("a", 2)->resolve(nullptr, &deps, &stateful, nullptr); },
         "a: symbol cannot be used in this context", true, 2, 1},
        {"array without index", [&] { scalar_ref("x", 7)->resolve(m, &deps, &stateful, nullptr); },
         "x: must use indexing with array variable", true, 7, 1},
        {"indexed scalar", [&] { element_ref("a", 3, 1)->resolve(m, &deps, &stateful, nullptr); },
         "a: cannot use indexing with scalar variable", true, 3, 4},
        {"too few indexes", [&] { element_ref("m", 0, 1)->resolve(m, &deps, &stateful, nullptr); },
         "m: array variable requires 2-dimensional indexing", true, 0, 4},
        {"too many indexes", [&] { element_ref("x", 9, 3)->resolve(m, &deps, &stateful, nullptr); },
         "x: array variable requires 1-dimensional indexing", true, 9, 4},
        {"whole array as a value", [&] { array_ref("x", 4)->resolve(m, &deps, &stateful, nullptr); },
         "x: array expression not permitted", true, 4, 1},
        {"scalar as an array", [&] { array_ref("a", 6)->resolve_array(m, &deps); },
         "a: cannot use scalar variable as an array", true, 6, 1},
        {"reference by index outside the table",
         [&] { isnode(0, 1, 999).resolve(m, &deps, &stateful, nullptr); }, "internal symbol resolution error",
         false, -1, 0},
        {"array argument required", [&] { cnode(3, 5, 1).resolve_array(m, &deps); }, "array expression required",
         true, 3, 2},
        {"unbound reference", [&] { scalar_ref("a", 1)->eval(); }, "a: symbol not resolved", true, 1, 1},
        {"evaluating a whole array",
         [&] {
             // Bound as an array first, so that eval fails because the node stands for a whole
             // array and not because it is unbound. The null second argument shows that binding
             // works without a dependency list.
             std::unique_ptr<enode> r = array_ref("x", 2);
             r->resolve_array(m, nullptr);
             r->eval();
         },
         "x: can't evaluate ivnode", true, 2, 1},
        {"index without model", [&] { fnode_index(4, 5, 0).resolve(nullptr, nullptr, nullptr, nullptr); },
         "internal error: index not in scope", true, 4, 1},
        {"unbound index", [&] { fnode_index(4, 5, 1).eval(); }, "index not resolved", true, 4, 1},
        {"stock placeholder", [&] { fnode_placeholder(2, 9).resolve(m, &deps, &stateful, nullptr); },
         "builtin cannot be used in this context", true, 2, 7},
        {"hidden node", [&] { isnode(-1, -1, "q").resolve(m, &deps, &stateful, nullptr); }, "q: symbol not found",
         false, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const caught_error e = error_of(c.act);
        EXPECT_EQ(e.message, c.message);
        EXPECT_EQ(e.parse, c.parse);
        if (c.parse) {
            EXPECT_EQ(e.start, c.start);
            EXPECT_EQ(e.length, c.length);
        }
    }
}

// The order of the lists matters here: an array comes before the symbols its indexes read, and a
// symbol read twice is listed twice.
TEST(NodeBinding, DependenciesOfReferences) {
    hand_model h = bound_model();
    model* m = h.m.get();
    symbol* a = &h.sym("a");
    symbol* x = &h.sym("x");

    // a + x[a]: both read; reading by index gives a reference by position.
    enode_list ix;
    ix.emplace_back(scalar_ref("a", 0).release());
    enode_list args;
    args.emplace_back(new ixnode(0, 4, "x", std::move(ix)));
    // The position is the symbol's distance from the start of the model's table, which is what a
    // reference by index holds.
    args.emplace_back(new isnode(0, 1, int(a - m->symbols.data())));
    sum_node sum(0, 9, std::move(args));
    symbol_list deps;
    sum.resolve(m, &deps, nullptr, nullptr);
    // x comes from the first argument, the first a from its index, and the second a from the
    // reference by position.
    EXPECT_EQ(deps, (symbol_list{x, a, a}));

    // In an equation of x, x's own elements are no dependency; its indexes are.
    enode_list ix2;
    ix2.emplace_back(scalar_ref("a", 0).release());
    ixnode self(0, 4, "x", std::move(ix2));
    deps.clear();
    // The last argument is the symbol whose equation is being bound. With x there, x[a] reports a
    // alone.
    self.resolve(m, &deps, nullptr, x);
    EXPECT_EQ(deps, (symbol_list{a}));
    symbol_list step;
    // deps, unlike resolve, is not told whose equation this is, so it lists x as well. The result
    // 0 says that no stateful node is involved; a tree holding one gives 1.
    EXPECT_EQ(self.deps(step), 0);
    EXPECT_EQ(step, (symbol_list{x, a}));

    // Evaluation reads through the bound symbols.
    m->scalar(*a)->value = 2;
    // x is declared over 1 to 3, so x[2] is stored at offset 1. With a = 2 the sum is x[2] + a =
    // 40 + 2 = 42.
    h.rec("x")->values[1] = 40;
    EXPECT_EQ(sum.eval(), 42.0);
}

// A reference may carry both a name and a guessed position. The name decides: a wrong guess, or
// one outside the table, must end at the same symbol as no guess at all, and must not cause an
// error of its own.
TEST(NodeBinding, AGuessedIndexIsTakenOnlyWhereTheSymbolHasTheName) {
    hand_model h = bound_model();
    model* m = h.m.get();
    const int a = m->find("a"), x = m->find("x");
    struct Case {
        const char* label;
        const char* name;
        int guess;
        const char* bound;    // the symbol bound, or null for an error
        const char* message;  // the error's message
    };
    const std::vector<Case> cases = {
        {"right guess", "a", a, "a", nullptr},
        {"right guess, other letter case", "A", a, "a", nullptr},
        {"no guess", "a", -1, "a", nullptr},
        {"guess of another symbol", "a", x, "a", nullptr},
        {"guess beyond the table", "a", 999, "a", nullptr},
        {"negative guess", "a", -7, "a", nullptr},
        {"system name guessed as a user symbol", "time", a, "TIME", nullptr},
        {"unknown name guessed as a symbol", "q", a, nullptr, "q: symbol not found"},
        {"unknown name beyond the table", "q", 999, nullptr, "q: symbol not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        isnode ref(5, 5 + int(std::string(c.name).size()), c.name);
        // The guess is written straight into the node, in place of a position left by an earlier
        // binding. Values such as 999 and -7 check that it is range-tested before the table is
        // read.
        ref.index = c.guess;
        symbol_list deps;
        if (!c.bound) {
            const caught_error e = error_of([&] { ref.resolve(m, &deps, nullptr, nullptr); });
            EXPECT_EQ(e.message, c.message);
            // A failed binding still points at the reference's place in the text, whatever guess
            // was set.
            EXPECT_EQ(e.start, 5);
            continue;
        }
        ref.resolve(m, &deps, nullptr, nullptr);
        EXPECT_EQ(ref.sym, &m->symbols[size_t(m->find(c.bound))]);
        // The list holds the symbol finally bound, once; the symbol at a wrong guess must not
        // appear in it.
        EXPECT_EQ(deps, (symbol_list{ref.sym}));
        // A second binding finds the same.
        ref.resolve(m, &deps, nullptr, nullptr);
        EXPECT_EQ(ref.sym, &m->symbols[size_t(m->find(c.bound))]);
    }

    // Bound again in another model, where the index it was bound at holds
    // another symbol, a reference finds its name there.
    hand_model other;
    other.scalar("b");
    other.scalar("a");
    other.finish();
    isnode ref(0, 1, "a");
    symbol_list deps;
    ref.resolve(m, &deps, nullptr, nullptr);
    ref.resolve(other.m.get(), &deps, nullptr, nullptr);
    EXPECT_EQ(ref.sym, &other.sym("a"));
}

// symrefs works on names alone, so the tree is not resolved first and no model is needed. It walks
// arguments in order and gives an array reference before the names in its indexes.
TEST(NodeSymrefs, SystemNamesAreSkippedInAnyCase) {
    enode_list ix;
    ix.emplace_back(new isnode(0, 1, "startTime"));
    ix.emplace_back(new isnode(0, 1, "b"));
    enode_list args;
    args.emplace_back(new isnode(0, 1, "Time"));
    args.emplace_back(new isnode(0, 1, "dt"));
    args.emplace_back(new isnode(0, 1, "a"));
    args.emplace_back(new ixnode(0, 1, "x", std::move(ix)));
    args.emplace_back(new isnode(0, 1, 3));  // by index: no name
    args.emplace_back(new ivnode(0, 1, "TOLERANCE"));
    args.emplace_back(new ivnode(0, 1, "v"));
    // A letter or a length off is no system name.
    args.emplace_back(new isnode(0, 1, "TIMF"));
    args.emplace_back(new isnode(0, 1, "dtmim"));
    // This one and tOLERANCe below are system names in odd letter case, so both are absent from
    // the expected list, unlike their near misses.
    args.emplace_back(new isnode(0, 1, "rOOTTOL"));
    args.emplace_back(new isnode(0, 1, "DTMAXX"));
    args.emplace_back(new isnode(0, 1, "DTMIX"));  // a system name's ends and length
    args.emplace_back(new isnode(0, 1, "tOLERANCe"));
    // An empty name is left out too.
    args.emplace_back(new isnode(0, 1, ""));
    sum_node sum(0, 9, std::move(args));
    inode_list refs;
    sum.symrefs(refs);
    std::vector<std::string> names;
    for (inode* r : refs) names.push_back(r->name());
    // From x[startTime, b] come x and then b: the array is kept, its system index dropped, and the
    // walk goes on to the next index.
    EXPECT_EQ(names, (std::vector<std::string>{"a", "x", "b", "v", "TIMF", "dtmim", "DTMAXX", "DTMIX"}));
}

// Of several links to one node, at most one owns it. Sharing gives a link that does not own, and
// moving passes ownership on while the source keeps its pointer.
TEST(NodeLinks, SharedChildIsDeletedOnce) {
    static int alive = 0;
    // Counts live instances. The counter is static because a local class cannot use automatic
    // variables of the function around it.
    struct counted : cnode {
        counted() : cnode(0, 1, 1) { ++alive; }
        ~counted() override { --alive; }
    };
    {
        enode_link owner(new counted);
        enode_link second = owner.share();
        EXPECT_FALSE(second.owns());
        enode_link moved(std::move(owner));
        EXPECT_TRUE(moved.owns());
        // The source of the move still points at the node but must not delete it. At the end of
        // the block the owner, declared last, is destroyed first, and the other two links are then
        // destroyed with the node already gone.
        EXPECT_FALSE(owner.owns());
        EXPECT_EQ(owner.get(), moved.get());
        EXPECT_EQ(alive, 1);
    }
    EXPECT_EQ(alive, 0);
}

// ---- Stateful nodes ---------------------------------------------------------

namespace {

// What the test node's functions saw.
std::vector<std::string> trace;

// Logs its name when evaluated and returns its value.
class traced : public cnode {
public:
    // The name goes to the trace, so the order in which a node evaluates its arguments can be read
    // back from it.
    traced(const std::string& n, double v) : cnode(0, 1, v), name(n) {}
    double eval() override {
        trace.push_back(name);
        return value;
    }
    std::string name;
};

// The state block of one element. The value has to come first, because the node's eval returns the
// double at the start of the block.
struct test_state {
    double value;
    double sum;
    int inits;
    int updates;
};

// Packs both arguments into one number so that a swap would show: 2 and 3 give 23, swapped they
// would give 32. The count of inits is raised and not set, so it ends at 1 only if the block came
// with 0 there.
void test_init(void* block, double a, double b) {
    test_state* s = static_cast<test_state*>(block);
    trace.push_back("init " + std::to_string(int(a)) + " " + std::to_string(int(b)));
    s->inits += 1;
    s->sum = a * 10 + b;
    s->updates = 0;
}

// The number of updates is part of the value, so a missed or doubled update changes it. After init
// with 2 and 3, u = 1 gives 23 + 1 + 1 = 25 at the first update and 26 at the second.
void test_update(void* block, double u) {
    test_state* s = static_cast<test_state*>(block);
    trace.push_back("update " + std::to_string(int(u)));
    s->updates += 1;
    s->value = s->sum + u + s->updates;
}

// Counts calls over the whole program run, so a test sets it to 0 before it counts.
int destroyed = 0;
void test_destroy(void*) { ++destroyed; }

// u evaluated at every update; (i1, i2) at run start.
std::unique_ptr<fpanode> test_node(int start = 10, int end = 20) {
    enode_list args;
    args.emplace_back(new traced("u", 1));
    args.emplace_back(new traced("i1", 2));
    args.emplace_back(new traced("i2", 3));
    // The 1 is the number of leading arguments that go to the update function; the remaining two
    // go to init. The casts drop the functions' real signatures, so these counts must match the
    // parameters after the block pointer.
    return std::unique_ptr<fpanode>(new fpanode(start, end, std::move(args), 1, sizeof(test_state),
                                                reinterpret_cast<fpanode::any_fn>(&test_init),
                                                reinterpret_cast<fpanode::any_fn>(&test_update), &test_destroy));
}

// Chooses the element whose state the node's next start_element, update or eval works on.
void set_element(model& m, int e) { m.header()->element = e; }

}  // namespace

// Covers how the constructor divides arguments, and that binding demands both a model and a list
// to enter the node in.
TEST(StatefulNode, ArgumentsSplitAndResolveOnlyWithAContext) {
    hand_model h = bound_model();
    std::unique_ptr<fpanode> n = test_node();
    EXPECT_EQ(n->update_args.size(), 1u);
    EXPECT_EQ(n->init_args.size(), 2u);
    EXPECT_FALSE(n->array_form);
    EXPECT_EQ(n->state_size, int(sizeof(test_state)));

    enode_list all;
    for (int i = 0; i < 3; ++i) all.emplace_back(new cnode(0, 1, i));
    // An update count of -1 selects the array form: all three arguments belong to the update and
    // none to init.
    fpanode arrayed(0, 1, std::move(all), -1, 8, nullptr, nullptr, nullptr);
    EXPECT_EQ(arrayed.update_args.size(), 3u);
    EXPECT_TRUE(arrayed.init_args.empty());
    EXPECT_TRUE(arrayed.array_form);

    symbol_list deps;
    stateful_list stateful;
    // First without a model, then without a list of stateful nodes. Either one missing gives the
    // same error, placed at the node's span of 10 to 20.
    for (auto resolve : std::vector<std::function<void()>>{
             [&] { n->resolve(nullptr, &deps, &stateful, nullptr); },
             [&] { n->resolve(h.m.get(), &deps, nullptr, nullptr); },
         }) {
        const caught_error e = error_of(resolve);
        EXPECT_EQ(e.message, "builtin cannot be used in this context");
        EXPECT_EQ(e.start, 10);
        EXPECT_EQ(e.length, 10);
    }

    // A stateful argument is listed before the node that holds it.
    enode_list args;
    args.emplace_back(test_node(0, 1).release());
    args.emplace_back(scalar_ref("a", 0).release());
    fpanode outer(0, 5, std::move(args), 2, 8, nullptr, nullptr, nullptr);
    outer.resolve(h.m.get(), &deps, &stateful, nullptr);
    // Exactly two entries also shows that the failed attempts above, which were given the same
    // list, left nothing in it.
    ASSERT_EQ(stateful.size(), 2u);
    EXPECT_EQ(stateful[0], dynamic_cast<fpnode*>(outer.update_args[0].get()));
    EXPECT_EQ(stateful[1], static_cast<fpnode*>(&outer));
    EXPECT_EQ(deps, (symbol_list{&h.sym("a")}));
    symbol_list step;
    EXPECT_EQ(outer.deps(step), 1);  // a stateful value changes by itself
}

// Follows one node of two elements through two runs, together with a partner that uses the same
// state. Each run has to begin from new state, and each element has to advance once per update.
TEST(StatefulNode, FreshRunsStartAfreshAndUpdatesAdvanceOnce) {
    hand_model h = bound_model();
    model& m = *h.m;
    std::unique_ptr<fpanode> n = test_node();
    stateful_list stateful;
    n->resolve(&m, nullptr, &stateful, nullptr);
    // Built from the first node, the partner takes over its state size and, once both are reset,
    // points at the same block. It is reset after the node it was built from.
    fpanode partner(0, 1, n.get());
    EXPECT_EQ(partner.state_size, n->state_size);
    partner.resolve(&m, nullptr, &stateful, nullptr);

    destroyed = 0;
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        // Fresh run start for an equation of two elements.
        n->reset(2);
        partner.reset(2);
        // The second run's reset destroys the two elements of the first run. The total is 2 and
        // not 4, so the partner's reset does not destroy the shared state again.
        EXPECT_EQ(destroyed, run == 0 ? 0 : 2);
        EXPECT_EQ(partner.state, n->state);
        EXPECT_EQ(n->count, 2);
        trace.clear();
        for (int e = 0; e < 2; ++e) {
            set_element(m, e);
            // Starting an element runs init and then the first update, so a value is there before
            // any step is taken.
            n->start_element();
        }
        // Init arguments last to first, values in argument order; then update.
        EXPECT_EQ(trace, (std::vector<std::string>{"i2", "i1", "init 2 3", "u", "update 1", "i2", "i1", "init 2 3",
                                                    "u", "update 1"}));
        set_element(m, 1);
        EXPECT_EQ(n->eval(), 23 + 1 + 1);
        // Both nodes read element 1 of the same block: 23 + 1 + 1 = 25.
        EXPECT_EQ(partner.eval(), n->eval());

        // One accepted step: one update per element, none in between.
        for (int e = 0; e < 2; ++e) {
            set_element(m, e);
            n->update();
        }
        // The second update of element 1 makes the count 2, hence 26. Reading twice gives the same
        // number, since eval does not advance the state.
        EXPECT_EQ(n->eval(), 23 + 1 + 2);
        EXPECT_EQ(n->eval(), 23 + 1 + 2);
        // Element 0 has been initialised once in this run. The count is 1 in the second run as
        // well, so reset does not hand on the old contents.
        EXPECT_EQ(reinterpret_cast<test_state*>(n->state)[0].inits, 1);
    }
    destroyed = 0;
    // This deletes the node itself, unlike n->reset(2) above, and must destroy the state of each
    // of the two elements.
    n.reset();
    EXPECT_EQ(destroyed, 2);
}

// Separate arguments and the array form evaluate in opposite orders, yet both hand the values over
// in argument order.
TEST(StatefulNode, UpdateArgumentForms) {
    hand_model h = bound_model();
    model& m = *h.m;
    static std::vector<double> seen;
    // Static members have plain function addresses that can be cast to any_fn. The vector they
    // fill is static so that a local class may use it.
    struct fns {
        static void four(void*, double a, double b, double c, double d) { seen = {a, b, c, d}; }
        static void arrayed(void* block, int n, double* v) {
            seen.assign(v, v + n);
            *static_cast<double*>(block) = n;
        }
    };
    // Argument i is named "a" plus i and has the value i, so names give the evaluation order and
    // values the passing order.
    auto args = [](int n) {
        enode_list l;
        for (int i = 0; i < n; ++i) l.emplace_back(new traced("a" + std::to_string(i), i));
        return l;
    };
    stateful_list stateful;

    fpanode four(0, 1, args(4), 4, 8, nullptr, reinterpret_cast<fpanode::any_fn>(&fns::four), nullptr);
    four.resolve(&m, nullptr, &stateful, nullptr);
    four.reset(1);
    trace.clear();
    four.update();
    // Separate arguments are evaluated last to first, while the function still receives 0, 1, 2,
    // 3.
    EXPECT_EQ(trace, (std::vector<std::string>{"a3", "a2", "a1", "a0"}));
    EXPECT_EQ(seen, (std::vector<double>{0, 1, 2, 3}));

    // The array form passes any number of values, in argument order.
    fpanode arrayed(0, 1, args(12), -1, 8, nullptr, reinterpret_cast<fpanode::any_fn>(&fns::arrayed), nullptr);
    arrayed.resolve(&m, nullptr, &stateful, nullptr);
    arrayed.reset(1);
    trace.clear();
    arrayed.update();
    EXPECT_EQ(trace.front(), "a0");
    EXPECT_EQ(seen.size(), 12u);
    EXPECT_EQ(seen[11], 11.0);
    // The update stored its count of values, 12, at the start of the block, and that is what eval
    // reads.
    EXPECT_EQ(arrayed.eval(), 12.0);

    // Five separate update arguments, and below four init arguments, are more than the node can
    // pass. Binding and reset still succeed; the error comes when the element is started.
    fpanode five(0, 1, args(5), 5, 8, nullptr, reinterpret_cast<fpanode::any_fn>(&fns::four), nullptr);
    fpanode four_init(0, 1, args(4), 0, 8, reinterpret_cast<fpanode::any_fn>(&fns::four), nullptr, nullptr);
    for (fpanode* n : {&five, &four_init}) {
        n->resolve(&m, nullptr, &stateful, nullptr);
        n->reset(1);
        EXPECT_EQ(error_of([&] { n->start_element(); }).message, "internal error");
    }
}

// The node was not resolved, so it has no model to take the current element from. The error
// carries its span, 4 to 9, which makes length 5.
TEST(StatefulNode, NoModelContext) {
    std::unique_ptr<fpanode> n = test_node(4, 9);
    const caught_error e = error_of([&] { n->eval(); });
    EXPECT_EQ(e.message, "no model context");
    EXPECT_EQ(e.start, 4);
    EXPECT_EQ(e.length, 5);
}

namespace {

// Gets the stock's state block in place of the query's first argument; the other two arguments
// arrive as numbers.
double stock_sum(void* stock_block, double a, double b) { return *static_cast<double*>(stock_block) + a + b; }

// A query on a stock defined by a stateful node.
class test_query : public fpbnode {
public:
    // All three arguments count as update arguments, the first being the reference to the stock.
    // The state is 8 bytes, room for the one double the query gives as its value.
    test_query(enode_list args) : fpbnode(0, 8, std::move(args), 3, 8, nullptr, nullptr, nullptr) {}
    // Called while the query is bound. A null stock means the first argument does not lead to a
    // stock, and the error is raised on that argument so that it points there and not at the whole
    // query.
    stock_fn_t stock_function(fpanode* stock, enode* arg) override {
        if (!stock) arg->error("argument must be a stock");
        return &stock_sum;
    }
};

}  // namespace

TEST(StockQuery, ReadsTheStockElementOrGivesNaN) {
    hand_model h;
    h.array("s", {{span(1, 2)}});
    h.scalar("plain", 1);
    h.finish();
    model& m = *h.m;
    symbol& s = h.sym("s");
    fpanode* stock = new fpanode(0, 1, 8);
    // The equation owns the node from here on; the raw pointer is kept to set its state and to
    // compare with what the query finds.
    s.value_eq[0].expr.reset(stock);
    stock->resolve(&m, nullptr, &s.value_eq[0].stateful, nullptr);
    stock->reset(2);
    // One element takes 8 bytes, so the block is an array of two doubles, with s[1] at offset 0
    // and s[2] at offset 1.
    reinterpret_cast<double*>(stock->state)[0] = 100;
    reinterpret_cast<double*>(stock->state)[1] = 200;

    auto query = [](std::unique_ptr<enode> first) {
        enode_list args;
        args.emplace_back(first.release());
        args.emplace_back(new cnode(0, 1, 10));
        args.emplace_back(new cnode(0, 1, 1));
        return std::unique_ptr<test_query>(new test_query(std::move(args)));
    };
    auto stock_element = [](double i) {
        enode_list ix;
        ix.emplace_back(new cnode(0, 1, i));
        return std::unique_ptr<enode>(new ixnode(2, 6, "s", std::move(ix)));
    };
    stateful_list stateful;
    // s[2] gives 200 + 10 + 1 = 211 and s[1] gives 111. Indexes 3 and 0 lie outside 1 to 2 and
    // must give NaN and not an error.
    for (const auto& c : std::vector<std::pair<double, double>>{{2, 211}, {1, 111}, {3, NAN}, {0, NAN}}) {
        SCOPED_TRACE(c.first);
        std::unique_ptr<test_query> q = query(stock_element(c.first));
        q->resolve(&m, nullptr, &stateful, nullptr);
        EXPECT_EQ(q->stock, &s);
        EXPECT_EQ(q->stock_node, stock);
        q->reset(1);
        // The update looks up the stock element and stores the result, which eval below reads. A
        // NaN needs its own check, as it does not compare equal to itself.
        q->update();
        if (std::isnan(c.second))
            EXPECT_TRUE(std::isnan(q->eval()));
        else
            EXPECT_EQ(q->eval(), c.second);
    }

    // No stock behind the first argument: the query's own error at it.
    std::vector<std::unique_ptr<enode>> no_stock;
    // A constant names no symbol at all, and plain is a symbol without a stateful equation; both
    // must reach the query as a null stock.
    no_stock.emplace_back(new cnode(3, 4, 1));
    no_stock.emplace_back(new isnode(3, 4, "plain"));
    for (std::unique_ptr<enode>& first : no_stock) {
        std::unique_ptr<test_query> q = query(std::move(first));
        const caught_error e = error_of([&] { q->resolve(&m, nullptr, &stateful, nullptr); });
        EXPECT_NE(e.message.find("argument must be a stock"), std::string::npos) << e.message;
        EXPECT_EQ(e.start, 3);
    }
}
