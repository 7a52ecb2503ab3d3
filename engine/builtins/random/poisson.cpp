#include "builtins/random/poisson.h"

#include <cmath>
#include <limits>

#include "builtins/math_functions.h"
#include "builtins/random/random_generator.h"
#include "engine/numerics.h"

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

fpanode::any_fn draw_fn() { return reinterpret_cast<fpanode::any_fn>(&poisson_draw); }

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
    : fpanode(start, end, std::move(args), 1, sizeof(poisson_state), nullptr, draw_fn(), nullptr) {
    init_fn = random_init<poisson_state>(!init_args.empty());
}
