#pragma once
// r1' = -k*r1, ri' = k*(r(i-1) - ri): a chain of reservoirs as model text,
// for the tests of the SSE steps over long runs of equations of one shape.
#include <functional>
#include <sstream>
#include <string>

namespace reservoir_chain {

inline std::string r(int i) { return "r" + std::to_string(i); }

// The chain of n reservoirs, `flow(i)` reservoir i's flow for i > 1: one run
// of flows after the first and one of reservoirs.
inline std::string chain(int n, const std::function<std::string(int)>& flow) {
    std::ostringstream t;
    t << "k = 0.5\nINIT r1 = 100\nr1' = -k*r1\n";
    for (int i = 2; i <= n; ++i) t << "INIT " << r(i) << " = " << i % 5 << "\n" << r(i) << "' = " << flow(i) << "\n";
    return t.str();
}

// The plain chain's flow.
inline std::string plain(int i) { return "k*(" + r(i - 1) + " - " + r(i) + ")"; }

}  // namespace reservoir_chain
