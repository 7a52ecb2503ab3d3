// AppServices: what the lower floors of the desktop program reach of the
// application object, which lives above them (desktop/app). The application
// object implements it and installs itself for its lifetime.
#pragma once

#include <cstdint>
#include <functional>
#include <new>
#include <string>

#include "desktop/document/common/drain_gate.h"
#include "desktop/document/file/font_spec.h"
#include "engine/tokenizer.h"

class CChildFrame;
class CEquationView;
class CQuorvelDoc;
class QMsg;
struct Preferences;

// An allocation that failed, as the program reports it: the application's
// allocation handler throws it, and readers that catch any std::bad_alloc
// show the same text.
struct BadAllocation : std::bad_alloc {
    static constexpr char kText[] = "bad allocation";
    const char* what() const noexcept override { return kText; }
};

class AppServices {
public:
    virtual ~AppServices() = default;

    // Appends a message to the cross-thread queue, from any thread; the
    // queue owns it from now on.
    virtual void PostMsg(QMsg* message) = 0;
    // Executes queued messages on the main thread (the run dialog's timer).
    virtual void DispatchMsgs() = 0;
    // Deletes the queued messages of a closing document.
    virtual void PurgeMsgs(CQuorvelDoc* doc) = 0;
    // From any thread: queues a message that shows the text in a message box
    // when the main thread next runs the queue (never after its document
    // closed). It does not wake the main thread.
    virtual void QueueErrorMsg(CQuorvelDoc* doc, const std::string& text) = 0;

    // --- waiting for the queue (threads other than the main one)
    // Appends a message as PostMsg does and returns its ticket.
    virtual DrainGate::Ticket PostMsgTicketed(QMsg* message) = 0;
    // Blocks until the main thread has run the queue empty, with the worker
    // idle, after the ticket's posting (true); later postings do not hold
    // it back. giveUp, unless null, is asked between short waits: once it
    // says so the wait ends (false).
    virtual bool WaitDrained(DrainGate::Ticket ticket, const std::function<bool()>& giveUp) = 0;

    // Decimal point and list separator of all number text.
    virtual const tokenizer::locale& NumberLocale() const = 0;
    virtual Preferences& Prefs() = 0;

    // The document whose run is in progress, null when none.
    virtual CQuorvelDoc* RunningDoc() const = 0;
    virtual void SetRunningDoc(CQuorvelDoc* doc) = 0;

    // The font a Notes window starts with.
    virtual FontSpec NotesFont() const { return {}; }

    // A document window is being destroyed (the Equation Help window's
    // rectangle is remembered); other frames are ignored.
    virtual void OnChildFrameClosed(CChildFrame*) {}

    // The program-folder path behind a file-menu item; empty when none.
    virtual std::string GetMenuPath(uint32_t) const { return {}; }

    // --- the main frame's Find and Replace for an equation editor view
    // Edit > Find... (Replace... with replace set) for the view.
    virtual void FindReplace(CEquationView*, bool) {}
    // Edit > Find Next in the view.
    virtual void FindNext(CEquationView*) {}
    // Something was searched for (Find Next has a text).
    virtual bool HasFindText() const { return false; }
};

// The installed application object, or null while there is none.
AppServices* TheApp();
// Installs (or, with null, removes) the application object.
void InstallApp(AppServices* app);

// The number locale of the installed application; '.' and ',' without one.
const tokenizer::locale& CurrentNumberLocale();
