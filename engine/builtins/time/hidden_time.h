#pragma once
#include <utility>

#include "engine/enode.h"

// The TIME reference that PULSE, STEP, SQUAREPULSE and DELAY add to their
// arguments: by symbol index, without a name and without text, so that its
// errors carry no position.
enode_link hidden_time();

// A function node of base Base (f2node, f3node) that also reads TIME through
// a hidden reference it owns. It needs a model, which it remembers.
template <class Base>
class timed : public Base {
public:
    template <class... Args>
    timed(int start, int end, Args&&... args)
        : Base(start, end, std::forward<Args>(args)...), time(hidden_time()), mdl(nullptr) {}

    void resolve(model* m, symbol_list* deps, stateful_list* stateful, symbol* defined) override {
        Base::resolve(m, deps, stateful, defined);
        if (!m) this->error("builtin cannot be used in this context");
        time->resolve(m, deps, stateful, defined);
        mdl = m;
    }

    int deps(symbol_list& out) override {
        const int a = Base::deps(out);
        return time->deps(out) | a;
    }

    enode_link time;
    model* mdl;
};
