// Fuzz target: arbitrary bytes as a model file. Opening must end in a
// document or in a refusal with a message, never a crash or an escaping
// exception; a file that opens must save, the saved file must open again,
// and that document must save to the same bytes: what a save writes reads
// back to the same document.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "desktop/document/quorvel_doc.h"
#include "platform/ui/message_box.h"
#include "tests/support/desktop/recording_services.h"

namespace {

// Set up once: a profile and a folder of the process's own (removed at
// exit), every message box answered with OK, the application's services.
struct Setting {
    Setting() {
        char pattern[] = "/tmp/model-file-fuzz-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (!made) std::abort();
        folder = made;
        setenv("QUORVEL_PROFILE", (folder + "/profile").c_str(), 1);
        ui::SetMessageBoxHandler([](const ui::MessageBoxRequest&) { return ui::Button::Ok; });
        app = new desktop_test::TestApp;  // lives as long as the process
    }
    ~Setting() {
        std::error_code err;
        std::filesystem::remove_all(folder, err);
    }
    std::string folder;
    desktop_test::TestApp* app = nullptr;
};

std::string Read(const std::string& path) {
    std::string bytes;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return bytes;
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.append(chunk, n);
    std::fclose(file);
    return bytes;
}

bool Write(const std::string& path, const uint8_t* data, size_t size) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool ok = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setting setting;
    const std::string input = setting.folder + "/input.qvl";
    const std::string saved = setting.folder + "/saved.qvl";
    const std::string resaved = setting.folder + "/resaved.qvl";
    if (!Write(input, data, size)) std::abort();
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
        if (Read(saved) != Read(resaved)) std::abort();
    } catch (...) {
        std::abort();
    }
    return 0;
}
