// ui::App: the one application object: command line, main window,
// document templates, the profile and the recent-file list, and the
// message loop with its idle processing (which tests pump explicitly).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/printer_description.h"
#include "platform/sys/app_profile.h"
#include "platform/ui/command_target.h"
#include "platform/ui/message.h"
#include "platform/ui/recent_file_list.h"

namespace ui {

class DocTemplate;
class Document;
class Window;

// Destroying the application destroys its main window and then its
// templates with their documents, except at the process's normal exit,
// where windows and documents are left as they are.
class App : public CommandTarget {
public:
    App();
    ~App() override;

    // The application object, null when there is none.
    static App* Get();

    // --- start and end
    virtual bool InitInstance() { return true; }
    // Writes the standard profile settings (when they were loaded); returns
    // the quit message's exit code.
    virtual int ExitInstance();
    // The words of the command line are argv[1..]; its text is them joined
    // with single blanks.
    void SetCommandLine(int argc, const char* const* argv);
    const std::vector<std::string>& GetArgs() const { return args_; }
    std::string GetCommandLineText() const;

    // --- the loop
    // Runs until the quit message; returns ExitInstance's result.
    virtual int Run();
    // Takes one message (waiting for it) and dispatches it; false at quit.
    bool PumpMessage();
    // Runs the loop as far as it goes without waiting: dispatches every
    // message that is pending (timers that are due included), then idle
    // processing as the loop runs it (from the start and after a message
    // IsIdleMessage accepts, while OnIdle asks for more), at most maxIdle
    // OnIdle calls per pass; repeats while messages arrived meanwhile.
    // Returns false once the quit was taken.
    bool Pump(int maxIdle = 100);
    virtual bool OnIdle(long count);
    // Whether the message starts idle processing afresh.
    virtual bool IsIdleMessage(const Message& msg);
    virtual bool PreTranslateMessage(const Message& msg);
    // A thread message (window 0) reached the main thread.
    virtual void OnThreadMessage(const Message&) {}
    void PostQuitMessage(int exitCode);
    void PostThreadMessage(uint32_t msg, uint64_t wParam = 0, int64_t lParam = 0);
    uint32_t GetTickCount() const;

    // --- main window
    Window* GetMainWnd() const;
    void SetMainWnd(Window* window);
    void HideApplication();
    // There is no shell headless: its open command is only noted, and
    // registering file types does nothing.
    void EnableShellOpen() { shellOpen_ = true; }
    void RegisterShellFileTypes(bool) {}
    bool IsShellOpenEnabled() const { return shellOpen_; }

    // --- documents
    // The application owns its templates.
    void AddDocTemplate(DocTemplate* docTemplate);
    const std::vector<std::unique_ptr<DocTemplate>>& GetDocTemplates() const { return templates_; }
    // An open document with that path, else the first template opens it.
    virtual Document* OpenDocumentFile(const std::string& path);
    bool SaveAllModified();
    void CloseAllDocuments(bool endSession);

    // --- profile and recent files
    // The profile lies under "Software\<registry key>\<profile name>".
    void SetRegistryKey(const std::string& key);
    const std::string& GetRegistryKey() const { return registryKey_; }
    void SetProfileName(const std::string& name);
    const std::string& GetProfileName() const { return profileName_; }
    sys::AppProfile& GetAppProfile() { return profile_; }
    int GetProfileInt(const std::string& section, const std::string& entry, int fallback) const {
        return profile_.GetProfileInt(section, entry, fallback);
    }
    std::string GetProfileString(const std::string& section, const std::string& entry,
                                 const std::string& fallback = {}) const {
        return profile_.GetProfileString(section, entry, fallback);
    }
    bool GetProfileBinary(const std::string& section, const std::string& entry, std::string& data) const {
        return profile_.GetProfileBinary(section, entry, data);
    }
    bool WriteProfileInt(const std::string& section, const std::string& entry, int value) {
        return profile_.WriteProfileInt(section, entry, value);
    }
    bool WriteProfileString(const std::string& section, const std::string& entry, const std::string& value) {
        return profile_.WriteProfileString(section, entry, value);
    }
    bool WriteProfileBinary(const std::string& section, const std::string& entry, std::string_view data) {
        return profile_.WriteProfileBinary(section, entry, data);
    }
    // Reads the recent-file list of maxRecent entries and the preview page
    // count; SaveStdProfileSettings writes them (interactive exit only).
    void LoadStdProfileSettings(unsigned maxRecent = 4);
    void SaveStdProfileSettings();
    RecentFileList* GetRecentFileList() const { return recent_.get(); }

    // --- the printer selection (the default printer until one is chosen)
    void SetPrinter(const gfx::PrinterDescription& printer) { printer_ = printer; }
    const gfx::PrinterDescription& GetPrinter() const { return printer_; }
    virtual void AddToRecentFileList(const std::string& path);
    int GetPreviewPages() const { return previewPages_; }

protected:
    void OnFileNew();
    void OnFileOpen();
    bool OnOpenRecentFile(uint32_t id);
    void OnAppExit();

private:
    void DispatchOne(const Message& msg);

    std::vector<std::string> args_;
    Handle mainWnd_ = 0;
    std::vector<std::unique_ptr<DocTemplate>> templates_;
    std::string registryKey_;
    std::string profileName_;
    sys::AppProfile profile_{"", ""};
    std::unique_ptr<RecentFileList> recent_;
    int previewPages_ = 0;
    gfx::PrinterDescription printer_;
    bool shellOpen_ = false;
    bool idlePending_ = true;
    long idleCount_ = 0;
};

// The framework's names for the application object and its main window.
inline App* AfxGetApp() { return App::Get(); }
inline Window* AfxGetMainWnd() { return App::Get() ? App::Get()->GetMainWnd() : nullptr; }

}  // namespace ui
