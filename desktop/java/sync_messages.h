// The bridge's messages to the main thread that a Java thread waits for:
// QMSync and its subclasses, sent with Java::SendSync, which returns once
// the main thread has run the queue empty after the message, with the
// worker idle; and the message that hosts an AWT frame off the main thread.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "desktop/document/common/qmsg.h"
#include "desktop/document/global_ref.h"
#include "platform/sys/event.h"
#include "platform/ui/message.h"

namespace ui {
class MessageLoop;
}

// What a synchronous message shares with the thread that waits for it,
// which may give up waiting before the message runs: the claim on the
// message (its execution, or its waiter giving up; whichever comes first
// holds), whether Perform has returned, and the failure text, written
// before that.
struct SyncOutcome {
    std::atomic<bool> claimed{false};
    std::atomic<bool> performed{false};
    std::string error;
};

// A message whose failure travels back to the thread that waits for it.
// Execute runs Perform, unless its waiter has given up, and copies the text
// of a std::exception (or "unknown failure") into the outcome's error text.
// Perform's calls into Java are made on the waiter (Java::CallerScope),
// which serves them while it waits: there a monitor it holds is its own.
// Deleted without having been executed (its document closed), it leaves
// "document closed" there, so the waiter does not report success for work
// that never ran.
class QMSync : public QMsg {
public:
    explicit QMSync(CQuorvelDoc* doc_) : QMsg(doc_), outcome(std::make_shared<SyncOutcome>()) {}
    ~QMSync() override;
    void Execute() final;
    // The work on the main thread; throws on failure.
    virtual void Perform() = 0;

    const std::shared_ptr<SyncOutcome> outcome;  // kept by Java::SendSync too
    // The waiting thread's loop, set by Java::SendSync before posting.
    std::shared_ptr<ui::MessageLoop> caller;

private:
    bool executed_ = false;
};

// The document's Notes command: opens the Notes window or activates it.
class QMViewNotes : public QMSync {
public:
    using QMSync::QMSync;
    void Perform() override;
};

// One AWT frame to host in the workbench (JavaFrame::Create) for the
// document whose flowchart is the given qz.Document (none: no document),
// looked up when it is hosted. Hosted once, by whichever comes first: the
// message on the main thread, or the waiting thread while the main thread
// is away in Java (it may be waiting for that very thread), itself or by a
// call sent to the main thread where that waits on a caller. Done is
// set once the frame exists or the message is gone. Made on the waiting
// thread, which the main thread's calls into Java during the hosting go to
// (Java::CallerScope): the toolkit's caller may hold locks they need.
class FrameHosting {
public:
    FrameHosting(const GlobalRef& flowchart, ui::Handle awtWindow, const GlobalRef& javaWindow);
    // As the main thread: hosts the frame unless that was begun already;
    // whether this call hosted it. The Java references go with the last
    // owner of the hosting.
    bool Host();

    sys::Event done;

private:
    std::shared_ptr<ui::MessageLoop> caller_;
    std::atomic<bool> claimed_{false};
    GlobalRef flowchart_;
    ui::Handle awtWindow_;
    GlobalRef javaWindow_;
};

// Hosts its frame when the main thread runs it, then sets the waiter's
// event; deleted unexecuted, it sets the event too, so that the waiter
// never hangs.
class QMCreateJavaFrame : public QMsg {
public:
    explicit QMCreateJavaFrame(std::shared_ptr<FrameHosting> hosting);
    ~QMCreateJavaFrame() override;
    void Execute() override;

private:
    std::shared_ptr<FrameHosting> hosting_;
};
