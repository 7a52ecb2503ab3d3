// The flows a trial stores once: which prime-notation converters a trial
// keeps as their reservoirs' flows alone, and runs of models with and
// without them, compiled against interpreted under every method (the
// adaptive ones pass one vector as both slope and flows); a large model's
// counted in parts on threads.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "compiled_support.h"
#include "model/trial_flows.h"
#include "tests/support/platform/watchdog.h"

namespace {

struct flows_case {
    const char* text;
    std::vector<std::string> stored;  // the converters a trial keeps as flows alone
};

const char* const run_settings = "STOPTIME = 2\nDT = 0.125\n";

const flows_case cases[] = {
    // Each converter reads its own reservoir and nothing else names it.
    {"s = 10\nr = 28\nb = 8/3\nINIT x = 1\nINIT y = 1\nINIT z = 1\n"
     "x' = s*(y - x)\ny' = x*(r - z) - y\nz' = x*y - b*z\n",
     {"x'", "y'", "z'"}},
    // x' is read by q and y' does not read y; d/dt has no converter.
    {"INIT x = 1\nINIT y = 0\nx' = -x + y\ny' = x\nq = x' * 2\nINIT w = 0\nd/dt(w) = -w\n", {}},
    // x' is read by y's flow; y' only by its own.
    {"INIT x = 1\nx' = -x\nINIT y = 0\nd/dt(y) = x' - y\nINIT z = 1\nz' = 0.5 - z\n", {"z'"}},
    // A LIMIT on the reservoir.
    {"INIT x = 1\nx' = 1 - x\nLIMIT x <= 0.75\nINIT z = 1\nz' = -z\n", {"z'"}},
    // Reservoirs after an array reservoir move with its size.
    {"INIT a = 1\na' = -a\nINIT r[1..3] = 1\nr'[1..3] = -r[i]\nINIT y = 1\ny' = r[2] - y\n", {"a'"}},
    // NETFLOW anywhere, or a root finder: none.
    {"INIT x = 1\nx' = -x\nINIT y = 1\ny' = -y\nINIT d = 0\nNEXT d = NETFLOW(y)\n", {}},
    {"INIT x = 1\nx' = -x * s\nGUESS s = 1\nROOTS s = s*s - TIME - 1\nLIMIT s >= 0\nLIMIT s <= 10\n", {}},
    // A converter with a stateful node, read by nothing else.
    {"INIT x = 1\nx' = DELAY(x, 0.5, 1) - x\n", {"x'"}},
};

std::vector<std::string> stored_converters(const model& m) {
    const trial_flows flows(m);
    std::vector<std::string> names;
    for (const symbol& s : m.symbols)
        if (flows.reservoir_of(s)) names.push_back(s.name);
    return names;
}

TEST(TrialFlows, OnlyConvertersNothingElseReadsAreStoredAsFlows) {
    for (const flows_case& c : cases) {
        SCOPED_TRACE(c.text);
        std::unique_ptr<model> m = compile(std::string(run_settings) + c.text);
        EXPECT_EQ(stored_converters(*m), c.stored);
        const trial_flows flows(*m);
        for (const symbol& s : m->symbols) {
            if (const symbol* r = flows.reservoir_of(s)) {
                EXPECT_TRUE(flows.stored(*r));
            }
        }
    }
}

TEST(TrialFlows, RunsMatchTheInterpreterUnderEveryMethod) {
    for (const flows_case& c : cases)
        for (const char* method : {"euler", "rk2", "rk4", "auto", "stiff"}) {
            SCOPED_TRACE(std::string(method) + ": " + c.text);
            compiled_test::expect_compiled_like_interpreted(std::string(run_settings) + c.text, method);
        }
}

// A model large enough that its references are counted in parts on
// threads: converters named again far away in the text (in another part),
// and one that does not read its reservoir, are not stored; all the others
// are.
TEST(TrialFlowsThreads, ConvertersNamedInAnotherPartAreNotStored) {
    const test_support::Watchdog watchdog("trial flows counted in parts");
    const int n = 30000;  // two symbols a reservoir: above the parts' threshold
    const int unread = n / 2;
    std::ostringstream text;
    text << run_settings << "k = 0.5\nINIT r1 = 1\nr1' = -k*r1\n";
    for (int i = 2; i <= n; ++i) {
        text << "INIT r" << i << " = 1\nr" << i << "' = k*(r" << i - 1;
        text << (i == unread ? ")\n" : " - r" + std::to_string(i) + ")\n");
    }
    std::vector<std::string> expected;
    for (int i = 1; i <= n; ++i) {
        if (i % 997 == 0)
            text << "q" << i << " = r" << i << "' * 2\n";
        else if (i != unread)
            expected.push_back("r" + std::to_string(i) + "'");
    }
    std::unique_ptr<model> m = compile(text.str());
    std::vector<std::string> stored = stored_converters(*m);
    EXPECT_EQ(stored.size(), expected.size());
    EXPECT_TRUE(stored == expected);
}

}  // namespace
