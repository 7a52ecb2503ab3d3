// A graph window: creation and placement, its place in the document's list,
// the runs it holds and the question before they are lost.
#include "desktop/windows/graph/output_frame.h"

#include <vector>

#include "desktop/document/common/window_helpers.h"
#include "desktop/document/quorvel_doc.h"
#include "desktop/runs/run.h"
#include "desktop/windows/graph/output_view.h"
#include "platform/ui/message_box.h"
#include "platform/ui/string_format.h"
#include "resources/resource_ids.h"

COutputFrame* COutputFrame::Create(CQuorvelDoc* doc, const ui::Rect& rect, bool showNow) {
    // The constructor stores the document before LoadFrame runs, because creating the window leads
    // through OnCreateClient to the tab's first page, and that page is added to owner_.doc.
    auto* frame = new COutputFrame(doc);
    ui::CreateContext context{{}, doc, doc->GetDocTemplate()};
    const uint32_t style = ui::kWsCaption | ui::kWsSysMenu | ui::kWsThickFrame | ui::kWsMaximizeBox;
    if (!frame->LoadFrame(IDR_GRAPH_FRAME, style, nullptr, &context)) return nullptr;
    ApplySavedPlacement(*frame, {rect, 0}, false);
    if (showNow) frame->InitialUpdateFrame(doc, true);
    return frame;
}

bool COutputFrame::OnCreateClient(const ui::CreateStruct&, ui::CreateContext*) {
    return tab.Create(this, "", ui::kWsChild | ui::kWsVisible | ui::kWsClipChildren, GetClientRect(), IDW_PANE_FIRST);
}

void COutputFrame::OnMDIActivate(bool activating, ui::Window* activated, ui::Window* deactivated) {
    CChildFrame::OnMDIActivate(activating, activated, deactivated);
    if (!activating) return;
    // Keeps the document's list in order of activation. Without a document of this type behind the
    // active page, nothing is moved.
    if (auto* live = dynamic_cast<CQuorvelDoc*>(GetActiveDocument())) live->MoveFrameToFront(this);
}

void COutputFrame::OnDestroy() {
    CChildFrame::OnDestroy();
    // Through the pages: a document that went first has left them.
    if (auto* live = dynamic_cast<CQuorvelDoc*>(GetActiveDocument())) live->RemoveGraphWindow(this);
}

std::string COutputFrame::RunRangeText(bool unsharedOnly) const {
    std::vector<int> numbers;
    // The loop takes each run by reference: a copied RCPtr would raise the count, and no run would
    // look unshared. A count of 1 means that this window's list is the one holder.
    for (const RCPtr<Run>& run : runs)
        if (!unsharedOnly || run.object->count <= 1) numbers.push_back(run->number);
    if (numbers.empty()) return {};
    if (numbers.size() == 1) return ui::FormatResource(IDS_RUN_NUMBER, numbers[0]);
    // Only the first and last numbers are printed, so the separator tells what lies between: 3, 4,
    // 5 gives 3-5; 3, 7 gives 3,7; and 3, 5, 9 gives 3..9. Two neighbours such as 3, 4 count as
    // consecutive and give 3-4.
    bool consecutive = true;
    for (size_t i = 1; i < numbers.size(); ++i) consecutive = consecutive && numbers[i] == numbers[i - 1] + 1;
    const char* separator = consecutive ? "-" : numbers.size() == 2 ? "," : "..";
    return ui::FormatResource(IDS_RUN_RANGE, numbers.front(), separator, numbers.back());
}

bool COutputFrame::ConfirmClose() {
    const std::string text = RunRangeText(true);
    // Runs with another holder survive this window, so when it has none of its own there is
    // nothing to ask about.
    if (text.empty()) return true;
    return ui::AfxMessageBox(ui::FormatPercent(IDS_CLOSE_DISCARDS_RUNS, {text}), ui::MbOkCancel) == ui::Button::Ok;
}

void COutputFrame::DiscardRunsOf(const COutputFrame& source, bool allRuns) {
    // The test for an empty source also guards the back() call in the predicate below.
    if (locked || source.runs.empty()) return;
    // Runs are matched by object, not by number, so a different run that carries the same number
    // stays in the list.
    auto discarded = [&](const RCPtr<Run>& run) {
        if (!allRuns) return run.get() == source.runs.back().get();
        for (const RCPtr<Run>& held : source.runs)
            if (held.get() == run.get()) return true;
        return false;
    };
    runs.remove_if(discarded);
}

void COutputFrame::Refresh() {
    // GetPage returns null past the last page, which ends the loop; SetFont and DatasetRemoved
    // walk the pages in the same way.
    for (int i = 0; COutputView* page = tab.GetPage(i); ++i) page->Update(0);
}

std::string COutputFrame::XAxisName() const {
    const COutputView* page = tab.GetPage(tab.GetCurSel());
    return page ? page->XAxisName() : std::string();
}

void COutputFrame::SetFont(const FontSpec& font) {
    for (int i = 0; COutputView* page = tab.GetPage(i); ++i) page->SetFont(font);
}

void COutputFrame::DatasetRemoved(int id) {
    for (int i = 0; COutputView* page = tab.GetPage(i); ++i) page->DatasetRemoved(id);
}
