// ProgramServices: the model document's seams as the program fills them, with
// its graph, parameter and slider windows, its worker thread and run dialog,
// and its Java bridge. The application holds one from the moment its worker
// and run dialog exist until they go.
#pragma once

#include <memory>
#include <utility>

#include "desktop/document/document_services.h"
#include "desktop/runs/run_state.h"
#include "desktop/windows/document_windows.h"

class RunDialog;
class Thread;

class ProgramServices {
public:
    // bridge is the Java bridge's seam, which installs itself (null in a build
    // without a JDK: the document then sees no bridge); the windows and runs
    // seams are installed for the object's lifetime.
    ProgramServices(Thread& worker, RunDialog& runDialog, std::unique_ptr<JavaServices> bridge)
        : runs(worker, runDialog), java(std::move(bridge)) {}

    DocumentWindows windows;
    WorkerServices runs;
    std::unique_ptr<JavaServices> java;
};
