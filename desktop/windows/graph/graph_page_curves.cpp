// A graph page's series: its curves, rebuilt from the document's datasets
// and the window's runs with one colour cycle, and the same series as the
// columns of its tables.
#include <algorithm>
#include <exception>

#include "desktop/document/common/app_services.h"
#include "desktop/document/common/preferences.h"
#include "desktop/document/quorvel_doc.h"
#include "desktop/windows/graph/curve_table.h"
#include "desktop/windows/graph/graph_frame.h"
#include "desktop/windows/graph/output_view.h"
#include "desktop/windows/table/table_window.h"
#include "platform/ui/message_box.h"

namespace {

// The curve colours in cycle order: black, red, green, blue, then mixes.
constexpr gfx::Color kCurveColours[] = {
    gfx::PaletteRgb(0, 0, 0),     gfx::PaletteRgb(192, 0, 0),   gfx::PaletteRgb(0, 160, 0),
    gfx::PaletteRgb(0, 0, 192),   gfx::PaletteRgb(192, 160, 0), gfx::PaletteRgb(192, 0, 192),
    gfx::PaletteRgb(0, 160, 192),
};
constexpr int kColourCount = int(sizeof kCurveColours / sizeof kCurveColours[0]);

bool ImportedDataCircles() {
    AppServices* app = TheApp();
    return app && app->Prefs().graphDefaults.importedDataCircles;
}

// The dataset id of a Y entry, -1 when it is no dataset.
int DatasetOf(const YVarID& entry) {
    const DatID* d = entry.get() ? entry.get()->asDatID() : nullptr;
    return d ? d->id : -1;
}

}  // namespace

void COutputView::DatasetRemoved(int id) {
    const auto entry = std::find_if(yVars.begin(), yVars.end(), [id](const YVarID& e) { return DatasetOf(e) == id; });
    if (entry == yVars.end()) return;
    const CQuorvelDoc* doc = Doc();
    if (!doc || !doc->datasets.isValid(id)) yVars.erase(entry);
    DestroyVariableButtons();
    Update(kUpdateData);
}

void COutputView::AdvanceCycle(int steps) {
    curveCount_ += steps;
    colourIndex_ = (colourIndex_ + steps) % kColourCount;
}

void COutputView::AddCycleCurve(PlotCurve curve, const YVarID& entry, int yIndex) {
    curve.rightAxis = entry.rightAxis;
    curve.colour = kCurveColours[colourIndex_];
    curve.dash = curveCount_;
    curve.yIndex = yIndex;
    plot_.AddCurve(curve);
}

void COutputView::BuildCurves() {
    plot_.Clear();
    for (int axis = 0; axis < kAxisCount; ++axis) plot_.axes[axis].label = GetAxisLabel(axis);
    colourIndex_ = curveCount_ = 0;
    CQuorvelDoc* doc = Doc();
    if (!doc) return;
    symbol* time = TimeSymbol();
    const bool againstTime = time && xVar.get() && xVar.get()->equals(SymID(time));
    if (fft_ || againstTime) AddDatasetCurves(*doc);
}

void COutputView::AddDatasetCurves(CQuorvelDoc& doc) {
    DatasetManager& manager = doc.datasets;
    const bool hollow = ImportedDataCircles();
    for (size_t i = 0; i < yVars.size(); ++i) {
        const int id = DatasetOf(yVars[i]);
        if (id < 0) continue;
        if (yVars[i].shown) {
            try {
                RCPtr<DatasetManager::DS1> body = manager.get1D(id);
                if (body->count() > 0) {
                    XYRange range;
                    RCPtr<XYDataset> data = body;
                    if (fft_)
                        data = manager.getFFT(id, &range);
                    else
                        range = manager.getExtent(id);
                    PlotCurve curve;
                    curve.data = data;
                    curve.xRange = range.x;
                    curve.yRange = range.y;
                    curve.hollow = hollow;
                    curve.legendName = manager.name(id);
                    AddCycleCurve(curve, yVars[i], int(i));
                }
            } catch (const std::exception& e) {
                ui::AfxMessageBox(e.what());
            }
        }
        AdvanceCycle(1);
    }
}

template <class Add>
void COutputView::CollectSeries(Add add) const {
    CQuorvelDoc* doc = Doc();
    if (!doc) return;
    const COutputFrame* frame = Frame();
    if (!frame || !frame->paramPlot) {
        DatasetManager& manager = doc->datasets;
        for (const YVarID& entry : yVars) {
            const int id = DatasetOf(entry);
            if (id < 0 || !entry.shown) continue;
            try {
                RCPtr<XYDataset> data = manager.get1D(id);
                if (fft_ && data->count() > 0) data = manager.getFFT(id);
                add(data, manager.name(id));
            } catch (const std::exception& e) {
                ui::AfxMessageBox(e.what());
            }
        }
    }
}

void COutputView::FillTable(Table& table) const {
    table.Clear();
    CollectSeries([&table](const RCPtr<XYDataset>& data, const std::string& name) { table.AddColumn(data, name); });
    const CQuorvelDoc* doc = Doc();
    table.SetTitles(XAxisName(), doc ? doc->equationFont : FontSpec{});
}

void COutputView::FillCurveTable(CurveTable& table) const {
    table.Clear();
    CollectSeries([&table](const RCPtr<XYDataset>& data, const std::string& name) { table.AddSeries(data, name); });
    table.SetBaseTitle(XAxisName());
}
