// ui::FileDialog and the handlers that answer modal dialogs headless.
#include "platform/ui/file_dialog.h"

#include <filesystem>

namespace ui {

namespace {
DialogHandler& DialogHook() {
    static DialogHandler handler;
    return handler;
}
FileDialogHandler& FileDialogHook() {
    static FileDialogHandler handler;
    return handler;
}
}  // namespace

DialogHandler SetDialogHandler(DialogHandler handler) {
    std::swap(DialogHook(), handler);
    return handler;
}

const DialogHandler& GetDialogHandler() { return DialogHook(); }

FileDialogHandler SetFileDialogHandler(FileDialogHandler handler) {
    std::swap(FileDialogHook(), handler);
    return handler;
}

const FileDialogHandler& GetFileDialogHandler() { return FileDialogHook(); }

void FileDialog::SetDefaultExtension(const std::string& ext) {
    defaultExt_ = !ext.empty() && ext[0] == '.' ? ext.substr(1) : ext;
}

int FileDialog::DoModal() {
    path_.clear();
    const FileDialogHandler& handler = GetFileDialogHandler();
    if (!handler || handler(*this) != kIdOk || path_.empty()) {
        path_.clear();
        return kIdCancel;
    }
    if (!defaultExt_.empty() && std::filesystem::path(path_).extension().empty()) path_ += "." + defaultExt_;
    return kIdOk;
}

std::string FileDialog::GetFileName() const { return std::filesystem::path(path_).filename().string(); }

}  // namespace ui
