// ui::FileDialog: the open-file and save-file dialogs as a service: the
// caller describes the question (title, file name, default extension,
// filters, flags), a test handler answers it, unattended it is cancelled.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/modal_hooks.h"

namespace ui {

enum FileDialogFlag : uint32_t {
    kOfnReadOnly = 0x00000001,
    kOfnOverwritePrompt = 0x00000002,
    kOfnHideReadOnly = 0x00000004,
    kOfnNoChangeDir = 0x00000008,
    kOfnAllowMultiSelect = 0x00000200,
    kOfnPathMustExist = 0x00000800,
    kOfnFileMustExist = 0x00001000,
};

class FileDialog {
public:
    struct Filter {
        std::string name;     // "Text (*.txt)"
        std::string pattern;  // "*.txt"
    };

    explicit FileDialog(bool open) : open_(open) {}

    bool IsOpenDialog() const { return open_; }
    void SetTitle(const std::string& title) { title_ = title; }
    const std::string& GetTitle() const { return title_; }
    // With or without its leading '.'; kept without it.
    void SetDefaultExtension(const std::string& ext);
    const std::string& GetDefaultExtension() const { return defaultExt_; }
    void SetFileName(const std::string& name) { fileName_ = name; }
    const std::string& GetInitialFileName() const { return fileName_; }
    void SetFlags(uint32_t flags) { flags_ = flags; }
    uint32_t GetFlags() const { return flags_; }
    void AddFilter(const std::string& name, const std::string& pattern) { filters_.push_back({name, pattern}); }
    const std::vector<Filter>& GetFilters() const { return filters_; }
    // The chosen filter, from 1. A handler may choose one; when it does
    // not, the first filter whose pattern ends in the chosen path's
    // extension counts as chosen, else the first.
    void SetFilterIndex(int index) { filterIndex_ = index; }
    int GetFilterIndex() const { return filterIndex_; }

    // kIdOk with a chosen path, or kIdCancel.
    int DoModal();

    // The handler's answer; a name without an extension gets the default one.
    void SetPathName(const std::string& path) { path_ = path; }
    const std::string& GetPathName() const { return path_; }
    std::string GetFileName() const;

private:
    int FilterOfPath() const;

    bool open_;
    std::string title_;
    std::string defaultExt_;
    std::string fileName_;
    uint32_t flags_ = 0;
    std::vector<Filter> filters_;
    std::string path_;
    int filterIndex_ = 0;
};

}  // namespace ui
