// The settings text of a model document: writing its model-bound state item
// by item, and applying such a text to a document whose model was replaced,
// resolving every reference by name.
#include "desktop/document/file/document_settings.h"

#include <sstream>
#include <vector>

#include "desktop/document/document_services.h"
#include "desktop/document/file/item_stream.h"
#include "desktop/document/file/var_ids.h"
#include "desktop/document/quorvel_doc.h"
#include "engine/model.h"
#include "engine/plugin_imeth.h"
#include "engine/symbol.h"

namespace {

// Turns a document's state into one tree of numbered items and back. DocSettings::Write opens the
// top-level record and passes it to one writing function per area; DocSettings::Read passes the
// parsed record to the reading functions, which use the same numbers and look names up again in
// the document. Lists are numbered without gaps, because the readers either count the entries or
// stop at the first empty one. Parameter ranges go through WriteOptParmRecord and
// ReadOptParmRecord, whose guesses flag must agree on both sides. A nested record has to be closed
// before its parent writes again.
constexpr char kSettingsMarker = 0x40;
// Stands in for a fit, optimisation or boundary tolerance that the text does not hold.
constexpr double kDefaultTolerance = 0.001;

// Top-level items of the settings record.
enum SettingsItem : int {
    // These numbers are the stored form and the text is kept in model files, so renumbering an
    // entry would make existing texts read as something else. New items need an unused number.
    kParameters = 1,
    // Only read: DocSettings::Write puts sliders under kSliders, and ReadOldSliders still takes
    // the flat layout.
    kOldSliders = 2,
    kBatchKind = 3,
    kCurrentSeries = 4,
    kSeries = 5,
    kFitParameters = 6,
    kFitVariable = 7,
    kFitTolerance = 9,
    kSensitivity = 10,
    kGraphWindows = 11,
    kMethod = 12,
    kConditions = 13,
    kBoundaryParameters = 14,
    kBoundaryTolerance = 15,
    kSliders = 16,
    kFitDataset = 17,
    kFits = 18,
    kFitMultiple = 19,
    kOptimiseParameters = 20,
    kOptimiseExpression = 21,
    kOptimiseTolerance = 22,
};

// Items of a slider's sub-record.
enum SliderItem : int { kSliderName, kSliderMin, kSliderMax, kSliderIncrement, kSliderLog, kSliderNegative };
// Items of the older slider layout: four per slider.
constexpr int kOldSliderStride = 4;
// Items of a series' sub-record.
enum SeriesItem : int { kSeriesName, kSeriesType, kSeriesCount, kSeriesInitial, kSeriesFinal };
// Items of a parameter range.
enum RangeItem : int { kRangeName, kRangeGuess1, kRangeGuess2, kRangeMin, kRangeMax };
// Items of a fit and of a boundary condition.
enum FitItem : int { kFitVar, kFitData, kFitWeight };
enum ConditionItem : int { kCondVar, kCondValue, kCondTime };
// The window's rectangle, ahead of the graph-window record.
constexpr int kWindowRect = 0;

// A null symbol becomes an empty name, so callers need no check of their own.
std::string SymbolName(const symbol* sym) { return sym ? sym->name : std::string(); }

// --- writing

void WriteMethod(ItemWriter& w, const model& m) {
    // The method is stored by name because m.method is a position in the method list, which need
    // not be the same where the text is read. With no method at that position no item is written,
    // and ReadMethod then leaves the model's choice alone.
    if (const PLUGIN_IMETH* method = model::iml().get(m.method)) w.PutString(kMethod, method->name);
}

// Stores name and value pairs at 2k and 2k + 1. Here k counts the stored parameters, not the table
// positions: if only the second and fourth have changed, they take items 0, 1 and 2, 3. A gap
// would end ReadParameters early, since it stops at the first empty name.
void WriteParameters(ItemWriter& w, const CQuorvelDoc& doc) {
    ItemWriter record(w, kParameters);
    int k = 0;
    for (const ParamRecord& rec : doc.params) {
        if (!IsChangedParam(rec)) continue;
        record.PutString(2 * k, rec.sym->name);
        record.PutDouble(2 * k + 1, rec.sym->param());
        ++k;
    }
    record.Close();
}

void WriteSliders(ItemWriter& w, const CQuorvelDoc& doc) {
    ItemWriter record(w, kSliders);
    int k = 0;
    for (const SliderDef& s : doc.sliders) {
        ItemWriter sub(record, k++);
        sub.PutString(kSliderName, SymbolName(s.param ? s.param->sym : nullptr));
        sub.PutDouble(kSliderMin, s.min);
        sub.PutDouble(kSliderMax, s.max);
        sub.PutDouble(kSliderIncrement, s.increment);
        sub.PutBool(kSliderLog, s.logarithmic);
        // Written for logarithmic sliders only; ReadSliders takes a missing item as false.
        if (s.logarithmic) sub.PutBool(kSliderNegative, s.negative);
        sub.Close();
    }
    record.Close();
}

// The parameter records with a stored series, the no-parameter case first.
std::vector<const ParamRecord*> SeriesOrder(const CQuorvelDoc& doc) {
    std::vector<const ParamRecord*> order;
    SeriesSpec spec;
    // A null record stands for the series without a parameter. The spec filled in here is
    // discarded, as only the return value matters; WriteSeries fetches it again.
    if (doc.GetSeriesSpec(nullptr, spec)) order.push_back(nullptr);
    for (const ParamRecord& rec : doc.params)
        if (doc.GetSeriesSpec(&rec, spec)) order.push_back(&rec);
    return order;
}

void WriteSeries(ItemWriter& w, const CQuorvelDoc& doc) {
    // The position in this list serves both as the sub-record number and as the current-series
    // number, so both loops must run over the same list.
    const std::vector<const ParamRecord*> order = SeriesOrder(doc);
    // The current series' number is a top-level item, and no parent may
    // write while a nested record is open: it goes just ahead of record 5.
    for (size_t k = 0; k < order.size(); ++k)
        if (doc.IsSeriesParam(order[k])) w.PutInt(kCurrentSeries, static_cast<int>(k));
    ItemWriter record(w, kSeries);
    for (size_t k = 0; k < order.size(); ++k) {
        SeriesSpec spec;
        doc.GetSeriesSpec(order[k], spec);
        ItemWriter sub(record, static_cast<int>(k));
        sub.PutInt(kSeriesCount, spec.count);
        // The series without a parameter stores its count alone. The missing name is what tells
        // ReadSeries to use a null record, and the count keeps the sub-record from being empty,
        // which would end the reader's loop.
        if (order[k]) {
            sub.PutString(kSeriesName, order[k]->sym->name);
            sub.PutInt(kSeriesType, spec.type);
            sub.PutDouble(kSeriesInitial, spec.initial);
            sub.PutDouble(kSeriesFinal, spec.final);
        }
        sub.Close();
    }
    record.Close();
}

// With guesses false the two guess items are left out, so ReadRanges must be called with the same
// flag for the same id: true for fits and optimisation, false for boundary values.
void WriteRanges(ItemWriter& w, int id, const std::vector<OptParm>& ranges, bool guesses) {
    ItemWriter record(w, id);
    for (size_t k = 0; k < ranges.size(); ++k) WriteOptParmRecord(record, static_cast<int>(k), ranges[k], guesses);
    record.Close();
}

void WriteFits(ItemWriter& w, const CQuorvelDoc& doc, const std::vector<CurveFitInfo::FitSpec>& fits) {
    ItemWriter record(w, kFits);
    int k = 0;
    for (const CurveFitInfo::FitSpec& fit : fits) {
        // A fit whose data set is no longer valid has no name to store. Because k advances only
        // for fits that are written, the numbers stay contiguous: if the middle one of three is
        // skipped, the others become 0 and 1, as ReadFits-style counting in ReadCurveFit expects.
        if (!doc.datasets.isValid(fit.dataset)) continue;
        ItemWriter sub(record, k++);
        sub.PutString(kFitVar, SymbolName(fit.var));
        sub.PutString(kFitData, doc.datasets.name(fit.dataset));
        sub.PutFloat(kFitWeight, fit.weight);
        sub.Close();
    }
    record.Close();
}

void WriteCurveFit(ItemWriter& w, const CQuorvelDoc& doc, const CurveFitInfo& info) {
    // Empty lists are not written at all; ReadRanges and ReadCurveFit then find no entries and
    // produce empty lists again.
    if (!info.params.empty()) WriteRanges(w, kFitParameters, info.params, true);
    if (!info.fits.empty()) WriteFits(w, doc, info.fits);
    w.PutBool(kFitMultiple, info.multiple);
    if (info.singleVar) w.PutString(kFitVariable, info.singleVar->name);
    if (doc.datasets.isValid(info.singleDataset)) w.PutString(kFitDataset, doc.datasets.name(info.singleDataset));
    w.PutDouble(kFitTolerance, info.tolerance);
}

void WriteOptimize(ItemWriter& w, const OptimizeInfo& info) {
    if (!info.params.empty()) WriteRanges(w, kOptimiseParameters, info.params, true);
    if (!info.expression.empty()) w.PutString(kOptimiseExpression, info.expression);
    w.PutDouble(kOptimiseTolerance, info.tolerance);
}

void WriteBoundaryValue(ItemWriter& w, const BVPInfo& info) {
    ItemWriter record(w, kConditions);
    for (size_t k = 0; k < info.conds.size(); ++k) {
        ItemWriter sub(record, static_cast<int>(k));
        sub.PutString(kCondVar, SymbolName(info.conds[k].var));
        sub.PutDouble(kCondValue, info.conds[k].value);
        sub.PutDouble(kCondTime, info.conds[k].time);
        sub.Close();
    }
    record.Close();
    // No guesses are stored for boundary parameters, which matches the false that
    // ReadBoundaryValue passes.
    WriteRanges(w, kBoundaryParameters, info.params, false);
    w.PutDouble(kBoundaryTolerance, info.tolerance);
}

void WriteSensitivity(ItemWriter& w, const SensitivityInfo& info) {
    ItemWriter record(w, kSensitivity);
    for (size_t k = 0; k < info.symbols.size(); ++k) record.PutString(static_cast<int>(k), SymbolName(info.symbols[k]));
    record.Close();
}

void WriteGraphWindows(ItemWriter& w, const CQuorvelDoc& doc, bool windowRects) {
    ItemWriter record(w, kGraphWindows);
    int k = 0;
    for (COutputFrame* frame : doc.graphWindows) {
        ItemWriter sub(record, k++);
        // Without the rectangle ReadGraphWindows creates no window from this sub-record and
        // instead applies it to one the document already has.
        if (windowRects) sub.PutRect(kWindowRect, TheWindows().GetGraphWindowRect(frame));
        TheWindows().WriteGraphFrameRecord(sub, frame);
        sub.Close();
    }
    record.Close();
}

// --- reading

void ReadMethod(const ItemReader& r, model& m) {
    // A missing item and a name that the method list does not know both keep the model's present
    // method.
    if (r.TypeOf(kMethod) == ItemReader::kNoItem) return;
    const int index = model::iml().find(r.GetString(kMethod));
    if (index >= 0) m.method = index;
}

void ReadParameters(const ItemReader& top, CQuorvelDoc& doc) {
    const ItemReader r(top, kParameters);
    for (int k = 0;; ++k) {
        const std::string name = r.GetString(2 * k);
        if (name.empty()) break;
        // An unknown name is passed over but the loop goes on, so one removed parameter does not
        // cost the ones after it.
        if (ParamRecord* rec = doc.FindParam(name)) rec->sym->param() = r.GetDouble(2 * k + 1, 0.0);
    }
}

// The flat layout holds name, minimum, maximum and increment in a row: slider 0 uses items 0 to 3,
// slider 1 items 4 to 7. The first empty name ends the list. The logarithmic and negative flags do
// not exist here and keep their false defaults.
void ReadOldSliders(const ItemReader& top, CQuorvelDoc& doc) {
    const ItemReader r(top, kOldSliders);
    for (int id = 0;; id += kOldSliderStride) {
        const std::string name = r.GetString(id);
        if (name.empty()) break;
        ParamRecord* rec = doc.FindParam(name);
        if (!rec) continue;
        SliderDef s;
        s.param = rec;
        s.min = r.GetDouble(id + 1, 0.0);
        s.max = r.GetDouble(id + 2, 0.0);
        s.increment = r.GetDouble(id + 3, 0.0);
        doc.sliders.push_back(s);
    }
}

void ReadSliders(const ItemReader& top, CQuorvelDoc& doc) {
    const ItemReader r(top, kSliders);
    // Runs by count rather than to the first empty name, so a slider stored without a parameter
    // does not hide the ones behind it.
    for (int i = 0; i < r.Count(); ++i) {
        const ItemReader sub(r, i);
        ParamRecord* rec = doc.FindParam(sub.GetString(kSliderName));
        if (!rec) continue;
        SliderDef s;
        s.param = rec;
        s.min = sub.GetDouble(kSliderMin, 0.0);
        s.max = sub.GetDouble(kSliderMax, 0.0);
        s.increment = sub.GetDouble(kSliderIncrement, 0.0);
        s.logarithmic = sub.GetBool(kSliderLog, false);
        s.negative = sub.GetBool(kSliderNegative, false);
        doc.sliders.push_back(s);
    }
}

void ReadSeries(const ItemReader& top, CQuorvelDoc& doc) {
    doc.batchKind = top.GetInt(kBatchKind, 0);
    // The default of -1 matches no series number, so without this item no series is marked as
    // current.
    const int current = top.GetInt(kCurrentSeries, -1);
    const ItemReader r(top, kSeries);
    for (int k = 0;; ++k) {
        const ItemReader sub(r, k);
        if (sub.Empty()) break;
        const std::string name = sub.GetString(kSeriesName);
        const ParamRecord* rec = name.empty() ? nullptr : doc.FindParam(name);
        // The skipped series still uses up its number. If series 1 no longer resolves and the
        // current one is 2, k is still 2 when that one is reached, so the right series is marked.
        if (!name.empty() && !rec) continue;
        SeriesSpec spec;
        spec.type = sub.GetInt(kSeriesType, 0);
        spec.count = sub.GetInt(kSeriesCount, 0);
        spec.initial = sub.GetDouble(kSeriesInitial, 0.0);
        spec.final = sub.GetDouble(kSeriesFinal, 0.0);
        doc.SetSeriesSpec(rec, spec, k == current);
    }
}

// The ranges of record id that still resolve and hold valid values.
std::vector<OptParm> ReadRanges(const ItemReader& top, int id, CQuorvelDoc& doc, bool guesses) {
    const ItemReader r(top, id);
    std::vector<OptParm> ranges;
    for (int i = 0; i < r.Count(); ++i) {
        // The try block surrounds a single range, so a refused one is dropped and the rest are
        // still read. Other exceptions, such as stream errors, are not caught here and end the
        // whole DocSettings::Read.
        try {
            ranges.push_back(ReadOptParmRecord(r, i, doc, guesses));
        } catch (const OptParm::Exception&) {
            // A range that no longer resolves, or that the setters refuse.
        }
    }
    return ranges;
}

symbol* ReadVariable(const ItemReader& r, int id, const CQuorvelDoc& doc) {
    return FindSymbolByName(doc, r.GetString(id), false);
}

void ReadCurveFit(const ItemReader& top, CQuorvelDoc& doc) {
    CurveFitInfo info;
    info.params = ReadRanges(top, kFitParameters, doc, true);
    const ItemReader fits(top, kFits);
    for (int i = 0; i < fits.Count(); ++i) {
        const ItemReader sub(fits, i);
        CurveFitInfo::FitSpec fit;
        fit.var = ReadVariable(sub, kFitVar, doc);
        fit.dataset = doc.datasets.find(sub.GetString(kFitData));
        fit.weight = sub.GetFloat(kFitWeight, 1.0f);
        // A fit needs both ends: it is dropped if either its variable or its data set cannot be
        // found by name.
        if (fit.var && fit.dataset >= 0) info.fits.push_back(fit);
    }
    info.multiple = top.GetBool(kFitMultiple, false);
    info.singleVar = ReadVariable(top, kFitVariable, doc);
    info.singleDataset = doc.datasets.find(top.GetString(kFitDataset));
    info.tolerance = top.GetDouble(kFitTolerance, kDefaultTolerance);
    // Set even when the text holds no fit items; the document then gets empty lists and the
    // default tolerance. ReadOptimize and ReadBoundaryValue do the same, while ReadSensitivity
    // sets nothing if no name resolves.
    doc.SetCurveFitInfo(info);
}

void ReadOptimize(const ItemReader& top, CQuorvelDoc& doc) {
    OptimizeInfo info;
    info.params = ReadRanges(top, kOptimiseParameters, doc, true);
    info.expression = top.GetString(kOptimiseExpression);
    info.tolerance = top.GetDouble(kOptimiseTolerance, kDefaultTolerance);
    doc.SetOptimizeInfo(info);
}

void ReadBoundaryValue(const ItemReader& top, CQuorvelDoc& doc) {
    BVPInfo info;
    const ItemReader conds(top, kConditions);
    for (int k = 0;; ++k) {
        const ItemReader sub(conds, k);
        // Written conditions carry a value and a time, so an empty sub-record can only mean the
        // end of the list. A condition whose variable is gone is left out below without ending the
        // loop.
        if (sub.Empty()) break;
        BVPInfo::Cond cond;
        cond.var = ReadVariable(sub, kCondVar, doc);
        cond.value = sub.GetDouble(kCondValue, 0.0);
        cond.time = sub.GetDouble(kCondTime, 0.0);
        if (cond.var) info.conds.push_back(cond);
    }
    info.params = ReadRanges(top, kBoundaryParameters, doc, false);
    info.tolerance = top.GetDouble(kBoundaryTolerance, kDefaultTolerance);
    doc.SetBVPInfo(info);
}

void ReadSensitivity(const ItemReader& top, CQuorvelDoc& doc) {
    const ItemReader r(top, kSensitivity);
    SensitivityInfo info;
    for (int k = 0;; ++k) {
        const std::string name = r.GetString(k);
        if (name.empty()) break;
        if (const ParamRecord* rec = doc.FindParam(name)) info.symbols.push_back(rec->sym);
    }
    if (!info.symbols.empty()) doc.SetSensitivityInfo(info);
}

// Works in two steps: first it creates a window for each sub-record that has a rectangle, then it
// applies the sub-records to the windows. Creation comes first because the text may instead be
// meant for windows that are already open.
void ReadGraphWindows(const ItemReader& top, CQuorvelDoc& doc) {
    const ItemReader r(top, kGraphWindows);
    const int n = r.Count();
    std::vector<COutputFrame*> windows;
    for (int i = 0; i < n; ++i) {
        ui::Rect rect;
        if (!ItemReader(r, i).GetRect(kWindowRect, rect)) continue;
        if (COutputFrame* frame = TheWindows().CreateGraphWindow(doc, rect, false)) windows.push_back(frame);
    }
    // No window was created, as happens with a text written without rectangles, so the contents go
    // to the document's existing windows.
    if (windows.empty()) windows.assign(doc.graphWindows.begin(), doc.graphWindows.end());
    // The last window takes the last sub-record: surplus first sub-records
    // pair with no window.
    int i = n - 1;
    // Pairs from the back: with three sub-records and two windows, record 2 goes to the last
    // window, record 1 to the first, and record 0 is unused. Surplus windows at the front are left
    // as they are.
    for (auto it = windows.rbegin(); it != windows.rend() && i >= 0; ++it, --i) {
        TheWindows().ReadGraphFrameRecord(ItemReader(r, i), *it, doc);
        TheWindows().ShowGraphWindow(*it, doc);
    }
}

}  // namespace

bool IsChangedParam(const ParamRecord& rec) {
    // Ordered and unequal: a NaN on either side compares with nothing.
    const double value = rec.sym->param();
    // A value of 0.5 against a default of 0.2 is stored; -0.0 against 0.0 compares equal and is
    // not.
    return value < rec.defaultValue || value > rec.defaultValue;
}

std::string DocSettings::Write(CQuorvelDoc& doc, bool windowRects) {
    std::ostringstream out;
    // The marker goes straight to the stream, ahead of the writer, so that it precedes the
    // top-level record.
    out.put(kSettingsMarker);
    ItemWriter w(out);
    if (doc.model) WriteMethod(w, *doc.model);
    WriteParameters(w, doc);
    WriteSliders(w, doc);
    w.PutInt(kBatchKind, doc.batchKind);
    WriteSeries(w, doc);
    // The tool infos are optional; a null one leaves its items out of the text.
    if (doc.curveFitInfo) WriteCurveFit(w, doc, *doc.curveFitInfo);
    if (doc.optimizeInfo) WriteOptimize(w, *doc.optimizeInfo);
    if (doc.bvpInfo) WriteBoundaryValue(w, *doc.bvpInfo);
    if (doc.sensitivityInfo) WriteSensitivity(w, *doc.sensitivityInfo);
    if (!doc.graphWindows.empty()) WriteGraphWindows(w, doc, windowRects);
    // The top-level record must be closed before the text is taken from the stream.
    w.Close();
    return out.str();
}

// Both slider readers append to the document's list, and so would add to sliders already there;
// this is why the list must be empty beforehand.
void DocSettings::Read(const std::string& text, CQuorvelDoc& doc) {
    std::istringstream in(text);
    const ItemReader top(in);
    if (doc.model) ReadMethod(top, *doc.model);
    ReadParameters(top, doc);
    ReadOldSliders(top, doc);
    ReadSliders(top, doc);
    ReadSeries(top, doc);
    ReadCurveFit(top, doc);
    ReadOptimize(top, doc);
    ReadBoundaryValue(top, doc);
    ReadSensitivity(top, doc);
    ReadGraphWindows(top, doc);
}

bool DocSettings::HoldsGraphWindows(const std::string& text) {
    // Parsing happens inside the try block, so a damaged text gives false here, whereas
    // DocSettings::Read lets the exception out.
    try {
        std::istringstream in(text);
        const ItemReader top(in);
        return !ItemReader(top, kGraphWindows).Empty();
    } catch (const std::exception&) {
        return false;
    }
}

void WriteOptParmRecord(ItemWriter& parent, int id, const OptParm& parm, bool guesses) {
    ItemWriter sub(parent, id);
    sub.PutString(kRangeName, SymbolName(parm.sym));
    sub.PutDouble(kRangeMin, parm.min);
    sub.PutDouble(kRangeMax, parm.max);
    if (guesses) {
        sub.PutDouble(kRangeGuess1, parm.guess1);
        sub.PutDouble(kRangeGuess2, parm.guess2);
    }
    sub.Close();
}

OptParm ReadOptParmRecord(const ItemReader& parent, int id, CQuorvelDoc& doc, bool guesses) {
    const ItemReader sub(parent, id);
    const std::string name = sub.GetString(kRangeName);
    const ParamRecord* rec = doc.FindParam(name);
    // Thrown before any range exists; ReadRanges catches it and drops the entry.
    if (!rec) throw OptParm::Exception();
    OptParm parm(rec->sym);
    const double minimum = sub.GetDouble(kRangeMin, 0.0);
    const double maximum = sub.GetDouble(kRangeMax, 0.0);
    // Both setters check the values and may throw, so a returned range has passed that check. The
    // flag must match the one used for writing, or missing guesses would be read as 0.
    if (guesses)
        parm.set(minimum, maximum, sub.GetDouble(kRangeGuess1, 0.0), sub.GetDouble(kRangeGuess2, 0.0));
    else
        parm.setRange(minimum, maximum);
    return parm;
}
