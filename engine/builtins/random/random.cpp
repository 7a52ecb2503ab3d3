// The continuous random builtins: RANDOM (uniform) and NORMAL.
#include "builtins/random/random.h"

#include <cmath>


// A uniform of 0.25 between 2 and 6 gives 3.
void random_draw(void* block, double a, double b) {
    random_state* s = static_cast<random_state*>(block);
    s->value = a + (b - a) * s->gen.uniform();
}

fnode_random::fnode_random(int start, int end, enode_list args)
    : fpanode(start, end, std::move(args), 2, sizeof(random_state), nullptr, as_any_fn(&random_draw), nullptr) {
    // Set here because the base constructor must first sort the arguments into init_args; a seed
    // there selects the seeded start.
    init_fn = random_init<random_state>(!init_args.empty());
}

namespace {

// Uniform in the open interval (-1, 1).
double symmetric(random_generator& g) { return g.next() * (1.0 / 2147483648.0) - 1.0; }


}  // namespace

void normal_draw(void* block, double m, double sd) {
    normal_state* s = static_cast<normal_state*>(block);
    // The spare is stored unscaled, so it takes this call's m and sd, not those of the call that
    // made it.
    if (s->have_spare) {
        s->have_spare = false;
        s->value = s->spare * sd + m;
        return;
    }
    double x, y, r;
    do {
        x = symmetric(s->gen);
        y = symmetric(s->gen);
        r = x * x + y * y;
    } while (!(r < 1.0 && r != 0.0));
    // For x = 0.6 and y = 0.5, r is 0.61 and f about 1.273, giving 0.764 and 0.637 before scaling.
    const double f = std::sqrt(-2.0 * std::log(r) / r);
    s->spare = y * f;
    s->have_spare = true;
    s->value = x * f * sd + m;
}

fnode_normal::fnode_normal(int start, int end, enode_list args)
    : fpanode(start, end, std::move(args), 2, sizeof(normal_state), nullptr, as_any_fn(&normal_draw), nullptr) {
    init_fn = random_init<normal_state>(!init_args.empty());
}
