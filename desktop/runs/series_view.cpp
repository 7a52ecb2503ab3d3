// The series editor of the Batch Runs and Parameter Plot dialogs.
#include "desktop/runs/series_view.h"

#include <cmath>
#include <cstdlib>
#include <initializer_list>

#include "desktop/document/common/expression_helpers.h"
#include "desktop/document/common/format_number.h"
#include "desktop/document/common/input_error.h"
#include "desktop/document/quorvel_doc.h"
#include "engine/symbol.h"
#include "platform/ui/controls/combo_box_ctrl.h"
#include "platform/ui/controls/list_box_ctrl.h"
#include "platform/ui/dialog.h"
#include "resources/resource_ids.h"

namespace {

constexpr int kMinRuns = 2;
constexpr int kMaxRuns = 1000;
constexpr int kDefaultRuns = 3;
constexpr int kValueDigits = 5;
constexpr int kCountDigits = 0;
constexpr char kNone[] = "(None)";
constexpr char kUnknownValue[] = "???";

// The edit's text as a signed integer; false when it is none.
bool ReadInt(const ui::Window& edit, int& value) {
    const std::string text = GetWindowString(edit);
    char* end = nullptr;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    while (end && (*end == ' ' || *end == '\t')) ++end;
    if (text.empty() || !end || *end != '\0') return false;
    // Clamps to just outside the allowed counts, so the value fits an int and still fails the
    // range check in Read: 5000000000 becomes 1001 and is refused.
    value = parsed < -kMaxRuns - 1 ? -kMaxRuns - 1 : parsed > kMaxRuns + 1 ? kMaxRuns + 1 : int(parsed);
    return true;
}

}  // namespace

void SeriesView::PItem::GetText(std::string& text) const { text = rec ? SymbolDisplayName(*rec->sym) : kNone; }

void SeriesView::VItem::GetText(std::string& text) const {
    // RefreshValues sets the count to 1 when the edits hold no valid series, so the single item
    // left in the list shows the unknown mark.
    text = view.series.count < kMinRuns ? kUnknownValue : FormatNumber(view.series.value(i), kValueDigits);
}

SeriesView::SeriesView(CQuorvelDoc& doc_, ui::Dialog& owner_, bool noneAllowed_)
    : doc(doc_), owner(owner_), noneAllowed(noneAllowed_) {
    MapNotification(IDC_SERIES_PARAM, ui::kCbnSelChange, [this] { OnParamChange(); });
    for (uint32_t id : {IDC_SERIES_RUNS, IDC_SERIES_INITIAL, IDC_SERIES_FINAL})
        MapNotification(id, ui::kEnChange, [this] {
            // Setting an edit's text from code also raises the change notification; the flag lets
            // only other changes through.
            if (!updating) RefreshValues();
        });
    MapCommand(IDC_SERIES_ARITHMETIC, [this] { SetType(SeriesSpec::kArithmetic); });
    MapCommand(IDC_SERIES_GEOMETRIC, [this] { SetType(SeriesSpec::kGeometric); });
}

void SeriesView::DoDataExchange() {
    owner.BindControl(IDC_SERIES_PARAM, paramCombo);
    owner.BindControl(IDC_SERIES_RUNS, runsEdit);
    owner.BindControl(IDC_SERIES_INITIAL_LABEL, initialLabel);
    owner.BindControl(IDC_SERIES_INITIAL, initialEdit);
    owner.BindControl(IDC_SERIES_FINAL_LABEL, finalLabel);
    owner.BindControl(IDC_SERIES_FINAL, finalEdit);
    owner.BindControl(IDC_SERIES_TYPE, typeGroup);
    owner.BindControl(IDC_SERIES_ARITHMETIC, arithmetic);
    owner.BindControl(IDC_SERIES_GEOMETRIC, geometric);
    owner.BindControl(IDC_SERIES_VALUES_LABEL, valuesLabel);
    owner.BindControl(IDC_SERIES_VALUES, valuesList);
}

void SeriesView::Init(const ParamRecord* rec) {
    if (noneAllowed) paramCombo.InsertItem(new PItem(nullptr));
    for (ParamRecord& param : doc.params)
        if (doc.IsSymbolApplicable(param)) paramCombo.InsertItem(new PItem(&param));
    // Position 0 stays selected when rec is not in the list, for example because its parameter
    // does not apply now.
    int selected = 0;
    for (int i = 0; i < paramCombo.GetCount(); ++i)
        if (static_cast<PItem*>(paramCombo.GetItem(i))->rec == rec) selected = i;
    paramCombo.SetCurSel(selected);
    // Called directly, so the edits and the value list match the selection from the start.
    OnParamChange();
}

ParamRecord* SeriesView::GetParam() const {
    const auto* item = static_cast<const PItem*>(paramCombo.GetItem(paramCombo.GetCurSel()));
    return item ? item->rec : nullptr;
}

void SeriesView::OnParamChange() {
    ParamRecord* p = GetParam();
    // A parameter without a stored series gets 3 runs with both ends at its current value. Equal
    // ends are not a valid series, so the list shows the unknown mark until one end is changed.
    if (!doc.GetSeriesSpec(p, series)) {
        series = SeriesSpec{};
        series.count = kDefaultRuns;
        if (p) series.initial = series.final = p->sym->param();
    }
    arithmetic.SetCheck(p && series.type == SeriesSpec::kArithmetic);
    geometric.SetCheck(p && series.type == SeriesSpec::kGeometric);
    for (ui::Window* w : std::initializer_list<ui::Window*>{&typeGroup, &arithmetic, &geometric})
        w->EnableWindow(p != nullptr);
    // Without the flag, the change of runsEdit would make RefreshValues read the old initial and
    // final texts into series, before the next lines have written the new ones.
    updating = true;
    runsEdit.SetWindowText(FormatNumber(series.count, kCountDigits));
    initialEdit.SetWindowText(p ? FormatNumber(series.initial, kValueDigits) : std::string());
    finalEdit.SetWindowText(p ? FormatNumber(series.final, kValueDigits) : std::string());
    updating = false;
    for (ui::Window* w : std::initializer_list<ui::Window*>{&initialLabel, &initialEdit, &finalLabel, &finalEdit,
                                                             &valuesLabel})
        w->EnableWindow(p != nullptr);
    RefreshValues();
    // The owner is told last, when series and the controls already describe the new parameter.
    owner.OnCommand(ID_SERIES_PARAM_CHANGED, 0);
}

void SeriesView::SetType(int type) {
    series.type = type;
    // The buttons must be set before the refresh, because Read takes the type from the arithmetic
    // button and overwrites series.type.
    arithmetic.SetCheck(type == SeriesSpec::kArithmetic);
    geometric.SetCheck(type == SeriesSpec::kGeometric);
    RefreshValues();
}

void SeriesView::RefreshValues() {
    valuesList.ResetContent();
    if (GetParam()) {
        // Reads quietly, as this runs while the user is still typing. On failure only the count is
        // forced to 1; the edits keep their text.
        if (!ReadSeries(series, false)) series.count = 1;
        for (int i = 0; i < series.count; ++i) valuesList.InsertItem(new VItem(*this, i));
    }
    valuesList.Invalidate();
}

bool SeriesView::ReadSeries(SeriesSpec& out, bool report) {
    try {
        Read(out);
        return true;
    } catch (const InputError& e) {
        if (report) e.report();
        return false;
    }
}

// Fills out field by field while checking, so after a throw it may hold some new values and some
// old ones.
void SeriesView::Read(SeriesSpec& out) {
    int count = 0;
    if (!ReadInt(runsEdit, count) || count < kMinRuns || count > kMaxRuns)
        throw InputError("Number of runs must be between 2 and 1000.", &runsEdit);
    out.count = count;
    // With no parameter chosen only the count is read; the ends and the type in out stay as they
    // were.
    if (!GetParam()) return;
    out.initial = GetEditDouble(initialEdit);
    out.final = GetEditDouble(finalEdit);
    if (out.initial == out.final) throw InputError("Initial and final values must be different.", &finalEdit);
    out.type = arithmetic.GetCheck() ? SeriesSpec::kArithmetic : SeriesSpec::kGeometric;
    // A positive product means both ends are nonzero with the same sign: -2 and -8 give 16 and
    // pass, -2 and 8 give -16 and fail. Ends whose product overflows or underflows to zero, such
    // as 1e200 and 1e201, are refused too, and the negated test also catches NaN.
    const double product = out.initial * out.final;
    if (out.type == SeriesSpec::kGeometric && !(product > 0 && std::isfinite(product)))
        throw InputError("For geometric series, initial and final values must be nonzero and the same sign.",
                         &finalEdit);
}
