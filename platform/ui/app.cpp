// ui::App: the loop and idle processing, documents, profile and recent
// files, and the application's standard commands.
#include "platform/ui/app.h"

#include <algorithm>
#include <cstdlib>

#include "platform/sys/tick_clock.h"
#include "platform/ui/doc_template.h"
#include "platform/ui/document.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/frame_window.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/view.h"
#include "platform/ui/resource_table.h"
#include "platform/ui/window.h"
#include "resources/resource_ids.h"

namespace ui {

namespace {
App* theApp = nullptr;
bool processExiting = false;

// Once the application has windows or documents: at the process's normal
// exit they are left as they are (their shutdown is the interactive exit's
// business). The handler runs before the static application object goes,
// since it is registered after that object was made.
void WatchProcessExit() {
    static const bool registered = std::atexit([] { processExiting = true; }) == 0;
    (void)registered;
}
const char kRecentSection[] = "Recent File List";
const char kSettingsSection[] = "Settings";
const char kPreviewPagesEntry[] = "PreviewPages";
}  // namespace

App::App() {
    theApp = this;
    MessageLoop::Main().SetThreadMessageHandler([this](const Message& msg) { OnThreadMessage(msg); });
    MapCommand(ID_FILE_NEW, [this] { OnFileNew(); });
    MapCommand(ID_FILE_OPEN, [this] { OnFileOpen(); });
    MapCommandEx(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE16, [this](uint32_t id) { return OnOpenRecentFile(id); });
    MapCommand(ID_APP_EXIT, [this] { OnAppExit(); });
}

App::~App() {
    if (processExiting) {
        // The process ends: windows and documents are not shut down (the
        // templates, with their documents, are kept where they stay reachable).
        static auto* kept = new std::vector<std::unique_ptr<DocTemplate>>;
        for (auto& t : templates_) kept->push_back(std::move(t));
        templates_.clear();
        if (theApp == this) theApp = nullptr;
        return;
    }
    // Windows go before the documents their views show.
    if (Window* main = GetMainWnd()) main->DestroyWindow();
    templates_.clear();
    // What is still queued was for this application.
    MessageLoop::Main().Reset();
    MessageLoop::Main().SetThreadMessageHandler(nullptr);
    if (theApp == this) theApp = nullptr;
}

App* App::Get() { return theApp; }

int App::ExitInstance() {
    // The interactive exit is where the recent files reach the profile.
    if (recent_) SaveStdProfileSettings();
    return MessageLoop::Main().ExitCode();
}

void App::SetCommandLine(int argc, const char* const* argv) {
    args_.assign(argv + std::min(argc, 1), argv + argc);
}

std::string App::GetCommandLineText() const {
    std::string text;
    for (const std::string& word : args_) text += (text.empty() ? "" : " ") + word;
    return text;
}

// --- the loop

int App::Run() {
    MessageLoop& loop = MessageLoop::Main();
    Message msg;
    bool idle = true;
    long count = 0;
    for (;;) {
        while (idle && !loop.Peek(msg, false))
            if (!OnIdle(count++)) idle = false;
        do {
            if (!loop.Get(msg)) return ExitInstance();
            DispatchOne(msg);
            if (IsIdleMessage(msg)) {
                idle = true;
                count = 0;
            }
        } while (loop.Peek(msg, false));
    }
}

bool App::PumpMessage() {
    Message msg;
    if (!MessageLoop::Main().Get(msg)) return false;
    DispatchOne(msg);
    return true;
}

void App::DispatchOne(const Message& msg) {
    if (!PreTranslateMessage(msg)) MessageLoop::Main().Dispatch(msg);
}

bool App::Pump(int maxIdle) {
    MessageLoop& loop = MessageLoop::Main();
    Message msg;
    for (;;) {
        while (loop.Peek(msg, true)) {
            if (msg.id == kMsgQuit) return false;
            DispatchOne(msg);
            if (IsIdleMessage(msg)) {
                idlePending_ = true;
                idleCount_ = 0;
            }
        }
        // Idle processing goes on, as in the loop, while OnIdle asks for more.
        for (int calls = 0; idlePending_ && calls < maxIdle && !loop.Peek(msg, false); ++calls)
            idlePending_ = OnIdle(idleCount_++);
        if (!loop.Peek(msg, false)) return true;
    }
}

bool App::OnIdle(long count) {
    if (count > 0) return false;
    if (auto* frame = dynamic_cast<FrameWindow*>(GetMainWnd())) {
        frame->OnIdleUpdateCmdUI();
        FrameWindow* active = frame->GetActiveFrame();
        if (active && active != frame) active->OnIdleUpdateCmdUI();
    }
    return true;
}

bool App::IsIdleMessage(const Message&) { return true; }

bool App::PreTranslateMessage(const Message& msg) {
    // From the target up to its top-level window: a dialog's keys never
    // reach its owner's accelerators.
    for (Window* w = Window::FromHandle(msg.window); w; w = (w->GetStyle() & kWsChild) ? w->GetParent() : nullptr)
        if (w->PreTranslateMessage(msg)) return true;
    return false;
}

void App::PostQuitMessage(int exitCode) { MessageLoop::Main().PostQuit(exitCode); }

void App::PostThreadMessage(uint32_t msg, uint64_t wParam, int64_t lParam) {
    MessageLoop::Main().Post({0, msg, wParam, lParam});
}

uint32_t App::GetTickCount() const { return sys::GetTickCount(); }

// --- main window

Window* App::GetMainWnd() const { return Window::FromHandle(mainWnd_); }

void App::SetMainWnd(Window* window) {
    WatchProcessExit();
    mainWnd_ = window ? window->GetSafeHwnd() : 0;
}

void App::HideApplication() {
    if (Window* main = GetMainWnd()) main->ShowWindow(kSwHide);
}

// --- documents

void App::AddDocTemplate(DocTemplate* docTemplate) {
    WatchProcessExit();
    templates_.emplace_back(docTemplate);
}

Document* App::OpenDocumentFile(const std::string& path) {
    for (auto& t : templates_)
        if (Document* open = t->FindOpenDocument(path)) {
            if (!open->GetViews().empty())
                if (FrameWindow* frame = open->GetViews().front()->GetParentFrame()) frame->ActivateFrame();
            return open;
        }
    return templates_.empty() ? nullptr : templates_.front()->OpenDocumentFile(&path, true);
}

bool App::SaveAllModified() {
    return std::all_of(templates_.begin(), templates_.end(), [](auto& t) { return t->SaveAllModified(); });
}

void App::CloseAllDocuments(bool endSession) {
    for (auto& t : templates_) t->CloseAllDocuments(endSession);
}

// --- profile and recent files

void App::SetRegistryKey(const std::string& key) {
    registryKey_ = key;
    profile_ = sys::AppProfile(registryKey_, profileName_);
}

void App::SetProfileName(const std::string& name) {
    profileName_ = name;
    profile_ = sys::AppProfile(registryKey_, profileName_);
}

void App::LoadStdProfileSettings(unsigned maxRecent) {
    if (maxRecent > 0) {
        recent_ = std::make_unique<RecentFileList>(kRecentSection, maxRecent);
        recent_->ReadList(profile_);
    }
    previewPages_ = GetProfileInt(kSettingsSection, kPreviewPagesEntry, 0);
}

void App::SaveStdProfileSettings() {
    if (recent_) recent_->WriteList(profile_);
    if (previewPages_ != 0) WriteProfileInt(kSettingsSection, kPreviewPagesEntry, previewPages_);
}

void App::AddToRecentFileList(const std::string& path) {
    if (recent_) recent_->Add(path);
}

// --- standard commands

void App::OnFileNew() {
    if (!templates_.empty()) templates_.front()->OpenDocumentFile(nullptr, true);
}

void App::OnFileOpen() {
    FileDialog dialog(true);
    dialog.SetFlags(kOfnHideReadOnly | kOfnFileMustExist);
    if (!templates_.empty()) {
        DocTemplate& t = *templates_.front();
        dialog.AddFilter(t.GetDocString(DocTemplate::kFilterName), "*" + t.GetDocString(DocTemplate::kFilterExt));
    }
    dialog.AddFilter(LoadString(IDS_ALL_FILTER), "*.*");
    if (dialog.DoModal() == kIdOk) OpenDocumentFile(dialog.GetPathName());
}

bool App::OnOpenRecentFile(uint32_t id) {
    const size_t index = id - ID_FILE_MRU_FILE1;
    if (!recent_ || index >= recent_->Size()) return false;
    const std::string path = recent_->Entries()[index];
    if (!OpenDocumentFile(path)) recent_->Remove(index);
    return true;
}

void App::OnAppExit() {
    if (Window* main = GetMainWnd()) main->SendMessage(kMsgClose);
}

}  // namespace ui
