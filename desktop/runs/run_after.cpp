// The completion message of the solver jobs: what it shows and the final
// run it starts.
#include "desktop/runs/run_after.h"

#include "desktop/document/document_services.h"
#include "desktop/document/file/var_ids.h"
#include "desktop/runs/tools/tool_runs.h"

void CQuorvelDoc::QMRunAfter::Execute() {
    std::vector<VarID*> vars;
    collect(vars);
    TheWindows().ShowRunSet(*doc, vars);
    TheRuns().WaitWorkerIdle();
    StartFinalRun(*doc);
    for (VarID* v : vars) delete v;
}
