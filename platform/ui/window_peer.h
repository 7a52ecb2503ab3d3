// The seam for a display back end: one peer object per top-level window,
// told about the changes a display shows. Headless there is no factory and
// no peer; Part code never sees peers.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/geometry.h"

namespace ui {

class Window;

class WindowPeer {
public:
    virtual ~WindowPeer() = default;
    virtual void TextChanged(const std::string& text) = 0;
    virtual void RectChanged(const Rect& rect) = 0;
    virtual void VisibilityChanged(bool visible) = 0;
    // A window of the peer's tree (the top-level one or a descendant) needs
    // repainting in rect (its own client coordinates).
    virtual void Invalidated(Window& window, const Rect& rect) = 0;
    // The top-level window is being destroyed; the peer goes right after.
    virtual void Destroying() = 0;
};

// Makes the peer of each top-level window as it is created (null: none).
using WindowPeerFactory = std::function<std::unique_ptr<WindowPeer>(Window&)>;
// Returns the factory it replaces; an empty one means headless.
WindowPeerFactory SetWindowPeerFactory(WindowPeerFactory factory);

}  // namespace ui
