// Fuzz target: arbitrary bytes as a model file converted as the program's
// start-up does: opened in the real main frame, whose windows the file asks
// for really open, then written as the XML export. Opening ends in a
// document or a refusal with a message; a document that opens always
// exports, twice to the same bytes, and the model file stays as it was.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "desktop/document/quorvel_doc.h"
#include "desktop/windows/document_windows.h"
#include "platform/ui/message_loop.h"
#include "tests/desktop/fuzz/fuzz_setting.h"
#include "tests/support/desktop/hidden_main_frame.h"

namespace {

struct Windows {
    desktop_test::HiddenMainFrame main;
    DocumentWindows windows;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using fuzz_support::ReadFile;
    static fuzz_support::Setting setting("open-export-fuzz");
    static Windows* windows = new Windows;  // lives as long as the process
    (void)windows;
    const std::string input = setting.folder + "/input.qvl";
    const std::string first = setting.folder + "/first.xml";
    const std::string second = setting.folder + "/second.xml";
    const std::string bytes = fuzz_support::Bytes(data, size);
    if (!fuzz_support::WriteFile(input, bytes)) std::abort();
    try {
        CQuorvelDoc* doc = new CQuorvelDoc;
        if (doc->OnOpenDocument(input)) {
            if (!doc->WriteXml(first) || !doc->WriteXml(second)) std::abort();
            if (ReadFile(first).empty() || ReadFile(first) != ReadFile(second)) std::abort();
        }
        doc->OnCloseDocument();
        ui::MessageLoop::Main().Reset();
    } catch (...) {
        std::abort();
    }
    if (ReadFile(input) != bytes) std::abort();
    return 0;
}
