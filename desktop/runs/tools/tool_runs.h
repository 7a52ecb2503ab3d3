// How the run tools start their work: the solver job under the document's
// running state, and the final run after a solve.
#pragma once

#include <cstdint>

class CQuorvelDoc;
class Process;

// The solver tools' commands (Boundary Value ODE, Optimize, Curve Fit);
// false for any other command.
bool RunSolverCommand(CQuorvelDoc& doc, uint32_t id);

// Enters the running state with the run dialog's status texts and hands
// the job to the worker, as StartInRunState does; a started one makes the
// document's runs no longer continuable. True when started.
bool StartToolJob(CQuorvelDoc& doc, Process* job);

// The run after a solve, once the worker is idle: the document prepares a
// fresh run and a single run starts, the run dialog switching to its bar.
void StartFinalRun(CQuorvelDoc& doc);
