// ui::PrintInfo and ui::PrintDialog: what one print job or print preview
// knows (its pages, the page being printed, the area to draw in, the
// printer), and the standard print dialog that asks which pages to print.
// The dialog is modal: a test's script answers it, unattended it is
// cancelled.
#pragma once

#include <cstdint>

#include "platform/gfx/printer_description.h"
#include "platform/gfx/types.h"
#include "platform/ui/dialog.h"

namespace ui {

// A page count not known yet: the job prints its first page only.
constexpr uint32_t kUnknownPageCount = 0xFFFF;

struct PrintInfo {
    bool preview = false;             // a print preview, not a print job
    bool continuePrinting = true;     // cleared to end the job after the present page
    uint32_t minPage = 1;
    uint32_t maxPage = kUnknownPageCount;
    uint32_t fromPage = 1;            // the pages chosen in the print dialog
    uint32_t toPage = kUnknownPageCount;
    bool allPages = true;             // the dialog's "All": every page from min to max
    uint32_t curPage = 1;             // the page being printed, from 1
    gfx::Rect drawRect;               // the printable area of the page, device units
    gfx::PrinterDescription printer;  // the printer of the job

    void SetMaxPage(uint32_t page) { maxPage = page; }
    uint32_t GetMaxPage() const { return maxPage; }
    // The first and last page the job prints once the page count is known.
    uint32_t FirstPage() const;
    uint32_t LastPage() const;
};

// The print dialog's template id and its controls.
enum PrintDialogControl : uint32_t {
    kPrintDialogTemplate = 1538,
    kIdcPrintAll = 1056,
    kIdcPrintPages = 1058,
    kIdcPrintFrom = 1152,
    kIdcPrintTo = 1153,
};

class PrintDialog : public Dialog {
public:
    // Asks for info's pages: All is checked, the page fields show the
    // range; OK writes the choice back into info.
    explicit PrintDialog(PrintInfo& info, Window* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;

private:
    PrintInfo& info_;
};

}  // namespace ui
