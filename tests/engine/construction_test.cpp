#include <gtest/gtest.h>

#include <cstring>
#include <istream>
#include <streambuf>
#include <string>
#include <vector>

#include "engine/precision.h"
#include "run_support.h"
#include "tests/support/engine/engine_helpers.h"

namespace {

// The flag bits a construction decides (the walk's own bits and the
// clients' store bit left out).
const uint32_t DECIDED = 0xFFFFu & ~(S_VISITING | S_ORDERED | S_STORE);

const uint32_t SYSTEM_PARAMETER = S_CONVERTER | S_CONSTANT | S_PARAMETER | S_DISPLAY;

std::vector<std::string> names_of(const std::vector<symbol*>& list) {
    std::vector<std::string> out;
    for (const symbol* s : list) out.push_back(s->name);
    return out;
}

// A list's tail after the system symbols it begins with.
std::vector<std::string> after_system(const std::vector<symbol*>& list) {
    std::vector<std::string> out;
    for (const symbol* s : list)
        if (s->owner->find(s->name) > model::SS_TIME) out.push_back(s->name);
    return out;
}

symbol& sym(model& m, const std::string& name) {
    const int i = m.find(name);
    if (i < 0) throw xerr(name + ": not in the model");
    return m.symbols[size_t(i)];
}

}  // namespace

TEST(Construction, EmptyModelHasTheSystemSymbols) {
    for (const char* text : {"", "  { only a comment }\n; and a line comment\n"}) {
        SCOPED_TRACE(text);
        std::unique_ptr<model> m = compile(text);
        ASSERT_EQ(m->symbols.size(), 9u);
        const double values[8] = {0, 10, 0.02, 1e-6, 1, 0, 0.01, 0.001};
        for (int i = 0; i < 8; ++i) {
            SCOPED_TRACE(model::ss_name[i]);
            EXPECT_EQ(m->symbols[i].name, model::ss_name[i]);
            EXPECT_EQ(m->symbols[i].flags & DECIDED, SYSTEM_PARAMETER);
            EXPECT_EQ(m->symbols[i].param(), values[i]);
            EXPECT_EQ(m->symbols[i].ndims, 0);
        }
        const symbol& time = m->symbols[model::SS_TIME];
        EXPECT_EQ(time.name, "TIME");
        EXPECT_EQ(time.flags & DECIDED, S_RESERVOIR | S_INIT | S_VARIABLE | S_DISPLAY);
        EXPECT_EQ(m->method, 2);
        EXPECT_EQ(m->iml().get(m->method), m->iml().get(m->iml().find("rk4")));
        EXPECT_TRUE(m->fast);
        EXPECT_TRUE(m->stop_on_fpe);
        EXPECT_FALSE(m->custom_dt);
        EXPECT_EQ(m->nroots, 0);
        EXPECT_EQ(names_of(m->init_list), (std::vector<std::string>(model::ss_name, model::ss_name + 9)));
        EXPECT_EQ(names_of(m->step_list), (std::vector<std::string>{"TIME"}));
        EXPECT_TRUE(m->deriv_list.empty());
        EXPECT_EQ(m->data_size, datablock::header_size + 9 * datablock::scalar_size);
    }
}

TEST(Construction, SymbolClassesAndEvaluationLists) {
    struct Flags {
        const char* name;
        uint32_t flags;
    };
    struct Case {
        const char* text;
        std::vector<Flags> flags;
        std::vector<std::string> init;   // after the system symbols
        std::vector<std::string> step;   // after TIME
        std::vector<std::string> deriv;
    };
    const uint32_t D = S_DISPLAY;
    const std::vector<Case> cases = {
        {"x' = -x  INIT x = 1",
         {{"x'", S_CONVERTER | S_VARIABLE | D | S_IN_DERIVS}, {"x", S_RESERVOIR | S_INIT | S_PARAMETER | S_VARIABLE | D | S_IN_DERIVS}},
         {"x", "x'"},
         {"x", "x'"},
         {"x", "x'"}},
        {"a = 5  b = 2*STOPTIME  c = RANDOM(0, 1)  INIT y = a  NEXT y = y + c",
         {{"a", S_CONVERTER | S_CONSTANT | S_PARAMETER | D},
          {"b", S_CONVERTER | S_CONSTANT | S_VARIABLE | D},
          {"c", S_CONVERTER | S_VARIABLE | D},
          {"y", S_DIFFERENCE | S_INIT | S_VARIABLE | D}},
         {"a", "b", "c", "y"},
         {"c", "y"},
         {}},
        // A flow reads u, which reads w: both are recomputed for the
        // derivatives, before the flows, after what they read (a sum's
        // second operand is collected first); v is read by nothing.
        {"INIT r = 0  r' = u  u = 2*w  w = r + TIME  v = r",
         {{"u", S_CONVERTER | S_VARIABLE | D | S_IN_DERIVS},
          {"w", S_CONVERTER | S_VARIABLE | D | S_IN_DERIVS},
          {"v", S_CONVERTER | S_VARIABLE | D},
          {"r", S_RESERVOIR | S_INIT | S_PARAMETER | S_VARIABLE | D | S_IN_DERIVS}},
         {"r", "w", "u", "r'", "v"},
         {"r", "w", "u", "r'", "v"},
         {"TIME", "r", "w", "u", "r'"}},
        {"DISPLAY a  a = 1  b = 2",
         {{"a", S_CONVERTER | S_CONSTANT | S_PARAMETER | D}, {"b", S_CONVERTER | S_CONSTANT | S_PARAMETER}},
         {"a", "b"},
         {},
         {}},
        {"x[1..3] = i*2  y = x[2]  z[1..2] = z[i] + TIME",
         {{"x", S_CONVERTER | S_CONSTANT | S_VARIABLE | D},
          {"y", S_CONVERTER | S_CONSTANT | S_VARIABLE | D},
          {"z", S_CONVERTER | S_VARIABLE | D}},
         {"x", "y", "z"},
         {"z"},
         {}},
        {"GUESS x = 1  ROOTI x = x*x - 2  LIMIT x >= 0  LIMIT x <= 2  z = 2*x",
         {{"x", S_ROOTI | S_GUESS | S_CONSTANT | S_VARIABLE | D}, {"z", S_CONVERTER | S_CONSTANT | S_VARIABLE | D}},
         {"x", "z"},
         {},
         {}},
        // Two initial root finders solved together: y joins x's group.
        {"GUESS x = 1  ROOTI x = x + y - 3  LIMIT x >= 0  LIMIT x <= 9 "
         "GUESS y = 1  ROOTI y = x - y - 1  LIMIT y >= 0  LIMIT y <= 9",
         {{"x", S_ROOTI | S_GUESS | S_CONSTANT | S_VARIABLE | D}, {"y", S_ROOTI | S_GUESS | S_CONSTANT | S_VARIABLE | D}},
         {"x"},
         {},
         {}},
        // A converter inside a root finder's equation that reads the root
        // finder is a member, whichever is written first.
        {"GUESS x = 1  ROOTI x = y - 2  LIMIT x >= 0  LIMIT x <= 9  y = x*x",
         {{"y", S_CONVERTER | S_CONSTANT | S_VARIABLE | D}},
         {"x"},
         {},
         {}},
        {"y = x*x  GUESS x = 1  ROOTI x = y - 2  LIMIT x >= 0  LIMIT x <= 9",
         {{"y", S_CONVERTER | S_CONSTANT | S_VARIABLE | D}},
         {"x"},
         {},
         {}},
        // A step root finder read by a flow is solved for the derivatives.
        {"GUESS s = 1  ROOTS s = s - TIME  LIMIT s >= 0  LIMIT s <= 100  INIT r = 0  r' = s",
         {{"s", S_ROOTS | S_GUESS | S_VARIABLE | D | S_IN_DERIVS}},
         {"s", "r", "r'"},
         {"s", "r", "r'"},
         {"TIME", "s", "r'"}},
        // A converter's LIMIT bounds are read for the derivatives as its
        // definition is, and after it (a bound's reads come last).
        {"INIT r = 1  r' = u  LIMIT u >= lo  LIMIT u <= hi  u = r * w  w = r + 1  lo = -r  hi = TIME + w",
         {{"lo", S_CONVERTER | S_VARIABLE | D | S_IN_DERIVS}, {"hi", S_CONVERTER | S_VARIABLE | D | S_IN_DERIVS}},
         {"r", "w", "lo", "hi", "u", "r'"},
         {"r", "w", "lo", "hi", "u", "r'"},
         {"r", "w", "lo", "TIME", "hi", "u", "r'"}},
        // A step root finder's group, solved for the derivatives with its
        // member's definition.
        {"GUESS s = 1  ROOTS s = y - TIME  LIMIT s >= 0  LIMIT s <= 100  y = s * q  q = r + 1  INIT r = 0  r' = y",
         {{"y", S_CONVERTER | S_VARIABLE | D | S_IN_DERIVS}, {"q", S_CONVERTER | S_VARIABLE | D | S_IN_DERIVS}},
         {"r", "q", "s", "r'"},
         {"r", "q", "s", "r'"},
         {"TIME", "r", "q", "s", "r'"}},
        {"INIT DT = 0.1  NEXT DT = IF ok THEN 0.1 ELSE 0.05  ok = 1",
         {{"DT", S_DIFFERENCE | S_INIT | S_CUSTOM_DT | S_PARAMETER | S_VARIABLE | D}},
         {"ok"},
         {},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::unique_ptr<model> m = compile(c.text);
        for (const Flags& f : c.flags) EXPECT_EQ(sym(*m, f.name).flags & DECIDED, f.flags) << f.name;
        EXPECT_EQ(after_system(m->init_list), c.init);
        std::vector<std::string> step = names_of(m->step_list);
        ASSERT_FALSE(step.empty());
        EXPECT_EQ(step.front(), "TIME");
        EXPECT_EQ(std::vector<std::string>(step.begin() + 1, step.end()), c.step);
        EXPECT_EQ(names_of(m->deriv_list), c.deriv);
        for (const symbol* s : m->deriv_list) EXPECT_TRUE(s->flags & S_IN_DERIVS) << s->name;
    }
}

TEST(Construction, RootFinderGroups) {
    std::unique_ptr<model> m = compile(
        "GUESS x = 1  ROOTI x = x + y - 3  LIMIT x >= 0  LIMIT x <= 9 "
        "GUESS y = 1  ROOTI y = x - y - 1  LIMIT y >= 0  LIMIT y <= 9  z = 2*x");
    symbol& x = sym(*m, "x");
    symbol& y = sym(*m, "y");
    EXPECT_EQ(m->nroots, 1);
    EXPECT_EQ(x.root, nullptr);
    EXPECT_EQ(y.root, &x);
    EXPECT_EQ(x.dependents, (std::vector<symbol*>{&y}));
    EXPECT_EQ(sym(*m, "z").root, nullptr);

    for (const char* text : {"GUESS x = 1  ROOTI x = y - 2  LIMIT x >= 0  LIMIT x <= 9  y = x*x",
                             "y = x*x  GUESS x = 1  ROOTI x = y - 2  LIMIT x >= 0  LIMIT x <= 9"}) {
        SCOPED_TRACE(text);
        std::unique_ptr<model> g = compile(text);
        EXPECT_EQ(sym(*g, "y").root, &sym(*g, "x"));
        EXPECT_EQ(sym(*g, "x").dependents, (std::vector<symbol*>{&sym(*g, "y")}));
        EXPECT_EQ(g->nroots, 1);
    }
}

TEST(Construction, StatementsAndSymbols) {
    std::unique_ptr<model> m = compile("y = 1  y = 2  METHOD euler  METHOD Stiff");
    EXPECT_EQ(sym(*m, "y").param(), 2.0);
    EXPECT_EQ(m->method, m->iml().find("stiff"));

    m = compile("RENAME TIME = T  y = T*2");
    EXPECT_EQ(m->symbols[model::SS_TIME].name, "T");
    EXPECT_EQ(m->find("t"), model::SS_TIME);
    EXPECT_EQ(m->find("TIME"), -1);

    m = compile("DT = 1/100  STOPTIME = 5");
    EXPECT_EQ(m->symbols[model::SS_DT].param(), 0.01);
    EXPECT_EQ(m->symbols[model::SS_STOPTIME].param(), 5.0);

    // x'' = e: the converter x'', the reservoir x' with flow x'', the
    // reservoir x with flow x'.
    m = compile("x'' = -x  INIT x' = 0  INIT x = 1");
    EXPECT_EQ(sym(*m, "x''").flags & S_KIND_MASK, S_CONVERTER);
    EXPECT_EQ(sym(*m, "x'").flags & S_KIND_MASK, S_RESERVOIR | S_INIT);
    EXPECT_EQ(sym(*m, "x").flags & S_KIND_MASK, S_RESERVOIR | S_INIT);
    inode_list refs;
    sym(*m, "x").step_eq.front().expr->symrefs(refs);
    ASSERT_EQ(refs.size(), 1u);
    EXPECT_EQ(refs[0]->sym, &sym(*m, "x'"));

    // Dimensions are known without a run when the indexes are fixed.
    m = compile("x[1..n, 0..2] = 1  x[5, 1] = 2  n = 3");
    EXPECT_EQ(sym(*m, "x").get_nel(0), 5);
    EXPECT_EQ(sym(*m, "x").get_idx(0), 1);
    EXPECT_EQ(sym(*m, "x").get_nel(1), 3);
    EXPECT_EQ(sym(*m, "x").get_idx(1), 0);
    EXPECT_EQ(sym(*m, "x").total_nel(), 15);

    // Also when a range reads converters that depend on parameters only;
    // not when it reads something a run computes.
    struct layout_case {
        const char* text;
        int elements;  // of x after construction
    };
    const layout_case cases[] = {
        {"n = 2*STOPTIME  x[1..n] = i", 20},
        {"k = 3  n = k + 1  x[0..n] = i", 5},
        {"n = 2*STOPTIME  x[1..n] = i  INIT x2 = 0  x2' = n", 20},
        {"INIT r = 4  r' = 1  n = r  x[1..n] = i", 4},  // a reservoir's initial value
        {"INIT r = STOPTIME  r' = 1  n = r  x[1..n] = i", 0},
        {"n = TIME + 4  x[1..n] = i", 0},
    };
    for (const layout_case& c : cases) {
        SCOPED_TRACE(c.text);
        m = compile(c.text);
        EXPECT_EQ(sym(*m, "x").total_nel(), c.elements);
    }
    model_run r("n = 2*STOPTIME  x[1..n] = i", {"x"});
    ASSERT_TRUE(r.run());
    EXPECT_EQ(r.out.cols, 20);
    EXPECT_EQ(r.at(0, "x", 19), 20);
}

TEST(Construction, PrimeNotationOnArrays) {
    // d/dt x[2, j] = x'[2, j] for j = 1 to 3.
    model_run r("METHOD euler  DT = 0.5  STOPTIME = 1  x'[2, 1..3] = j  INIT x[2, 1..3] = 10*j", {"TIME", "x"});
    ASSERT_TRUE(r.run());
    for (int j = 1; j <= 3; ++j) EXPECT_EQ(r.value("x", j - 1), 10.0 * j + j) << j;
    EXPECT_EQ(r.sym("x").get_idx(0), 2);
}

TEST(Construction, ReferencesBindToTheSymbolOfTheirName) {
    // What a symbol's value equation (or flow) reads, by the names of the
    // symbols bound, as the tree lists them (a binary node's right operand
    // first). Where given, the named references as written, left to right,
    // and whether each reads its name from its symbol ('s') or keeps its
    // own ('o'): only a symbol defined before, written the same byte for
    // byte and not a system one, lends its name.
    struct Case {
        const char* text;
        const char* symbol;
        bool flow;
        std::vector<std::string> reads;
        std::vector<std::string> written = {};
        const char* from = nullptr;
    };
    const std::vector<Case> cases = {
        {"a = 1  b = a + 1", "b", false, {"a"}, {"a"}, "s"},
        {"b = a + 1  a = 1", "b", false, {"a"}, {"a"}, "o"},
        {"Abc = 1  b = aBC*2 + ABC", "b", false, {"Abc", "Abc"}, {"aBC", "ABC"}, "oo"},
        {"Abc = 1  b = aBC*2 + Abc", "b", false, {"Abc", "Abc"}, {"aBC", "Abc"}, "os"},
        {"RENAME DT = h  b = h*2 + TIME", "b", false, {"TIME", "h"}, {"h"}, "o"},
        // A symbol of the model's own under a name the system's had.
        {"RENAME TIME = T  TIME = 1  b = TIME*2 + T", "b", false, {"T", "TIME"}, {"T"}, "o"},
        {"INIT X' = 0  INIT x = 1  x'' = -x", "x", true, {"X'"}, {"x'"}, "o"},
        {"x[1..3] = i  y = x[2] + ARRAYSUM(X[*])", "y", false, {"x", "x"}, {"x", "X"}, "so"},
        {"b = time + Dt + TIME", "b", false, {"TIME", "DT", "TIME"}},
        {"RENAME TIME = T  b = T*2", "b", false, {"T"}},
        {"b = T*2  RENAME TIME = T", "b", false, {"T"}},
        // Names alike in length and in their first and last two bytes.
        {"a1bc = 1  a2bc = 2  b = a1bc + a2bc", "b", false, {"a2bc", "a1bc"}},
        {"b = a1bc + a2bc  a2bc = 2  a1bc = 1", "b", false, {"a2bc", "a1bc"}},
        {"k = 2  r1 = k  r2 = r1*k  r3 = r2*k", "r3", false, {"k", "r2"}},
        {"INIT x = 1  x' = -x", "x'", false, {"x"}},
        {"INIT x = 1  x' = -x", "x", true, {"x'"}, {"x'"}, "s"},
        {"x'' = -x  INIT x' = 0  INIT x = 1", "x'", true, {"x''"}},
        {"INIT x' = 0  INIT x = 1  x'' = -x", "x", true, {"x'"}},
        {"x[1..3] = i  y = x[2] + ARRAYSUM(x[*])", "y", false, {"x", "x"}},
        {"INIT r[1..3] = 1  r'[1..3] = -r[i]", "r", true, {"r'"}, {"r'"}, "s"},
        {"INIT r[1..3] = 1  r'[1..3] = -r[i]", "r'", false, {"r"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.symbol);
        std::unique_ptr<model> m = compile(c.text);
        symbol& s = sym(*m, c.symbol);
        symbol_list read;
        inode_list refs;
        for (eqn_elem& q : c.flow ? s.step_eq : s.value_eq) {
            q.expr->deps(read);
            q.expr->symrefs(refs);
        }
        EXPECT_EQ(names_of(read), c.reads);
        if (!c.from) continue;
        std::vector<std::string> written;
        std::string from;
        for (const inode* r : refs) {
            written.push_back(r->name());
            from += &r->name() == &r->sym->name ? 's' : 'o';
        }
        EXPECT_EQ(written, c.written);
        EXPECT_EQ(from, c.from);
    }
}

namespace {

// A stream that cannot tell its size (it does not seek), so that the model
// reserves no room for its symbols ahead.
class unseekable_buf : public std::streambuf {
public:
    explicit unseekable_buf(std::string t) : text(std::move(t)) { setg(&text[0], &text[0], &text[0] + text.size()); }

private:
    std::string text;
};

}  // namespace

TEST(Construction, ReferencesBindWhileTheSymbolsStorageMoves) {
    // Statements denser than the room reserved for them, and a stream that
    // reserves none: the symbols move several times while the references
    // are read, each reading the symbol before it and the first.
    const int N = 300;
    std::string text = "c=2 s0=c";
    for (int k = 1; k < N; ++k) text += " s" + std::to_string(k) + "=s" + std::to_string(k - 1) + "+c";
    for (const bool seekable : {true, false}) {
        SCOPED_TRACE(seekable ? "seekable" : "unseekable");
        std::unique_ptr<model> m;
        if (seekable) {
            m = compile(text);
        } else {
            unseekable_buf buf(text);
            std::istream in(&buf);
            m.reset(new model(in, null_client()));
        }
        for (int k = 1; k < N; ++k) {
            symbol_list read;
            sym(*m, "s" + std::to_string(k)).value_eq[0].expr->deps(read);
            ASSERT_EQ(names_of(read), (std::vector<std::string>{"c", "s" + std::to_string(k - 1)})) << k;
            // The names the references read from their symbols, where
            // the symbols are now.
            inode_list refs;
            sym(*m, "s" + std::to_string(k)).value_eq[0].expr->symrefs(refs);
            ASSERT_EQ(refs.size(), 2u);
            ASSERT_EQ(refs[0]->name() + " " + refs[1]->name(), "s" + std::to_string(k - 1) + " c") << k;
        }
    }
}

namespace {

struct Fault {
    const char* text;
    const char* message;
    const char* at;          // the offending text
    int occurrence;          // which occurrence of `at` (0 first)
    const char* double_message;  // the double build's text, when it differs
};

int position(const std::string& text, const std::string& at, int occurrence) {
    size_t p = text.find(at);
    for (int i = 0; i < occurrence && p != std::string::npos; ++i) p = text.find(at, p + 1);
    return p == std::string::npos ? -1 : int(p);
}

}  // namespace

TEST(Construction, FaultsReportMessageAndSpan) {
    const std::vector<Fault> faults = {
        {"sin = 1", "sin is a built-in function, so it cannot be used as a symbol name", "sin", 0, nullptr},
        {"Exp' = 0", "Exp is a built-in function, so it cannot be used as a symbol name", "Exp", 0,
         nullptr},
        {"METHOD fast", "fast is not a valid integration method name", "fast", 0, nullptr},
        {"x = 1  RENAME x = y",
         "x cannot be renamed; only built-in symbols such as TIME and DT can be renamed", "x", 1, nullptr},
        {"RENAME nothing = y",
         "nothing cannot be renamed; only built-in symbols such as TIME and DT can be renamed", "nothing", 0, nullptr},
        {"RENAME TIME = sin", "Built-in function names cannot be used as symbol names", "sin", 0, nullptr},
        {"a = 1  RENAME TIME = A", "Name already used", "A", 1, nullptr},
        {"RENAME DT = time", "Name already used", "time", 0, nullptr},
        {"LIMIT DT >= 0", "DT cannot appear in a limit equation", "DT", 0, nullptr},
        {"TIME = 5", "TIME cannot be redefined", "TIME", 0, nullptr},
        {"INIT time = 1", "time cannot be redefined", "time", 0, nullptr},
        {"DISPLAY x'", "x' is not a valid definition: prime notation can only be used in regular equations", "x'", 0,
         nullptr},
        {"LIMIT x' >= 0", "x' is not a valid definition: prime notation can only be used in regular equations", "x'",
         0, nullptr},
        {"FLOW x' = 0", "x' is not a valid definition: prime notation can only be used in regular equations", "x'", 0,
         nullptr},
        {"y = 1  INIT y = 2", "y is already defined as a converter", "y", 1, nullptr},
        {"FLOW y = 1  y = 2", "y is already defined as a reservoir", "y", 1, nullptr},
        {"NEXT y = 1  GUESS y = 1", "y is already defined as a difference equation", "y", 1, nullptr},
        {"GUESS y = 1  INIT y = 1", "y is already defined as a root finder", "y", 1, nullptr},
        {"ROOTI y = 1  NEXT y = 2", "y is already defined as an initial root finder", "y", 1, nullptr},
        {"ROOTS y = 1  FLOW y = 1", "y is already defined as a step root finder", "y", 1, nullptr},
        {"INIT y = 1  GUESS y = 2", "y is already defined as a reservoir or difference equation", "y", 1, nullptr},
        {"x[1, 2, 3, 4] = 1", "x cannot have more than three dimensions", "x", 0, nullptr},
        {"x[1..2] = 1  x = 2", "x is already defined as a 1-dimensional array", "x", 1, nullptr},
        {"x = 1  x[1] = 2", "x is already defined as a scalar", "x", 1, nullptr},
        {"m[1, 1] = 1  m[2] = 1", "m is already defined as a 2-dimensional array", "m", 1, nullptr},
        {"DT[1..2] = 1", "DT is already defined as a scalar", "DT", 0, nullptr},
        {"INIT DT = 1  FLOW DT = 0", "DT cannot be defined as a reservoir or root finder", "DT", 0, nullptr},
        {"INIT DT = 0.1  NEXT DT = 0.2",
         "Custom DT expression must be in the form: NEXT DT = IF <ok> THEN <next_dt> ELSE <retry_dt>", "0.2", 0,
         nullptr},
        {"DT = 0.1*TIME", "System parameter must be defined with a constant expression", "0.1*TIME", 0, nullptr},
        {"DT = STOPTIME/100", "System parameter must be defined with a constant expression", "STOPTIME/100", 0,
         nullptr},
        {"STOPTIME = RANDOM(1, 2)", "System parameter must be defined with a constant expression", "RANDOM(1, 2)", 0,
         nullptr},
        // Ordering.
        {"a = b  b = a", "symbol is circularly defined", "a", 0, nullptr},
        {"GUESS x = x  ROOTI x = x - 1  LIMIT x >= 0  LIMIT x <= 1", "root finder initializer is circularly defined",
         "x", 0, nullptr},
        {"x' = -x", "Symbol's initializer equation is missing", "x", 0, "Initializer equation is missing for symbol <x>"},
        {"ROOTI x = x", "Root finder's initial GUESS is missing", "x", 0, nullptr},
        {"INIT y = 1", "Symbol's integrator or next equation is missing", "y", 0,
         "Integrator or next equation is missing for <y>"},
        {"GUESS y = 1", "Root finder's ROOTI/ROOTS equation is missing", "y", 0, nullptr},
        {"LIMIT y >= 0", "Symbol has no defining equation", "y", 0, "Symbol <y> has no defining equation"},
        {"GUESS x[1] = 1  ROOTI x[1] = x[1]  LIMIT x >= 0  LIMIT x <= 1", "non-scalar root finders not supported", "x", 0,
         nullptr},
        {"GUESS x = 1  ROOTI x = x*x - 2  LIMIT x >= 0", "root finder requires lower and upper limits", "x", 0, nullptr},
        {"GUESS x = 1  ROOTI x = 3  LIMIT x >= 0  LIMIT x <= 5", "root finder doesn't depend on itself", "x", 0,
         nullptr},
        // A reservoir inside a step root finder's group: at the root finder.
        {"GUESS s = 1  ROOTS s = s - r  LIMIT s >= 0  LIMIT s <= 9  INIT r = s  r' = 1",
         "invalid use of step root finder", "s", 0, nullptr},
        // A step root finder inside an initial one's group: at the step one.
        {"GUESS x = 1  ROOTI x = x - s  LIMIT x >= 0  LIMIT x <= 9  GUESS s = 1  ROOTS s = s - x  LIMIT s >= 0  "
         "LIMIT s <= 9",
         "invalid use of step root finder", "s", 1, nullptr},
        // Resolution errors pass through.
        {"x = 1  LIMIT x >= RANDOM(0, 1)", "builtin cannot be used in this context", "RANDOM(0, 1)", 0, nullptr},
        {"a = q + 1", "q: symbol not found", "q", 0, nullptr},
        {"a = 1  b = A + aa", "aa: symbol not found", "aa", 0, nullptr},
        {"a1bc = 1  b = a2bc", "a2bc: symbol not found", "a2bc", 0, nullptr},
        {"b = TIME*2  RENAME TIME = T", "TIME: symbol not found", "TIME", 0, nullptr},
        {"RENAME TIME = T  b = TIME*2", "TIME: symbol not found", "TIME", 1, nullptr},
        {"INIT x = 1  x' = -x  y = x''", "x'': symbol not found", "x''", 0, nullptr},
        {"x[1..2] = 1  y = x", "x: must use indexing with array variable", "x", 1, nullptr},
        // Each as written: in another case than its symbol, before it.
        {"x[1..2] = 1  y = X", "X: must use indexing with array variable", "X", 0, nullptr},
        {"y = x  x[1..2] = 1", "x: must use indexing with array variable", "x", 0, nullptr},
        {"x = 1  y = x[2]", "x: cannot use indexing with scalar variable", "x[2]", 0, nullptr},
    };
    for (const Fault& f : faults) {
        SCOPED_TRACE(f.text);
        const caught_error e = error_of([&] { compile(f.text); });
        const char* message = ENGINE_DOUBLE_BUILD && f.double_message ? f.double_message : f.message;
        EXPECT_EQ(e.message, message);
        EXPECT_TRUE(e.parse);
        EXPECT_EQ(e.start, position(f.text, f.at, f.occurrence));
        EXPECT_EQ(e.length, int(std::strlen(f.at)));
    }
}

TEST(Construction, LongDefinitionChainsCompile) {
    // Each symbol needs the next: ordering goes 200000 links deep.
    const int n = 200000;
    std::string text;
    for (int i = 0; i < n; ++i) text += "a" + std::to_string(i) + " = a" + std::to_string(i + 1) + " + 1\n";
    text += "a" + std::to_string(n) + " = TIME\n";
    text += "INIT r = 0  r' = a0\n";
    std::unique_ptr<model> m = compile(text);
    const std::vector<std::string> init = after_system(m->init_list);
    ASSERT_EQ(init.size(), size_t(n) + 3);
    EXPECT_EQ(init.front(), "a" + std::to_string(n));
    EXPECT_EQ(init[size_t(n)], "a0");
    EXPECT_EQ(m->deriv_list.size(), size_t(n) + 3);  // TIME, the chain, r'
    EXPECT_EQ(m->deriv_list.back()->name, "r'");
}

// A large model's lists and records are made while helpers provide the
// lists' memory; they must be what a small model of the same statements
// gets, entry by entry, and the records laid out in index order.
TEST(Construction, ALargeModelsListsAndRecordsAreASmallOnesExtended) {
    // Units of five symbols of every kind: a parameter, a converter, a
    // reservoir and its flow, an array; each reads the unit before it.
    auto units = [](int n) {
        std::string text = "INIT r0 = 1\nr0' = -r0\n";
        for (int u = 1; u <= n; ++u) {
            const std::string i = std::to_string(u), prev = std::to_string(u - 1);
            text += "k" + i + " = " + std::to_string(u % 7 + 1) + "\nc" + i + " = k" + i + " * (r" + prev + " - r" + i +
                    ")\nINIT r" + i + " = " + i + "\nr" + i + "' = c" + i + "\na" + i + "[1..2] = c" + i + " * i\n";
        }
        return text;
    };
    const std::unique_ptr<model> small = compile(units(50));
    const std::unique_ptr<model> large = compile(units(12000));
    ASSERT_GT(large->symbols.size(), size_t(60000));
    for (const auto& lists : {std::make_pair(&small->init_list, &large->init_list),
                              std::make_pair(&small->step_list, &large->step_list),
                              std::make_pair(&small->deriv_list, &large->deriv_list)}) {
        ASSERT_LT(lists.first->size(), lists.second->size());
        const std::vector<std::string> want = names_of(*lists.first);
        std::vector<std::string> got = names_of(*lists.second);
        got.resize(want.size() - 1);  // the small model's last entry may wait for the next unit's reads
        EXPECT_EQ(got, std::vector<std::string>(want.begin(), want.end() - 1));
    }
    long long at = datablock::header_size;
    for (const symbol& s : large->symbols) {
        ASSERT_EQ(s.offset, at) << s.name;
        at += model::record_size(s);
    }
    EXPECT_EQ(large->data_size, at);
}
