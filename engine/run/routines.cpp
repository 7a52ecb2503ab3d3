#include "run/routines.h"

#include "x86/codebuf.h"
#include "engine/model.h"

// The generated routines take the data block and then the arguments of
// their interpreted twins, in the same order (see codegen/routines/routines.h).

namespace {

bool compiled(const model& m, const std::unique_ptr<codebuf>& code) { return m.fast && code != nullptr; }

}  // namespace

namespace routines {

int init(model& m) {
    if (compiled(m, m.init_code)) return m.init_code->function<int (*)(char*)>()(m.data);
    return m.interp_init();
}

void flows(model& m, double* k) {
    if (compiled(m, m.flows_code))
        m.flows_code->function<void (*)(char*, double*)>()(m.data, k);
    else
        m.interp_flows(k);
}

void trial(model& m, double h, const double* k, double* f) {
    if (compiled(m, m.trial_code))
        m.trial_code->function<void (*)(char*, double, const double*, double*)>()(m.data, h, k, f);
    else
        m.interp_trial(h, k, f);
}

bool advance(model& m, double h, const double* s, double* k) {
    if (!compiled(m, m.advance_code)) return m.interp_advance(h, s, k);
    return m.advance_code->function<int (*)(char*, double, const double*, double*)>()(m.data, h, s, k) != 0;
}

}  // namespace routines
