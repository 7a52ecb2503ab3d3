// The synchronous messages behind the run natives: a run, a continuation
// and a custom batch of the document, each started on the main thread and
// waited for, with its results, by the Java thread that sent it.
#pragma once

#include <jni.h>

#include <memory>

#include "desktop/document/global_ref.h"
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

// Batch runs set up by a Java CustomBatchRun object. The batch record is
// shared with the jobs that run it, which keep it while they may call it,
// whenever its waiting caller goes.
class QMBatchRuns : public QMSync {
public:
    QMBatchRuns(CQuorvelDoc* doc_, std::shared_ptr<const CustomBatchSpec> spec)
        : QMSync(doc_), spec_(std::move(spec)) {}
    void Perform() override;

private:
    std::shared_ptr<const CustomBatchSpec> spec_;
};

// A custom batch of count runs of the kind whose parameters the Java batch
// object sets with its method setParameters "(I)V": the record holds the
// object's global reference, which its last owner's thread deletes. The
// worker attaches itself to the virtual machine for the call, and a pending
// Java exception ends the batch as Java::Exception with its text.
std::shared_ptr<const CustomBatchSpec> JavaBatchSpec(GlobalRef batch, jmethodID setParameters, int count,
                                                     int kind);

// The text of a continue request that starts nothing.
inline constexpr const char kNoRunToContinue[] = "no run to continue";
