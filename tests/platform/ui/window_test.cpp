// Windows: handles, family and z-order, destruction order, focus, state.
#include "platform/ui/window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/ui/display.h"
#include "platform/ui/window_peer.h"

namespace {

using ui::Rect;
using ui::Window;

// Points at the running test's log. Only the Probe destructor checks it for null; the other
// handlers write through it directly, so a Probe may be created, focused and destroyed only while
// the fixture has it set.
std::vector<std::string>* journal = nullptr;

// Records its destruction steps; optionally deletes itself at the end.
class Probe : public Window {
public:
    // Pass true only for a Probe made with new, because it deletes itself; one on the stack would
    // be destroyed twice.
    explicit Probe(std::string name, bool selfDeleting = false) : name_(std::move(name)), selfDeleting_(selfDeleting) {}
    ~Probe() override {
        if (journal) journal->push_back("delete " + name_);
    }

protected:
    void OnDestroy() override { journal->push_back("destroy " + name_); }
    void OnNcDestroy() override { journal->push_back("ncdestroy " + name_); }
    void PostNcDestroy() override {
        // This is the last step of destruction, after OnNcDestroy. No member may be used once the
        // delete has run.
        if (selfDeleting_) delete this;
    }
    void OnSetFocus(Window*) override { journal->push_back("setfocus " + name_); }
    void OnKillFocus(Window*) override { journal->push_back("killfocus " + name_); }

private:
    std::string name_;
    bool selfDeleting_;
};

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override { journal = &log; }
    // The body's local Probes are already destroyed by now, so their destructors still found the
    // log; clearing the pointer keeps later ones from writing to a dead vector.
    void TearDown() override { journal = nullptr; }
    std::vector<std::string> log;
};

// One call walks the tree twice: OnDestroy goes from the top down, then OnNcDestroy comes from the
// deepest child up, each self-deleting child going right after its own. "delete top" is missing
// from the list because top lives on the stack and outlasts the comparison.
TEST_F(WindowTest, DestroyNotifiesParentsFirstThenCleansUpChildrenFirst) {
    Probe top("top");
    auto* child = new Probe("child", true);
    auto* grandchild = new Probe("grandchild", true);
    ASSERT_TRUE(top.Create(nullptr, "top", 0, {0, 0, 100, 100}));
    ASSERT_TRUE(child->Create(&top, "", ui::kWsChild, {0, 0, 50, 50}, 1));
    ASSERT_TRUE(grandchild->Create(child, "", ui::kWsChild, {0, 0, 10, 10}, 2));
    // The handle is taken beforehand because the child object deletes itself during the call;
    // afterwards only the handle may be used to ask about it.
    const ui::Handle h = child->GetSafeHwnd();

    top.DestroyWindow();

    EXPECT_EQ(log, (std::vector<std::string>{"destroy top", "destroy child", "destroy grandchild", "ncdestroy grandchild",
                                             "delete grandchild", "ncdestroy child", "delete child", "ncdestroy top"}));
    EXPECT_FALSE(Window::IsWindow(h));
    EXPECT_FALSE(top.IsWindow());
}

// An old handle must lead to nothing instead of to a newer window, so code holding a stale handle
// cannot reach the wrong object.
TEST_F(WindowTest, HandlesAreNeverReused) {
    Window a;
    a.Create(nullptr, "a", 0, {});
    const ui::Handle first = a.GetSafeHwnd();
    a.DestroyWindow();
    Window b;
    b.Create(nullptr, "b", 0, {});
    EXPECT_NE(b.GetSafeHwnd(), first);
    EXPECT_EQ(Window::FromHandle(first), nullptr);
    EXPECT_EQ(Window::FromHandle(b.GetSafeHwnd()), &b);
}

TEST_F(WindowTest, ZOrderIsCreationOrderForChildrenAndCanBeWalkedAndChanged) {
    Window parent, a, b, c;
    parent.Create(nullptr, "", 0, {0, 0, 300, 300});
    a.Create(&parent, "a", ui::kWsChild, {}, 1);
    b.Create(&parent, "b", ui::kWsChild, {}, 2);
    c.Create(&parent, "c", ui::kWsChild, {}, 3);
    // Walks from the topmost child down, joining the window texts, so "cab" means that c is on
    // top.
    auto order = [&] {
        std::string s;
        for (Window* w = parent.GetTopChild(); w; w = w->GetNextSibling()) s += w->GetWindowText();
        return s;
    };
    EXPECT_EQ(order(), "abc");
    // A null first argument puts the window on top. The two flags make the empty rectangle
    // ignored; without them c would be moved and resized to nothing.
    c.SetWindowPos(nullptr, {}, ui::kSwpNoMove | ui::kSwpNoSize);
    EXPECT_EQ(order(), "cab");
    // A window given as first argument is the one to be placed behind: c goes directly below b,
    // and "cab" becomes "abc".
    c.SetWindowPos(&b, {}, ui::kSwpNoMove | ui::kSwpNoSize);
    EXPECT_EQ(order(), "abc");
    EXPECT_EQ(b.GetPrevSibling(), &a);
    EXPECT_EQ(parent.GetDlgItem(2), &b);
    b.DestroyWindow();
    EXPECT_EQ(order(), "ac");
}

TEST_F(WindowTest, FocusMovesWithKillAndSetNotifications) {
    Window top;
    top.Create(nullptr, "", 0, {});
    Probe one("one"), two("two");
    one.Create(&top, "", ui::kWsChild, {}, 1);
    two.Create(&top, "", ui::kWsChild, {}, 2);
    one.SetFocus();
    // SetFocus returns the window that had the focus, and the old holder hears of its loss before
    // the new one hears of its gain.
    EXPECT_EQ(two.SetFocus(), &one);
    EXPECT_EQ(Window::GetFocus(), &two);
    EXPECT_EQ(log, (std::vector<std::string>{"setfocus one", "killfocus one", "setfocus two"}));
    // Destroying the focused window leaves the focus with nobody; it does not pass to the sibling
    // or the parent.
    two.DestroyWindow();
    EXPECT_EQ(Window::GetFocus(), nullptr);
}

TEST_F(WindowTest, ActivationOfTopLevelWindowsComesInPairs) {
    struct Top : Window {
        std::vector<std::string>* out;
        void OnActivate(int state, Window* other, bool) override {
            out->push_back(GetWindowText() + (state == ui::kWaActive ? " on, " : " off, ") +
                           (other ? other->GetWindowText() : "none"));
        }
    } a, b;
    // The handlers write through this pointer, so it has to be set before the first activation.
    a.out = b.out = &log;
    a.Create(nullptr, "a", 0, {});
    b.Create(nullptr, "b", 0, {});
    Window child;
    child.Create(&b, "", ui::kWsChild, {});
    a.SetActiveWindow();
    child.SetActiveWindow();  // activates its top-level window
    EXPECT_EQ(Window::GetActiveWindow(), &b);
    // The first activation has no partner and gives one entry, "a on, none". The second gives a
    // pair, with the loser told first and each side naming the other.
    EXPECT_EQ(log, (std::vector<std::string>{"a on, none", "a off, b", "b on, a"}));
    b.DestroyWindow();
    EXPECT_EQ(Window::GetActiveWindow(), nullptr);
}

TEST_F(WindowTest, VisibilityFollowsAncestorsAndMaximizeKeepsTheNormalRectangle) {
    Window top, child;
    top.Create(nullptr, "", 0, {10, 10, 410, 310});
    child.Create(&top, "", ui::kWsChild | ui::kWsVisible, {5, 5, 105, 55});
    EXPECT_FALSE(child.IsWindowVisible());
    // ShowWindow returns whether the window was visible before the call, not whether it succeeded.
    // Showing the parent is enough to make the child visible, since the child already has its own
    // visible style.
    EXPECT_FALSE(top.ShowWindow(ui::kSwShow));
    EXPECT_TRUE(child.IsWindowVisible());
    child.ShowWindow(ui::kSwShowMaximized);
    EXPECT_TRUE(child.IsZoomed());
    EXPECT_EQ(child.GetWindowRect(), top.GetClientRect());
    // While the child fills its parent's client area, its placement still holds the old rectangle,
    // which the restore below brings back.
    EXPECT_EQ(child.GetWindowPlacement().normal, (Rect{5, 5, 105, 55}));
    child.ShowWindow(ui::kSwRestore);
    EXPECT_EQ(child.GetWindowRect(), (Rect{5, 5, 105, 55}));
    // Child rectangles are relative to the parent: with the parent at 10, 10, the left edge 5
    // becomes 15 and the right edge 105 becomes 115.
    EXPECT_EQ(child.GetScreenRect(), (Rect{15, 15, 115, 65}));
    top.ShowWindow(ui::kSwShowMaximized);
    EXPECT_EQ(top.GetWindowRect(), ui::ScreenRect());
}

TEST(Display, DialogUnitsFollowTheDialogFontsFixedMetrics) {
    EXPECT_EQ(ui::DialogFontMetrics().height, 13);
    EXPECT_EQ(ui::DialogFontMetrics().aveCharWidth, 5);
    // Horizontal units are quarters of the average width 5 and vertical units are eighths of the
    // height 13: 40 * 5 / 4 = 50 and 16 * 13 / 8 = 26.
    EXPECT_EQ(ui::DialogUnitsToPixels({4, 8, 40, 16}), (ui::Rect{5, 13, 50, 26}));
    EXPECT_EQ(ui::GetSystemMetrics(ui::kSmCxScreen), 1920);
    EXPECT_EQ(ui::GetSystemMetrics(ui::kSmCyScreen), 1200);
    EXPECT_EQ(ui::GetSystemMetrics(ui::kSmCxDrag), 4);
    EXPECT_EQ(ui::GetSystemMetrics(12345), 0);
    // The font list offers each face once per character set, sorted.
    const auto& families = ui::FontFamilies();
    EXPECT_TRUE(std::is_sorted(families.begin(), families.end(), [](const auto& a, const auto& b) {
        // Sorted by face first, and by character set within one face.
        return a.face != b.face ? a.face < b.face : a.charset < b.charset;
    }));
    EXPECT_TRUE(std::any_of(families.begin(), families.end(), [](const auto& f) { return f.charset == 2; }));
}

TEST_F(WindowTest, InvalidationCollectsARectangleUntilValidated) {
    Window w;
    w.Create(nullptr, "", 0, {0, 0, 100, 50});
    Rect r;
    EXPECT_FALSE(w.GetUpdateRect(&r));
    w.InvalidateRect({10, 10, 20, 20}, false);
    w.InvalidateRect({30, 5, 200, 15}, false);
    EXPECT_TRUE(w.GetUpdateRect(&r));
    // The two areas merge into their bounding box, 10, 5 to 200, 20, and the client width cuts the
    // right edge to 100. Neither call asked for erasing, so the erase flag stays off.
    EXPECT_EQ(r, (Rect{10, 5, 100, 20}));
    EXPECT_FALSE(w.GetUpdateErase());
    w.ValidateRect();
    EXPECT_FALSE(w.GetUpdateRect());
}

TEST_F(WindowTest, FailedCreationLeavesNoWindow) {
    struct Refuser : Window {
        // A result of -1 from OnCreate makes Create undo the window and return false.
        int OnCreate(const ui::CreateStruct&) override { return -1; }
    } w;
    EXPECT_FALSE(w.Create(nullptr, "", 0, {}));
    EXPECT_FALSE(w.IsWindow());
    // Also for a class whose closing refuses: its parent keeps no half-made
    // child.
    struct RefusingCloser : Refuser {
        // Create must therefore clean up without relying on this override, or the parent would go
        // on listing the failed child.
        bool DestroyWindow() override { return false; }
    } child;
    Window parent;
    ASSERT_TRUE(parent.Create(nullptr, "", 0, {}));
    EXPECT_FALSE(child.Create(&parent, "", ui::kWsChild, {}));
    EXPECT_FALSE(child.IsWindow());
    EXPECT_TRUE(parent.GetChildren().empty());
    parent.DestroyWindow();
}

}  // namespace

namespace {

// A display back end's peer that writes down what it is told.
class LogPeer : public ui::WindowPeer {
public:
    // The log is borrowed and has to outlive the peers, which still write to it when their windows
    // go.
    explicit LogPeer(std::vector<std::string>* log) : log_(log) {}
    void TextChanged(const std::string& text) override { log_->push_back("text " + text); }
    void RectChanged(const ui::Rect& r) override { log_->push_back("rect " + std::to_string(r.Width())); }
    void VisibilityChanged(bool visible) override { log_->push_back(visible ? "shown" : "hidden"); }
    void Invalidated(ui::Window& w, const ui::Rect&) override { log_->push_back("invalid " + w.GetWindowText()); }
    void Destroying() override { log_->push_back("gone"); }

private:
    std::vector<std::string>* log_;
};

TEST(WindowPeer, TopLevelWindowsTellTheirPeerWhatADisplayShows) {
    std::vector<std::string> log;
    // The factory captures the local log by reference, so the previous factory must be put back
    // before the test ends; otherwise later windows would get peers writing to a dead vector.
    auto previous = ui::SetWindowPeerFactory([&](ui::Window&) { return std::make_unique<LogPeer>(&log); });
    {
        Window top, child;
        top.Create(nullptr, "top", 0, {0, 0, 100, 100});
        child.Create(&top, "child", ui::kWsChild, {0, 0, 10, 10});
        EXPECT_NE(top.GetPeer(), nullptr);
        EXPECT_EQ(child.GetPeer(), nullptr);
        top.SetWindowText("main");
        top.ShowWindow(ui::kSwShow);
        top.MoveWindow({0, 0, 50, 50});
        // The child has no peer of its own, so its invalidation is reported to the top-level
        // window's peer, with the child as the window argument: hence "invalid child".
        child.Invalidate();
        top.DestroyWindow();
    }
    ui::SetWindowPeerFactory(previous);
    // Creating the windows leaves no entry; the first is the later text change.
    EXPECT_EQ(log, (std::vector<std::string>{"text main", "shown", "rect 50", "invalid child", "gone"}));
    Window headless;
    headless.Create(nullptr, "", 0, {});
    EXPECT_EQ(headless.GetPeer(), nullptr);
}

}  // namespace
