// The multiple-run driver, parameter series, and the batches that keep
// their runs separate or reduce them to their mean and standard deviation.
#include "desktop/runs/multi_run.h"

#include <cmath>
#include <exception>
#include <utility>

#include "desktop/document/common/format_number.h"
#include "desktop/document/param_value.h"
#include "desktop/document/quorvel_doc.h"
#include "desktop/runs/progress_dialog.h"
#include "desktop/runs/queued_errors.h"
#include "desktop/runs/run.h"
#include "desktop/runs/run_state.h"
#include "engine/numerics.h"
#include "engine/symbol.h"
#include "resources/resource_ids.h"

namespace {

constexpr double kFullProgress = 1000.0;
// The digits of a separate run's title.
constexpr int kTitleDigits = 6;

}  // namespace

RunMultiple::RunMultiple(CQuorvelDoc* doc_) : RunSingle(doc_, doc_->model, nullptr) {}

// Drives a job through count() once, step() for each index and finish(). A count of 0 or less ends
// it without finish(), so count() must then leave nothing to undo.
void RunMultiple::run() {
    total = count();
    if (total <= 0) return;
    scale = kFullProgress / total;
    mdl->notify_obj = this;
    RunDialog* dialog = TheRunDialog();
    for (;;) {
        started = false;
        Publish(0);
        if (dialog) dialog->NextRun();
        // A failed step leaves before the increment, so in finish() index is the number of
        // completed steps.
        if (!GuardedStep()) break;
        if (++index >= total) break;
    }
    mdl->notify_obj = nullptr;
    finish();
}

bool RunMultiple::GuardedStep() {
    // Whatever leaves a step (out of memory while a row is appended), the
    // job still restores what it changed and commits what it posted.
    try {
        return step();
    } catch (...) {
        QueueCurrentException(doc);
    }
    return false;
}

// Each poll is also a progress report: it publishes the engine's fraction of the current run, then
// answers whether a stop was requested.
bool RunMultiple::halt_requested() {
    started = true;
    Publish(mdl->progress());
    return StopRequested();
}

// Maps the current run's fraction onto the whole job: with 4 runs scale is 250, so halfway through
// the third run (index 2) gives 2.5 * 250 = 625. A fraction that is not finite counts as 0.
void RunMultiple::Publish(double engineFraction) {
    if (!std::isfinite(engineFraction)) engineFraction = 0;
    PublishProgress(round_int((index + engineFraction) * scale));
}

void RunMultiple::DimensionsChanged() const { QueueErrorMsg(doc, IDS_DIMENSIONS_CHANGED); }

// The test for param reads the member custom, since custom_ has been moved from; custom must
// therefore be declared before param.
RunSeries::RunSeries(CQuorvelDoc* doc_, std::shared_ptr<const CustomBatchSpec> custom_)
    : RunMultiple(doc_), custom(std::move(custom_)), param(custom ? nullptr : doc_->GetSeriesParam()) {}

int RunSeries::count() {
    if (custom) return custom->count;
    if (!doc->GetSeriesSpec(param, series)) return 0;
    // Saved before the first step overwrites the parameter; finish() puts this value back.
    if (param) saved = LoadParam(*param->sym);
    return series.count;
}

bool RunSeries::step() {
    if (param) {
        doc->SetParam(param->sym, series.value(index), true);
    } else if (custom && custom->setParameters) {
        // A failure to set the parameters ends the batch like a failed step, so finish() still
        // handles the runs completed before it.
        try {
            custom->setParameters(index);
        } catch (const std::exception& e) {
            QueueErrorMsg(doc, e.what());
            return false;
        }
    }
    return runOne();
}

void RunSeries::finish() {
    // Restored before a retry or commit is queued, so that this late write cannot undo what a
    // retry sets.
    if (param) doc->SetParam(param->sym, saved, true);
    finishSeries();
}

// Takes ownership of fresh, which becomes the retry's job or is deleted; callers pass null when
// there are no error flags.
void RunSeries::RetryOrCommit(Process* fresh, int errorFlags) const {
    if (errorFlags) {
        PostQueued(MakeRetry(fresh, errorFlags, CQuorvelDoc::kCommitMultiple, param ? param->sym : nullptr));
    } else {
        delete fresh;
        doc->PostCommitRuns(CQuorvelDoc::kCommitMultiple);
    }
}

bool RunSeparate::runOne() {
    RCPtr<Run> made(new Run);
    // Without an executed run there is nothing to post, and cleared flags mean that no retry is
    // offered. A run that executed but is not ok is still posted below, and its flags decide on
    // the retry.
    if (!made->execute(*mdl, nullptr, *doc)) {
        errorFlags_ = 0;
        return false;
    }
    if (param) made->title = FormatNumber(LoadParam(*param->sym), kTitleDigits);
    doc->PostSaveRun(made, true);
    errorFlags_ = made->errorFlags;
    return made->ok;
}

void RunSeparate::finishSeries() {
    RetryOrCommit(errorFlags_ ? new RunSeparate(doc, custom) : nullptr, errorFlags_);
}

RunAverage::RunAverage(CQuorvelDoc* doc_, std::shared_ptr<const CustomBatchSpec> custom_, bool sdMode)
    : RunSeries(doc_, std::move(custom_)), sdMode_(sdMode) {}

// Keeps running totals instead of posting runs: the first run's matrix becomes the sums and, in sd
// mode, the second run's becomes the sums of squares. A failed run is not added.
bool RunAverage::runOne() {
    RCPtr<Run> made(new Run);
    if (!made->execute(*mdl, nullptr, *doc)) return false;
    if (!made->ok) {
        errorFlags_ = made->errorFlags;
        return false;
    }
    if (index == 0) {
        sum_ = made;
        return true;
    }
    // Every run is combined over the first run's rows and columns: a run of
    // another length or shape would be read, or written, past its end.
    const Run::Matrix& sums = sum_->matrix;
    if (sum_->dimsChanged() || made->matrix.rows != sums.rows || made->matrix.cols != sums.cols) {
        DimensionsChanged();
        return false;
    }
    float* s = sums.data;
    float* x = made->matrix.data;
    // At index 1 the sums still hold only the first run, so its squares can be added late. Values
    // 2, 4 and 6 give squares 4 + 16 = 20, then 56, beside sums 6, then 12. Column 0 is never
    // summed.
    const bool firstSquares = sdMode_ && index == 1;
    float* q = firstSquares ? nullptr : squares_ ? squares_->matrix.data : nullptr;
    for (int row = 0; row < sums.rows; ++row) {
        for (int j = 1; j < sums.cols; ++j) {
            const size_t k = size_t(row) * size_t(sums.cols) + size_t(j);
            const long double value = x[k];
            const long double before = s[k];
            s[k] = float(before + value);
            if (firstSquares)
                x[k] = float(value * value + before * before);
            else if (q)
                q[k] = float(q[k] + value * value);
        }
    }
    if (firstSquares) squares_ = made;
    sum_->seconds += made->seconds;
    sum_->steps += made->steps;
    return true;
}

void RunAverage::finishSeries() {
    // Only completed runs count, so a batch that stopped early still yields the mean of those
    // before the stop.
    const int n = index;
    if (sum_ && n > 0) {
        Run::Matrix& sums = sum_->matrix;
        RCPtr<Run> plus;
        // Squares exist only once a second run has completed, so n is at least 2 below and n - 1
        // is not 0. A single run gives just its mean.
        if (squares_) {
            plus = RCPtr<Run>(new Run);
            plus->copyLayout(*squares_, *doc);
        }
        for (int row = 0; row < sums.rows; ++row) {
            const size_t first = size_t(row) * size_t(sums.cols);
            if (plus) plus->matrix.data[first] = squares_->matrix.data[first];
            for (int j = 1; j < sums.cols; ++j) {
                const size_t k = first + size_t(j);
                const double mean = double(sums.data[k]) / n;
                sums.data[k] = float(mean);
                if (!plus) continue;
                // For 2, 4 and 6 the mean is 4 and sd is sqrt((56 - 3 * 16) / 2) = 2, giving bands
                // 2 and 6. Rounding can push the difference slightly below 0, hence fabs. The
                // squares are overwritten only after this read.
                const double sd = std::sqrt(std::fabs(double(squares_->matrix.data[k]) - n * mean * mean) / (n - 1));
                squares_->matrix.data[k] = float(mean - sd);
                plus->matrix.data[k] = float(mean + sd);
            }
        }
        sum_->title = "mean";
        doc->PostSaveRun(sum_, false);
        if (plus) {
            // The bands carry the same totals of time and steps as the mean, summed over the
            // completed runs.
            for (Run* run : {squares_.get(), plus.get()}) {
                run->seconds = sum_->seconds;
                run->steps = sum_->steps;
            }
            squares_->title = "mean-sd";
            plus->title = "mean+sd";
            doc->PostSaveRun(squares_, false);
            doc->PostSaveRun(plus, false);
        }
    }
    RetryOrCommit(errorFlags_ ? new RunAverage(doc, custom, sdMode_) : nullptr, errorFlags_);
}
