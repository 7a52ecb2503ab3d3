// The checked model run that every evaluation starts with, and the text of
// a floating-point failure.
#include "desktop/runs/evaluators.h"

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

}  // namespace Evaluator
