// The parameter box of a graph page.
#include "desktop/windows/graph/page_params.h"

#include <algorithm>
#include <cmath>

#include "desktop/document/common/format_number.h"
#include "desktop/document/quorvel_doc.h"
#include "desktop/runs/run.h"
#include "desktop/windows/graph/graph_frame.h"
#include "engine/symbol.h"
#include "platform/ui/resource_table.h"
#include "resources/resource_ids.h"

namespace {

constexpr int kValueDigits = 6;

}  // namespace

COutputView::Params::Params(ui::Window* owner, gfx::Color background, COutputFrame* frame_)
    : PlotObj(owner, background), frame(frame_) {}

bool COutputView::Params::HasRuns() const { return frame && !frame->runs.empty(); }

// The text brings its own " = ", so DrawRow can put it directly at the end of the name column
// without a gap.
std::string COutputView::Params::ValueText(const Row& row) {
    std::string text = " = " + FormatNumber(row.low, kValueDigits);
    if (row.high != row.low) text += "..." + FormatNumber(row.high, kValueDigits);
    return text;
}

// Fills rows and nameWidth, which DrawRow relies on, so it must run before drawing. The rows point
// into the document's params vector, so a change of that vector calls for a new measurement.
int COutputView::Params::Measure(gfx::Dc& dc, gfx::Size& size) {
    if (!HasRuns()) {
        rows.clear();
        size = dc.GetTextExtent(ui::LoadString(IDS_NO_PARAMETERS));
        return size.cy;
    }
    rows.clear();
    const std::vector<ParamRecord>& params = frame->doc->params;
    for (size_t p = 0; p < params.size(); ++p) {
        // The range starts inverted, so the first run replaces both ends: runs giving 1 to 1 and 3
        // to 3 end as low 1, high 3. A parameter without a range in any run stays inverted and
        // gets no row.
        Row row{&params[p], HUGE_VAL, -HUGE_VAL};
        for (const RCPtr<Run>& run : frame->runs) {
            // Ranges belong to parameters by position, and a run may hold fewer of them than the
            // document has parameters.
            if (p >= run->paramRanges.size()) continue;
            row.low = std::min(row.low, run->paramRanges[p].min);
            row.high = std::max(row.high, run->paramRanges[p].max);
        }
        if (row.low <= row.high) rows.push_back(row);
    }
    nameWidth = 0;
    int valueWidth = 0;
    // Starting from a space keeps the row height usable when no row remains.
    int height = dc.GetTextExtent(" ").cy;
    for (const Row& row : rows) {
        const gfx::Size name = dc.GetTextExtent(row.param->sym->name);
        const gfx::Size value = dc.GetTextExtent(ValueText(row));
        nameWidth = std::max(nameWidth, int(name.cx));
        valueWidth = std::max(valueWidth, int(value.cx));
        height = std::max({height, int(name.cy), int(value.cy)});
    }
    size = {nameWidth + valueWidth, int(rows.size()) * height};
    return height;
}

void COutputView::Params::DrawRow(gfx::Dc& dc, int x, int y, int row) {
    if (!HasRuns()) {
        dc.TextOut(x, y, ui::LoadString(IDS_NO_PARAMETERS));
        return;
    }
    if (row < 0 || row >= int(rows.size())) return;
    dc.TextOut(x, y, rows[size_t(row)].param->sym->name);
    dc.TextOut(x + nameWidth, y, ValueText(rows[size_t(row)]));
}
