// Fuzz target: arbitrary bytes as a model that, when it compiles, is also run
// a few steps, interpreted and compiled. Construction may refuse the text
// with the engine's own error; a run may refuse its settings or stop on an
// evaluation error the same way. Anything else (a crash, another exception)
// is a fault.
#include <cstdint>
#include <sstream>
#include <string>

#include "engine/dataset.h"
#include "engine/matrix.h"
#include "engine/model.h"
#include "engine/xerr.h"
#include "fuzz_support.h"

namespace {

// Ends every run after a few polls, so that no model's settings can make a
// fuzz input run for long.
class few_steps : public model::notify {
public:
    bool halt_requested() override { return ++polls > 20; }
    int polls = 0;
};

void run_briefly(model& m, bool fast) {
    few_steps halt;
    m.notify_obj = &halt;
    m.fast = fast;
    for (symbol& s : m.symbols) s.flags |= S_STORE;
    matrix<result_t> out;
    model::run_info info;
    fuzz::accept_result_or_error([&] { m.run(out, info, false); });
    halt.polls = 0;
    fuzz::accept_result_or_error([&] { m.run(out, info, true); });
    m.notify_obj = nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    fuzz::refusing_client client;
    fuzz::accept_result_or_error([&] {
        std::istringstream in(text);
        model m(in, client);
        run_briefly(m, false);
        run_briefly(m, true);
    });
    return 0;
}
