// The synchronous messages behind the run natives: a run, a continuation
// and a custom batch of the document, each started on the main thread and
// waited for, with its results, by the Java thread that sent it.
#pragma once

#include <jni.h>

#include "desktop/java/sync_messages.h"
#include "desktop/runs/multi_run.h"

// The document's Run command (compile when needed, prepare, start a single
// run); what the command refuses it reports itself.
class QMRun : public QMSync {
public:
    using QMSync::QMSync;
    void Perform() override;
};

// The document's Continue command; fails with "no run to continue" when it
// starts nothing (no continuable run, or a busy worker).
class QMContinue : public QMSync {
public:
    using QMSync::QMSync;
    void Perform() override;
};

// Batch runs set up by a Java CustomBatchRun object. The batch record
// belongs to the waiting caller and outlives the batch.
class QMBatchRuns : public QMSync {
public:
    QMBatchRuns(CQuorvelDoc* doc_, const CustomBatchSpec* spec) : QMSync(doc_), spec_(spec) {}
    void Perform() override;

private:
    const CustomBatchSpec* spec_;
};

// A custom batch of count runs of the kind whose parameters the Java batch
// object (a global reference the caller keeps for the whole batch) sets
// with its method setParameters "(I)V": the worker attaches itself to the
// virtual machine for the call, and a pending Java exception ends the batch
// as Java::Exception with its text.
CustomBatchSpec JavaBatchSpec(jobject batch, jmethodID setParameters, int count, int kind);

// The text of a continue request that starts nothing.
inline constexpr const char kNoRunToContinue[] = "no run to continue";
