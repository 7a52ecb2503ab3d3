// Fuzz target: arbitrary bytes as a model file. Opening must end in a
// document or in a refusal with a message, never a crash or an escaping
// exception; a file that opens must save, the saved file must open again,
// and that document must save to the same bytes: what a save writes reads
// back to the same document.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "desktop/document/quorvel_doc.h"
#include "tests/desktop/fuzz/fuzz_setting.h"

using fuzz_support::ReadFile;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz_support::Setting setting("model-file-fuzz");
    const std::string input = setting.folder + "/input.qvl";
    const std::string saved = setting.folder + "/saved.qvl";
    const std::string resaved = setting.folder + "/resaved.qvl";
    if (!fuzz_support::WriteFile(input, fuzz_support::Bytes(data, size))) std::abort();
    try {
        {
            CQuorvelDoc doc;
            if (!doc.OnOpenDocument(input)) return 0;
            if (!doc.OnSaveDocument(saved)) std::abort();
        }
        {
            CQuorvelDoc again;
            if (!again.OnOpenDocument(saved)) std::abort();
            if (!again.OnSaveDocument(resaved)) std::abort();
        }
        if (ReadFile(saved) != ReadFile(resaved)) std::abort();
    } catch (...) {
        std::abort();
    }
    return 0;
}
