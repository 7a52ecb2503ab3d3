// CQuorvelApp: the one application object of the desktop program. It owns
// the process-wide state that the rest of the program reaches through it:
// the main frame, the worker and its run dialog, the Java bridge, the
// cross-thread message queue, the number locale, the program folder, the
// preferences, the document template and the paths behind the Examples and
// How Do I menus.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "desktop/document/common/app_services.h"
#include "desktop/document/common/preferences.h"
#include "desktop/document/common/qmsg.h"
#include "desktop/document/file/font_spec.h"
#include "engine/tokenizer.h"
#include "platform/sys/critical_section.h"
#include "platform/sys/event.h"
#include "platform/sys/global_memory.h"
#include "platform/sys/shared_file.h"
#include "platform/ui/app.h"

class CEquationFrame;
class CMainFrame;
class CQuorvelDoc;
class CQuorvelDocTemplate;
class Java;
class JavaServices;
class ProgramServices;
class RunDialog;
class Thread;

namespace sys {
class ProfileKey;
}
namespace ui {
class Menu;
}

// The failure of a bridge call this build cannot make.
inline constexpr char kNoJavaBridge[] = "Java bridge not available";

class CQuorvelApp : public ui::App, public AppServices {
public:
    // A message that shows a text in a message box on the main thread (the
    // worker's way of reporting an error).
    class QMErrorMsg : public QMsg {
    public:
        QMErrorMsg(CQuorvelDoc* doc, const std::string& text);
        // The text of that string-table id, loaded now.
        QMErrorMsg(CQuorvelDoc* doc, unsigned stringId);
        void Execute() override;

        std::string text;
    };

    // Installs itself as the application the lower floors reach.
    CQuorvelApp();
    // Deletes the messages still queued.
    ~CQuorvelApp() override;
    CQuorvelApp(const CQuorvelApp&) = delete;
    CQuorvelApp& operator=(const CQuorvelApp&) = delete;

    // --- start-up, conversion and exit
    // Sets up the hidden workbench, converts every model file named on the
    // command line and ends the process: with 0 when every word was
    // converted, 1 when one could not be opened or exported. Returns false
    // only when the main frame cannot be loaded.
    bool InitInstance() override;
    // Saves the preferences and the printer selection, stops the worker,
    // deletes the run dialog and the Java bridge, then the framework's own
    // exit; returns its exit code.
    int ExitInstance() override;
    // Creates the Java bridge once, on the program folder's "qz.jar" and
    // "Java/*.jar"; throws std::runtime_error "qz.jar not found" when the
    // archive is missing, and lets the bridge's own failures pass (a later
    // call tries again).
    void StartJava();
    // Closing the main frame: after the save prompts every document closes,
    // and the idle handler waits for the windows before it ends the loop.
    void BeginExit();

    // The steps of the start-up, in their order.
    // Opens "log.txt" in the current folder (appending, deny-write); the
    // start-up goes on without a log when it cannot.
    void OpenLog();
    // A line into the start-up log, when it is open.
    void Log(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void CloseLog();
    // Makes standard output and error the program folder's "qz.log"; both
    // stay as they were when it cannot be created.
    void RedirectOutput();
    // Loads the main frame; false when it cannot be loaded.
    bool CreateMainFrame();
    // The worker thread and the hidden run dialog, and the document's seams
    // to them, the windows and the Java bridge.
    void CreateWorker();
    // The Compute > Integration Method items: one per integration method of
    // the engine, ids 2100 + i, each with the method's description.
    void BuildMethodMenu();
    // The Help menu's Examples and How Do I items from the program folder.
    void BuildFileMenus();
    // Converts each word that is not "-convert" into its XML export beside
    // it; the exit code: 0 when all were converted, else 1.
    int ConvertFiles(const std::vector<std::string>& words);

    // --- the file menus
    // Items for the program folder's files matching the pattern, ids from
    // firstId to at most lastId, in name order; nothing matching leaves the
    // placeholder. With the script filter only the front end's script
    // classes get items.
    void FillFileMenu(ui::Menu& popup, const std::string& pattern, uint32_t firstId, uint32_t lastId,
                      bool scriptFilter);
    // homeDir and the path behind the item; empty when it has none.
    std::string GetMenuPath(uint32_t id) const override;
    // An Examples or How Do I item: a new document read from its file.
    void OnFileMenu(uint32_t id);
    // File > New and New Flowchart (id 32800): a new document.
    bool OnFileNew(uint32_t id);

    // --- the printer
    // Reads the stored printer blocks from "Settings\Printer" into the
    // printer selection.
    void LoadPrinterSettings();
    // Writes the printer blocks into "Settings\Printer" ("DevNames", then
    // "DevMode"); a block the selection lacks is deleted there.
    void SavePrinterSettings();
    // Makes the blocks the printer selection (either may be none); the
    // blocks held before are freed unless they stay selected.
    void SelectPrinter(sys::HGlobal devMode, sys::HGlobal devNames);
    sys::HGlobal printerDevMode;
    sys::HGlobal printerDevNames;

    // File > Page Setup...: the printer selection and the margins, in the
    // user's measurement system.
    void OnFilePageSetup();
    // Edit > Preferences...: the sheet, on the page it was left at before.
    void OnPreferences();
    // Help > About: the About box.
    void OnAppAbout();
    int preferencesPage = 0;  // the sheet's page, for the process's lifetime

    // --- the cross-thread message queue
    // From any thread: appends the message (the queue owns it) and resets
    // `drained`. The sender wakes the main thread itself (WM_USER).
    void PostMsg(QMsg* message) override;
    // Main thread: executes and deletes every queued message, oldest first,
    // including those posted meanwhile; returns at once when called from
    // inside a message. A message that throws has its text shown and the
    // next one runs.
    void DispatchMsgs() override;
    // Main thread: deletes the queued messages of the document, keeping the
    // others in order; `drained` is not touched.
    void PurgeMsgs(CQuorvelDoc* doc) override;
    // From any thread: posts a QMErrorMsg with the text for the document.
    void QueueErrorMsg(CQuorvelDoc* doc, const std::string& text) override;
    // From any thread: PostMsg with the posting's ticket, and the wait for
    // an idle pass that drained the queue after it (serving the sends made
    // to the waiting thread meanwhile).
    DrainGate::Ticket PostMsgTicketed(QMsg* message) override;
    bool WaitDrained(DrainGate::Ticket ticket, const std::function<bool()>& giveUp) override;
    // Runs the queue after the framework's idle work, sets `drained` when the
    // queue is empty and the worker idle, and ends a pending exit.
    bool OnIdle(long count) override;
    // Timer and mouse-move messages do not restart idle processing.
    bool IsIdleMessage(const ui::Message& msg) override;

    // --- plug-ins and the number format
    // Loads every shared library of the program folder (start-up).
    void LoadPlugins();
    // The decimal point and list separator: '.' and ',', or the user's
    // regional ones when `useRegional` is set and both can be read. Then the
    // open documents redraw.
    void SetNumberFormat();
    // Asks every open document to redraw its numbers.
    void RefreshDocuments();

    // --- what the lower floors reach
    const tokenizer::locale& NumberLocale() const override { return locale; }
    Preferences& Prefs() override { return prefs; }
    CQuorvelDoc* RunningDoc() const override { return runningDoc; }
    void SetRunningDoc(CQuorvelDoc* doc) override { runningDoc = doc; }
    FontSpec NotesFont() const override { return notesFont; }

    // --- the Equation Help window
    // Activates the open help window, or opens it on the help document,
    // read-only, at the remembered rectangle.
    void OnEquationHelp();
    // The closing help window's rectangle is remembered; other frames are
    // ignored.
    void OnChildFrameClosed(CChildFrame* frame) override;

    // --- the main frame's Find and Replace, for the equation editor
    void FindReplace(CEquationView* editor, bool replace) override;
    void FindNext(CEquationView* editor) override;
    bool HasFindText() const override;

    CMainFrame* mainFrame = nullptr;
    std::string windowClass;
    FontSpec notesFont;  // the font a Notes window starts with
    bool paletteDisplay = false;
    bool windowsNT = false;
    Thread* worker = nullptr;
    RunDialog* runDialog = nullptr;
    CQuorvelDoc* runningDoc = nullptr;
    std::string homeDir;  // the program folder, ending in '/'
    Preferences prefs;
    tokenizer::locale locale{'.', ','};
    // Published once built (release) so threads that find it (acquire) see it whole.
    std::atomic<Java*> java{nullptr};
    CQuorvelDocTemplate* docTemplate = nullptr;
    uint32_t exitTick = 0;  // tick count when the interactive exit began; 0: none
    sys::CriticalSection queueLock;
    std::list<QMsg*> queue;  // oldest first, guarded by queueLock
    bool dispatching = false;  // the pump is running (main thread only)
    CEquationFrame* helpFrame = nullptr;
    sys::Event drained{sys::Event::Reset::Manual, true};  // queue empty, worker idle
    DrainGate drainGate;  // postings' tickets; posted under queueLock
    std::map<uint32_t, std::string> menuPaths;  // Examples and How Do I items

protected:
    // Whether the worker thread has a job now; a missing worker is idle.
    virtual bool WorkerBusy() const;
    // A new Java bridge on the class path; throws when it cannot be built.
    virtual Java* CreateBridge(const std::string& classPath);
    // Whether the front end has a script class of that name (throws as
    // CreateBridge does).
    virtual bool IsScriptClass(const std::string& name);

private:
    // The document's seam onto the bridge (null in a build without a JDK,
    // where the document's own "Java bridge not available" answers), and the
    // bridge's end at exit.
    std::unique_ptr<JavaServices> NewBridgeServices();
    void DeleteBridge();
    // The application's own commands and their update handlers.
    void MapAppCommands();
    // Step 5: the words up to and including "-convert", one a line.
    void EchoCommandLine() const;
    // Registers the reaction server; a message box when that fails.
    void RegisterReactionClass();
    // The menu's popup at the position path, null when there is none.
    ui::Menu* MenuPopup(std::initializer_list<int> positions) const;
    // The Help menu's popup with that title.
    ui::Menu* HelpPopup(const std::string& title) const;

    sys::SharedFile log_;  // the start-up log, when open
    std::unique_ptr<ProgramServices> services_;  // while the worker exists

    // The oldest message, taken off the queue; null when it is empty.
    QMsg* TakeFirstMsg();
    // Sets `drained` when the queue is empty at this moment.
    void SetDrainedIfEmpty();
    // Whether the main frame's MDI client still has a child window.
    bool HasChildWindows() const;
};

// The start-up's helpers.
// A stored printer block of the open key as a movable global memory block;
// none when the value is missing, not binary or cannot be copied.
sys::HGlobal ReadBinaryValueToGlobal(const sys::ProfileKey& key, const std::string& name);
// Stores the block's whole size as a binary value of the open key; without
// a block the value is deleted.
void WriteGlobalToBinaryValue(sys::ProfileKey& key, const std::string& name, sys::HGlobal block);
// The path up to the last '.' of its file name, and the text after it; a
// file name without '.' gives the whole path and an empty extension, so
// that an export always lands beside its input.
std::string GetPathStem(const std::string& path);
std::string GetPathExtension(const std::string& path);
// Where a conversion writes the export of the path: stem, ".out.",
// extension ("models/a.qvl" gives "models/a.out.qvl").
std::string ConversionOutputPath(const std::string& path);
// The user's locale measures in inches (the U.S. system).
bool UsesInches();
// The allocation-failure handler: throws std::bad_alloc with the text "bad
// allocation" (BadAllocation).
void NewHandler();

// The separator character of a regional setting's text: its first byte, when
// the text is one to three bytes long and starts with an ASCII character.
// False (nothing taken) for an empty or longer text or a multi-byte
// character, which counts as a failed read.
bool TakeRegionalSeparator(const std::string& text, char& separator);
