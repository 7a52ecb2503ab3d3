#include "engine/model.h"

#include <cstdlib>

#include "x86/codebuf.h"
#include "engine/debug_log.h"
#include "model/rootfinder.h"

model::model(std::istream& text, ModelClient& c, const tokenizer::locale* loc)
    : client(&c), notify_obj(nullptr), fast(true), stop_on_fpe(true), custom_dt(false), nroots(0), data(nullptr),
      data_size(0), row_width(0), nstates(0), last_out(0), progress_scale(0), progress_offset(0), trial(0),
      method(2), halt(false), display_seen(false) {
#if ENGINE_DOUBLE_BUILD
    debug_log::print("new model\n");
#endif
    try {
        construct(text, loc);
    } catch (...) {
        release();
        throw;
    }
}

model::~model() { release(); }

void model::release() {
    if (data)
        for (symbol& s : symbols) s.release_values();
    std::free(data);
    data = nullptr;
}

void model::create_system_symbols() {
    add_system_symbol("STARTTIME", 0);
    add_system_symbol("STOPTIME", 10);
    symbol& dt = symbols[find_or_add("DT", 0, 0)];
    dt.ndims = 0;
    dt.flags = S_DISPLAY;
    add_system_symbol("DTMIN", 1e-6);
    add_system_symbol("DTMAX", 1);
    add_system_symbol("DTOUT", 0);
    add_system_symbol("TOLERANCE", 0.01);
    add_system_symbol("ROOTTOL", 0.001);
    symbol& time = symbols[find_or_add("TIME", 0, 0)];
    time.ndims = 0;
    time.flags = S_RESERVOIR | S_INIT | S_DISPLAY;
    time.value_eq.emplace_back();
    time.value_eq.back().expr.reset(new isnode(-1, -1, SS_STARTTIME));
    time.step_eq.emplace_back();
    time.step_eq.back().expr.reset(new cnode(-1, -1, 1.0));
}
