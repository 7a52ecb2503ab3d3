// Messages that travel through the application's queue or are sent to a
// window directly: their ids, the key and mouse-button flags they carry,
// and the message record itself.
#pragma once

#include <cstdint>

namespace ui {

// A window handle: a stable integer, never reused; 0 is no window.
using Handle = uint32_t;

// Message ids. Most state changes reach windows as virtual handlers; these
// are the ones that also exist as queued or generic messages.
enum Msg : uint32_t {
    kMsgNull = 0x0000,
    kMsgDestroy = 0x0002,
    kMsgMove = 0x0003,
    kMsgActivate = 0x0006,  // wParam: ActivateState; lParam: the other window's handle
    kMsgSetText = 0x000C,   // lParam: the new text as a const char*
    kMsgClose = 0x0010,
    kMsgShowWindow = 0x0018,  // wParam: show; lParam: why (ShowStatus), 0 for ShowWindow
    kMsgSettingChange = 0x001A,
    kMsgSetCursor = 0x0020,  // wParam: the window under the cursor; lParam: PackSetCursor
    kMsgQuit = 0x0012,
    kMsgWindowPosChanging = 0x0046,  // lParam: the WindowPos*, which the handler may edit
    kMsgNotify = 0x004E,
    kMsgNcMouseMove = 0x00A0,
    kMsgKeyDown = 0x0100,
    kMsgKeyUp = 0x0101,
    kMsgChar = 0x0102,
    kMsgDeadChar = 0x0103,
    kMsgSysKeyDown = 0x0104,
    kMsgSysKeyUp = 0x0105,
    kMsgCommand = 0x0111,
    kMsgTimer = 0x0113,
    kMsgMouseMove = 0x0200,
    kMsgPaletteChanged = 0x0311,
    kMsgLButtonDown = 0x0201,
    kMsgLButtonUp = 0x0202,
    kMsgLButtonDblClk = 0x0203,
    kMsgParentNotify = 0x0210,  // wParam: the event (kMsgDestroy); lParam: the child's handle
    kMsgMdiActivate = 0x0222,  // to an MDI client; wParam: the handle of the child to activate
    kMsgCaptureChanged = 0x0215,  // lParam: the handle of the window taking the capture, 0 for none
    kMsgInitialUpdate = 0x0364,
    kMsgUser = 0x0400,
};

// Modifier keys held with a key message (in its lParam).
enum KeyModifier : uint32_t {
    kModCtrl = 0x1,
    kModShift = 0x2,
    kModAlt = 0x4,
};

// Keys and buttons held with a mouse message (its wParam).
enum MouseKeyFlag : uint32_t {
    kMkLButton = 0x0001,
    kMkRButton = 0x0002,
    kMkShift = 0x0004,
    kMkControl = 0x0008,
    kMkMButton = 0x0010,
};

// Virtual key codes beyond letters and digits, which are their upper-case
// ASCII codes.
enum Key : uint32_t {
    kKeyBack = 0x08,
    kKeyTab = 0x09,
    kKeyReturn = 0x0D,
    kKeyEscape = 0x1B,
    kKeySpace = 0x20,
    kKeyPageUp = 0x21,
    kKeyPageDown = 0x22,
    kKeyEnd = 0x23,
    kKeyHome = 0x24,
    kKeyLeft = 0x25,
    kKeyUp = 0x26,
    kKeyRight = 0x27,
    kKeyDown = 0x28,
    kKeyInsert = 0x2D,
    kKeyDelete = 0x2E,
    kKeyF1 = 0x70,
    kKeyF4 = 0x73,
    kKeyF6 = 0x75,
};

struct Message {
    Handle window = 0;  // 0 for a thread message
    uint32_t id = kMsgNull;
    uint64_t wParam = 0;
    int64_t lParam = 0;
};

// A mouse position travels in an lParam: x in the low half, y in the high.
inline int64_t PackPoint(int32_t x, int32_t y) {
    return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(y)) << 32) | static_cast<uint32_t>(x));
}
inline int32_t PointX(int64_t lParam) { return static_cast<int32_t>(static_cast<uint64_t>(lParam) & 0xFFFFFFFFu); }
inline int32_t PointY(int64_t lParam) { return static_cast<int32_t>(static_cast<uint64_t>(lParam) >> 32); }

// Where the cursor is over a window, as kMsgSetCursor tells it.
enum HitTest : uint32_t {
    kHtNowhere = 0,
    kHtClient = 1,
};

// kMsgSetCursor's lParam: the hit test in the low half, the mouse message
// that moved the cursor in the high half.
inline int64_t PackSetCursor(uint32_t hitTest, uint32_t mouseMsg) {
    return static_cast<int64_t>((static_cast<uint64_t>(mouseMsg) << 32) | hitTest);
}

// A command message carries its id in the low half of wParam and the
// notification code in the high half.
inline uint64_t PackCommand(uint32_t id, uint32_t code) { return (static_cast<uint64_t>(code) << 32) | id; }

}  // namespace ui
