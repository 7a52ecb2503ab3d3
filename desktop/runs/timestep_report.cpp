// The time-step check's report dialog: the variables of the finer run and
// the error statistics of the coarser run against it.
#include "desktop/runs/timestep_report.h"

#include "desktop/document/common/format_number.h"
#include "desktop/document/file/var_ids.h"
#include "desktop/runs/run.h"
#include "desktop/runs/timestep_stats.h"
#include "engine/symbol.h"
#include "platform/ui/controls/combo_box_ctrl.h"
#include "resources/resource_ids.h"

namespace {

// Compares two finished runs one variable at a time. The combo's entries carry symbols of the
// reference run; the selected symbol is looked up in both runs, and its curves are fed element by
// element into one TimestepStats, whose results fill six text fields. The same path serves the
// opening of the dialog and each change of selection, and it starts by resetting the fields, so an
// early exit leaves them unknown.
constexpr int kStatisticDigits = 4;
constexpr char kUnknown[] = "?";
constexpr char kToleranceTitle[] = "Check TOLERANCE Report";
// The order must match the values array in ShowStatistics(), which is paired with it by index.
constexpr uint32_t kValueIds[] = {IDC_CHECKDT_ABS_MAX,  IDC_CHECKDT_REL_MAX, IDC_CHECKDT_ABS_TIME,
                                  IDC_CHECKDT_REL_TIME, IDC_CHECKDT_ABS_RMS, IDC_CHECKDT_REL_RMS};

// The elements of two arrays can be paired by index when the dimensions agree in number, order,
// first index and count; 1..3 against 0..2 is refused although both hold three elements.
bool SameDimensions(const Run::Result& a, const Run::Result& b) {
    if (a.dims.size() != b.dims.size()) return false;
    for (size_t d = 0; d < a.dims.size(); ++d)
        if (a.dims[d].first != b.dims[d].first || a.dims[d].count != b.dims[d].count) return false;
    return true;
}

}  // namespace

void CheckDTReport::VItem::GetText(std::string& text) const { text = sym->name; }

CheckDTReport::CheckDTReport(const RCPtr<Run>& reference_, const RCPtr<Run>& test_, bool variableStep_)
    : ui::Dialog(IDD_CHECK_DT_REPORT), reference(reference_), test(test_), variableStep(variableStep_) {
    BindControl(IDC_CHECKDT_VARIABLE, variables);
}

bool CheckDTReport::OnInitDialog() {
    ui::Dialog::OnInitDialog();
    if (variableStep) SetWindowText(kToleranceTitle);
    // Starts at 1 to pass over TIME; results without a model symbol are left out.
    for (size_t r = 1; r < reference->results.size(); ++r)
        if (symbol* sym = reference->results[r].getSymbol()) variables.InsertItem(new VItem(sym));
    variables.SetCurSel(0);
    ShowStatistics();
    return true;
}

bool CheckDTReport::OnCommand(uint32_t id, uint32_t code) {
    if (id == IDC_CHECKDT_VARIABLE && code == ui::kCbnSelChange) {
        ShowStatistics();
        return true;
    }
    return ui::Dialog::OnCommand(id, code);
}

void CheckDTReport::ShowStatistics() {
    for (uint32_t id : kValueIds)
        if (ui::Window* item = GetDlgItem(id)) item->SetWindowText(kUnknown);
    const auto* item = static_cast<const VItem*>(variables.GetItem(variables.GetCurSel()));
    if (!item) return;
    const SymID id(item->sym);
    const Run::Result* ref = reference->findResult(id);
    const Run::Result* tst = test->findResult(id);
    if (!ref || !tst || !SameDimensions(*ref, *tst)) return;
    TimestepStats stats;
    // The elements share one accumulator, so the maxima and RMS values cover the whole array, not
    // its last element.
    for (int e = 0; e < ref->elementCount; ++e) stats.AddCurves(*ref->makeDS(nullptr, e), tst->makeDS(nullptr, e));
    const double values[] = {stats.absMax, stats.relMax, stats.absMaxTime, stats.relMaxTime, stats.AbsRms(),
                             stats.RelRms()};
    for (size_t i = 0; i < std::size(values); ++i)
        if (ui::Window* value = GetDlgItem(kValueIds[i])) value->SetWindowText(FormatNumber(values[i], kStatisticDigits));
}
