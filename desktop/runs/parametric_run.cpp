// The parameter-plot job: one work run per value of the swept parameter,
// reduced to one row of statistics (initial and final values, extremes,
// mean, standard deviation, frequency and amplitude) of each variable.
#include <cmath>
#include <exception>

#include "desktop/document/datasets/fft_dataset.h"
#include "desktop/document/file/var_ids.h"
#include "desktop/document/param_value.h"
#include "desktop/document/quorvel_doc.h"
#include "desktop/runs/multi_run.h"
#include "desktop/runs/queued_errors.h"
#include "desktop/runs/run.h"
#include "engine/symbol.h"

namespace {

// The output kinds, by bit of a symbol's output mask.
enum OutputKind { kInit, kFinal, kMin, kMax, kMean, kStd, kFreq, kAmpl };

// One statistic of element e of a result over all rows of its run.
double Statistic(const Run::Result& result, int kind, int e) {
    const Run::Matrix& m = result.run->matrix;
    const int column = result.firstColumn + e;
    auto at = [&](int row) { return double(m.data[size_t(row) * size_t(m.cols) + size_t(column)]); };
    const int n = m.rows;
    switch (kind) {
    case kInit: return at(0);
    case kFinal: return at(n - 1);
    case kMin:
    case kMax: {
        double best = at(0);
        for (int row = 1; row < n; ++row) {
            const double v = at(row);
            if (kind == kMin ? v < best : v > best) best = v;
        }
        return best;
    }
    case kMean:
    case kStd: {
        long double sum = 0, squares = 0;
        for (int row = 0; row < n; ++row) {
            const long double v = at(row);
            sum += v;
            squares += v * v;
        }
        if (kind == kMean) return double(sum / n);
        return double(std::sqrt((squares - sum * sum / n) / (n - 1)));
    }
    default: {
        // The spectrum of the element against time: its peak's frequency or
        // magnitude. Throws when the spectrum cannot be made.
        RCPtr<DSFFT> fft(new DSFFT(result.makeDS(nullptr, e)));
        return kind == kFreq ? fft->peak() * fft->step() : fft->y(fft->peak());
    }
    }
}

}  // namespace

RunParametric::RunParametric(CQuorvelDoc* doc_, const ParamRecord* p) : RunSeries(doc_, nullptr) { param = p; }

bool RunParametric::runOne() {
    if (index == 0) work_ = RCPtr<Run>(new Run);
    if (!work_->execute(*mdl, nullptr, *doc)) return false;
    if (!work_->ok) {
        errorFlags_ = work_->errorFlags;
        return false;
    }
    if (index == 0) {
        result_ = RCPtr<Run>(new Run);
        result_->buildParametricResults(*doc, *param);
        result_->seconds = work_->seconds;
        result_->steps = work_->steps;
    } else if (work_->dimsChanged()) {
        DimensionsChanged();
        return false;
    } else {
        result_->seconds += work_->seconds;
        result_->steps += work_->steps;
    }
    return AppendRow();
}

bool RunParametric::AppendRow() {
    Run::Matrix& m = result_->matrix;
    if (m.rows == m.capacity) m.expand();
    float* row = m.data + size_t(m.rows) * size_t(m.cols);
    ++m.rows;
    int column = 0;
    row[column++] = float(LoadParam(*param->sym));
    try {
        for (size_t r = 1; r < work_->results.size(); ++r) {
            const Run::Result& result = work_->results[r];
            auto found = doc->outputKinds.find(result.getSymbol());
            const uint32_t mask = found == doc->outputKinds.end() ? 0 : found->second;
            for (int kind = 0; kind < SymID::kKindCount; ++kind) {
                if (!(mask & (1u << kind))) continue;
                for (int e = 0; e < result.elementCount && column < m.cols; ++e)
                    row[column++] = float(Statistic(result, kind, e));
            }
        }
    } catch (const std::exception& e) {
        --m.rows;
        QueueErrorMsg(doc, e.what());
        return false;
    }
    return true;
}

void RunParametric::finishSeries() {
    if (result_) doc->PostSaveRun(result_, false);
    RetryOrCommit(errorFlags_ ? new RunParametric(doc, param) : nullptr, errorFlags_);
}
