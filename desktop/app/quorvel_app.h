// CQuorvelApp: the one application object of the desktop program. It owns
// the process-wide state that the rest of the program reaches through it:
// the main frame, the worker and its run dialog, the Java bridge, the
// cross-thread message queue, the number locale, the program folder, the
// preferences, the document template and the paths behind the Examples and
// How Do I menus.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <string>

#include "desktop/document/common/app_services.h"
#include "desktop/document/common/preferences.h"
#include "desktop/document/common/qmsg.h"
#include "desktop/document/file/font_spec.h"
#include "engine/tokenizer.h"
#include "platform/sys/critical_section.h"
#include "platform/sys/event.h"
#include "platform/ui/app.h"

class CEquationFrame;
class CMainFrame;
class CQuorvelDoc;
class CQuorvelDocTemplate;
class Java;
class RunDialog;
class Thread;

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
    Java* java = nullptr;
    CQuorvelDocTemplate* docTemplate = nullptr;
    uint32_t exitTick = 0;  // tick count when the interactive exit began; 0: none
    sys::CriticalSection queueLock;
    std::list<QMsg*> queue;  // oldest first, guarded by queueLock
    bool dispatching = false;  // the pump is running (main thread only)
    CEquationFrame* helpFrame = nullptr;
    sys::Event drained{sys::Event::Reset::Manual, true};  // queue empty, worker idle
    std::map<uint32_t, std::string> menuPaths;  // Examples and How Do I items

protected:
    // Whether the worker thread has a job now; a missing worker is idle.
    virtual bool WorkerBusy() const;

private:
    // The oldest message, taken off the queue; null when it is empty.
    QMsg* TakeFirstMsg();
    // Sets `drained` when the queue is empty at this moment.
    void SetDrainedIfEmpty();
    // Whether the main frame's MDI client still has a child window.
    bool HasChildWindows() const;
};
