// The document's run commands on the main thread: preparing a fresh run,
// starting jobs, and the Run and Continue commands.
#pragma once

class CQuorvelDoc;
class Process;
struct ParamRecord;

// While the worker has a job: the message box "Cannot run ... because ...
// is already running." and true. Every command that would change the model
// for a job asks this first, so that nothing on the main thread touches the
// model a job is running.
bool RefuseWhileBusy(const CQuorvelDoc& doc);
// Before every fresh run (parameter plot p, or null for a time run): false,
// after its message box, when another run is active or, for a time run,
// when no graph window can show it and the model displays no variable.
// Otherwise a time run has a graph window that shows model variables (a
// new one, an unlocked duplicate of a locked one, or one given the first
// eight displayed variables), the continuable run is forgotten, and TIME,
// the trigger symbol and what the graph windows show are marked for storing.
bool PrepareRun(CQuorvelDoc* doc, const ParamRecord* paramPlot);
// Hands the job to the worker; a refused job is deleted and false returned.
bool StartJob(Process* job);

// Model > Run: compile when needed, prepare, start a single run and, when
// it takes longer than 500 ms, enter the running state.
void RunModelCommand(CQuorvelDoc& doc);
// Compute > Continue: the continuation of the latest run while the command
// is enabled (without compiling or preparing); false when nothing started.
bool ContinueRunCommand(CQuorvelDoc& doc);
// The worker is idle and the latest run is the one the last single-run
// commit numbered.
bool CanContinueRun(CQuorvelDoc& doc);
