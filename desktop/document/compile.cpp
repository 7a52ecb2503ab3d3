// Compilation of a document's model: whether the equations changed, when a
// compile is needed and allowed, building the model, showing a compile
// error in the Equations window, and carrying the document's settings over
// to the new model by name.
#include <memory>
#include <sstream>

#include "desktop/document/common/app_services.h"
#include "desktop/document/common/preferences.h"
#include "desktop/document/document_services.h"
#include "desktop/document/editor/equation_frame.h"
#include "desktop/document/editor/equation_view.h"
#include "desktop/document/file/offset_map.h"
#include "desktop/document/quorvel_doc.h"
#include "engine/model.h"
#include "engine/symbol.h"
#include "engine/xerr.h"
#include "platform/ui/message_box.h"
#include "platform/ui/wait_cursor.h"
#include "resources/resource_ids.h"

// Decides whether a document needs compiling, builds the new model and swaps it in. EnsureCompiled
// compares the current equations with those last compiled, consults the preferences or the user
// and calls Compile. Compile builds the model aside and hands it to AdoptModel only on success, so
// a failed compile leaves the old model and `compiled` in place. AdoptModel saves the settings as
// text, replaces the model, renews or clears what referred to old symbols and reads the settings
// back.
const TWStorage& CQuorvelDoc::CurrentEquations(TWStorage& scratch) {
    CEquationView* view = EquationsView();
    if (!view || IsFlowchart()) return *equations;
    // The view's text goes into the caller's scratch, which must therefore outlive the returned
    // reference.
    view->GetText(scratch);
    return scratch;
}

bool CQuorvelDoc::EquationsChanged() {
    if (!model) return true;
    if (IsFlowchart()) return flowchartChanged;
    TWStorage scratch;
    std::string current, previous;
    // The model texts are compared rather than the storages, so an edit that leaves the model text
    // alone calls for no compile.
    CurrentEquations(scratch).ModelText(current, nullptr);
    compiled->ModelText(previous, nullptr);
    return current != previous;
}

bool CQuorvelDoc::Compile(bool showErrors) {
    if (IsRunning()) {
        ui::AfxMessageBox(IDS_RECOMPILE_WHILE_RUNNING);
        return false;
    }
    ui::WaitCursor wait;
    // Declared outside the try block because the handler for parse errors needs the positions
    // filled in there.
    OffsetMap positions;
    std::unique_ptr<::model> built;
    try {
        // A flowchart generates its equations; the storage keeps its data.
        TWStorage scratch;
        const TWStorage* source = &CurrentEquations(scratch);
        if (IsFlowchart()) {
            if (showErrors && !TheJava().CheckEquations(flowchart)) return false;
            // For a flowchart CurrentEquations returned `equations` and left scratch unused, so
            // scratch can take the generated text without altering the stored data.
            scratch.text = TheJava().GetEquations(flowchart);
            source = &scratch;
        }
        std::string text;
        source->ModelText(text, &positions);
        std::istringstream in(text);
        built = std::make_unique<::model>(in, *this, &CurrentNumberLocale());
        *compiled = *source;
        // Reached only once the model is built; after a failed compile the flowchart still counts
        // as changed.
        flowchartChanged = false;
    } catch (const xerr_parse& e) {
        if (showErrors) ShowCompileError(e, positions);
        return false;
    } catch (const std::exception& e) {
        if (showErrors) ui::AfxMessageBox(e.what());
        return false;
    }
    AdoptModel(built.release());
    return true;
}

void CQuorvelDoc::AdoptModel(::model* built) {
    // On a first compile there is no old model to save from, and any text already in settingsText
    // is what the new model receives below.
    if (model) {
        // What the old model's symbols carried goes over by name.
        try {
            settingsText = DocSettings::Write(*this, false);
        } catch (const std::exception& e) {
            ui::AfxMessageBox(e.what());
        }
        delete model;
    }
    model = built;
    // The delete left the stored symbol pointers dangling, so the parameters, the symbol lists and
    // the trigger are renewed before windows or settings use them.
    RebuildParams();
    ForgetOldSymbols();
    const int triggerIndex = model->find("trigger");
    trigger = triggerIndex < 0 ? nullptr : &model->symbols[triggerIndex];
    for (COutputFrame* frame : graphWindows) TheWindows().ModelReplaced(frame);
    if (!settingsText.empty()) {
        try {
            // Read after the clearing above, so that nothing it restores is cleared again. The
            // text is emptied only when the read succeeds.
            DocSettings::Read(settingsText, *this);
            settingsText.clear();
        } catch (const std::exception& e) {
            ui::AfxMessageBox(e.what());
        }
    }
    model->stop_on_fpe = stopOnException;
    model->fast = fastExecution;
    // The parameter window and slider bar are filled last, when the settings have been read back.
    if (paramWindow) TheWindows().FillParameters(paramWindow);
    if (sliderBar) TheWindows().RebuildSliderBar(sliderBar);
}

void CQuorvelDoc::ShowCompileError(const xerr_parse& error, const OffsetMap& positions) {
    OnEquations();
    if (CEquationView* view = EquationsView()) {
        // A span inside generated equations selects the object they came from.
        const int start = positions.map(error.start, false);
        const int end = positions.map(error.start + error.length, true);
        // The length is taken between the mapped ends, since a span of the model text and its
        // source can differ in length.
        view->SelectRange(start, end - start);
    }
    ui::AfxMessageBox(error.what());
}

// Empties the lists tied to the deleted model's symbols but keeps the info objects themselves, so
// their other members survive a recompile.
void CQuorvelDoc::ForgetOldSymbols() {
    sliders.clear();
    series.clear();
    seriesParam.reset();
    if (bvpInfo) {
        bvpInfo->conds.clear();
        bvpInfo->params.clear();
    }
    if (curveFitInfo) {
        curveFitInfo->params.clear();
        curveFitInfo->fits.clear();
        curveFitInfo->singleVar = nullptr;
    }
    if (optimizeInfo) optimizeInfo->params.clear();
    if (sensitivityInfo) sensitivityInfo->symbols.clear();
}

// Needs a model. The entries hold addresses into its symbols, so they must be rebuilt whenever the
// model is replaced.
void CQuorvelDoc::RebuildParams() {
    params.clear();
    for (int i = 0; i < int(model->symbols.size()); ++i) {
        symbol& s = model->symbols[i];
        if ((s.flags & S_PARAMETER) && (s.flags & S_DISPLAY)) params.push_back({i, &s, s.param()});
    }
}

// True means that the caller may go on, not that the model is current: it also comes back when a
// recompile is skipped or declined with No. `forced` overrides only the switched-off automatic
// recompile and the running check here; the confirmation still applies, and Compile itself still
// refuses during a run.
bool CQuorvelDoc::EnsureCompiled(bool forced) {
    if (!EquationsChanged()) return true;
    // Without a model there is nothing to fall back on, so neither the preferences nor the user
    // are asked.
    if (!model) return Compile(true);
    AppServices* app = TheApp();
    const bool autoRecomp = app ? app->Prefs().autoRecomp : true;
    const bool confRecomp = app ? app->Prefs().confRecomp : true;
    if (!forced && (!autoRecomp || IsRunning())) return true;
    if (!confRecomp) return Compile(true);
    // A flowchart gets no choice of going back to the compiled equations: Cancel returns false,
    // and only OK reaches Compile.
    if (IsFlowchart())
        return ui::AfxMessageBox(IDS_RECOMPILE_DISCARDS_RUNS, ui::MbOkCancel) == ui::Button::Ok && Compile(true);
    switch (ui::AfxMessageBox(IDS_RECOMPILE_LOSES_RUNS, ui::MbYesNoCancel)) {
    case ui::Button::Cancel: return false;
    case ui::Button::No:
        // Back to the previously compiled equations, where the text lives.
        if (CEquationView* view = EquationsView()) {
            // With the compiled text back in the view the comparison finds no change, so the next
            // call does not ask again.
            view->LoadStorage(*compiled);
            equationsWindow->SyncSelectionDisplay();
        } else {
            *equations = *compiled;
        }
        SetModifiedFlag();
        return true;
    default: return Compile(true);
    }
}
