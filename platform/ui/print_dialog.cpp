// The print dialog and the page range of a print job.
#include "platform/ui/print_dialog.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/ui/controls/button_ctrl.h"
#include "platform/ui/controls/edit_ctrl.h"

namespace ui {

namespace {

// Builds the print dialog and turns its answer into the pages of a job. PrintDialog fills its
// controls from the PrintInfo it refers to and writes the choice back on OK; FirstPage and
// LastPage later bring that choice within minPage and maxPage. The PrintInfo must therefore
// outlive the dialog.
DialogTemplate PrintTemplate() {
    DialogTemplate t;
    t.id = kPrintDialogTemplate;
    t.caption = "Print";
    t.rect = {0, 0, 200, 90};
    t.style = kWsPopup | kWsCaption | kWsSysMenu;
    t.AddControl(ControlKind::kButton, kIdcPrintAll, "&All", {10, 10, 60, 20},
                 kBsAutoRadioButton | kWsGroup | kWsTabStop);
    t.AddControl(ControlKind::kButton, kIdcPrintPages, "Pa&ges", {10, 26, 60, 36}, kBsAutoRadioButton);
    t.AddControl(ControlKind::kEdit, kIdcPrintFrom, "", {70, 26, 100, 38}, kWsTabStop | kWsBorder);
    t.AddControl(ControlKind::kEdit, kIdcPrintTo, "", {110, 26, 140, 38}, kWsTabStop | kWsBorder);
    t.AddControl(ControlKind::kButton, static_cast<uint32_t>(kIdOk), "OK", {40, 66, 90, 80},
                 kBsDefPushButton | kWsTabStop | kWsGroup);
    t.AddControl(ControlKind::kButton, static_cast<uint32_t>(kIdCancel), "Cancel", {110, 66, 160, 80},
                 kBsPushButton | kWsTabStop);
    return t;
}

uint32_t PageNumber(const Window* edit, uint32_t fallback) {
    if (!edit) return fallback;
    const std::string text = edit->GetWindowText();
    char* end = nullptr;
    const unsigned long n = std::strtoul(text.c_str(), &end, 10);
    // Text without a leading number gives the fallback, "12abc" gives 12, and 70000 is cut to
    // 65535.
    return end == text.c_str() ? fallback : static_cast<uint32_t>(std::min<unsigned long>(n, kUnknownPageCount));
}

}  // namespace

uint32_t PrintInfo::FirstPage() const {
    if (allPages) return minPage;
    // The inner max keeps the upper bound from falling below the lower, which std::clamp requires.
    // For pages 1 to 10, a fromPage of 15 gives 10.
    return std::clamp(fromPage, minPage, std::max(minPage, maxPage));
}

uint32_t PrintInfo::LastPage() const {
    // With the count unknown only the first page is printed.
    if (maxPage == kUnknownPageCount) return FirstPage();
    if (allPages) return maxPage;
    return std::clamp(toPage, minPage, std::max(minPage, maxPage));
}

PrintDialog::PrintDialog(PrintInfo& info, Window* parent) : Dialog(PrintTemplate(), parent), info_(info) {}

bool PrintDialog::OnInitDialog() {
    Dialog::OnInitDialog();
    if (auto* all = GetControl<ButtonCtrl>(kIdcPrintAll)) all->SetCheck(kBstChecked);
    if (Window* from = GetDlgItem(kIdcPrintFrom)) from->SetWindowText(std::to_string(info_.minPage));
    // An unknown count is not shown as 65535; the field repeats the first page instead.
    if (Window* to = GetDlgItem(kIdcPrintTo))
        to->SetWindowText(std::to_string(info_.maxPage == kUnknownPageCount ? info_.minPage : info_.maxPage));
    return true;
}

void PrintDialog::OnOK() {
    const auto* pages = GetControl<ButtonCtrl>(kIdcPrintPages);
    info_.allPages = !(pages && pages->GetCheck() == kBstChecked);
    info_.fromPage = PageNumber(GetDlgItem(kIdcPrintFrom), info_.minPage);
    // Read after fromPage, its fallback: "4" with an empty second field means page 4 alone. Both
    // fields are stored even for All, when FirstPage and LastPage ignore them.
    info_.toPage = PageNumber(GetDlgItem(kIdcPrintTo), info_.fromPage);
    Dialog::OnOK();
}

}  // namespace ui
