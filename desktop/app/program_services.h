// ProgramServices: the model document's seams as the program fills them, with
// its graph, parameter and slider windows, its worker thread and run dialog,
// and its Java bridge. The application holds one from the moment its worker
// and run dialog exist until they go.
#pragma once

#include <functional>
#include <utility>

#include "desktop/java/bridge_services.h"
#include "desktop/runs/run_state.h"
#include "desktop/windows/document_windows.h"

class Java;
class RunDialog;
class Thread;

class ProgramServices {
public:
    // startJava is the application's StartJava, which creates the bridge
    // into *bridge; installs all three seams for the object's lifetime.
    ProgramServices(Thread& worker, RunDialog& runDialog, std::function<void()> startJava,
                    const std::atomic<Java*>* bridge)
        : runs(worker, runDialog), java(std::move(startJava), bridge) {}

    DocumentWindows windows;
    WorkerServices runs;
    BridgeServices java;
};
