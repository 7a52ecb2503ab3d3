// Fuzz target: arbitrary bytes as a document's settings text, applied to a
// compiled model with parameters, a reservoir and datasets, graph-window
// records included: the windows they ask for really open, in the real main
// frame. Applying ends in the settings applied, some of them, or an error
// with a message, never a crash or another exception. What the document
// then writes applies to a fresh document that writes the same text again.
// (A text that failed before its tool settings were read gives a document
// without them, which writes less than one that read them: reading sets
// every tool's settings, empty or not, so the text written after that is
// the one that must come back.)
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>

#include "desktop/document/file/document_settings.h"
#include "desktop/document/quorvel_doc.h"
#include "desktop/windows/document_windows.h"
#include "platform/ui/message_loop.h"
#include "tests/desktop/fuzz/fuzz_setting.h"
#include "tests/support/desktop/hidden_main_frame.h"

namespace {

const char kEquations[] = "a = 2\nb = 3\nINIT x = 1\nx' = -a*x + b\ny = x + #data(TIME)\n";

struct Windows {
    desktop_test::HiddenMainFrame main;
    DocumentWindows windows;
};

// A new document with the model compiled and the datasets the model and the
// settings name; closed by OnCloseDocument, which also closes its windows.
CQuorvelDoc* NewDocument() {
    CQuorvelDoc* doc = new CQuorvelDoc;
    doc->SetTitle("Model1");
    doc->equations->text = kEquations;
    matrix<float> table(3, 2);
    const float values[] = {0, 1, 1, 2, 2, 4};
    for (int k = 0; k < 6; ++k) table.data[k] = values[k];
    doc->datasets.put1D(-1, "#data", table, 0, 1);
    doc->datasets.put2D(-1, "#grid", table);
    if (!doc->Compile(false)) std::abort();
    return doc;
}

// The settings text that the document writes after applying text; read
// says whether applying got to the end.
std::string Applied(const std::string& text, bool& read) {
    CQuorvelDoc* doc = NewDocument();
    read = true;
    try {
        DocSettings::Read(text, *doc);
    } catch (const std::exception&) {
        read = false;
    }
    const std::string written = DocSettings::Write(*doc, true);
    doc->OnCloseDocument();
    ui::MessageLoop::Main().Reset();
    return written;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz_support::Setting setting("settings-text-fuzz");
    static Windows* windows = new Windows;  // lives as long as the process
    (void)windows;
    try {
        bool read = false;
        std::string written = Applied(fuzz_support::Bytes(data, size), read);
        if (!read) written = Applied(written, read);
        if (!read || Applied(written, read) != written || !read) std::abort();
    } catch (...) {
        std::abort();
    }
    return 0;
}
