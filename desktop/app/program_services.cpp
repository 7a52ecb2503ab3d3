// The program's side of the model document's seams.
#include "desktop/app/program_services.h"

ProgramServices::ProgramServices(Thread& worker, RunDialog& runDialog, std::function<void()> startJava,
                                 Java* const* bridge)
    : runs(worker, runDialog), java(std::move(startJava), bridge) {}
