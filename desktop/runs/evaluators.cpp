// The checked model run that every evaluation starts with, and the text of
// a floating-point failure.
#include "desktop/runs/evaluators.h"

#include <algorithm>
#include <exception>

#include "desktop/document/common/expression_helpers.h"
#include "engine/model.h"

namespace Evaluator {

std::string ExMath::message() const { return FPExceptionMessage(flags); }

void BaseEval::run() {
    model::run_info info;
    bool ok = false;
    try {
        ok = model_->run(results, info, false);
    } catch (const std::exception& e) {
        throw ExFail(e.what());
    }
    // A floating-point exception is the point's property even when it also
    // stopped the run.
    if (info.fpflags != 0) throw ExMath(info.fpflags);
    if (!ok) throw ExFail(std::string());
}

void BaseEval::StoreOnly(const std::vector<symbol*>& stored) {
    model_->clear_results();
    for (symbol* s : stored) s->flags |= S_STORE;
}

int BaseEval::ColumnOf(const std::vector<symbol*>& stored, const symbol* sym) const {
    int column = 0;
    for (const symbol& s : model_->symbols) {
        if (std::find(stored.begin(), stored.end(), &s) == stored.end()) continue;
        if (&s == sym) return column;
        column += s.total_nel();
    }
    return -1;
}

}  // namespace Evaluator
