// What the desktop fuzz targets set up once per process: a folder and a
// profile of their own (removed at exit), every message box answered with
// OK, the application's services and, for the targets that open windows,
// the hidden main frame with the real graph windows.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/ui/message_box.h"
#include "tests/support/desktop/recording_services.h"

namespace fuzz_support {

struct Setting {
    explicit Setting(const char* name) {
        std::string pattern = std::string("/tmp/") + name + "-XXXXXX";
        const char* made = mkdtemp(&pattern[0]);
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

inline bool WriteFile(const std::string& path, const std::string& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

inline std::string ReadFile(const std::string& path) {
    std::string bytes;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return bytes;
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.append(chunk, n);
    std::fclose(file);
    return bytes;
}

inline std::string Bytes(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }

}  // namespace fuzz_support
