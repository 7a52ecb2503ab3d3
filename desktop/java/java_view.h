// JavaView: the view of a JavaFrame, which adopts the front end's window
// (owned by the Java toolkit's thread) as its child: without decorations,
// unable to move itself, sized by the view, its title changes reported as
// QMSetTitle. A get-message hook on the toolkit's thread hands accelerator
// and system keys typed into such windows to the main frame.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "desktop/document/common/qmsg.h"
#include "platform/ui/message.h"
#include "platform/ui/view.h"

struct JavaCreateContext;

namespace ui {
class MessageLoop;
}

class JavaView : public ui::View {
public:
    // The name of the adopted window's property that leads to its view.
    static constexpr const char* kViewProperty = "JavaView";

    explicit JavaView(JavaCreateContext& context);
    // Leaves the adopted window subclassed: its procedure passes messages on
    // unchanged from now on (the window may outlive the view).
    ~JavaView() override;

    ui::Handle GetAwtWindow() const { return awt_; }
    bool PostToJavaWindow(uint32_t msg, uint64_t wParam, int64_t lParam);
    // Waits for the toolkit's thread to handle it.
    intptr_t SendToJavaWindow(uint32_t msg, uint64_t wParam, int64_t lParam);

    void OnDraw(gfx::Dc&) override {}  // the adopted window covers the view

    // The toolkit thread's hook (any number of views, one hook).
    static void MessageHook(ui::Message& msg);

    // What the adopted window's procedure reads of its view, kept while
    // the window lives: the view's handle (0 once the view is gone) and
    // whether the view itself is resizing the window.
    struct Link {
        std::atomic<ui::Handle> view{0};
        std::atomic<bool> resizing{false};
    };

protected:
    bool PreCreateWindow(ui::CreateStruct& cs) override;
    int OnCreate(const ui::CreateStruct& cs) override;
    void OnSize(int type, int32_t cx, int32_t cy) override;
    void OnParentNotify(uint32_t event, int64_t param) override;

private:
    // On the toolkit's thread: strips the window's decorations, moves it to
    // (0, 0), makes it the view's child and subclasses it; returns its title.
    std::string Adopt(ui::Window& awt);

    JavaCreateContext* context_;
    ui::Handle awt_ = 0;
    std::shared_ptr<ui::MessageLoop> awtLoop_;  // the toolkit thread's
    std::shared_ptr<Link> link_ = std::make_shared<Link>();
};

// Sets the caption suffix of the frame that holds the view. Names the view
// by its window handle, so a view gone by the time it runs is left alone.
class QMSetTitle : public QMsg {
public:
    QMSetTitle(ui::Handle view, std::string title) : view_(view), title_(std::move(title)) {}
    void Execute() override;

private:
    ui::Handle view_;
    std::string title_;
};
