// ui::FileDialog and the handlers that answer modal dialogs headless.
#include "platform/ui/file_dialog.h"

#include <filesystem>

namespace ui {

namespace {
// Keeps the process-wide handlers that answer modal dialogs in place of a user, and runs file
// dialogs through one of them. Each setter swaps the new handler in and returns the previous one,
// so a caller can restore it. DoModal clears the last answer, lets the handler fill in the dialog,
// then completes the path and filter.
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
    // ".txt" and "txt" are both kept as "txt", since DoModal adds the dot itself.
    defaultExt_ = !ext.empty() && ext[0] == '.' ? ext.substr(1) : ext;
}

int FileDialog::DoModal() {
    path_.clear();
    filterIndex_ = 0;
    const FileDialogHandler& handler = GetFileDialogHandler();
    if (!handler || handler(*this) != kIdOk || path_.empty()) {
        // An OK without a path also counts as cancelled, and a path set by a handler that then
        // cancelled is discarded.
        path_.clear();
        return kIdCancel;
    }
    // With default "txt", "report" becomes "report.txt" and "report.bak" stays. This precedes the
    // filter lookup, which needs the final extension.
    if (!defaultExt_.empty() && std::filesystem::path(path_).extension().empty()) path_ += "." + defaultExt_;
    if (filterIndex_ == 0) filterIndex_ = FilterOfPath();
    return kIdOk;
}

int FileDialog::FilterOfPath() const {
    const std::string ext = std::filesystem::path(path_).extension().string();
    for (size_t i = 0; !ext.empty() && i < filters_.size(); ++i) {
        const std::string& pattern = filters_[i].pattern;
        // Compares the pattern's tail, case-sensitively: ".txt" matches "*.txt".
        if (pattern.size() >= ext.size() && pattern.compare(pattern.size() - ext.size(), ext.size(), ext) == 0)
            return static_cast<int>(i) + 1;
    }
    return 1;
}

std::string FileDialog::GetFileName() const { return std::filesystem::path(path_).filename().string(); }

}  // namespace ui
