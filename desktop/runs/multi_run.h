// The jobs that run the model several times in one go: the driver
// RunMultiple, series over one parameter's values (RunSeries) kept
// separate (RunSeparate) or reduced to their mean and standard deviation
// (RunAverage), parameter plots (RunParametric), sensitivity runs
// (RunSensitivity) and the time-step check (RunCheckDT).
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "desktop/document/run_settings.h"
#include "desktop/runs/single_run.h"

struct ParamRecord;

// A batch whose parameters the Java front end sets itself before each run.
struct CustomBatchSpec {
    // Sets the parameters of run `index` (0 .. count - 1); called on the
    // worker thread before each run. A std::exception ends the batch, its
    // text shown to the user.
    std::function<void(int index)> setParameters;
    int count = 0;  // at least 2
    int kind = 0;   // CQuorvelDoc::BatchKind
};

// Counts the member runs for the run dialog and the progress bar, and stops
// at the first member run that fails.
class RunMultiple : public RunSingle {
public:
    explicit RunMultiple(CQuorvelDoc* doc);

    // count member runs, each step preceded by the run dialog's NextRun;
    // finish once they are over (also after a failed step, when index is
    // the number of member runs that succeeded). Nothing when count is 0.
    void run() override;
    // The engine has started the current member run; publishes the
    // progress of the whole job.
    bool halt_requested() override;

protected:
    virtual int count() = 0;
    // Member run number `index`; false ends the job.
    virtual bool step() = 0;
    virtual void finish() = 0;
    // The error text of string 273, queued for the document.
    void DimensionsChanged() const;

    int index = 0;
    int total = 0;  // the count
    bool started = false;
    double scale = 0;  // progress per member run

private:
    void Publish(double engineFraction);
    // step(); an exception that escapes it is queued as an error and ends
    // the member runs like a failed step.
    bool GuardedStep();
};

// A series of runs over the values of one parameter, or runs set up by a
// custom batch, or plain repetitions of the model ("(None)").
class RunSeries : public RunMultiple {
public:
    // The document's current series parameter unless a custom batch is
    // given, which the job keeps (with what it calls) while it may run.
    RunSeries(CQuorvelDoc* doc, std::shared_ptr<const CustomBatchSpec> custom);

protected:
    // The custom batch's count, or the stored series' (0 when none is
    // stored; the parameter's value is saved).
    int count() override;
    // Sets the parameter to value `index`, or lets the custom batch set up
    // the run, then runOne.
    bool step() override;
    // Restores the parameter, then finishSeries.
    void finish() override;
    virtual bool runOne() = 0;
    virtual void finishSeries() = 0;
    // The retry question (or the commit of kind 0 without error flags).
    void RetryOrCommit(Process* fresh, int errorFlags) const;

    std::shared_ptr<const CustomBatchSpec> custom;
    const ParamRecord* param = nullptr;
    SeriesSpec series;
    double saved = 0;
};

class RunSeparate : public RunSeries {
public:
    using RunSeries::RunSeries;

protected:
    // Each run posted and drawn at once, titled with the parameter's value.
    bool runOne() override;
    void finishSeries() override;

private:
    int errorFlags_ = 0;
};

class RunAverage : public RunSeries {
public:
    RunAverage(CQuorvelDoc* doc, std::shared_ptr<const CustomBatchSpec> custom, bool sdMode);

protected:
    // Adds the run into the sums (and squares) of the first two runs; a
    // run of another shape ends the batch with string 273.
    bool runOne() override;
    // "mean", and in SD mode "mean-sd" and "mean+sd", posted undrawn.
    void finishSeries() override;

private:
    bool sdMode_;
    RCPtr<Run> sum_;
    RCPtr<Run> squares_;
    int errorFlags_ = 0;
};

class RunParametric : public RunSeries {
public:
    // Over the stored series of p, the parameter-plot parameter.
    RunParametric(CQuorvelDoc* doc, const ParamRecord* p);

protected:
    // Runs into the one work run and appends a row of its statistics.
    bool runOne() override;
    void finishSeries() override;

private:
    // Appends the work run's statistics as one row of the result run;
    // false (the row removed, the text queued) when a spectrum fails.
    bool AppendRow();
    RCPtr<Run> result_;
    RCPtr<Run> work_;
    int errorFlags_ = 0;
};

class RunSensitivity : public RunMultiple {
public:
    // Over the document's sensitivity parameters.
    explicit RunSensitivity(CQuorvelDoc* doc);

protected:
    int count() override;
    // Index 0 the base run; then, for each parameter, the derivative of
    // every variable by a small change of the parameter, posted and drawn.
    bool step() override;
    void finish() override;

private:
    std::vector<symbol*> params_;
    RCPtr<Run> base_;
    int errorFlags_ = 0;
};

class RunCheckDT : public RunMultiple {
public:
    // DT, or TOLERANCE for a variable-step method.
    explicit RunCheckDT(CQuorvelDoc* doc);

protected:
    int count() override;
    // The run with the symbol's value, then with a tenth of it.
    bool step() override;
    // Restores the symbol; the commit of kind 2, or the retry question.
    void finish() override;

private:
    symbol* sym_;
    double saved_ = 0;
    int errorFlags_ = 0;
};
