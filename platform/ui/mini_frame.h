// ui::MiniFrameWnd: a small floating window with a thin caption, owned by a
// frame (the main frame, typically) and shown and hidden by its owner's
// code; it has no view, menu or document of its own.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/window.h"

namespace ui {

// Mini frame styles.
enum MiniFrameStyle : uint32_t {
    kMfsSyncActive = 0x0004,  // its caption follows its owner's activation
    kMfsThickFrame = 0x0002,
};

class MiniFrameWnd : public Window {
public:
    // Creates the window top-level (screen coordinates) with the owner it
    // belongs to; false when the creation fails.
    bool CreateMini(Window* owner, const std::string& title, uint32_t style, const Rect& rect) {
        owner_ = owner ? owner->GetSafeHwnd() : 0;
        return Create(nullptr, title, style | kWsPopup, rect);
    }
    // The owner, or null when it has none or is gone.
    Window* GetOwner() const { return FromHandle(owner_); }
    bool IsFrameWnd() const override { return true; }

private:
    Handle owner_ = 0;
};

}  // namespace ui
