// HiddenMainFrame: the program's main frame as the document tests need it,
// loaded and never shown, the application's main window while it lives,
// with the reaction class registered so that editors hold reaction objects.
#pragma once

#include "platform/ui/app.h"
#include "platform/ui/mdi_frame.h"

namespace desktop_test {

class HiddenMainFrame {
public:
    // Throws std::runtime_error when the frame cannot be loaded or the
    // reaction class cannot be registered.
    HiddenMainFrame();
    // Destroys the frame with every window in it and resets the loop.
    ~HiddenMainFrame();
    HiddenMainFrame(const HiddenMainFrame&) = delete;
    HiddenMainFrame& operator=(const HiddenMainFrame&) = delete;

    ui::MdiFrame& Frame() { return *main_; }

private:
    ui::App app_;
    ui::MdiFrame* main_ = nullptr;
};

}  // namespace desktop_test
