// The application object: construction, the start-up that sets up the
// hidden workbench and converts the command line's model files, and the
// interactive exit.
#include "desktop/app/quorvel_app.h"

#include <unistd.h>

#include <cstdarg>
#include <cstdlib>
#include <ctime>
#include <new>

#include "desktop/app/main_frame.h"
#include "desktop/app/program_services.h"
#include "desktop/app/quorvel_doc_template.h"
#include "desktop/app/program_libraries.h"
#include "desktop/document/common/drain_gate.h"
#include "desktop/document/common/window_helpers.h"
#include "desktop/document/editor/equation_frame.h"
#include "desktop/document/editor/equation_view.h"
#include "desktop/document/quorvel_doc.h"
#include "desktop/runs/progress_dialog.h"
#include "desktop/runs/worker.h"
#include "engine/model.h"
#include "engine/plugin_imeth.h"
#include "platform/sys/program_paths.h"
#include "platform/sys/tick_clock.h"
#include "platform/ui/menu.h"
#include "platform/ui/message_box.h"
#include "resources/resource_ids.h"

namespace {

// The profile: HKEY_CURRENT_USER\Software\Tarrow & Pendle\Quorvel.
constexpr char kRegistryKey[] = "Tarrow & Pendle";
constexpr char kProfileName[] = "Quorvel";
// The name of the window class the graph, table and Java windows use.
constexpr char kWindowClassName[] = "QuorvelWindow";
constexpr char kLogFile[] = "log.txt";
constexpr char kOutputLog[] = "qz.log";
// Octal: the file's owner may read and write it, and nobody else has access.
constexpr unsigned kOutputLogMode = 0600;
constexpr char kConvertWord[] = "-convert";
constexpr unsigned kRecentFiles = 4;
// The exit codes of a conversion.
constexpr int kAllConverted = 0;
constexpr int kSomeFailed = 1;

// The run-time library's date and time texts: month/day/year and
// hours:minutes:seconds.
std::string NowText(const char* format) {
    // The formats used here give eight characters, such as "09:05:07". A format whose result needs
    // more than 31 would not fit, and strftime then leaves the buffer's contents unspecified.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, format, &local);
    return text;
}

}  // namespace

CQuorvelApp::CQuorvelApp() : notesFont(DefaultArialFont()) {
    InstallApp(this);
    MapAppCommands();
}

void CQuorvelApp::OnEquationHelp() {
    if (helpFrame) {
        helpFrame->Activate();
        return;
    }
    const ui::Rect& rect = prefs.equationHelpRect;
    // An empty rectangle means there is no remembered placement, and null is passed in its place.
    helpFrame = CEquationFrame::Open(nullptr, IDR_EQUATION_HELP, rect.IsEmpty() ? nullptr : &rect, true);
    if (!helpFrame || !helpFrame->view) return;
    helpFrame->view->StreamIn(LoadRichTextResource(IDR_EQUATION_HELP_TEXT), true);
    helpFrame->view->SetReadOnly(true);
}

void CQuorvelApp::OnChildFrameClosed(CChildFrame* frame) {
    // Only the help window matters here. Its rectangle is read while the frame still exists, and
    // clearing the pointer makes the next OnEquationHelp open a new window instead of activating a
    // closed one.
    if (!frame || frame != helpFrame) return;
    prefs.equationHelpRect = GetSavedPlacement(*frame).rect;
    helpFrame = nullptr;
}

CQuorvelApp::~CQuorvelApp() {
    // Uninstalls only itself: if another application object has been installed since, that one
    // stays.
    if (TheApp() == this) InstallApp(nullptr);
    CloseLog();
    SelectPrinter({}, {});
    // The queue owns what was never executed.
    sys::SectionLock lock(queueLock);
    for (QMsg* message : queue) delete message;
    queue.clear();
}

// operator new calls its handler again and again until the allocation succeeds, so the handler has
// to throw to end that loop.
void NewHandler() { throw BadAllocation(); }

// A dot before the last slash belongs to a folder name: "runs.d/a" comes back whole, while
// "a.b.qvl" gives "a.b".
std::string GetPathStem(const std::string& path) {
    const size_t dot = path.rfind('.');
    const size_t slash = path.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path;
    return path.substr(0, dot);
}

std::string GetPathExtension(const std::string& path) {
    const std::string stem = GetPathStem(path);
    // The extra 1 skips the dot. For a path ending in a dot the start equals the path's length,
    // which substr accepts and answers with an empty text.
    return stem.size() < path.size() ? path.substr(stem.size() + 1) : std::string();
}

std::string ConversionOutputPath(const std::string& path) {
    return GetPathStem(path) + ".out." + GetPathExtension(path);
}

// --- the log

void CQuorvelApp::OpenLog() {
    log_ = sys::SharedFile::Open(kLogFile, "a", sys::ShareMode::DenyWrite);
    if (!log_) return;
    // From here on message box texts also go to the log. The sink captures this object, so
    // CloseLog has to remove it before the object goes.
    ui::SetMessageBoxLogSink([this](std::string_view line) {
        if (!log_) return;
        std::fwrite(line.data(), 1, line.size(), log_.get());
        std::fflush(log_.get());
    });
}

void CQuorvelApp::Log(const char* format, ...) {
    if (!log_) return;
    va_list args;
    va_start(args, format);
    std::vfprintf(log_.get(), format, args);
    va_end(args);
    // Flushing after each line keeps what was logged so far on file even if the process ends
    // abruptly.
    std::fflush(log_.get());
}

void CQuorvelApp::CloseLog() {
    if (!log_) return;
    // The sink is removed before the file is closed. A second call, such as the destructor's,
    // returns at the test above.
    ui::SetMessageBoxLogSink({});
    log_.close();
}

void CQuorvelApp::EchoCommandLine() const {
    for (const std::string& word : GetArgs()) {
        std::printf("%s\n", word.c_str());
        // The test follows the print, so the word itself is still echoed but the file names after
        // it are not. Without "-convert" all words are printed.
        if (word == kConvertWord) break;
    }
    std::fflush(stdout);
}

void CQuorvelApp::RedirectOutput() {
    sys::SharedFile out = sys::SharedFile::Open(homeDir + kOutputLog, "w", sys::ShareMode::DenyWrite, kOutputLogMode);
    if (!out) return;
    // Text still buffered belongs to the old outputs; unflushed, it would end up in the new file.
    std::fflush(stdout);
    std::fflush(stderr);
    dup2(out.fd(), STDOUT_FILENO);
    dup2(out.fd(), STDERR_FILENO);
    // The two duplicated descriptors keep the file open. They share one file position, so output
    // and error text follow each other instead of overwriting.
    out.close();
}

// --- start-up

void CQuorvelApp::RegisterReactionClass() {
    if (!RegisterReactionServer(homeDir)) ui::AfxMessageBox(kReactionServerRegistrationFailed);
}

bool CQuorvelApp::CreateMainFrame() {
    auto* frame = new CMainFrame;
    if (!frame->LoadMainFrame()) {
        // A frame whose creation failed has deleted itself with its window.
        return false;
    }
    mainFrame = frame;
    SetMainWnd(frame);
    return true;
}

void CQuorvelApp::CreateWorker() {
    // Built in order of dependence: the dialog refers to the worker and the services to both.
    // ExitInstance takes them down in the reverse order.
    worker = new Thread(this);
    runDialog = new RunDialog(*worker);
    services_ = std::make_unique<ProgramServices>(*worker, *runDialog, NewBridgeServices());
}

bool CQuorvelApp::InitInstance() {
    // Both texts are taken on entry but logged only after the workbench is set up, so the log
    // shows when the start-up began.
    const std::string date = NowText("%m/%d/%y");
    const std::string time = NowText("%H:%M:%S");
    OpenLog();
    const std::string commandLine = GetCommandLineText();
    Log("command line: %s\n", commandLine.c_str());
    std::fprintf(stderr, "%s\n", commandLine.c_str());
    EchoCommandLine();
    std::set_new_handler(NewHandler);
    windowClass = kWindowClassName;
    paletteDisplay = false;
    windowsNT = true;
    drained.set();
    // The plug-ins, the reaction server and the output file are all found through homeDir, so it
    // must be set before those steps.
    homeDir = sys::ProgramFolder();
    SetRegistryKey(kRegistryKey);
    SetProfileName(kProfileName);
    // Loading needs the registry key and profile name set just above, and SetNumberFormat in turn
    // needs the loaded regional setting.
    prefs.Load(*this);
    SetNumberFormat();
    LoadPrinterSettings();
    // Must come before BuildMethodMenu, which lists the engine's methods including those the
    // plug-ins add.
    LoadPlugins();
    RegisterReactionClass();
    RedirectOutput();
    LoadStdProfileSettings(kRecentFiles);
    docTemplate = new CQuorvelDocTemplate;
    AddDocTemplate(docTemplate);
    if (!CreateMainFrame()) {
        CloseLog();
        return false;
    }
    CreateWorker();
    mainFrame->DragAcceptFiles();
    EnableShellOpen();
    RegisterShellFileTypes(true);
    BuildMethodMenu();
    BuildFileMenus();
    Log("date: %s \r\n", date.c_str());
    Log("time: %s \r\n", time.c_str());
    const int exitCode = ConvertFiles(GetArgs());
    CloseLog();
    // Control does not return to the caller on this path, which is why the log is closed first.
    std::exit(exitCode);
}

// Follows the zero-based positions down from the menu bar: {4, 1} is the second entry of the fifth
// menu. The walk stops at the first level without a popup, and an empty path gives the menu bar
// itself.
ui::Menu* CQuorvelApp::MenuPopup(std::initializer_list<int> positions) const {
    ui::Menu* menu = mainFrame ? mainFrame->GetMenu() : nullptr;
    for (int position : positions) {
        if (!menu) break;
        menu = menu->GetSubMenu(position);
    }
    return menu;
}

void CQuorvelApp::BuildMethodMenu() {
    constexpr int kComputeMenu = 4;
    constexpr int kMethodPopup = 1;
    ui::Menu* methods = MenuPopup({kComputeMenu, kMethodPopup});
    if (!methods) return;
    methods->DeleteMenu(0, ui::kMfByPosition);
    // The engine's list ends at the first null entry. Each item's id is offset by the method's
    // index, so the id leads back to the method.
    for (int i = 0; const PLUGIN_IMETH* method = model::iml().get(i); ++i)
        methods->AppendMenu(ui::kMfString, ID_INTEGRATION_METHOD_FIRST + i, method->description);
}

// --- conversion

int CQuorvelApp::ConvertFiles(const std::vector<std::string>& words) {
    // One failure fixes the result at 1 but does not stop the run: with "-convert a.qvl b.qvl" and
    // an unreadable a.qvl, b.qvl is still converted.
    int exitCode = kAllConverted;
    for (const std::string& word : words) {
        if (word == kConvertWord) continue;
        Log("converting %s\n", word.c_str());
        CQuorvelDoc* doc =
            docTemplate->OpenUnattended(word, [this](const std::string& line) { Log("%s\n", line.c_str()); });
        if (!doc) {
            Log("ERROR: can not open %s\n", word.c_str());
            exitCode = kSomeFailed;
            continue;
        }
        // The document stays open: nothing is closed during the conversion.
        const std::string output = ConversionOutputPath(word);
        if (doc->WriteXml(output)) {
            Log("Converted %s\n", output.c_str());
        } else {
            Log("ERROR: can not export %s\n", output.c_str());
            exitCode = kSomeFailed;
        }
    }
    return exitCode;
}

// --- exit

void CQuorvelApp::BeginExit() {
    // A refusal here abandons the exit before anything is hidden or closed.
    if (!SaveAllModified()) return;
    HideApplication();
    CloseAllDocuments(false);
    // 0 means that no exit is pending.
    const uint32_t now = sys::GetTickCount();
    // A tick count of exactly 0 is replaced by the value just before it in wrapping arithmetic, so
    // the recorded start is off by a single tick.
    exitTick = now == 0 ? UINT32_MAX : now;
}

int CQuorvelApp::ExitInstance() {
    prefs.Save(*this);
    SavePrinterSettings();
    // The run dialog refers to the worker, and a running job to the dialog
    // and to the run services: the job ends first, then the services and
    // the dialog go, then the worker.
    if (worker) {
        worker->Stop();
        WaitServingMain(worker->idle);
    }
    services_.reset();
    delete runDialog;
    runDialog = nullptr;
    delete worker;
    worker = nullptr;
    // The bridge goes after services_, which holds the document's seam onto it.
    DeleteBridge();
    return ui::App::ExitInstance();
}
