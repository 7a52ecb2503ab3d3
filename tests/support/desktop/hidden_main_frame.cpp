// The hidden main frame of the document tests.
#include "tests/support/desktop/hidden_main_frame.h"

#include <stdexcept>

#include "desktop/document/editor/chem_rxn_interface.h"
#include "platform/ui/message_loop.h"
#include "resources/resource_ids.h"

namespace desktop_test {

// Registers the reaction class, loads the frame without showing it and makes it the application's
// main window; the destructor takes this down again.
HiddenMainFrame::HiddenMainFrame() {
    if (RegisterChemRxnClass() != 0) throw std::runtime_error("the reaction class cannot be registered");
    main_ = new ui::MdiFrame;
    if (!main_->LoadFrame(IDR_MAIN_FRAME, ui::kWsOverlappedWindow, nullptr, nullptr))
        throw std::runtime_error("the main frame cannot be loaded");
    app_.SetMainWnd(main_);
}

HiddenMainFrame::~HiddenMainFrame() {
    // The application lets go of the frame before the frame is destroyed, and the loop is reset
    // last.
    app_.SetMainWnd(nullptr);
    main_->DestroyWindow();
    ui::MessageLoop::Main().Reset();
}

}  // namespace desktop_test
