// The run tools' commands of a model document: batch runs and their
// repetition, parameter plots, the Monte Carlo script, sensitivity runs
// and the time-step check.
#pragma once

#include <cstdint>
#include <memory>

#include "desktop/runs/progress_dialog.h"

class CQuorvelDoc;
class Process;
struct CustomBatchSpec;
struct ParamRecord;

// A batch of the custom batch's kind, or of the document's batch kind over
// its current series; false when it was refused or did not start. The
// batch's jobs (and a retry of them) share the custom batch.
bool BatchRun(CQuorvelDoc& doc, std::shared_ptr<const CustomBatchSpec> custom);
// The parameter plot over p's stored series; false when nothing started.
bool ParametricRun(CQuorvelDoc& doc, const ParamRecord* p);

// Parameters > Repeat Batch Runs: the last confirmed batch once more.
void RepeatBatchRuns(CQuorvelDoc& doc);
// Monte Carlo: the front end's "qz.MonteCarlo" script for the document.
void MonteCarlo(CQuorvelDoc& doc);
// Compute > Check DT/TOLERANCE: the model with its DT (TOLERANCE) and a
// tenth of it, then the report.
void CheckDT(CQuorvelDoc& doc);

// Enters the running state in the mode and starts the job. A job a busy
// worker would refuse is deleted and the running state left as it was; a
// job refused otherwise (no worker) leaves the running state again.
bool StartInRunState(CQuorvelDoc& doc, Process* job, const ParamRecord* paramPlot,
                     RunDialog::Mode mode = RunDialog::kProgressMode);
// A run tool's command by its id.
void RunToolCommand(CQuorvelDoc& doc, uint32_t id);
