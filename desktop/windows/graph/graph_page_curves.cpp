// A graph page's series: its curves, rebuilt from the document's datasets
// and the window's runs with one colour cycle, and the same series as the
// columns of its tables.
#include <algorithm>
#include <exception>

#include "desktop/document/common/app_services.h"
#include "desktop/document/common/preferences.h"
#include "desktop/document/quorvel_doc.h"
#include "desktop/runs/run.h"
#include "desktop/windows/nullcline_dataset.h"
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
// Taken from the array, so colours can be added or removed without touching the cycle. With the
// seven here, the eighth curve is black again.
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
    // At most one entry, the first with this id, is handled.
    const auto entry = std::find_if(yVars.begin(), yVars.end(), [id](const YVarID& e) { return DatasetOf(e) == id; });
    if (entry == yVars.end()) return;
    const CQuorvelDoc* doc = Doc();
    // An id that is still valid means the entry stays and is only redrawn. Otherwise it is erased,
    // which shifts the later indices, so the buttons must be rebuilt.
    if (!doc || !doc->datasets.isValid(id)) yVars.erase(entry);
    DestroyVariableButtons();
    Update(kUpdateData);
    // The caption describes the current page only, so a change on a page behind it leaves the
    // caption as it is.
    if (const COutputFrame* frame = Frame(); frame && frame->tab.GetCurrentPage() == this) UpdateFrameTitle();
}

// The colour wraps while the count keeps growing: from colour 5, three steps lead to 8 % 7 = 1.
// The count numbers the dash, so curves that share a colour still have different dash numbers.
void COutputView::AdvanceCycle(int steps) {
    curveCount_ += steps;
    colourIndex_ = (colourIndex_ + steps) % kColourCount;
}

// Takes the colour that lies step places after the cycle's position and does not move the cycle.
// The caller must call AdvanceCycle itself, also for entries it did not draw.
void COutputView::AddCycleCurve(PlotCurve curve, const YVarID& entry, int yIndex, int step) {
    curve.rightAxis = entry.rightAxis;
    curve.colour = kCurveColours[(colourIndex_ + step) % kColourCount];
    curve.dash = curveCount_ + step;
    curve.yIndex = yIndex;
    plot_.AddCurve(curve);
}

// Starts from nothing each time. Datasets come before runs, so they take the first colours of the
// cycle and keep them however many runs are added.
void COutputView::BuildCurves() {
    plot_.Clear();
    firstLive_ = -1;
    for (int axis = 0; axis < kAxisCount; ++axis) plot_.axes[axis].label = GetAxisLabel(axis);
    colourIndex_ = curveCount_ = 0;
    CQuorvelDoc* doc = Doc();
    if (!doc) return;
    symbol* time = TimeSymbol();
    // Datasets are drawn only in FFT mode or when X is the time symbol. A phase plot or a
    // parameter plot shows the runs alone.
    const bool againstTime = time && xVar.get() && xVar.get()->equals(SymID(time));
    if (fft_ || againstTime) AddDatasetCurves(*doc);
    const COutputFrame* frame = Frame();
    if (!frame) return;
    // Collected over all runs and shown once at the end, so a failure that repeats in each run
    // does not raise a box for each.
    std::string error;
    for (const RCPtr<Run>& run : frame->runs) AddRunCurves(*run, *doc, error);
    if (!error.empty()) ui::AfxMessageBox(error);
}

void COutputView::DrawRunLive(Run& run, bool overlay) {
    CQuorvelDoc* doc = Doc();
    if (tableMode_ || !doc) return;
    // Stale curves would be rebuilt by the layout update below, taking the
    // live ones with them.
    if (curvesStale_) Update(kUpdateRepaint);
    // The number of curves before this call, which is where the drawing of a later call starts.
    // With four held curves and two live ones it is 6, and only curves from index 6 on are
    // painted.
    const int first = int(plot_.curves.size());
    std::string error;
    // The first live call marks where the live curves begin and does a full layout, so that the
    // axes suit the run. Without overlay the held curves leave the plot first, though the window
    // still holds their runs.
    if (firstLive_ < 0) {
        if (!overlay) {
            plot_.TruncateCurves(0);
            colourIndex_ = curveCount_ = 0;
        }
        firstLive_ = int(plot_.curves.size());
        AddRunCurves(run, *doc, error);
        Update(kUpdateLayout);
        UpdateWindow();
    } else {
        AddRunCurves(run, *doc, error);
        // Later calls paint straight onto the window over what is there, without a new layout or a
        // full repaint. The colour cycle runs on from the previous call.
        if (IsWindow()) plot_.DrawCurves(*surface_.CreateDc(*this), first);
    }
    if (!error.empty()) ui::AfxMessageBox(error);
}

// Cuts the plot back to where the live curves began; without overlay that is index 0, so the plot
// ends up empty. Does nothing when no live run was drawn, and can therefore be called at any time.
void COutputView::DropLiveCurves() {
    if (firstLive_ < 0) return;
    plot_.TruncateCurves(firstLive_);
    firstLive_ = -1;
    if (tableMode_) return;
    Update(kUpdateRepaint);
    UpdateWindow();
}

// Used when X is the element index: each array result gives one curve over its elements. Results
// without dimensions have no elements to spread along X, so they are left out and take no colour.
void COutputView::AddElementCurves(Run& run) {
    const std::string label = run.label();
    for (size_t i = 0; i < yVars.size(); ++i) {
        Run::Result* result = yVars[i].get() ? run.findResult(*yVars[i].get()) : nullptr;
        if (!result || result->dims.empty()) continue;
        if (yVars[i].shown) {
            PlotCurve curve;
            curve.data = result->makeDSVF();
            XYRange range;
            range.AddDataset(*curve.data);
            curve.xRange = range.x;
            curve.yRange = range.y;
            curve.legendName = yVars[i].text() + label;
            AddCycleCurve(curve, yVars[i], int(i));
        }
        // Hidden arrays use up their colour too, so toggling one does not recolour the others.
        AdvanceCycle(1);
    }
}

// Adds one run's curves in the order of yVars. A missing X result ends the work for this run,
// while a missing Y result skips only that entry; neither moves the colour cycle.
void COutputView::AddRunCurves(Run& run, CQuorvelDoc& doc, std::string& error) {
    if (!fft_ && xVar.get() && xVar.get()->asIdxID()) return AddElementCurves(run);
    Run::Result* x = nullptr;
    ValueRange xRange;
    if (!fft_) {
        symbol* time = TimeSymbol();
        // The oscilloscope plots against time whatever X variable the page has. FFT mode needs no
        // X result, since its data bring their own X range.
        if (oscilloscope_ && time)
            x = run.findResult(SymID(time));
        else if (!oscilloscope_ && xVar.get())
            x = run.findResult(*xVar.get());
        if (!x) return;
        xRange = x->getRange();
    }
    RCPtr<XYDataset> trigger;
    if (oscilloscope_ && doc.model) {
        // A negative index means the model has no such symbol. The trigger then stays null, and
        // the curves are drawn whole instead of being cut into sweeps.
        const int t = doc.model->find(kTriggerSymbol);
        if (Run::Result* r = t >= 0 ? run.findResult(SymID(&doc.model->symbols[t])) : nullptr)
            trigger = r->makeDS(nullptr, 0);
    }
    const std::string label = run.label();
    for (size_t i = 0; i < yVars.size(); ++i) {
        const YVarID& entry = yVars[i];
        Run::Result* result = entry.get() ? run.findResult(*entry.get()) : nullptr;
        if (!result) continue;
        const int n = result->elementCount;
        if (entry.shown) {
            try {
                // The ranges cover all elements of the result, and its nullclines when shown, and
                // every curve of this entry gets the same ones.
                ValueRange curveX = xRange, curveY;
                if (fft_) {
                    const XYRange ranges = result->getFFTRanges();
                    curveX = ranges.x;
                    curveY = ranges.y;
                } else {
                    curveY = result->getRange();
                    if (nullclines_ && doc.model) {
                        const XYRange ranges = result->getNullclineRanges(*doc.model, *xVar.get(), *entry.get());
                        curveX.Merge(ranges.x);
                        curveY.Merge(ranges.y);
                    }
                }
                const SymID* sym = entry.get()->asSymID();
                // Counts the curves this entry has added, so each takes the next place in the
                // cycle. Empty data returns before the count moves and uses no place.
                int step = 0;
                // Only the values run against time, so only they are cut into
                // sweeps; the nullclines lie in the phase plane and are whole.
                const auto add = [&](RCPtr<XYDataset> data, const std::string& name, bool swept) {
                    if (!data) return;
                    PlotCurve curve;
                    curve.data = data;
                    curve.xRange = curveX;
                    curve.yRange = curveY;
                    curve.legendName = name + label;
                    AddCycleCurve(swept && trigger ? PlotCurve(curve, *trigger) : curve, entry, int(i), step++);
                };
                for (int e = 0; e < n; ++e) {
                    const std::string text = sym ? sym->Text(e) : entry.text();
                    if (fft_) {
                        add(result->getFFT(e), text, false);
                        continue;
                    }
                    add(result->makeDS(x, e), text, true);
                    if (nullclines_ && doc.model) {
                        add(result->getXNullcline(*doc.model, *xVar.get(), *entry.get(), e), text + "[x]", false);
                        add(result->getYNullcline(*doc.model, *xVar.get(), *entry.get(), e), text + "[y]", false);
                    }
                }
            } catch (const std::exception& e) {
                // Only the first message is kept. The loop goes on with the next entry, so one
                // variable that fails does not cost the others their curves.
                if (error.empty()) error = e.what();
            }
        }
        // Moves on by the element count even when the entry is hidden or has failed. A hidden
        // array of three elements still takes three places, so the variables after it keep their
        // colours.
        AdvanceCycle(n);
    }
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
                // An empty dataset has no range to scale to, so it adds no curve, but it still
                // takes its colour below.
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

// Hands the shown series to add one by one, datasets first and then run by run, so both tables
// list the same series in the same order. Unlike in BuildCurves, the datasets depend on the
// window's setting and not on the page's X variable: a parameter plot leaves them out.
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
                // An empty dataset is passed on as it is, without a transform, so its column still
                // appears.
                if (fft_ && data->count() > 0) data = manager.getFFT(id);
                add(data, manager.name(id));
            } catch (const std::exception& e) {
                ui::AfxMessageBox(e.what());
            }
        }
    }
    if (!frame) return;
    for (const RCPtr<Run>& run : frame->runs) {
        const std::string label = run->label();
        for (const YVarID& entry : yVars) {
            const SymID* sym = entry.get() ? entry.get()->asSymID() : nullptr;
            if (!sym || !entry.shown) continue;
            Run::Result* result = run->findResult(*sym);
            if (!result) {
                // A variable this run did not store still gets a series with null data, so its
                // name stays visible. The receiver must accept a null dataset.
                add(RCPtr<XYDataset>(), sym->Text(-1) + label);
                continue;
            }
            for (int e = 0; e < result->elementCount; ++e) {
                // No X result is passed, unlike in AddRunCurves, so the rows do not follow the
                // page's X variable. This fits the column title, which XAxisName also chooses
                // without it.
                RCPtr<XYDataset> data = fft_ ? RCPtr<XYDataset>(result->getFFT(e)) : result->makeDS(nullptr, e);
                add(data, sym->Text(e) + label);
            }
        }
    }
}

// Clears first, so it can be called again after any change. The titles are set last, with a
// default font when there is no document.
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
