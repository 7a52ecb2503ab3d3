#include "builtins/random/random.h"

#include "builtins/random/seeding.h"

void random_draw(void* block, double a, double b) {
    random_state* s = static_cast<random_state*>(block);
    s->value = a + (b - a) * s->gen.uniform();
}

namespace {

fpanode::any_fn draw_fn() { return reinterpret_cast<fpanode::any_fn>(&random_draw); }

}  // namespace

fnode_random::fnode_random(int start, int end, enode_list args)
    : fpanode(start, end, std::move(args), 2, sizeof(random_state), nullptr, draw_fn(), nullptr) {
    init_fn = random_init<random_state>(!init_args.empty());
}
