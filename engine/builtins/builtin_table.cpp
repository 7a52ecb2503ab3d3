// The table of builtin functions: every builtin by name, and the plug-in
// functions a client adds to it.
#include <algorithm>
#include <math.h>

#include "builtins/builtin_shapes.h"
#include "builtins/fnode_1arg.h"
#include "builtins/fnode_plugin.h"
#include "builtins/math_functions.h"
#include "builtins/math_nodes.h"
#include "builtins/random/discrete.h"
#include "builtins/random/random.h"
#include "builtins/stocks/conveyor.h"
#include "builtins/stocks/oven.h"
#include "builtins/stocks/queue.h"
#include "builtins/stocks/stock_queries.h"
#include "builtins/time/delay.h"
#include "builtins/time/time_functions.h"
#include "builtins/time/netflow.h"
#include "x86/codegen.h"
#include "engine/builtin.h"
#include "engine/cstring.h"
#include "engine/model.h"
#include "engine/plugin_func.h"
#include "nodes/operators.h"

namespace {

// Sizes only the first reservation. Entries are appended with push_back, so a stale number costs
// at most a reallocation or some spare room.
constexpr int builtin_count = 51;

// The sort order of the table. find_listed() searches with the same cstring::cmp, and the two must
// stay in step or the binary search misses entries.
bool name_less(const builtin* a, const builtin* b) { return cstring::cmp(a->name, b->name) < 0; }

// Run-time library functions by address (the C ones, which are addressable).
math_fn libm(double (*f)(double)) { return f; }

// Each entry pairs a name with a descriptor that the table then owns. The order here matters only
// between equal names, where the earlier entry is the one found.
void add_builtins(BFTable& t) {
    t.add(new builtin_1arg("erf", mathfn::erf));
    t.add(new builtin_1arg("erfc", mathfn::erfc));
    t.add(new builtin_1arg("gammaln", mathfn::gammaln));
    t.add(new builtin_1arg("arcsin", libm(::asin)));
    t.add(new builtin_1arg("arccos", libm(::acos)));
    t.add(new builtin_1arg("sinh", libm(::sinh)));
    t.add(new builtin_1arg("cosh", libm(::cosh)));
    t.add(new builtin_1arg("tanh", libm(::tanh)));
    t.add(new builtin_1arg("arcsinh", mathfn::arcsinh));
    t.add(new builtin_1arg("arccosh", mathfn::arccosh));
    t.add(new builtin_1arg("arctanh", mathfn::arctanh));
    // Inline entries carry two forms of one function: the pointer is what eval() calls, the
    // emitter is what compiled code uses. Both must compute the same result.
    t.add(new builtin_inline1("abs", libm(::fabs), &codegen::abs));
    t.add(new builtin_inline1("arctan", libm(::atan), &codegen::arctan));
    t.add(new builtin_inline1("cos", libm(::cos), &codegen::cos));
    t.add(new builtin_inline1("exp", libm(::exp), &codegen::exp));
    // Rounds down rather than towards zero when evaluated: int(-2.5) is -3.
    t.add(new builtin_inline1("int", libm(::floor), &codegen::floor));
    t.add(new builtin_inline1("log10", libm(::log10), &codegen::log10));
    t.add(new builtin_inline1("logn", libm(::log), &codegen::ln));
    t.add(new builtin_inline1("round", mathfn::rint, &codegen::round));
    t.add(new builtin_inline1("sin", libm(::sin), &codegen::sin));
    t.add(new builtin_inline1("sqrt", libm(::sqrt), &codegen::sqrt));
    t.add(new builtin_inline1("tan", libm(::tan), &codegen::tan));
    // Mask 1 sets bit 0, so argument 0 is passed as a whole array instead of a value.
    t.add(new builtin_plugin("arraysum", 1, array_sum, 1u));
    t.add(new builtin_plugin("arraymean", 1, array_mean, 1u));
    t.add(new builtin_plugin("arraystddev", 1, array_stddev, 1u));
    t.add(new builtin_list<fnode_min>("min", 1, -1));
    t.add(new builtin_list<fnode_max>("max", 1, -1));
    t.add(new builtin_list<fnode_sum>("sum", 1, -1));
    t.add(new builtin_list<fnode_mean>("mean", 1, -1));
    t.add(new builtin_list<fnode_init>("init", 1, 1));
    t.add(new builtin_list<fnode_random>("random", 2, 3));
    t.add(new builtin_list<fnode_normal>("normal", 2, 3));
    t.add(new builtin_list<fnode_binomial>("binomial", 2, 3));
    t.add(new builtin_list<fnode_poisson>("poisson", 1, 2));
    t.add(new builtin_list<fnode_delay>("delay", 2, 3));
    // The template's number is both the argument count checked and the number of links handed to
    // the node's constructor, so the two cannot disagree.
    t.add(new builtin_fixed<fnode_mod, 2>("mod"));
    t.add(new builtin_fixed<fnode_netflow, 1>("netflow"));
    t.add(new builtin_fixed<fnode_pi, 0>("pi"));
    t.add(new builtin_fixed<fnode_pulse, 3>("pulse"));
    t.add(new builtin_fixed<fnode_squarepulse, 2>("squarepulse"));
    t.add(new builtin_fixed<fnode_step, 2>("step"));
    t.add(new builtin_fixed<fnode_gt, 2>("switch"));
    t.add(new builtin_fixed<fnode_stepsize, 0>("stepsize"));
    t.add(new builtin_list<fnode_conveyor>("conveyor", 2, 3));
    t.add(new builtin_list<fnode_oven>("oven", 3, 4));
    t.add(new builtin_list<fnode_queue>("queue", 1, -1));
    // One descriptor class serves both names; the flag tells them apart.
    t.add(new builtin_qpop("qpop", false));
    t.add(new builtin_qpop("qpops", true));
    t.add(new builtin_list<fnode_maxinflow>("maxinflow", 1, 1));
    t.add(new builtin_list<fnode_outflow>("outflow", 1, 1));
    t.add(new builtin_list<fnode_ostate>("ostate", 1, 1));
}

}  // namespace

// The filter must be cleared before add_builtins(), because add() only ORs bits into it. Relaxed
// stores are enough while no other thread can reach the table.
BFTable::BFTable() : sorted(false) {
    for (std::atomic<uint64_t>& w : filter) w.store(0, std::memory_order_relaxed);
    entries.reserve(builtin_count);
    add_builtins(*this);
}

// The table owns every descriptor given to add(). None is deleted earlier, so a pointer from
// find_listed() stays valid after the lock is released.
BFTable::~BFTable() {
    for (builtin* b : entries) delete b;
}

// Takes ownership of b. The name's filter bit is set and never cleared here, so a clear bit means
// no name mapping to it was added, while a set bit may come from another name. Bit 70, for
// example, is bit 6 of word 1.
void BFTable::add(builtin* b) {
    std::lock_guard<std::mutex> hold(lock);
    const size_t bit = filter_bit(b->name);
    filter[bit / 64].fetch_or(uint64_t(1) << (bit % 64), std::memory_order_relaxed);
    entries.push_back(b);
    // Sorting is left to the next lookup, so a run of additions costs one sort.
    sorted = false;
}

// Sorts if anything was added since the last lookup, then searches by halves. The lock covers
// both, since sorting moves the entries another thread might be searching.
builtin* BFTable::find_listed(const std::string& name) {
    std::lock_guard<std::mutex> hold(lock);
    if (!sorted) {
        // Stability keeps equal names in the order they were added. A plug-in named "max" is
        // stored behind the builtin "max", and the search below returns the builtin.
        std::stable_sort(entries.begin(), entries.end(), name_less);
        sorted = true;
    }
    const auto it = std::lower_bound(entries.begin(), entries.end(), name,
                                     [](const builtin* b, const std::string& n) { return cstring::cmp(b->name, n) < 0; });
    // The search stops at the first entry not less than the name, which may be a greater name or
    // the end; hence both tests.
    return it != entries.end() && cstring::cmp((*it)->name, name) == 0 ? *it : nullptr;
}

// Built on the first call, which the language makes safe between threads, and shared by the whole
// process.
BFTable& bftable() {
    static BFTable table;
    return table;
}

// The functions go into the shared table, so they become visible to every model and not just this
// one. A count of zero or less adds nothing.
void model::bfunc_add(PLUGIN_FUNC* records, int count) {
    BFTable& table = bftable();
    for (int i = 0; i < count; ++i) {
        const PLUGIN_FUNC& r = records[i];
        // A record without a name or a function could only crash later.
        if (!r.name || !r.function) continue;
        table.add(new builtin_plugin(r.name, r.nargs, r.function, r.mask));
    }
}
