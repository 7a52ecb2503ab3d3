// The cross-thread message queue: order of execution, the re-entry guard,
// messages that throw, purging a document's messages, the drained event and
// which messages restart idle processing.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "desktop/app/quorvel_app.h"
#include "platform/ui/message.h"
#include "tests/support/platform/scripted_message_boxes.h"

namespace {

// An application whose worker's state the test chooses.
class TestApp : public CQuorvelApp {
public:
    // Starts false, so a pass counts the worker as idle unless a test sets this first.
    std::atomic<bool> busy{false};

protected:
    bool WorkerBusy() const override { return busy.load(); }
};

// What the messages did, in order (main thread only).
struct Journal {
    std::vector<std::string> executed;
    // Counted by the message's destructor, so it covers messages that were executed, purged or
    // still queued when the app went away.
    int deleted = 0;
};

// Records its name when executed and its deletion; may run a step of its own.
class RecordMsg : public QMsg {
public:
    // The document is what PurgeMsgs matches on; a message left with the null default belongs to
    // no document and survives a purge of any real one.
    RecordMsg(Journal* journal_, std::string name_, CQuorvelDoc* doc = nullptr,
              std::function<void()> step_ = nullptr)
        : QMsg(doc), journal(journal_), name(std::move(name_)), step(std::move(step_)) {}
    // Writes through the journal pointer, so a message has to be deleted while its journal exists.
    // Where a test declares the journal after the app, the journal is destroyed first, and the
    // queue must be empty by the end of that test.
    ~RecordMsg() override { ++journal->deleted; }
    void Execute() override {
        // The name goes in before the step runs, so a step that throws is still recorded, and
        // whatever the step itself adds comes after its own message's name.
        journal->executed.push_back(name);
        if (step) step();
    }

    Journal* journal;
    std::string name;
    std::function<void()> step;
};

// Distinct document addresses; no document is ever reached through them.
CQuorvelDoc* FakeDoc(int i) {
    // Static, so the addresses stay the same from call to call. The index must be 0 to 3; equal
    // indices give equal pointers, which is all that purging needs.
    static char docs[4];
    return reinterpret_cast<CQuorvelDoc*>(&docs[i]);
}

TEST(MessageQueue, NestedPumpReturnsAtOnceAndLaterPostsRunInTheSamePass) {
    TestApp app;
    Journal journal;
    // The step calls the pump from inside Execute, while the outer DispatchMsgs is still at work.
    // If the inner call ran the queue, "second" would be recorded before "nested pump returned".
    app.PostMsg(new RecordMsg(&journal, "first", nullptr, [&] {
        // As the run dialog's timer would during a message box.
        app.DispatchMsgs();
        journal.executed.push_back("nested pump returned");
        // Queued behind "second", which was posted before the pump started, so it runs last, yet
        // within the one outer DispatchMsgs call.
        app.PostMsg(new RecordMsg(&journal, "posted while executing"));
    }));
    app.PostMsg(new RecordMsg(&journal, "second"));
    app.DispatchMsgs();
    EXPECT_EQ(journal.executed, (std::vector<std::string>{"first", "nested pump returned", "second",
                                                          "posted while executing"}));
    EXPECT_EQ(journal.deleted, 3);
    EXPECT_TRUE(app.queue.empty());
    EXPECT_FALSE(app.dispatching);
}

TEST(MessageQueue, AThrowingMessageIsReportedAndLaterOnesStillRun) {
    test_support::ScriptedMessageBoxes boxes;
    // The box is expected to show the exception's own what() text, with nothing added.
    boxes.Expect("the message failed", ui::Button::Ok);
    TestApp app;
    Journal journal;
    app.PostMsg(new RecordMsg(&journal, "throws", nullptr, [] { throw std::runtime_error("the message failed"); }));
    app.PostMsg(new RecordMsg(&journal, "after"));
    app.DispatchMsgs();
    EXPECT_EQ(journal.executed, (std::vector<std::string>{"throws", "after"}));
    // The message that threw is deleted just like the one that finished.
    EXPECT_EQ(journal.deleted, 2);
    // The re-entry flag has to be lowered on the exception's path too; left up, it would turn each
    // later DispatchMsgs call into a nested one that returns at once.
    EXPECT_FALSE(app.dispatching);
    // The pump still works afterwards.
    app.PostMsg(new RecordMsg(&journal, "later pass"));
    app.DispatchMsgs();
    EXPECT_EQ(journal.executed.back(), "later pass");
}

TEST(MessageQueue, ErrorMessageShowsItsText) {
    test_support::ScriptedMessageBoxes boxes;
    boxes.Expect("Run failed: overflow", ui::Button::Ok);
    TestApp app;
    app.PostMsg(new CQuorvelApp::QMErrorMsg(nullptr, "Run failed: overflow"));
    app.DispatchMsgs();
    // An ASSERT, because the next line indexes the first box and must not run on an empty list.
    ASSERT_EQ(boxes.Shown().size(), 1u);
    // The mask keeps only the button bits, so the comparison does not depend on the icon or other
    // style bits.
    EXPECT_EQ(boxes.Shown()[0].style & ui::MbButtonsMask, ui::MbOk);
}

TEST(MessageQueue, PurgeDeletesOneDocumentsMessagesAndKeepsTheOthersInOrder) {
    TestApp app;
    Journal journal;
    // The letter stands for the document and the digit for the posting order within it, so the
    // expected journal can be read off these lines.
    app.PostMsg(new RecordMsg(&journal, "a1", FakeDoc(0)));
    app.PostMsg(new RecordMsg(&journal, "b1", FakeDoc(1)));
    app.PostMsg(new RecordMsg(&journal, "none"));
    app.PostMsg(new RecordMsg(&journal, "a2", FakeDoc(0)));
    app.PostMsg(new RecordMsg(&journal, "b2", FakeDoc(1)));
    // Set by hand because the five posts reset it; only from the set state can the later check
    // show that purging left it alone.
    app.drained.set();  // purging does not touch the event

    app.PurgeMsgs(FakeDoc(2));  // a document with no messages
    EXPECT_EQ(app.queue.size(), 5u);
    EXPECT_EQ(journal.deleted, 0);

    // Takes a1 and a2 from both sides of other messages. They are deleted without being executed,
    // leaving three of the five in their old order.
    app.PurgeMsgs(FakeDoc(0));
    EXPECT_EQ(journal.deleted, 2);
    EXPECT_TRUE(app.drained.isSet());
    app.DispatchMsgs();
    EXPECT_EQ(journal.executed, (std::vector<std::string>{"b1", "none", "b2"}));
}

TEST(MessageQueue, DrainedIsResetByPostsAndSetOnlyWhenTheWorkerIsIdle) {
    TestApp app;
    Journal journal;
    EXPECT_TRUE(app.drained.isSet());  // created set
    app.PostMsg(new RecordMsg(&journal, "one"));
    EXPECT_FALSE(app.drained.isSet());

    // A busy worker does not stop the queue: the pass still executes "one", but it must not report
    // the app as drained.
    app.busy = true;
    EXPECT_FALSE(app.OnIdle(1));
    EXPECT_EQ(journal.executed, (std::vector<std::string>{"one"}));
    EXPECT_FALSE(app.drained.isSet());

    app.busy = false;
    // The queue is already empty here, so the change of the worker's state alone lets this pass
    // set the event.
    app.OnIdle(1);
    EXPECT_TRUE(app.drained.isSet());
}

TEST(MessageQueue, FirstIdleCallIsTheFrameworksAndRunsNoMessage) {
    TestApp app;
    Journal journal;
    app.PostMsg(new RecordMsg(&journal, "one"));
    // The count passed in decides: 0 leaves the queue untouched and returns true, while 1 runs the
    // message and returns false.
    EXPECT_TRUE(app.OnIdle(0));
    EXPECT_TRUE(journal.executed.empty());
    EXPECT_FALSE(app.OnIdle(1));
    EXPECT_EQ(journal.executed.size(), 1u);
}

TEST(MessageQueue, TimerAndMouseMovesDoNotRestartIdleProcessing) {
    TestApp app;
    const struct {
        uint32_t id;
        bool idle;
    } cases[] = {{ui::kMsgTimer, false},   {ui::kMsgMouseMove, false}, {ui::kMsgNcMouseMove, false},
                 {ui::kMsgUser, true},     {ui::kMsgKeyDown, true},    {ui::kMsgLButtonDown, true},
                 {ui::kMsgCommand, true}};
    for (const auto& c : cases) {
        ui::Message msg;
        msg.id = c.id;
        EXPECT_EQ(app.IsIdleMessage(msg), c.idle) << c.id;
    }
}

TEST(MessageQueue, DestroyingTheApplicationDeletesWhatIsStillQueued) {
    Journal journal;
    {
        // The inner scope ends the app while the journal is still alive, since the queued message
        // writes to it when deleted.
        TestApp app;
        app.PostMsg(new RecordMsg(&journal, "never run"));
        EXPECT_EQ(TheApp(), &app);
    }
    EXPECT_EQ(journal.deleted, 1);
    EXPECT_TRUE(journal.executed.empty());
    EXPECT_EQ(TheApp(), nullptr);
}

// --- with other threads; these also run under ThreadSanitizer.

// Posts `count` messages named "<tag><i>" for the main thread to record.
void PostFrom(CQuorvelApp& app, Journal* journal, const std::string& tag, int count) {
    // The posting thread only stores the journal pointer; the journal is written when messages
    // execute on the main thread, which is why it has no lock.
    for (int i = 0; i < count; ++i) app.PostMsg(new RecordMsg(journal, tag + std::to_string(i)));
}

TEST(MessageQueueThreads, PostsFromTwoThreadsRunInTheOrderTheyEnteredTheQueue) {
    TestApp app;
    Journal journal;
    // std::thread copies its arguments, so std::ref is needed to hand over this very app.
    std::thread a(PostFrom, std::ref(app), &journal, "a", 200);
    std::thread b(PostFrom, std::ref(app), &journal, "b", 200);
    a.join();
    b.join();
    // How the two threads interleave differs from run to run, so the expected order is read from
    // the queue itself, after both have finished and before the pump empties it.
    std::vector<std::string> entered;
    {
        sys::SectionLock lock(app.queueLock);
        // The cast holds because this test posts nothing but RecordMsg objects.
        for (QMsg* m : app.queue) entered.push_back(static_cast<RecordMsg*>(m)->name);
    }
    app.DispatchMsgs();
    EXPECT_EQ(journal.executed, entered);
    EXPECT_EQ(journal.deleted, 400);
}

TEST(MessageQueueThreads, MessagesPostedWhileThePumpRunsKeepEachSendersOrder) {
    TestApp app;
    Journal journal;
    std::atomic<int> finished{0};
    auto sender = [&](const std::string& tag) {
        PostFrom(app, &journal, tag, 300);
        ++finished;
    };
    std::thread a(sender, "a");
    std::thread b(sender, "b");
    // Goes on until both senders are done and all 600 messages have run, so that posting and
    // pumping overlap. Reading the journal here is fine because OnIdle executes messages on this
    // same thread.
    while (finished.load() < 2 || journal.executed.size() < 600) {
        app.OnIdle(1);
        std::this_thread::yield();
    }
    a.join();
    b.join();
    // Holds the next number due from each sender. After a6 only a7 may come from "a", however many
    // of b's messages lie between.
    int next[2] = {0, 0};
    for (const std::string& name : journal.executed) {
        int sender_index = name[0] == 'a' ? 0 : 1;
        EXPECT_EQ(std::stoi(name.substr(1)), next[sender_index]++) << name;
    }
    EXPECT_TRUE(app.drained.isSet());
}

TEST(MessageQueueThreads, ARequesterWaitingOnDrainedWakesOnlyWhenTheWorkerIsIdle) {
    TestApp app;
    Journal journal;
    app.busy = true;  // a job is running
    std::atomic<bool> executed{false};
    std::atomic<bool> woke{false};
    std::thread requester([&] {
        app.PostMsg(new RecordMsg(&journal, "request", nullptr, [&] { executed = true; }));
        // The event is created set, so waiting works only after the post, which resets it; the
        // other way round the wait could return at once.
        app.drained.wait();
        woke = true;
    });
    // Idle passes while the job runs: the request is executed, the
    // requester keeps waiting.
    while (!executed.load()) {
        app.OnIdle(1);
        std::this_thread::yield();
    }
    // These passes find an empty queue, and still none may set the event while the worker is busy.
    for (int i = 0; i < 20; ++i) app.OnIdle(1);
    EXPECT_FALSE(app.drained.isSet());
    EXPECT_FALSE(woke.load());

    app.busy = false;  // the job ended
    // This pass has nothing to execute; it only sets the event. Without that, the join below would
    // never return.
    app.OnIdle(1);
    requester.join();
    EXPECT_TRUE(woke.load());
}

TEST(MessageQueueThreads, ATicketWaiterWakesOnlyAfterAPassThatSawItsPosting) {
    TestApp app;
    Journal journal;
    app.busy = true;
    std::atomic<bool> executed{false};
    std::atomic<bool> woke{false};
    std::thread requester([&] {
        // The ticket is obtained together with the post, so the wait is tied to this posting and
        // not to the queue becoming empty at some later moment.
        const DrainGate::Ticket ticket =
            app.PostMsgTicketed(new RecordMsg(&journal, "request", nullptr, [&] { executed = true; }));
        app.WaitDrained(ticket, nullptr);
        woke = true;
    });
    while (!executed.load()) {
        app.OnIdle(1);
        std::this_thread::yield();
    }
    EXPECT_FALSE(woke.load());  // the worker is busy
    app.busy = false;
    // A posting after the request's: the next pass executes it too and
    // releases the requester; the later posting does not hold it back.
    app.PostMsg(new RecordMsg(&journal, "later"));
    app.OnIdle(1);
    requester.join();
    EXPECT_TRUE(woke.load());
    EXPECT_EQ(journal.executed, (std::vector<std::string>{"request", "later"}));
}

}  // namespace
