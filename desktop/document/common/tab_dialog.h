// TabDialog: a property sheet without an Apply button that opens on the page
// a caller-owned index names and stores its active page's index there when
// its window goes; and EditFilter, an edit control whose parent accepts or
// refuses each key and character before the control sees it.
#pragma once

#include <cstdint>

#include "platform/ui/controls/edit_ctrl.h"
#include "platform/ui/property_sheet.h"
#include "platform/ui/resource_table.h"

class TabDialog : public ui::PropertySheet {
public:
    // The caption is the string of captionId; *pageIndex outlives the sheet.
    TabDialog(ui::ResourceId captionId, int* pageIndex, ui::Window* parent = nullptr);

protected:
    void OnDestroy() override;

private:
    int* pageIndex_;
};

// The notification code of an EditFilter's question.
constexpr uint32_t kEditFilterCode = 0x700;

// What an EditFilter asks its parent (the lParam of the WM_NOTIFY message,
// whose wParam is the control id).
struct EditFilterNotify {
    ui::NotifyHeader header;  // the control, its id, kEditFilterCode
    uint32_t message;         // kMsgKeyDown or kMsgChar
    uint64_t wParam;
    int64_t lParam;
};

class EditFilter : public ui::EditCtrl {
protected:
    // A key-down or character goes to the parent first: its answer 0
    // swallows the message, any other lets the control handle it.
    intptr_t DefWindowProc(uint32_t msg, uint64_t wParam, int64_t lParam) override;
};
