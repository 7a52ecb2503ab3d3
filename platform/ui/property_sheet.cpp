// ui::PropertySheet and ui::PropertyPage: page creation, activation, and
// the sheet's OK and Cancel.
#include "platform/ui/property_sheet.h"

namespace ui {

// Shows one page at a time inside a dialog, creating a page's window when it first becomes active.
// Opening the sheet and switching pages both go through SetActivePage. created_ runs parallel to
// pages_ and records which pages have a window, so OK and Cancel reach only those.
PropertySheet* PropertyPage::GetSheet() const { return dynamic_cast<PropertySheet*>(GetParent()); }

bool PropertyPage::CreatePage(PropertySheet& sheet) { return CreateFromTemplate(&sheet, false, kWsChild); }

PropertySheet::PropertySheet(const std::string& caption, Window* parent, int startPage)
    : Dialog(DialogTemplate{0, caption, {0, 0, 252, 218}, 0, {}}, parent), start_(startPage) {}

PropertyPage* PropertySheet::GetPage(int index) const {
    return index >= 0 && index < GetPageCount() ? pages_[static_cast<size_t>(index)] : nullptr;
}

bool PropertySheet::SetActivePage(int index) {
    PropertyPage* next = GetPage(index);
    if (!next || index == active_) return next != nullptr;
    if (PropertyPage* current = GetActivePage()) {
        // A refusal returns before anything has changed, so the page stays visible and active.
        if (!current->OnKillActive()) return false;
        current->ShowWindow(kSwHide);
    }
    created_.resize(pages_.size(), false);
    if (!created_[static_cast<size_t>(index)]) {
        if (!next->CreatePage(*this)) return false;
        created_[static_cast<size_t>(index)] = true;
    }
    active_ = index;
    next->OnSetActive();
    next->ShowWindow(kSwShow);
    return true;
}

bool PropertySheet::OnInitDialog() {
    // With no active page, the first SetActivePage asks nobody for leave.
    active_ = -1;
    created_.assign(pages_.size(), false);
    // Page 0 is the fallback when start_ is out of range or its page cannot be created.
    if (!SetActivePage(start_)) SetActivePage(0);
    return true;
}

void PropertySheet::OnOK() {
    // The active page is asked before any OnOK runs, so a refusal means no page has stored values
    // yet.
    if (PropertyPage* current = GetActivePage(); current && !current->OnKillActive()) return;
    for (size_t i = 0; i < pages_.size(); ++i)
        if (created_[i]) pages_[i]->OnOK();
    EndDialog(kIdOk);
}

void PropertySheet::OnCancel() {
    for (size_t i = 0; i < pages_.size(); ++i)
        if (created_[i]) pages_[i]->OnCancel();
    EndDialog(kIdCancel);
}

}  // namespace ui
