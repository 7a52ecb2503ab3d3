// The discrete random builtins: BINOMIAL and POISSON.
#include "builtins/random/discrete.h"

#include <cmath>
#include <limits>

#include "builtins/math_functions.h"
#include "engine/numerics.h"

namespace {

// Below this many trials each trial is drawn.
const int direct_limit = 25;

double count_trials(random_generator& g, double pr, int n) {
    int hits = 0;
    for (int k = 0; k < n; ++k)
        if (g.uniform() < pr) ++hits;
    return hits;
}

// For a mean a below 1: the first j at which the product of j + 1 uniforms
// falls below exp(-a).
double multiply_uniforms(random_generator& g, double a, int n) {
    const double limit = std::exp(-a);
    double t = 1.0;
    for (int j = 0; j < n; ++j) {
        t *= g.uniform();
        if (t < limit) return j;
    }
    return n;
}

void update_cache(binomial_state& s, double pr, int n, double a) {
    if (s.cache_valid && n == s.n_cached && pr == s.p_cached) return;
    s.sq = std::sqrt(2.0 * a * (1.0 - pr));
    if (!s.cache_valid || n != s.n_cached) {
        s.n_cached = n;
        s.lgam_n1 = mathfn::gammaln(n + 1.0);
    }
    if (!s.cache_valid || pr != s.p_cached) {
        s.p_cached = pr;
        s.log_p = std::log(pr);
        s.log_q = std::log(1.0 - pr);
    }
    s.cache_valid = true;
}

// Rejection against a Lorentzian comparison function.
double reject(binomial_state& s, double pr, int n) {
    const double a = n * pr;
    update_cache(s, pr, n, a);
    const double pi = mathfn::pi();
    const double top = n + 1.0;
    for (;;) {
        double y, e;
        do {
            y = std::tan(pi * s.gen.uniform());
            e = s.sq * y + a;
        } while (std::isless(e, 0.0) || !std::isless(e, top));
        e = std::floor(e);
        const double t = 1.2 * s.sq * (1.0 + y * y) *
                         std::exp(s.lgam_n1 - mathfn::gammaln(e + 1.0) - mathfn::gammaln(n - e + 1.0) +
                                  e * s.log_p + (n - e) * s.log_q);
        if (std::islessequal(s.gen.uniform(), t)) return double(int(e));
    }
}


}  // namespace

void binomial_draw(void* block, double p, double n) {
    binomial_state* s = static_cast<binomial_state*>(block);
    // NaN or infinite arguments would make the methods below loop for ever.
    if (!std::isfinite(p) || !std::isfinite(n)) {
        s->value = NaN();
        return;
    }
    // Draw for the smaller of p and 1 - p, and mirror the count.
    const bool mirror = p > 0.5;
    const double pr = mirror ? 1.0 - p : p;
    const int trials = round_int(n);
    double hits;
    if (trials < direct_limit)
        hits = count_trials(s->gen, pr, trials);
    else if (trials * pr < 1.0)
        hits = multiply_uniforms(s->gen, trials * pr, trials);
    else
        hits = reject(*s, pr, trials);
    s->value = mirror ? trials - hits : hits;
}

fnode_binomial::fnode_binomial(int start, int end, enode_list args)
    : fpanode(start, end, std::move(args), 2, sizeof(binomial_state), nullptr, as_any_fn(&binomial_draw), nullptr) {
    init_fn = random_init<binomial_state>(!init_args.empty());
}

namespace {

// Below this mean the product method is used.
const double product_limit = 25.0;

double multiply_uniforms(poisson_state& s, double m) {
    if (m != s.m_cached) {
        s.m_cached = m;
        s.g = std::exp(-m);
    }
    double t = 1.0;
    for (int k = 0;; ++k) {
        t *= s.gen.uniform();
        if (!std::isgreater(t, s.g)) return k;
    }
}

void update_cache(poisson_state& s, double m) {
    if (m == s.m_cached) return;
    s.m_cached = m;
    s.sq = std::sqrt(2.0 * m);
    s.log_m = std::log(m);
    s.g = m * s.log_m - mathfn::gammaln(m + 1.0);
}

// Rejection against a Lorentzian comparison function; NaN when the cached
// constants overflowed, since then no draw would ever be accepted.
double reject(poisson_state& s, double m) {
    update_cache(s, m);
    if (!std::isfinite(s.g)) return NaN();
    const double pi = mathfn::pi();
    for (;;) {
        double y, e;
        do {
            y = std::tan(pi * s.gen.uniform());
            e = s.sq * y + m;
        } while (std::isless(e, 0.0));
        e = std::floor(e);
        const double t = 0.9 * (1.0 + y * y) * std::exp(e * s.log_m - mathfn::gammaln(e + 1.0) - s.g);
        if (std::islessequal(s.gen.uniform(), t)) return e;
    }
}


}  // namespace

void poisson_state::restart() { m_cached = -std::numeric_limits<double>::infinity(); }

void poisson_draw(void* block, double m) {
    poisson_state* s = static_cast<poisson_state*>(block);
    // A NaN or infinite mean would make the methods below loop for ever.
    if (!std::isfinite(m))
        s->value = NaN();
    else
        s->value = m < product_limit ? multiply_uniforms(*s, m) : reject(*s, m);
}

fnode_poisson::fnode_poisson(int start, int end, enode_list args)
    : fpanode(start, end, std::move(args), 1, sizeof(poisson_state), nullptr, as_any_fn(&poisson_draw), nullptr) {
    init_fn = random_init<poisson_state>(!init_args.empty());
}
