// Windows owned by another thread: sends that run on the owner and wait,
// sends in both directions at once, sends to an ended thread, calls that
// fail, get-message hooks, subclassed procedures, and a child of another
// thread's window being destroyed from either side.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/ui/message_loop.h"
#include "platform/ui/window.h"
#include "tests/support/platform/window_thread.h"

namespace {

using test_support::WindowThread;
using ui::Handle;
using ui::Window;

constexpr uint32_t kAsk = ui::kMsgUser + 1;
constexpr uint32_t kAskBack = ui::kMsgUser + 2;

// Records the thread each message ran on; kAsk returns wParam + 1, and
// kAskBack sends kAsk to the window in lParam first.
class Probe : public Window {
public:
    std::atomic<int> asks{0};
    std::thread::id ranOn;
    std::vector<uint32_t> notices;  // OnParentNotify events, owner thread only
    bool destroyOnChildGone = false;
    std::thread::id killFocusOn;

protected:
    intptr_t DefWindowProc(uint32_t msg, uint64_t wParam, int64_t lParam) override {
        if (msg == kAsk) {
            ranOn = std::this_thread::get_id();
            ++asks;
            return static_cast<intptr_t>(wParam + 1);
        }
        if (msg == kAskBack) {
            Window* other = Window::FromHandle(static_cast<Handle>(lParam));
            return other ? other->SendMessage(kAsk, wParam) * 10 : -1;
        }
        return Window::DefWindowProc(msg, wParam, lParam);
    }
    void OnParentNotify(uint32_t event, int64_t) override {
        notices.push_back(event);
        if (destroyOnChildGone) DestroyWindow();
    }
    void OnKillFocus(Window*) override { killFocusOn = std::this_thread::get_id(); }
};

Probe* MakeOn(WindowThread& thread, Window* parent = nullptr) {
    return reinterpret_cast<Probe*>(thread.Run([parent] {
        auto* w = new Probe;
        w->Create(parent, "", parent ? uint32_t(ui::kWsChild) : 0u, {0, 0, 100, 100});
        return reinterpret_cast<intptr_t>(w);
    }));
}

void DeleteOn(WindowThread& thread, Window* w) {
    thread.Run([w] {
        delete w;
        return 0;
    });
}

TEST(WindowThreads, ASendRunsOnTheOwnersThreadAndReturnsItsResult) {
    WindowThread toolkit;
    Probe* w = MakeOn(toolkit);
    EXPECT_EQ(w->SendMessage(kAsk, 41), 42);
    EXPECT_EQ(w->ranOn, toolkit.Id());
    // On the owner's own thread the send is a call.
    EXPECT_EQ(toolkit.Run([w] { return w->SendMessage(kAsk, 1); }), 2);
    DeleteOn(toolkit, w);
}

TEST(WindowThreads, TwoThreadsSendingToEachOtherServeEachOtherWhileTheyWait) {
    WindowThread toolkit;
    Probe mainWindow;
    mainWindow.Create(nullptr, "", 0, {0, 0, 10, 10});
    Probe* w = MakeOn(toolkit);
    // The toolkit's handler sends back to the main thread, which is
    // waiting in its own send.
    EXPECT_EQ(w->SendMessage(kAskBack, 4, mainWindow.GetSafeHwnd()), 50);
    EXPECT_EQ(mainWindow.ranOn, std::this_thread::get_id());
    DeleteOn(toolkit, w);
}

TEST(WindowThreads, ManySendersAtOnceEachGetTheirOwnAnswer) {
    WindowThread toolkit;
    Probe* w = MakeOn(toolkit);
    std::vector<std::thread> senders;
    std::atomic<int> wrong{0};
    for (int t = 0; t < 4; ++t)
        senders.emplace_back([w, t, &wrong] {
            for (int i = 0; i < 200; ++i)
                if (w->SendMessage(kAsk, uint64_t(t * 1000 + i)) != t * 1000 + i + 1) ++wrong;
        });
    for (std::thread& s : senders) s.join();
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(w->asks, 800);
    DeleteOn(toolkit, w);
}

TEST(WindowThreads, SendsToAnEndedThreadReturnZero) {
    auto toolkit = std::make_unique<WindowThread>();
    Probe* w = MakeOn(*toolkit);
    toolkit->Stop();
    // The window outlived its thread: nobody serves it any more.
    EXPECT_EQ(w->SendMessage(kAsk, 1), 0);
    EXPECT_EQ(w->OwnerLoop().Invoke([] { return 7; }), 0);
    delete w;  // gone from the registry, on whatever thread
    toolkit.reset();
}

TEST(WindowThreads, ACallThatThrowsFailsInTheCallerAndTheOwnerGoesOn) {
    WindowThread toolkit;
    EXPECT_THROW(toolkit.Run([]() -> intptr_t { throw std::runtime_error("bad"); }), std::runtime_error);
    EXPECT_EQ(toolkit.Run([] { return 3; }), 3);
}

TEST(WindowThreads, AHookSeesAndChangesTheMessagesItsThreadTakes) {
    WindowThread toolkit;
    Probe* w = MakeOn(toolkit);
    std::atomic<int> seen{0};
    std::thread::id hookedOn;
    toolkit.Loop().AddGetMessageHook([&](ui::Message& msg) {
        if (msg.id != kAsk) return;
        hookedOn = std::this_thread::get_id();
        ++seen;
        if (msg.wParam == 0) msg.id = ui::kMsgNull;  // swallowed
    });
    w->PostMessage(kAsk, 0);
    w->PostMessage(kAsk, 5);
    // Sent messages are not taken from the queue: no hook.
    EXPECT_EQ(w->SendMessage(kAsk, 9), 10);
    // Sends are served before posted messages: wait for the posted 5.
    while (w->asks < 2) std::this_thread::yield();
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(hookedOn, toolkit.Id());
    EXPECT_EQ(w->asks, 2);  // the posted 5 and the sent 9
    DeleteOn(toolkit, w);
}

TEST(WindowThreads, ASubclassedProcedureSeesEveryMessageAndPassesItOn) {
    WindowThread toolkit;
    Probe* w = MakeOn(toolkit);
    std::vector<uint32_t> seen;
    ui::WindowProcedure previous;
    previous = w->SubclassWindow([&](Handle h, uint32_t msg, uint64_t wParam, int64_t lParam) -> intptr_t {
        seen.push_back(msg);
        if (msg == ui::kMsgWindowPosChanging)
            reinterpret_cast<ui::WindowPos*>(lParam)->flags |= ui::kSwpNoMove | ui::kSwpNoSize;
        return ui::CallWindowProcedure(previous, h, msg, wParam, lParam);
    });
    EXPECT_FALSE(previous);  // the window's own procedure stood before
    toolkit.Run([w] {
        w->SetWindowText("Model");
        w->SetWindowPos(nullptr, {5, 5, 50, 50}, ui::kSwpNoZOrder);
        return 0;
    });
    // From another thread the change runs on the owner and is refused alike.
    w->SetWindowPos(nullptr, {7, 7, 70, 70}, ui::kSwpNoZOrder);
    EXPECT_EQ(w->SendMessage(kAsk, 1), 2);
    EXPECT_EQ(w->GetWindowText(), "Model");
    EXPECT_EQ(w->GetWindowRect(), (ui::Rect{0, 0, 100, 100}));
    EXPECT_EQ(seen, (std::vector<uint32_t>{ui::kMsgSetText, ui::kMsgWindowPosChanging, ui::kMsgWindowPosChanging, kAsk}));
    // Put back, the window's own procedure takes everything again.
    w->SubclassWindow(previous);
    w->SetWindowPos(nullptr, {7, 7, 70, 70}, ui::kSwpNoZOrder);
    EXPECT_EQ(w->GetWindowRect(), (ui::Rect{7, 7, 70, 70}));
    EXPECT_EQ(seen.size(), 4u);
    DeleteOn(toolkit, w);
}

TEST(WindowThreads, AChildOfAnotherThreadGoingTellsItsParentWhichMayGoFirst) {
    WindowThread toolkit;
    auto* parent = new Probe;
    parent->Create(nullptr, "", 0, {0, 0, 200, 200});
    parent->destroyOnChildGone = true;
    Probe* child = MakeOn(toolkit);
    child->ModifyStyle(0, ui::kWsChild);
    child->SetParent(parent);
    ASSERT_EQ(parent->GetTopChild(), child);
    const Handle parentHandle = parent->GetSafeHwnd();
    const Handle childHandle = child->GetSafeHwnd();
    // The toolkit destroys its window; the parent hears of it on the main
    // thread while the toolkit waits, destroys itself and lets the child go.
    std::thread closer([&] { toolkit.Run([child] { return intptr_t(child->DestroyWindow()); }); });
    while (Window::FromHandle(childHandle)) ui::MessageLoop::Main().ServeSends();
    closer.join();
    EXPECT_EQ(parent->notices, (std::vector<uint32_t>{ui::kMsgDestroy}));
    EXPECT_FALSE(Window::IsWindow(parentHandle));
    EXPECT_FALSE(Window::IsWindow(childHandle));
    delete parent;
    DeleteOn(toolkit, child);
}

TEST(WindowThreads, DestroyingAParentDestroysAnotherThreadsChildOnItsThread) {
    WindowThread toolkit;
    Probe parent;
    parent.Create(nullptr, "", 0, {0, 0, 200, 200});
    Probe* child = MakeOn(toolkit);
    child->ModifyStyle(0, ui::kWsChild);
    child->SetParent(&parent);
    const Handle childHandle = child->GetSafeHwnd();
    parent.DestroyWindow();
    EXPECT_FALSE(Window::IsWindow(childHandle));
    EXPECT_TRUE(parent.GetChildren().empty());
    DeleteOn(toolkit, child);
}

TEST(WindowThreads, FocusMovingToAnotherThreadsWindowTellsTheOldOneOnItsThread) {
    WindowThread toolkit;
    Probe mainWindow;
    mainWindow.Create(nullptr, "", 0, {0, 0, 10, 10});
    mainWindow.SetFocus();
    Probe* w = MakeOn(toolkit);
    std::thread focuser([&] { toolkit.Run([w] { return reinterpret_cast<intptr_t>(w->SetFocus()); }); });
    while (Window::GetFocus() != w) ui::MessageLoop::Main().ServeSends();
    focuser.join();
    EXPECT_EQ(mainWindow.killFocusOn, std::this_thread::get_id());
    DeleteOn(toolkit, w);
}

}  // namespace
