#include <cmath>

#include "engine/xerr.h"
#include "run/run_driver.h"

namespace {

// A rejected step changes nothing but DT, so the retries follow DT alone:
// when a DT value comes back, they would go round for ever. Brent's cycle
// test finds any repetition keeping one value; a bound on the retries
// covers sequences that take too long to repeat.
class retry_watch {
public:
    explicit retry_watch(double dt) : checkpoint(dt) {}

    void rejected(double dt) {
        if (same(dt, checkpoint) || ++retries > MAX_RETRIES) throw xerr("custom DT retries never succeed");
        if (++since_checkpoint == span) {
            checkpoint = dt;
            span *= 2;
            since_checkpoint = 0;
        }
    }

private:
    static const long MAX_RETRIES = 1L << 20;
    static bool same(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

    double checkpoint;
    long span = 1;
    long since_checkpoint = 0;
    long retries = 0;
};

}  // namespace

bool run_driver::run_custom_dt() {
    remaining_time t(mdl);
    if (!(t.remaining > 0)) return true;
    double& dt = mdl.scalar(mdl.symbols[model::SS_DT])->value;
    imc_context& c = context.ctx;
    for (;;) {
        // Only here: a retry value larger than what remains is used as it is.
        if (dt > t.remaining) dt = t.remaining;
        retry_watch watch(dt);
        double h;
        for (;;) {
            if (halted()) return false;
            h = dt;
            c.h = h;
            method.fixed(&c);
            if (advance(h)) break;
            watch.rejected(dt);
        }
        count_step();
        if (t.advance(h, dt)) {
            store_row();
            return true;
        }
        if (t.row_due()) store_row();
    }
}
