// The random model generator. Every expression is built in one of two
// domains:
// - safe: finite, with a known bound on its magnitude (the generator wraps
//   a subtree whose bound grows too large in a bounded function), never
//   NaN and raising no floating-point exception; subnormal values and
//   values near zero are welcome;
// - wild: anything, overflows and NaNs included.
// The documented cases in which compiled code may give other values than
// the interpreter are kept out by giving them safe operands only: the four
// ordering comparisons (and SWITCH, which is one), MIN and MAX (whose
// operands also get "+ 0", so that equal operands never differ in the sign
// of a zero), the LIMIT clamp (limits are put on safe symbols only), AND and
// OR (compiled code evaluates both operands, so a right operand that raises
// a flag would change the run's flags), and, in the single-precision
// engine, every denominator (its interpreter replaces a zero or NaN
// denominator by 1e-13): there denominators are safe and bounded away from
// zero. Index expressions are integers whose range the generator tracks,
// fitted into the range of the dimension they index; the few models that
// index out of range on purpose read such elements in a converter that
// nothing else reads.
#include "random_models.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <limits>
#include <utility>

namespace random_models {

std::string generated_model::text() const {
    std::string t;
    for (const std::string& l : lines) t += l + "\n";
    return t;
}

namespace {

// splitmix64: the same numbers on every platform and library.
class rng {
public:
    explicit rng(uint64_t seed) : state(seed) {}
    uint64_t next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int below(int n) { return int(next() % uint64_t(n)); }
    bool chance(int percent) { return below(100) < percent; }
    template <class T, size_t N>
    const T& pick(const T (&a)[N]) {
        return a[below(int(N))];
    }

private:
    uint64_t state;
};

// The shortest text that reads back as the value.
std::string number(double v) {
    char buf[40];
    for (int digits = 15; digits <= 17; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, v);
        if (std::strtod(buf, nullptr) == v) break;
    }
    return v < 0 ? "(" + std::string(buf) + ")" : buf;
}

std::string integer(long v) { return v < 0 ? "(" + std::to_string(v) + ")" : std::to_string(v); }

const double unbounded = std::numeric_limits<double>::infinity();
// Safe subtrees whose bound exceeds this are wrapped in a bounded function.
const double safe_cap = 1e8;
// Flows of safe reservoirs and values of safe difference equations stay
// below this, so that their states stay far from the top of the range.
const double state_cap = 1e6;

struct expr {
    std::string text;
    double bound = unbounded;  // of the magnitude; unbounded: wild
    bool safe() const { return bound < unbounded; }
};

// An integer expression and the range of its values.
struct int_expr {
    std::string text;
    long lo = 0, hi = 0;
};

enum class kind { parameter, converter, reservoir, difference, root };

struct symbol_info {
    std::string name;
    kind k = kind::converter;
    std::vector<std::pair<int, int>> ranges;  // elements lo..hi of each dimension
    double bound = 1;                         // unbounded: a wild symbol
    bool integer = false;                     // an index array: integer values in vlo..vhi
    long vlo = 0, vhi = 0;
    bool safe() const { return bound < unbounded; }
    bool array() const { return !ranges.empty(); }
    int elements() const {
        int n = 1;
        for (const auto& r : ranges) n *= r.second - r.first + 1;
        return n;
    }
};

// Where an expression is generated: the loop indexes of its equation (their
// value ranges) and the symbols it may read (the first `readable`).
struct scope {
    std::vector<std::pair<long, long>> loop;
    size_t readable = 0;
    double time_bound = 1;
};

const char* const loop_names[] = {"i", "j", "k"};

class generator {
public:
    generator(uint64_t seed, bool double_build) : r(seed * 2654435761u + 1), plain_division(double_build) {}

    generated_model build(uint64_t seed);

private:
    rng r;
    bool plain_division;
    std::vector<symbol_info> syms;
    std::vector<std::string> out;
    double stoptime = 1;
    // Which symbols may be wild. An implicit or adaptive step mixes every
    // state into every other (the stiff method's solve, the error norm that
    // picks the next step and with it TIME), so a single wild reservoir can
    // turn every state and TIME into NaN: its models keep nothing safe but
    // what reads neither.
    enum class wildness { none, converters, everything } wild_mode = wildness::none;
    int next_name = 0;
    bool fixed_steps_only = false;

    std::string fresh(const char* prefix) { return prefix + std::to_string(++next_name); }

    // Integer index code.
    int_expr index_value(const scope& s, int depth, int nest);
    std::string fit(const int_expr& e, long lo, long hi);
    std::string element_of(const symbol_info& a, const scope& s, int nest);

    // Expressions.
    expr gen(const scope& s, int depth, bool safe);
    expr leaf(const scope& s, bool safe);
    expr reference(const scope& s, bool safe);
    expr plain_element(const scope& s, bool safe);
    expr compound(const scope& s, int depth, bool safe);
    expr if_beside_element(const scope& s, int depth, bool safe);
    expr function(const scope& s, int depth, bool safe);
    expr stateful(const scope& s, int depth, bool safe);
    expr denominator(const scope& s, int depth);
    expr bounded(expr e);
    expr capped(expr e, double cap);
    const symbol_info* readable_symbol(const scope& s, bool safe, bool arrays_only = false);

    // Statements.
    void system_symbols();
    void index_array();
    symbol_info declare(kind k, bool array);
    void define_state(const symbol_info& x);
    void define_converter();
    void root_finder();
    void chain();
    void out_of_range();
    void custom_dt();
    std::vector<std::pair<std::string, std::vector<std::pair<long, long>>>> pieces(const symbol_info& x);
    scope scope_for(const std::vector<std::pair<long, long>>& loop);
    // The element references of the equation being built: read again now
    // and then, in both branches of an IF and beside it, where generated
    // code may keep what one part loaded for another.
    std::vector<expr> elements_read;
};

// --- Index expressions -------------------------------------------------

int_expr generator::index_value(const scope& s, int depth, int nest) {
    const int choice = r.below(depth > 2 ? 3 : 7);
    if (choice == 0 || (choice == 1 && s.loop.empty())) {
        const long c = r.below(5);
        return {std::to_string(c), c, c};
    }
    if (choice == 1) {
        const int d = r.below(int(s.loop.size()));
        return {loop_names[d], s.loop[size_t(d)].first, s.loop[size_t(d)].second};
    }
    if (choice == 2) {
        std::vector<const symbol_info*> arrays;
        for (size_t n = 0; n < s.readable; ++n)
            if (syms[n].integer) arrays.push_back(&syms[n]);
        if (arrays.empty() || nest >= 3) return index_value(s, depth + 3, nest);
        const symbol_info& a = *arrays[size_t(r.below(int(arrays.size())))];
        return {element_of(a, s, nest + 1), a.vlo, a.vhi};
    }
    if (choice == 3) {
        const int_expr a = index_value(s, depth + 1, nest);
        return {"(-" + (a.text[0] == '(' ? a.text : "(" + a.text + ")") + ")", -a.hi, -a.lo};
    }
    const int_expr a = index_value(s, depth + 1, nest), b = index_value(s, depth + 1, nest);
    if (choice == 4) return {"(" + a.text + " + " + b.text + ")", a.lo + b.lo, a.hi + b.hi};
    if (choice == 5) return {"(" + a.text + " - " + b.text + ")", a.lo - b.hi, a.hi - b.lo};
    if (r.chance(20)) {
        // Through the floating-point fall-back, a whole number still.
        return {"INT(" + a.text + " / 2)", long(std::floor(a.lo / 2.0)), long(std::floor(a.hi / 2.0))};
    }
    const long p[] = {a.lo * b.lo, a.lo * b.hi, a.hi * b.lo, a.hi * b.hi};
    return {"(" + a.text + " * " + b.text + ")", *std::min_element(p, p + 4), *std::max_element(p, p + 4)};
}

// The expression moved into lo..hi: as it is when it fits, shifted when its
// range is no wider, otherwise through MOD of a value not below zero.
std::string generator::fit(const int_expr& e, long lo, long hi) {
    if (e.lo >= lo && e.hi <= hi) return e.text;
    if (e.hi - e.lo <= hi - lo) {
        const long shift = lo - e.lo + r.below(int(hi - lo - (e.hi - e.lo)) + 1);
        return "(" + e.text + (shift < 0 ? " - " + std::to_string(-shift) : " + " + std::to_string(shift)) + ")";
    }
    return "(" + std::to_string(lo) + " + MOD(" + e.text + " - " + integer(e.lo) + ", " + std::to_string(hi - lo + 1) +
           "))";
}

std::string generator::element_of(const symbol_info& a, const scope& s, int nest) {
    std::string t = a.name + "[";
    for (size_t d = 0; d < a.ranges.size(); ++d) {
        if (d) t += ", ";
        // Indexes nested deeper are kept smaller, so that three levels stay readable.
        t += fit(index_value(s, nest + r.below(2), nest), a.ranges[d].first, a.ranges[d].second);
    }
    return t + "]";
}

// --- Expressions ---------------------------------------------------------

// Constants of the safe domain: small, near zero and subnormal.
const double safe_constants[] = {0, 1, 2, 0.5, 0.25, 3, 10, 0.1, -1, -2.5, 7.25, 1e6, 1e-7, 1e-300, 2.5e-320, 4.9e-324};
// The wild domain's own leaves: the top of the range, and NaN makers.
const char* const wild_leaves[] = {
    "1e308",   "1.7976931348623157e308",    "(-1e308)",  "(-0)",    "2.2250738585072014e-308", "SQRT(-1)",
    "LOGN(0)", "(1e308 * 10 - 1e308 * 10)", "ARCSIN(2)", "EXP(800)"};

expr generator::bounded(expr e) {
    static const char* const wraps[] = {"SIN", "ARCTAN", "TANH", "COS"};
    return {std::string(r.pick(wraps)) + "(" + e.text + ")", 1.6};
}

expr generator::capped(expr e, double cap) { return e.bound > cap ? bounded(e) : e; }

const symbol_info* generator::readable_symbol(const scope& s, bool safe, bool arrays_only) {
    std::vector<const symbol_info*> c;
    for (size_t n = 0; n < s.readable; ++n)
        if ((!safe || syms[n].safe()) && (!arrays_only || syms[n].array())) c.push_back(&syms[n]);
    return c.empty() ? nullptr : c[size_t(r.below(int(c.size())))];
}

expr generator::reference(const scope& s, bool safe) {
    const symbol_info* x = readable_symbol(s, safe);
    if (!x) return s.time_bound < unbounded || !safe ? expr{"TIME", s.time_bound} : expr{"0.5", 1};
    if (!x->array()) return {x->name, x->bound};
    if (!elements_read.empty() && r.chance(40)) {
        const expr& again = elements_read[size_t(r.below(int(elements_read.size())))];
        if (again.safe() || !safe) return again;
    }
    elements_read.push_back({element_of(*x, s, 0), x->bound});
    return elements_read.back();
}

// An element indexed by the loop indexes or constants alone (x[i], y[2, j]).
expr generator::plain_element(const scope& s, bool safe) {
    const symbol_info* x = readable_symbol(s, safe, true);
    if (!x) return reference(s, safe);
    std::string t = x->name + "[";
    for (size_t d = 0; d < x->ranges.size(); ++d) {
        int_expr e{"1", 1, 1};
        if (!s.loop.empty() && r.chance(75)) {
            const int l = r.below(int(s.loop.size()));
            e = {loop_names[l], s.loop[size_t(l)].first, s.loop[size_t(l)].second};
        }
        t += (d ? ", " : "") + fit(e, x->ranges[d].first, x->ranges[d].second);
    }
    return {t + "]", x->bound};
}

expr generator::leaf(const scope& s, bool safe) {
    switch (r.below(safe ? 6 : 8)) {
        case 0:
            return {number(r.pick(safe_constants)), 1e6};
        case 1:
            if (s.time_bound < unbounded || !safe) return {"TIME", s.time_bound};
            return {"PI", 3.2};
        case 2:
            if (!s.loop.empty()) {
                const int d = r.below(int(s.loop.size()));
                return {loop_names[d],
                        double(std::max(std::labs(s.loop[size_t(d)].first), std::labs(s.loop[size_t(d)].second)))};
            }
            return {"PI", 3.2};
        case 6:
        case 7:
            return {r.pick(wild_leaves), unbounded};
        default:
            return reference(s, safe);
    }
}

// A denominator of the safe domain, its bound the reciprocal of its least
// magnitude.
expr generator::denominator(const scope& s, int depth) {
    const expr e = gen(s, depth + 1, true);
    switch (r.below(5)) {
        case 0: {
            static const double c[] = {0.5, 2, 3, -4, 0.1, 1e-3, -7.5};
            const double v = r.pick(c);
            return {number(v), 1 / std::fabs(v)};
        }
        case 1:
            return {"(0.5 + ABS(" + e.text + "))", 2};
        case 2:
            return {"(1 + " + e.text + " * " + e.text + ")", 1};
        case 3:
            return {"(2 + SIN(" + e.text + "))", 1};
        default:
            return {"(3 - COS(" + e.text + "))", 0.5};
    }
}

expr generator::gen(const scope& s, int depth, bool safe) {
    if (depth >= 4 || r.chance(25 + 15 * depth)) return leaf(s, safe);
    const int c = r.below(10);
    expr e = c < 5    ? compound(s, depth, safe)
             : c < 8  ? function(s, depth, safe)
             : c == 8 ? stateful(s, depth, safe)
                      : leaf(s, safe);
    // What is built wild counts as wild, bounded or not: a NOT or a
    // comparison of a NaN is not the value of its safe twin.
    return safe ? capped(e, safe_cap) : expr{e.text, unbounded};
}

expr generator::compound(const scope& s, int depth, bool safe) {
    static const char* const arithmetic[] = {"+", "-", "*"};
    static const char* const ordering[] = {"<", "<=", ">", ">="};
    static const char* const equality[] = {"=", "<>"};
    const int c = r.below(11);
    if (c < 4) {
        const expr a = gen(s, depth + 1, safe), b = gen(s, depth + 1, safe);
        const std::string op = r.pick(arithmetic);
        return {"(" + a.text + " " + op + " " + b.text + ")", op == "*" ? a.bound * b.bound : a.bound + b.bound};
    }
    if (c == 4) {
        const expr a = gen(s, depth + 1, safe);
        const expr b = safe || !plain_division ? denominator(s, depth) : gen(s, depth + 1, false);
        return {"(" + a.text + " / " + b.text + ")", a.bound * b.bound};
    }
    if (c == 5) {
        if (!safe)
            return {"(" + gen(s, depth + 1, false).text + " ^ " + gen(s, depth + 1, false).text + ")", unbounded};
        const expr a = gen(s, depth + 1, true);
        static const double powers[] = {0.5, 2, 3, 1.5};
        const double p = r.pick(powers);
        if (r.chance(50)) return {"(ABS(" + a.text + ") ^ " + number(p) + ")", std::pow(a.bound, p) + 1};
        return {"(2 ^ SIN(" + a.text + "))", 2};
    }
    if (c == 6) {
        const expr a = gen(s, depth + 1, true), b = gen(s, depth + 1, true);
        return {"(" + a.text + " " + r.pick(ordering) + " " + b.text + ")", 1};
    }
    if (c == 7) {
        const int k = r.below(3);
        const expr a = gen(s, depth + 1, k == 2 ? safe : true), b = gen(s, depth + 1, k == 2 ? safe : true);
        if (k == 2) return {"(" + a.text + " " + r.pick(equality) + " " + b.text + ")", 1};
        return {"(" + a.text + (k ? " AND " : " OR ") + b.text + ")", 1};
    }
    if (c == 8) {
        const expr a = gen(s, depth + 1, safe);
        if (r.chance(50)) return {"(NOT " + a.text + ")", 1};
        return {"(-" + a.text + ")", a.bound};
    }
    if (c == 9) {
        const expr q = gen(s, depth + 1, safe), a = gen(s, depth + 1, safe), b = gen(s, depth + 1, safe);
        return {"(IF " + q.text + " THEN " + a.text + " ELSE " + b.text + ")", std::max(a.bound, b.bound)};
    }
    return if_beside_element(s, depth, safe);
}

// An IF as either operand of an operator, a branch and the other operand
// reading elements (often the same one): where generated code joins the
// branches mid-expression.
expr generator::if_beside_element(const scope& s, int depth, bool safe) {
    const expr q = gen(s, depth + 1, safe);
    const expr a = r.chance(50) ? reference(s, safe) : gen(s, depth + 1, safe);
    const expr b = plain_element(s, safe);
    const bool then_first = r.chance(50);
    const expr f = {"(IF " + q.text + " THEN " + (then_first ? a : b).text + " ELSE " + (then_first ? b : a).text + ")",
                    std::max(a.bound, b.bound)};
    const expr o = r.chance(50) ? b : plain_element(s, safe);
    static const char* const wild_ops[] = {"+", "-", "*", "/", "^"};
    static const char* const safe_ops[] = {"+", "-", "*", "/"};
    const std::string op = safe ? r.pick(safe_ops) : r.pick(wild_ops);
    if (op == "/" && (safe || !plain_division)) {
        // The IF on top, over a denominator made of a safe element.
        const expr e = o.safe() ? o : plain_element(s, true);
        const expr d = {"(0.5 + ABS(" + e.text + "))", 2};
        return {"(" + f.text + " / " + d.text + ")", f.bound * d.bound};
    }
    const bool if_left = r.chance(70);
    const double bound = op == "*" ? f.bound * o.bound : op == "/" || op == "^" ? unbounded : f.bound + o.bound;
    return {"(" + (if_left ? f : o).text + " " + op + " " + (if_left ? o : f).text + ")", bound};
}

expr generator::function(const scope& s, int depth, bool safe) {
    const int c = r.below(12);
    if (c == 0) {  // MIN, MAX: safe operands, zeros of one sign
        const int n = 1 + r.below(3);
        double b = 0;
        std::string t = r.chance(50) ? "MIN(" : "MAX(";
        for (int a = 0; a < n; ++a) {
            const expr e = gen(s, depth + 1, true);
            t += (a ? ", " : "") + e.text + " + 0";
            b = std::max(b, e.bound);
        }
        return {t + ")", b};
    }
    if (c == 1) {  // SUM, MEAN
        const int n = 1 + r.below(3);
        double b = 0;
        std::string t = r.chance(50) ? "SUM(" : "MEAN(";
        for (int a = 0; a < n; ++a) {
            const expr e = gen(s, depth + 1, safe);
            t += (a ? ", " : "") + e.text;
            b += e.bound;
        }
        return {t + ")", b};
    }
    if (c == 2) {  // whole-array functions
        const symbol_info* x = readable_symbol(s, safe, true);
        if (!x) return leaf(s, safe);
        static const char* const names[] = {"ARRAYSUM", "ARRAYMEAN", "ARRAYSTDDEV"};
        std::string name = r.pick(names);
        // The deviation of one element is 0/0.
        if (name == "ARRAYSTDDEV" && x->elements() < 2 && safe) name = "ARRAYMEAN";
        return {name + "(" + x->name + "[*])", x->bound * x->elements() * 2};
    }
    if (c == 3) {  // lookups
        const expr a = gen(s, depth + 1, true);
        switch (r.below(3)) {
            case 0:
                return {"(GRAPH(" + a.text + ") (0,1) (1,3) (2.5,-2) (4,0.5))", 3};
            case 1:
                return {"#data(" + a.text + ")", 8};
            default:
                return {"#grid(" + a.text + ", " + gen(s, depth + 1, true).text + ")", 10};
        }
    }
    const expr a = gen(s, depth + 1, safe);
    if (!safe) {
        static const char* const any[] = {"SQRT",    "LOGN", "LOG10",  "EXP",  "ARCSIN",  "ARCCOS",  "ERF",     "ERFC",
                                          "GAMMALN", "SINH", "COSH",   "TANH", "ARCSINH", "ARCCOSH", "ARCTANH", "TAN",
                                          "SIN",     "COS",  "ARCTAN", "ABS",  "INT",     "ROUND"};
        if (r.chance(10)) return {"MOD(" + a.text + ", " + gen(s, depth + 1, false).text + ")", unbounded};
        return {std::string(r.pick(any)) + "(" + a.text + ")", unbounded};
    }
    // The bounded functions of a safe value: the text around the operand,
    // and the bound of the result from the operand's.
    struct bounded_function {
        const char* open;
        const char* close;
        double (*bound)(double);
    };
    static const bounded_function functions[] = {
        {"SIN(", ")", [](double) { return 1.0; }},
        {"COS(", ")", [](double) { return 1.0; }},
        {"ARCTAN(", ")", [](double) { return 1.6; }},
        {"TANH(", ")", [](double) { return 1.0; }},
        {"ABS(", ")", [](double b) { return b; }},
        {"ERF(", ")", [](double) { return 1.0; }},
        {"ERFC(", ")", [](double) { return 2.0; }},
        {"INT(", ")", [](double b) { return b + 1; }},
        {"ROUND(", ")", [](double b) { return b + 1; }},
        {"SQRT(ABS(", "))", [](double b) { return std::sqrt(b) + 1; }},
        {"LOGN(1 + ABS(", "))", [](double b) { return std::log(1 + b) + 1; }},
        {"LOG10(1 + ABS(", "))", [](double b) { return std::log(1 + b) + 1; }},
        {"EXP(-ABS(", "))", [](double) { return 1.0; }},
        {"EXP(SIN(", "))", [](double) { return 2.8; }},
        {"GAMMALN(1 + ABS(", "))", [](double b) { return (1 + b) * (std::log(1 + b) + 1) + 1; }},
        {"ARCSIN(SIN(", "))", [](double) { return 1.6; }},
        {"ARCCOS(COS(", "))", [](double) { return 3.2; }},
        {"SINH(SIN(", "))", [](double) { return 1.2; }},
        {"COSH(COS(", "))", [](double) { return 1.6; }},
        {"ARCSINH(", ")", [](double b) { return std::log(2 * b + 1) + 1; }},
        {"ARCTANH(TANH(", ") * 0.5)", [](double) { return 0.6; }},
    };
    const int f = r.below(int(std::size(functions)) + 1);
    if (f < int(std::size(functions)))
        return {functions[f].open + a.text + functions[f].close, functions[f].bound(a.bound)};
    static const double m[] = {3, 0.75, -2};
    const double v = r.pick(m);
    return {"MOD(" + a.text + ", " + number(v) + ")", std::fabs(v)};
}

// Builtins that keep state, and the time functions; their operands safe.
// STEPSIZE and NETFLOW (the flow times the step) are wild: a flow that
// reads either can end the stiff method's run in NaN.
expr generator::stateful(const scope& s, int depth, bool safe) {
    // The time functions compare TIME inside.
    if (wild_mode == wildness::everything) return leaf(s, true);
    const expr a = gen(s, depth + 1, true);
    static const double delays[] = {0, 0.25, 1};
    switch (r.below(10)) {
        case 0:
            return {"DELAY(" + a.text + ", " + number(r.pick(delays)) + ")", a.bound};
        case 1:
            return {"DELAY(" + a.text + ", " + number(r.pick(delays)) + ", 7)", std::max(a.bound, 7.0)};
        case 2:
            return {"INIT(" + a.text + ")", a.bound};
        case 3:
            return {"RANDOM(0, " + a.text + ", " + std::to_string(r.below(9) + 1) + ")", a.bound};
        case 4:
            return {"NORMAL(1, 2, " + std::to_string(r.below(9) + 1) + ")", 40};
        case 5:
            return {"PULSE(" + a.text + ", 0.5, 1)", a.bound};
        case 6:
            return {"STEP(" + a.text + ", 0.5)", a.bound};
        case 7:
            return {"SQUAREPULSE(0.25, 0.5)", 1};
        case 8:
            return {"SWITCH(" + a.text + ", " + gen(s, depth + 1, true).text + ")", 1};
        default: {
            std::vector<const symbol_info*> c;
            for (size_t n = 0; n < s.readable; ++n)
                if (syms[n].k == kind::reservoir && syms[n].safe()) c.push_back(&syms[n]);
            if (safe) return {"SQUAREPULSE(0.5, 0.25)", 1};
            if (c.empty()) return {"STEPSIZE", unbounded};
            const symbol_info& x = *c[size_t(r.below(int(c.size())))];
            return {"NETFLOW(" + (x.array() ? element_of(x, s, 0) : x.name) + ")", unbounded};
        }
    }
}

// --- Statements ----------------------------------------------------------

scope generator::scope_for(const std::vector<std::pair<long, long>>& loop) {
    elements_read.clear();
    scope s;
    s.loop = loop;
    s.readable = syms.size();
    s.time_bound = wild_mode == wildness::everything ? unbounded : stoptime + 1;
    return s;
}

void generator::system_symbols() {
    static const double stops[] = {1, 2, 3};
    static const double dts[] = {0.25, 0.5, 0.125, 0.2};
    stoptime = r.pick(stops);
    out.push_back("STOPTIME = " + number(stoptime));
    if (r.chance(10) && wild_mode != wildness::everything)
        custom_dt();
    else
        out.push_back("DT = " + number(r.pick(dts)));
    if (r.chance(30)) out.push_back("DTMAX = 0.25");
    if (r.chance(20)) out.push_back("DTOUT = 0.5");
    if (r.chance(20)) out.push_back("TOLERANCE = 1e-4");
}

// A custom time step: retries halve DT until it is small enough or the
// condition holds.
void generator::custom_dt() {
    out.push_back("INIT DT = 0.25");
    static const char* const thens[] = {"0.25", "DT", "0.125"};
    static const char* const conds[] = {"(ABS(SIN(TIME * 3)) < 0.5)", "(TIME > 0.6)", "(COS(TIME) > 0.9)"};
    out.push_back("NEXT DT = IF (DT <= 0.0625) OR " + std::string(r.pick(conds)) + " THEN " + r.pick(thens) +
                  " ELSE DT / 2");
}

// An integer-valued array, for indexes: its values in a range that its
// elements may index other arrays with.
void generator::index_array() {
    symbol_info a;
    a.name = fresh("p");
    a.integer = true;
    const int dims = 1 + r.below(3);
    for (int d = 0; d < dims; ++d) {
        const int lo = r.below(2);
        a.ranges.push_back({lo, lo + 1 + r.below(3)});
    }
    a.vlo = r.below(2);
    a.vhi = a.vlo + 1 + r.below(3);
    a.bound = double(a.vhi);
    std::vector<std::pair<long, long>> loop;
    std::string lhs = a.name + "[";
    for (size_t d = 0; d < a.ranges.size(); ++d) {
        loop.push_back(a.ranges[d]);
        lhs += (d ? ", " : "") + std::to_string(a.ranges[d].first) + ".." + std::to_string(a.ranges[d].second);
    }
    const scope s = scope_for(loop);
    out.push_back(lhs + "] = " + fit(index_value(s, 0, 0), a.vlo, a.vhi));
    syms.push_back(a);
}

symbol_info generator::declare(kind k, bool array) {
    symbol_info x;
    x.k = k;
    x.name = fresh(k == kind::reservoir ? "x" : k == kind::difference ? "d" : "c");
    if (array) {
        const int dims = 1 + r.below(3);
        for (int d = 0; d < dims; ++d) {
            const int lo = r.below(2);
            x.ranges.push_back({lo, lo + r.below(dims == 1 ? 5 : 3) + (dims == 1 ? 1 : 0)});
        }
    }
    const bool state = k == kind::reservoir || k == kind::difference;
    const bool wild = wild_mode == wildness::everything   ? state || r.chance(35)
                      : wild_mode == wildness::converters ? k != kind::reservoir && r.chance(35)
                                                          : false;
    x.bound = wild ? unbounded : k == kind::reservoir ? state_cap * (stoptime + 2) : state_cap;
    return x;
}

// The equations that define an array: the first dimension split in one or
// two pieces (a piece of one element given by a single index, now and
// then), each range written upward or downward. For each: the left side's
// index list and the value ranges of its loop indexes.
std::vector<std::pair<std::string, std::vector<std::pair<long, long>>>> generator::pieces(const symbol_info& x) {
    std::vector<std::pair<long, long>> first;
    const auto& r0 = x.ranges[0];
    if (r0.second > r0.first && r.chance(40)) {
        const int cut = r0.first + r.below(r0.second - r0.first);
        first = {{r0.first, cut}, {cut + 1, r0.second}};
    } else {
        first = {{r0.first, r0.second}};
    }
    std::vector<std::pair<std::string, std::vector<std::pair<long, long>>>> eqs;
    for (const auto& f : first) {
        std::string t = "[";
        std::vector<std::pair<long, long>> loop;
        for (size_t d = 0; d < x.ranges.size(); ++d) {
            const std::pair<long, long> range = d ? std::pair<long, long>(x.ranges[d]) : f;
            loop.push_back(range);
            if (d) t += ", ";
            if (range.first == range.second && r.chance(50))
                t += std::to_string(range.first);
            else if (r.chance(25))
                t += std::to_string(range.second) + ".." + std::to_string(range.first);
            else
                t += std::to_string(range.first) + ".." + std::to_string(range.second);
        }
        eqs.push_back({t + "]", loop});
    }
    return eqs;
}

// The initial values and the flow or next value of a reservoir or a
// difference equation declared before.
void generator::define_state(const symbol_info& x) {
    const bool wild = !x.safe();
    const bool reservoir = x.k == kind::reservoir;
    const auto eqs =
        x.array() ? pieces(x) : std::vector<std::pair<std::string, std::vector<std::pair<long, long>>>>{{"", {}}};
    for (const auto& e : eqs) {
        scope s = scope_for(e.second);
        s.readable = 0;  // initial values read parameters only
        for (size_t n = 0; n < syms.size(); ++n)
            if (syms[n].k == kind::parameter || syms[n].integer) s.readable = n + 1;
        const expr v = capped(gen(s, 1, !wild), wild ? unbounded : state_cap);
        out.push_back("INIT " + x.name + e.first + " = " + v.text);
    }
    const auto steps = x.array() ? pieces(x) : eqs;
    for (const auto& e : steps) {
        const scope s = scope_for(e.second);
        const expr v = wild ? gen(s, 0, false) : capped(gen(s, 0, true), state_cap);
        if (!reservoir) {
            out.push_back((r.chance(70) ? "NEXT " + x.name + e.first : x.name + e.first + "(t + dt)") + " = " + v.text);
            continue;
        }
        switch (r.below(3)) {
            case 0:
                out.push_back(x.name + "'" + e.first + " = " + v.text);
                break;
            case 1:
                out.push_back("d/dt(" + x.name + e.first + ") = " + v.text);
                break;
            default:
                out.push_back("FLOW " + x.name + e.first + " = " + v.text);
                break;
        }
    }
    if (!wild && !x.array() && r.chance(20)) {
        out.push_back("LIMIT " + x.name + " >= " + number(-std::floor(x.bound / 3)));
        if (r.chance(50)) out.push_back("LIMIT " + x.name + " <= 2.5");
    }
}

void generator::define_converter() {
    symbol_info x = declare(kind::converter, r.chance(50));
    const auto eqs =
        x.array() ? pieces(x) : std::vector<std::pair<std::string, std::vector<std::pair<long, long>>>>{{"", {}}};
    double bound = 0;
    for (const auto& e : eqs) {
        const expr v = gen(scope_for(e.second), 0, x.safe());
        bound = std::max(bound, v.bound);
        out.push_back(x.name + e.first + " = " + v.text);
    }
    x.bound = bound;
    if (x.safe() && r.chance(15)) {
        out.push_back("LIMIT " + x.name + " >= -3.5");
        if (r.chance(50)) out.push_back("LIMIT " + x.name + " <= 4.5");
        x.bound = std::max(x.bound, 4.5);
    }
    syms.push_back(x);
}

// r^3 + r = c has one root, of magnitude below |c| and below its cube root
// plus one: the limits hold it.
void generator::root_finder() {
    symbol_info x;
    x.k = kind::root;
    x.name = fresh("q");
    scope s = scope_for({});
    const expr c = gen(s, 1, true);
    const double limit = std::ceil(std::min(c.bound, std::cbrt(c.bound) + 1)) + 1;
    x.bound = limit;
    const bool initial = r.chance(40);
    out.push_back("GUESS " + x.name + " = " + number(r.below(3) - 1.0));
    out.push_back(std::string(initial ? "ROOTI " : "ROOTS ") + x.name + " = " + x.name + "*" + x.name + "*" + x.name +
                  " + " + x.name + " - " + c.text);
    out.push_back("LIMIT " + x.name + " >= " + number(-limit));
    out.push_back("LIMIT " + x.name + " <= " + number(limit));
    if (r.chance(30)) out.push_back("ROOTTOL = 1e-9");
    syms.push_back(x);
}

// A run of alike scalar equations, each reading those one to six before it:
// the packed runs of the scalar translation, and with some 700 equations
// its run loops.
void generator::chain() {
    const bool long_run = r.chance(25);
    const bool reservoirs = r.chance(long_run ? 25 : 60);
    fixed_steps_only = long_run && reservoirs;
    const int n = long_run ? 700 + r.below(200) : 8 + r.below(40);
    const std::string base = fresh(reservoirs ? "r" : "v");
    const int back[] = {1 + r.below(6), 1 + r.below(6)};
    const std::string k = number(r.pick(safe_constants));
    // The template: a bounded combination of the values before and, for
    // reservoirs, the reservoir's own.
    auto name = [&](int m) { return m >= 1 ? base + "_" + std::to_string(m) : std::string("TIME"); };
    static const char* const shapes[] = {"0.5*(%1 - %0)",         "0.25*(%1 + %2) - 0.5*%0",
                                         "%1*0.5 + %K*0.001",     "(%1 - %2)*0.5",
                                         "0.5*%1 - 0.25*%2*0.5",  "IF %1 > %0 THEN 0.5*%1 ELSE 0.25*%2",
                                         "0.5*SIN(%1) + 0.25*%2", "(%1 + %0)*0.25 + TIME*0.5"};
    const std::string shape = r.pick(shapes);
    for (int m = 1; m <= n; ++m) {
        std::string t;
        for (size_t p = 0; p < shape.size(); ++p) {
            if (shape[p] != '%') {
                t += shape[p];
                continue;
            }
            const char h = shape[++p];
            t += h == '0' ? (reservoirs ? name(m) : name(m - back[0])) : h == 'K' ? k : name(m - back[h - '1']);
        }
        if (reservoirs) {
            out.push_back("INIT " + name(m) + " = " + number(m % 7 == 0 ? 1e-300 : m % 5));
            out.push_back(name(m) + "' = " + t);
        } else {
            out.push_back(name(m) + " = " + t);
        }
    }
}

// A converter that reads elements out of range (NaN with the invalid flag),
// or an array too large to lay out; nothing reads it.
void generator::out_of_range() {
    std::vector<const symbol_info*> arrays;
    for (const symbol_info& x : syms)
        if (x.array()) arrays.push_back(&x);
    if (arrays.empty() || r.chance(20)) {
        out.push_back(fresh("big") + "[1..3000000000] = i");
        return;
    }
    const symbol_info& a = *arrays[size_t(r.below(int(arrays.size())))];
    std::string t = a.name + "[";
    for (size_t d = 0; d < a.ranges.size(); ++d) {
        const long past = r.chance(50) ? a.ranges[d].second + 1 + r.below(2) : a.ranges[d].first - 1 - r.below(1000);
        t += (d ? ", " : "") + (d + 1 == a.ranges.size() ? integer(past) : std::to_string(a.ranges[d].first));
    }
    if (r.chance(50))
        out.push_back(fresh("oor") + " = " + t + "]");
    else
        out.push_back(fresh("oor") + "[1..3] = " + a.name + "[i + 10" + std::string(a.ranges.size() > 1 ? ", 1" : "") +
                      (a.ranges.size() > 2 ? ", 1" : "") + "]");
}

generated_model generator::build(uint64_t seed) {
    generated_model g;
    g.seed = seed;
    const int w = r.below(100);
    wild_mode = w < 20 ? wildness::converters : w < 30 ? wildness::everything : wildness::none;
    const bool poisoned = wild_mode == wildness::everything;
    if (wild_mode != wildness::none) g.stop_on_fpe = r.chance(50);
    system_symbols();
    // NaN states shrink an adaptive step to DTMIN: keep that to some
    // thousands of steps.
    if (poisoned) out.push_back("DTMIN = 0.001");
    for (int n = r.below(3); n > 0; --n) {
        symbol_info p;
        p.k = kind::parameter;
        p.name = fresh("k");
        const double v = r.pick(safe_constants);
        p.bound = std::max(std::fabs(v), 1.0);
        out.push_back(p.name + " = " + number(v));
        syms.push_back(p);
    }
    for (int n = r.below(4); n > 0; --n) index_array();
    // States first, so that every expression may read them.
    std::vector<symbol_info> states;
    for (int n = r.below(4); n > 0; --n)
        states.push_back(declare(r.chance(75) ? kind::reservoir : kind::difference, r.chance(55)));
    const size_t before_states = syms.size();
    for (const symbol_info& x : states) syms.push_back(x);
    if (r.chance(15) && !poisoned) root_finder();
    for (int n = 1 + r.below(6); n > 0; --n) define_converter();
    for (size_t n = before_states; n < before_states + states.size(); ++n) define_state(syms[n]);
    if (r.chance(4) && !poisoned) chain();
    if (r.chance(3)) out_of_range();
    if (r.chance(20)) {
        static const char* const methods[] = {"euler", "rk2", "rk4", "auto", "stiff"};
        out.push_back("METHOD " + std::string(r.pick(methods)));  // the test overrides it; it must parse
    }
    g.lines = out;
    g.fixed_steps_only = fixed_steps_only;
    return g;
}

}  // namespace

generated_model generate(uint64_t seed, bool double_build) { return generator(seed, double_build).build(seed); }

}  // namespace random_models
