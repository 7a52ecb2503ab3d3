// The records an owner-drawn control hands to the code that draws its
// items and to the code that owns its items' data.
#pragma once

#include <cstdint>

#include "platform/ui/geometry.h"

namespace gfx {
class Dc;
}

namespace ui {

class Window;

enum OwnerDrawType : uint32_t {
    kOdtMenu = 1,
    kOdtListBox = 2,
    kOdtComboBox = 3,
    kOdtButton = 4,
    kOdtStatic = 5,
};

enum OwnerDrawAction : uint32_t {
    kOdaDrawEntire = 0x1,
    kOdaSelect = 0x2,
    kOdaFocus = 0x4,
};

enum OwnerDrawState : uint32_t {
    kOdsSelected = 0x0001,
    kOdsGrayed = 0x0002,
    kOdsDisabled = 0x0004,
    kOdsChecked = 0x0008,
    kOdsFocus = 0x0010,
    kOdsComboBoxEdit = 0x1000,
};

struct DrawItemInfo {
    uint32_t ctlType = 0;
    uint32_t ctlId = 0;
    int32_t itemId = -1;  // -1: the control has no item (an empty list)
    uint32_t action = kOdaDrawEntire;
    uint32_t state = 0;
    Window* item = nullptr;  // the control
    gfx::Dc* dc = nullptr;
    Rect rect;
    uintptr_t itemData = 0;
};

struct DeleteItemInfo {
    uint32_t ctlType = 0;
    uint32_t ctlId = 0;
    int32_t itemId = -1;
    Window* item = nullptr;
    uintptr_t itemData = 0;
};

}  // namespace ui
