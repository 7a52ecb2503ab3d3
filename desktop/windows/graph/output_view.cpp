// A graph page's variables and axis labels and their records in the model
// file.
#include "desktop/windows/graph/output_view.h"

#include "desktop/document/file/item_stream.h"
#include "desktop/document/quorvel_doc.h"
#include "desktop/windows/graph/graph_frame.h"

namespace {

// Ids of the page record's label records, X, left Y and right Y.
constexpr int kLabelRecord[COutputView::kAxisCount] = {17, 18, 19};
// Ids of the page record's variable records: the X variable, the list of Y
// entries (entry i under id i).
constexpr int kXVarRecord = 0;
constexpr int kYVarsRecord = 1;
// Items of a label record.
constexpr int kLabelAutomatic = 0;
constexpr int kLabelText = 1;

}  // namespace

std::string COutputView::GetAxisLabel(int axis) const {
    // Without variables the default label is empty.
    return labels_[axis].automatic ? std::string() : labels_[axis].text;
}

void COutputView::SetAxisLabel(int axis, const std::string& text) { labels_[axis] = {false, text}; }

void COutputView::ResetAxisLabel(int axis) { labels_[axis] = {}; }

void COutputView::StoreState(ItemWriter& parent, int index) {
    ItemWriter page(parent, index);
    for (int axis = 0; axis < kAxisCount; ++axis) {
        ItemWriter label(page, kLabelRecord[axis]);
        label.PutBool(kLabelAutomatic, labels_[axis].automatic);
        if (!labels_[axis].automatic) label.PutString(kLabelText, labels_[axis].text);
        label.Close();
    }
    WriteXVarRecord(page, kXVarRecord, xVar);
    ItemWriter list(page, kYVarsRecord);
    for (size_t i = 0; i < yVars.size(); ++i) WriteYVarRecord(list, int(i), yVars[i]);
    list.Close();
    page.Close();
}

void COutputView::LoadVariables(const ItemReader& page) {
    const auto* doc = dynamic_cast<const CQuorvelDoc*>(GetDocument());
    if (!doc) return;
    if (std::unique_ptr<VarID> x = ReadXVarRecord(page, kXVarRecord, *doc)) xVar.reset(std::move(x));
    const auto* frame = dynamic_cast<const COutputFrame*>(GetParentFrame());
    const bool paramPlot = frame && frame->paramPlot;
    const ItemReader list(page, kYVarsRecord);
    std::vector<YVarID> kept;
    for (int i = 0; i < list.Count(); ++i) {
        YVarID entry;
        ReadYVarRecord(entry, list, i, *doc);
        if (!entry.get()) continue;
        const SymID* s = entry.get()->asSymID();
        if (s && s->kind != SymID::kPlain && !paramPlot) continue;
        kept.push_back(std::move(entry));
    }
    SetYVars(std::move(kept));
}

void COutputView::LoadState(const ItemReader& parent, int index) {
    ItemReader page(parent, index);
    LoadVariables(page);
    for (int axis = 0; axis < kAxisCount; ++axis) {
        ItemReader label(page, kLabelRecord[axis]);
        if (label.GetBool(kLabelAutomatic, true))
            ResetAxisLabel(axis);
        else
            SetAxisLabel(axis, label.GetString(kLabelText));
    }
    Update(0);
}

void COutputView::Update(int) { Invalidate(); }

void COutputView::CopyFrom(const COutputView& source) {
    xVar = source.xVar;
    yVars = source.yVars;
    for (int axis = 0; axis < kAxisCount; ++axis) labels_[axis] = source.labels_[axis];
    switches = source.switches;
}
