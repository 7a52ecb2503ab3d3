// The pages of a graph window's tab control.
#include "desktop/windows/graph/output_tab.h"

#include "desktop/document/quorvel_doc.h"
#include "desktop/windows/graph/output_frame.h"
#include "desktop/windows/graph/output_view.h"

int COutputTab::OnCreate(const ui::CreateStruct& cs) {
    // Returning -1 makes the creation of the window fail, so a tab control that was created has
    // its first page.
    if (ui::Window::OnCreate(cs) == -1 || !AddPage()) return -1;
    SelectPage();
    return 0;
}

COutputView* COutputTab::GetPage(int index) const {
    return index >= 0 && index < GetPageCount() ? pages_[index] : nullptr;
}

COutputView* COutputTab::GetOrAddPage(int index) {
    // Just the next free index adds a page; a larger one gives null, so the indices have no gaps.
    if (index == GetPageCount()) return AddPage();
    return GetPage(index);
}

COutputView* COutputTab::AddPage() {
    auto* page = new COutputView;
    // The page joins the document before Create, because its OnCreate reads the font and the time
    // symbol from there.
    owner_.doc->AddView(page);
    if (!page->Create(this, "", ui::kWsChild | ui::kWsVisible, GetClientRect())) return nullptr;
    pages_.push_back(page);
    return page;
}

void COutputTab::SelectPage() {
    if (COutputView* page = GetPage(current_)) owner_.SetActiveView(page);
}
