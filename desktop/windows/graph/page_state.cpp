// A graph page in the model file and in the XML export: the page record
// with its zoom stacks and labels, and the page's "<SingleView>" block.
#include "desktop/windows/graph/page_state.h"

#include <stdexcept>

#include "desktop/document/export/xml_export.h"
#include "desktop/document/file/item_stream.h"
#include "desktop/document/quorvel_doc.h"
#include "desktop/windows/graph/graph_frame.h"
#include "desktop/windows/graph/output_view.h"
#include "desktop/windows/graph/page_params.h"
#include "engine/symbol.h"

namespace {

// Items of the page record.
enum PageItem {
    // These ids are what the model file holds: renumbering one would make pages already stored
    // lose that item or read another in its place. Ids that start a group reserve one per axis or
    // mode, so kZoomStack + kFFTMode is 37.
    kXVariable = 0,
    kYVariables = 1,
    kFFT = 2,
    kColours = 3,
    kDashed = 4,
    kPoints = 5,
    kGrid = 6,
    kButtons = 7,
    kLegend = 8,
    kParams = 9,
    kReadout = 10,
    kOlderScale = 11,  // 11 to 13: X, left Y, right Y; only read
    kLabel = 17,       // 17 to 19: X, left Y, right Y
    kLegendX = 20,
    kLegendY = 21,
    kParamsX = 22,
    kParamsY = 23,
    kTable = 24,
    kOscilloscope = 30,
    kLines = 32,
    kReadoutX = 33,
    kReadoutY = 34,
    kInitialConditions = 35,
    kZoomStack = 36,  // 36 to 38: normal, FFT, oscilloscope
};

// Items of a zoom-level record: per axis minimum, maximum and divisions
// (three ids an axis), then the three log flags.
constexpr int kLevelItemsPerAxis = 3;
// Three axes of three ids take 0 to 8, so the flags follow at 9 to 11. The right Y axis, for
// example, has its minimum at 6, maximum at 7, divisions at 8 and log flag at 11.
constexpr int kLevelLogFlags = 9;
// Items of a label record.
constexpr int kLabelAutomatic = 0;
constexpr int kLabelText = 1;
// Items of an older axis scale record.
constexpr int kOlderDivisions = 0;
constexpr int kOlderMin = 1;
constexpr int kOlderMax = 2;

void WriteLevel(ItemWriter& parent, int id, const ZoomLevel& level) {
    ItemWriter record(parent, id);
    for (int axis = 0; axis < Plot::kAxisCount; ++axis) {
        const ScaleSpec& s = level.scale[axis];
        // Divisions 0 means an automatic axis, whose limits are not worth storing; ReadLevel gets
        // the same 0 back from the missing item. The log flag is written regardless, as an
        // automatic axis can be logarithmic too.
        if (s.divisions <= 0) continue;
        const int base = axis * kLevelItemsPerAxis;
        record.PutDouble(base, s.min);
        record.PutDouble(base + 1, s.max);
        record.PutInt(base + 2, s.divisions);
    }
    for (int axis = 0; axis < Plot::kAxisCount; ++axis)
        record.PutBool(kLevelLogFlags + axis, level.logarithmic[axis]);
    record.Close();
}

ZoomLevel ReadLevel(const ItemReader& parent, int id) {
    ItemReader record(parent, id);
    ZoomLevel level;
    for (int axis = 0; axis < Plot::kAxisCount; ++axis) {
        const int base = axis * kLevelItemsPerAxis;
        // The divisions come first in ScaleSpec although they are the last of the axis's three
        // ids.
        level.scale[axis] = {record.GetInt(base + 2, 0), record.GetDouble(base, 0.0),
                             record.GetDouble(base + 1, 0.0)};
        level.logarithmic[axis] = record.GetBool(kLevelLogFlags + axis, false);
    }
    return level;
}

// The variable's lines of the tagged text: a symbol's name and its output
// kind when it has one, a dataset's name, -1 for the element index, nothing
// for a parameter (or a dataset no longer there).
void WriteVarIDText(FILE* file, const VarID* var) {
    if (!var) return;
    if (const SymID* s = var->asSymID()) {
        std::fprintf(file, "<VI_SYMBOL> %s </VI_SYMBOL>\n", s->sym->name.c_str());
        if (s->kind != SymID::kPlain) std::fprintf(file, "<VI_INDEX> %d </VI_INDEX>\n", s->kind);
    } else if (var->asDatID()) {
        // The name is fetched before anything is printed, so a dataset that can't be resolved
        // leaves no half-written line and the rest of the export goes on.
        try {
            const std::string name = var->text();
            std::fprintf(file, "<VI_SYMBOL> %s </VI_SYMBOL>\n", name.c_str());
        } catch (const std::runtime_error&) {
        }
    } else if (var->asIdxID()) {
        std::fputs("<VI_INDEX> -1 </VI_INDEX>\n", file);
    }
}

// One "%f" number as the export writes it.
const char* Number(float value, std::string& text) {
    // The pointer returned refers to the caller's string and holds only until that string changes,
    // so two numbers in one call need two strings.
    text = ExportNumber(value);
    return text.c_str();
}

}  // namespace

// Automatic linear axes throughout; the limits are not compared because they mean nothing with
// divisions 0.
bool ZoomLevel::IsDefault() const {
    for (int axis = 0; axis < Plot::kAxisCount; ++axis)
        if (scale[axis].divisions != 0 || logarithmic[axis]) return false;
    return true;
}

void WriteZoomStack(ItemWriter& parent, int id, const ZoomStack& stack) {
    // This is what StoreState's PushZoom yields for a page that was never zoomed and has automatic
    // linear axes. Without the record, LoadState arrives at the same scales through
    // ApplyOlderScales.
    if (stack.size() == 1 && stack.front().IsDefault()) return;
    ItemWriter record(parent, id);
    for (size_t i = 0; i < stack.size(); ++i) WriteLevel(record, int(i), stack[i]);
    record.Close();
}

void ReadZoomStack(const ItemReader& parent, int id, ZoomStack& stack) {
    ItemReader record(parent, id);
    const int n = record.Count();
    // A missing or empty record leaves the stack as the caller had it; LoadState needs this so
    // that the level it pushed is still there to pop.
    if (n <= 0) return;
    // The stored levels replace the whole stack, including a level pushed before the call. Their
    // ids run from 0, the oldest, to n - 1, the top.
    stack.resize(size_t(n));
    for (int i = 0; i < n; ++i) stack[size_t(i)] = ReadLevel(record, i);
}

void COutputView::StoreState(ItemWriter& parent, int index) {
    ItemWriter page(parent, index);
    const unsigned style = plot_.style;
    page.PutBool(kTable, tableMode_);
    page.PutBool(kFFT, fft_);
    page.PutBool(kColours, style & Plot::kColouredLines);
    page.PutBool(kDashed, style & Plot::kDashedLines);
    page.PutBool(kOscilloscope, oscilloscope_);
    page.PutBool(kLines, style & Plot::kJoinedPoints);
    page.PutBool(kPoints, style & Plot::kPointMarkers);
    page.PutBool(kGrid, style & Plot::kGrid);
    page.PutBool(kButtons, buttonsWanted_);
    page.PutBool(kLegend, legendShown_);
    page.PutBool(kParams, paramsShown_);
    page.PutBool(kReadout, readoutMode_);
    page.PutBool(kInitialConditions, initialConditions_);
    page.PutFloat(kReadoutX, readoutPoint.x);
    page.PutFloat(kReadoutY, readoutPoint.y);

    // The present mode's stack is stored with the current scales on top.
    PushZoom();
    for (int mode = 0; mode < kModeCount; ++mode) WriteZoomStack(page, kZoomStack + mode, zoom_[mode]);
    // Removes the level pushed only for storing. PopZoom would also apply it to the axes, while
    // here the page must simply keep its state.
    zoom_[PresentMode()].pop_back();

    for (int axis = 0; axis < kAxisCount; ++axis) {
        ItemWriter label(page, kLabel + axis);
        label.PutBool(kLabelAutomatic, labels_[axis].automatic);
        // A default label is made from the modes and variables whenever it is asked for, so only a
        // custom text needs storing.
        if (!labels_[axis].automatic) label.PutString(kLabelText, labels_[axis].text);
        label.Close();
    }
    page.PutFloat(kLegendX, legend_->posX);
    page.PutFloat(kLegendY, legend_->posY);
    page.PutFloat(kParamsX, params_->posX);
    page.PutFloat(kParamsY, params_->posY);
    WriteXVarRecord(page, kXVariable, xVar);
    ItemWriter list(page, kYVariables);
    // The id is the entry's position, which is how LoadVariables walks the list and keeps the
    // order.
    for (size_t i = 0; i < yVars.size(); ++i) WriteYVarRecord(list, int(i), yVars[i]);
    list.Close();
    page.Close();
}

// Reads the variables against the document. An X variable that doesn't resolve leaves the present
// one, whereas the Y entries are always replaced, by an empty list if there is no document.
void COutputView::LoadVariables(const ItemReader& page) {
    const CQuorvelDoc* doc = Doc();
    const ItemReader list(page, kYVariables);
    std::vector<YVarID> kept;
    if (doc) {
        if (std::unique_ptr<VarID> x = ReadXVarRecord(page, kXVariable, *doc)) xVar.reset(std::move(x));
        const COutputFrame* frame = Frame();
        const bool paramPlot = frame && frame->paramPlot;
        for (int i = 0; i < list.Count(); ++i) {
            YVarID entry;
            ReadYVarRecord(entry, list, i, *doc);
            if (!entry.get()) continue;
            const SymID* s = entry.get()->asSymID();
            // Output kinds other than the plain one belong to a parameter plot, so the frame's
            // paramPlot must be set before the page is loaded.
            if (s && s->kind != SymID::kPlain && !paramPlot) continue;
            // Dropped entries leave no gap: if the second of three doesn't resolve, the third
            // becomes index 1.
            kept.push_back(std::move(entry));
        }
    }
    SetYVars(std::move(kept));
}

void COutputView::ApplyStoredFlags(const ItemReader& page) {
    // Flips a switch only where the stored value differs from the present one, so the page's own
    // toggle does whatever goes with the change. On a new page buttonsWanted_ is true; a record
    // without that item gives false, and the buttons are toggled off.
    const auto follow = [&page](int id, bool fallback, bool present, auto toggle) {
        if (page.GetBool(id, fallback) != present) toggle();
    };
    // With keepWhenAbsent a missing item falls back to the bit's present value and nothing
    // changes; without it a missing item counts as off and clears the bit.
    const auto styleBit = [&](int id, unsigned bit, bool keepWhenAbsent) {
        const bool present = (plot_.style & bit) != 0;
        follow(id, keepWhenAbsent && present, present, [&] { ToggleStyle(bit); });
    };
    follow(kTable, false, tableMode_, [this] { ToggleTable(); });
    follow(kFFT, false, fft_, [this] { ToggleFFT(); });
    styleBit(kColours, Plot::kColouredLines, true);
    styleBit(kDashed, Plot::kDashedLines, true);
    // A stored oscilloscope mode is taken up only if the compiled model defines the trigger symbol
    // that starts its sweeps; otherwise the page ends with the mode off. The model therefore has
    // to be compiled before the page is loaded.
    const bool oscilloscope = ModelHasTrigger() && page.GetBool(kOscilloscope, false);
    if (oscilloscope != oscilloscope_) ToggleOscilloscope();
    styleBit(kLines, Plot::kJoinedPoints, true);
    styleBit(kPoints, Plot::kPointMarkers, false);
    styleBit(kGrid, Plot::kGrid, false);
    follow(kButtons, false, buttonsWanted_, [this] { ToggleVariableButtons(); });
    follow(kLegend, false, legendShown_, [this] { ToggleLegend(); });
    follow(kParams, false, paramsShown_, [this] { ToggleParams(); });
    follow(kReadout, false, readoutMode_, [this] { ToggleReadout(); });
    follow(kInitialConditions, false, initialConditions_, [this] { ToggleInitialConditions(); });
    readoutPoint = {page.GetFloat(kReadoutX, 0), page.GetFloat(kReadoutY, 0)};
    legend_->posX = page.GetFloat(kLegendX, 0);
    legend_->posY = page.GetFloat(kLegendY, 0);
    params_->posX = page.GetFloat(kParamsX, 0);
    params_->posY = page.GetFloat(kParamsY, 0);
    // The toggle above may have shown the box before its stored position was read, so it is
    // refreshed now.
    if (params_->IsShown()) params_->Refresh(false);
}

// Gives the axes a starting scale from the older per-axis records. Where these are missing,
// divisions read as 0 and the axis becomes automatic, which also clears any scale the page had
// before.
void COutputView::ApplyOlderScales(const ItemReader& page) {
    for (int axis = 0; axis < kAxisCount; ++axis) {
        ItemReader record(page, kOlderScale + axis);
        const ScaleSpec spec{record.GetInt(kOlderDivisions, 0), record.GetDouble(kOlderMin, 0.0),
                             record.GetDouble(kOlderMax, 0.0)};
        if (spec.divisions < 1)
            plot_.axes[axis].automatic = true;
        else
            plot_.axes[axis].SetScale(spec);
    }
}

void COutputView::ApplyStoredLabels(const ItemReader& page) {
    for (int axis = 0; axis < kAxisCount; ++axis) {
        ItemReader label(page, kLabel + axis);
        // A missing record reads as automatic, so the axis gets its default label.
        if (label.GetBool(kLabelAutomatic, true))
            ResetAxisLabel(axis);
        else
            SetAxisLabel(axis, label.GetString(kLabelText));
    }
}

// The order matters. The flags come before the zoom calls because PushZoom and PopZoom work on the
// present mode's stack, which must already be the stored mode's. The pushed level stands in when
// that mode has no stored stack; otherwise the stack read replaces it. PopZoom then applies the
// top: a stored stack of an earlier level A and the current scales B leaves the axes at B, with A
// still there to zoom out to.
void COutputView::LoadState(const ItemReader& parent, int index) {
    ItemReader page(parent, index);
    LoadVariables(page);
    ApplyStoredFlags(page);
    ApplyOlderScales(page);
    PushZoom();
    for (int mode = 0; mode < kModeCount; ++mode) ReadZoomStack(page, kZoomStack + mode, zoom_[mode]);
    PopZoom();
    ApplyStoredLabels(page);
    Update(kUpdateAll);
}

void COutputView::WriteTaggedText(FILE* file) const {
    const unsigned style = plot_.style;
    // Taking a bool turns a masked style bit into 1, so the export shows 0 or 1 and not the bit's
    // own value.
    const auto flag = [file](const char* tag, bool value) { std::fprintf(file, "<%s> %d </%s>\n", tag, value, tag); };
    // Each line below prints two numbers in one call, and each needs its own buffer until the call
    // is done.
    std::string a, b;
    std::fputs("<SingleView>\n<graph.COutputView>\n", file);
    flag("OV_TABLE", tableMode_);
    flag("OV_FFT", fft_);
    flag("OV_COLORS", style & Plot::kColouredLines);
    // Written as a constant; no state of the page stands behind it.
    std::fputs("<OV_STYLES> false </OV_STYLES>\n", file);
    flag("OV_OSCMODE", oscilloscope_);
    flag("OV_LINES", style & Plot::kJoinedPoints);
    flag("OV_POINTS", style & Plot::kPointMarkers);
    flag("OV_GRID", style & Plot::kGrid);
    flag("OV_DBTN", buttonsWanted_);
    flag("OV_LEGEND", legendShown_);
    flag("OV_PARAMS", paramsShown_);
    flag("OV_READOUT", readoutMode_);
    flag("OV_INITCOND", initialConditions_);
    std::fprintf(file, "<OV_RDOUTFXFY> %s %s </OV_RDOUTFXFY>\n", Number(readoutPoint.x, a), Number(readoutPoint.y, b));
    std::fprintf(file, "<OV_X1LABELS> %s </OV_X1LABELS>\n", GetAxisLabel(kX).c_str());
    std::fprintf(file, "<OV_Y1LABELS> %s </OV_Y1LABELS>\n", GetAxisLabel(kLeftY).c_str());
    std::fprintf(file, "<OV_Y2LABELS> %s </OV_Y2LABELS>\n", GetAxisLabel(kRightY).c_str());
    // The label lines above hold the text in effect, custom or default; these tell which of the
    // two it is, 1 for default.
    for (int axis = 0; axis < kAxisCount; ++axis)
        std::fprintf(file, "<OV_AUTOLABEL> %d %d </OV_AUTOLABEL>\n", axis, int(labels_[axis].automatic));
    std::fprintf(file, "<OV_LEGENDXY> %s %s </OV_LEGENDXY>\n", Number(legend_->posX, a), Number(legend_->posY, b));
    std::fprintf(file, "<OV_PARAMSXY> %s %s </OV_PARAMSXY>\n", Number(params_->posX, a), Number(params_->posY, b));
    std::fputs("<OV_XVAR>\n", file);
    WriteVarIDText(file, xVar.get());
    std::fputs("</OV_XVAR>\n<OV_YVARS>\n", file);
    // Hidden entries are exported as well, with VI_SHOW 0, so the list matches yVars in number and
    // order.
    for (const YVarID& entry : yVars) {
        std::fputs("<OV_YVAR_I>\n", file);
        WriteVarIDText(file, entry.get());
        std::fprintf(file, "<VI_SHOW> %d  </VI_SHOW>\n<VI_Y2AXIS> %d </VI_Y2AXIS>\n</OV_YVAR_I>\n", int(entry.shown),
                     int(entry.rightAxis));
    }
    std::fputs("</OV_YVARS>\n", file);
    std::fputs("</graph.COutputView>\n</SingleView>\n", file);
}
