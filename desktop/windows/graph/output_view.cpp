// A graph page's axis labels and their records in the model file.
#include "desktop/windows/graph/output_view.h"

#include "desktop/document/file/item_stream.h"

namespace {

// Ids of the page record's label records, X, left Y and right Y.
constexpr int kLabelRecord[COutputView::kAxisCount] = {17, 18, 19};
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
    page.Close();
}

void COutputView::LoadState(const ItemReader& parent, int index) {
    ItemReader page(parent, index);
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
    for (int axis = 0; axis < kAxisCount; ++axis) labels_[axis] = source.labels_[axis];
    switches = source.switches;
}
