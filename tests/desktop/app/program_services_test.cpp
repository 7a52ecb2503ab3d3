// In the program the document reaches the real windows, worker and bridge,
// and a flowchart document fails with the application's StartJava message.
#include "desktop/app/program_services.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "desktop/document/quorvel_doc.h"
#include "desktop/java/bridge_services.h"
#include "desktop/runs/progress_dialog.h"
#include "desktop/runs/worker.h"
#include "tests/support/desktop/recording_services.h"
#include "tests/support/platform/scripted_message_boxes.h"
#include "tests/support/platform/temp_profile.h"

namespace {

// Installs the program's services in an inner scope and checks that the document's access
// functions for windows, runs and Java return exactly these objects, then that the defaults are
// back once the scope ends. In between, a flowchart is requested from a bridge that cannot start.
TEST(ProgramServices, InstallsEverySeamForItsLifetime) {
    test_support::TempProfile profile;
    test_support::ScriptedMessageBoxes boxes;
    desktop_test::TestApp app;
    Thread worker{nullptr};
    RunDialog dialog{worker};
    std::atomic<Java*> bridge{nullptr};
    {
        // The start function throws, so the bridge pointer stays null and the exception's text is
        // what the message box must show.
        ProgramServices services(worker, dialog, std::make_unique<BridgeServices>(
            [] { throw std::runtime_error("qz.jar not found"); }, &bridge));
        EXPECT_EQ(&TheWindows(), &services.windows);
        EXPECT_EQ(&TheRuns(), &services.runs);
        EXPECT_EQ(&TheJava(), services.java.get());

        boxes.Expect("qz.jar not found", ui::Button::Ok);
        CQuorvelDoc doc;
        EXPECT_FALSE(doc.NewFlowchart(true));
        // Only a non-null address that makes the worker look busy, not a real process; it is taken
        // out again before the scope ends.
        worker.current = reinterpret_cast<Process*>(0x1);
        EXPECT_TRUE(TheRuns().WorkerBusy());
        worker.current = nullptr;
    }
    EXPECT_EQ(dynamic_cast<DocumentWindows*>(&TheWindows()), nullptr);  // the defaults again
    EXPECT_FALSE(TheRuns().WorkerBusy());
}

}  // namespace
