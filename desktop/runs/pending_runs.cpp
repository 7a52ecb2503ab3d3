// The receiving end of a job's results in the model document: the messages
// the worker posts, the pending runs, their numbering after the runs the
// graph windows keep, the hand-over to the windows and continuations.
#include <algorithm>
#include <list>

#include "desktop/document/common/qmsg.h"
#include "desktop/document/document_services.h"
#include "desktop/document/quorvel_doc.h"
#include "desktop/runs/queued_errors.h"
#include "desktop/runs/run.h"
#include "desktop/runs/timestep_report.h"

// A finished run, pending until its job's commit.
class CQuorvelDoc::QMSaveRun : public QMsg {
public:
    QMSaveRun(CQuorvelDoc* doc_, const RCPtr<Run>& run_, bool live_) : QMsg(doc_), run(run_), live(live_) {}
    void Execute() override { doc->SaveRun(run, live); }

    RCPtr<Run> run;
    bool live;
};

// The end of a job: its pending runs are numbered and handed over.
class CQuorvelDoc::QMCommitRuns : public QMsg {
public:
    QMCommitRuns(CQuorvelDoc* doc_, int kind_) : QMsg(doc_), kind(kind_) {}
    void Execute() override { doc->CommitRuns(kind); }

    int kind;
};

// A continued run, replacing the run it continues.
class CQuorvelDoc::QMSaveCont : public QMsg {
public:
    QMSaveCont(CQuorvelDoc* doc_, const RCPtr<Run>& run_) : QMsg(doc_), run(run_) {}
    void Execute() override { doc->SaveCont(run); }

    RCPtr<Run> run;
};

void CQuorvelDoc::PostSaveRun(const RCPtr<Run>& run, bool live) { PostQueued(new QMSaveRun(this, run, live)); }

void CQuorvelDoc::PostCommitRuns(int kind) { PostQueued(new QMCommitRuns(this, kind)); }

void CQuorvelDoc::PostSaveCont(const RCPtr<Run>& run) { PostQueued(new QMSaveCont(this, run)); }

void CQuorvelDoc::SaveRun(const RCPtr<Run>& run, bool live) {
    pendingRuns.push_back(run);
    if (!live) return;
    const std::list<COutputFrame*> frames = graphWindows;
    for (COutputFrame* frame : frames) TheWindows().AddRunLive(frame, run);
}

void CQuorvelDoc::CommitRuns(int kind) {
    if (pendingRuns.empty()) return;
    WindowServices& windows = TheWindows();
    const std::list<COutputFrame*> frames = graphWindows;
    // Numbers go on after the runs of every window that keeps its runs.
    const ParamRecord* setting = pendingRuns.front()->paramPlot;
    int base = 0;
    for (COutputFrame* frame : frames) {
        const WindowServices::GraphRunInfo info = windows.DescribeGraphWindow(frame);
        if (info.holdsRuns && (info.locked || info.overlay || info.paramPlot != setting))
            base = std::max(base, info.lastRun);
    }
    for (const RCPtr<Run>& run : pendingRuns) run->number = ++base;
    for (COutputFrame* frame : frames) windows.AddRuns(frame, pendingRuns);
    if (kind == kCommitCheckDT && pendingRuns.size() == 2) {
        CheckDTReport report(pendingRuns[1], pendingRuns[0], IsVariableStep());
        report.DoModal();
    }
    continuableRun = kind == kCommitSingle ? pendingRuns.back()->number : 0;
    pendingRuns.clear();
}

void CQuorvelDoc::SaveCont(const RCPtr<Run>& run) {
    run->number = continuableRun;
    const std::list<COutputFrame*> frames = graphWindows;
    for (COutputFrame* frame : frames) TheWindows().ReplaceLastRun(frame, run);
}

void CQuorvelDoc::DropPendingRuns() {
    pendingRuns.clear();
    const std::list<COutputFrame*> frames = graphWindows;
    for (COutputFrame* frame : frames) TheWindows().DropLiveCurves(frame);
}
