#include "builtins/stocks/queue.h"

#include <cmath>
#include <cstddef>

#include "builtins/stocks/stock_pair.h"
#include "engine/numerics.h"

static_assert(offsetof(queue_state, value) == 0, "a state block starts with the node's value");

namespace {

queue_state& state_of(void* block) { return *static_cast<queue_state*>(block); }

fifo<double>& queue_of(queue_state& s) {
    if (!s.queue) s.queue = new fifo<double>;
    return *s.queue;
}

// How many items a pop may look at: all of them, or n rounded when n is
// smaller (none when n is negative). A NaN n leaves all of them.
long long pop_limit(const fifo<double>& q, double n) {
    const long long k = static_cast<long long>(q.size());
    return std::isgreater(double(k), n) ? round_int(n) : k;
}

// Pops from the front while the total stays within m. With `partial`, the
// item that would exceed m gives up the part that makes the total m. A
// total already beyond m (a negative or NaN m) takes no part of an item,
// which would otherwise grow it.
double pop(void* block, double n, double m, bool partial) {
    queue_state& s = state_of(block);
    if (!s.queue) return 0;
    fifo<double>& q = *s.queue;
    double total = 0;
    for (long long k = pop_limit(q, n); k > 0 && !q.empty(); --k) {
        const double item = q.front();
        if (!std::islessequal(total + item, m)) {
            const double take = m - total;
            if (partial && std::isgreater(take, 0.0)) {
                total = m;
                s.pending -= take;
                q.front() = item - take;
            }
            break;
        }
        total += item;
        s.pending -= item;
        q.pop_front();
    }
    return total;
}

}  // namespace

void queue_start(void* block, double dt) {
    queue_state& s = state_of(block);
    s.value = 0;
    queue_of(s).clear();
    s.dt = dt;
    s.pending = 0;
}

void queue_update(void* block, int count, double* inputs) {
    queue_state& s = state_of(block);
    s.value += s.dt * s.pending;
    s.pending = 0;
    fifo<double>& q = queue_of(s);
    for (int k = 0; k < count; ++k) {
        const double x = inputs[k];
        if (x == 0 || std::isnan(x)) continue;
        q.push_back(x);
        s.pending += x;
    }
}

void queue_release(void* block) {
    queue_state& s = state_of(block);
    delete s.queue;
    s.queue = nullptr;
}

double queue_pop(void* block, double n, double m) { return pop(block, n, m, false); }

double queue_pop_partial(void* block, double n, double m) { return pop(block, n, m, true); }

fnode_queue_expr::fnode_queue_expr(int start, int end, enode_list inputs)
    : fpanode(start, end, std::move(inputs), -1, sizeof(queue_state), reinterpret_cast<any_fn>(&queue_start),
              reinterpret_cast<any_fn>(&queue_update), &queue_release) {
    init_args.push_back(hidden_dt());
}

fnode_queue::fnode_queue(int start, int end, enode_list args)
    : fnode_placeholder(start, end), expr(new fnode_queue_expr(start, end, std::move(args))) {}
