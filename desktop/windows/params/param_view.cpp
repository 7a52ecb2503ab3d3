// CParamView: filling the method and parameter lists, selecting, typing and
// resetting a value, choosing the method, the form's layout, and the
// parameter text that Copy and Save Window As give.
#include "desktop/windows/params/param_view.h"

#include <ostream>
#include <sstream>

#include "desktop/document/common/expression_helpers.h"
#include "desktop/document/common/format_number.h"
#include "desktop/document/common/input_error.h"
#include "desktop/document/common/window_helpers.h"
#include "desktop/document/editor/clipboard_stream.h"
#include "desktop/document/quorvel_doc.h"
#include "desktop/document/param_value.h"
#include "desktop/windows/params/param_commands.h"
#include "desktop/windows/params/param_frame.h"
#include "engine/model.h"
#include "platform/ole/clipboard.h"
#include "platform/sys/atomic_replace.h"
#include "platform/ui/command_target.h"
#include "platform/ui/controls/list_box_ctrl.h"
#include "platform/ui/display.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/message_box.h"
#include "platform/ui/resource_table.h"
#include "platform/ui/wait_cursor.h"
#include "resources/resource_ids.h"

namespace {

constexpr const char kSaveTitle[] = "Save Parameters As";
constexpr const char kTextFilter[] = "Text Files (*.txt)";
constexpr const char kTextPattern[] = "*.txt";
constexpr const char kTextExtension[] = "txt";
constexpr const char kNameSuffix[] = " parameters";

}  // namespace

CParamView::CParamView() : ui::FormView(IDD_PARAMETERS) {
    BindControl(IDC_PARAM_LIST, paramList);
    BindControl(IDC_PARAM_RESET, resetButton);
    BindControl(IDC_PARAM_VALUE, valueEdit);
    BindControl(IDC_PARAM_METHOD, methodCombo);
    BindControl(IDC_PARAM_RUN, runButton);
    MapControls();
}

// The controls go while the view's members still exist.
CParamView::~CParamView() { DestroyWindow(); }

void CParamView::MapControls() {
    MapNotification(IDC_PARAM_VALUE, ui::kEnChange, [this] { OnValueChange(); });
    MapNotification(IDC_PARAM_RESET, ui::kBnClicked, [this] { OnReset(); });
    MapNotification(IDC_PARAM_METHOD, ui::kCbnSelEndOk, [this] { OnMethodChosen(); });
    MapNotification(IDC_PARAM_LIST, ui::kLbnDblClk, [this] { valueEdit.SetFocus(); });
    MapNotification(IDC_PARAM_LIST, ui::kLbnSelChange, [this] {
        // Choosing the entry that is already selected is ignored, since SelectParam would rewrite
        // the edit and drop what is being typed.
        if (paramList.GetCurSel() != selected) SelectParam(paramList.GetCurSel());
    });
    MapNotification(IDC_PARAM_RUN, ui::kBnClicked, [this] {
        if (doc) doc->RunModel();
    });
    MapCommand(ID_EDIT_COPY, [this] { OnEditCopy(); });
    MapUpdate(ID_EDIT_COPY, [](ui::CmdUI& ui) { ui.SetText(ui::LoadString(IDS_COPY_PARAMETERS)); });
    MapCommand(ID_FILE_SAVE_WINDOW_AS, [this] { OnFileSaveWindowAs(); });
    MapUpdate(ID_FILE_SAVE_WINDOW_AS, [](ui::CmdUI& ui) { ui.SetText(ui::LoadString(IDS_SAVE_PARAMETERS_AS)); });
}

// --- filling

void CParamView::OnInitialUpdate() {
    ui::FormView::OnInitialUpdate();
    doc = dynamic_cast<CQuorvelDoc*>(GetDocument());
    MeasureListItems(paramList, *this);
    MeasureListItems(methodCombo, *this);
    FillMethods();
    // The margins come from the controls' design positions, so they are taken before the resizing
    // below moves anything.
    MeasureMargins();
    const ui::Rect design = ui::DialogUnitsToPixels(GetTemplate().rect);
    auto* frame = dynamic_cast<CParamFrame*>(GetParentFrame());
    if (frame && frame->noSavedRect) {
        const ui::Rect r = frame->GetWindowRect();
        frame->SetWindowPos(nullptr, ui::Rect::FromSize(r.left, r.top, design.Width(), design.Height()),
                            ui::kSwpNoMove | ui::kSwpNoZOrder | ui::kSwpNoActivate);
    } else {
        // A frame restored to a saved rectangle isn't resized here, so the controls are fitted to
        // its client area directly.
        OnSize(0, GetClientRect().Width(), GetClientRect().Height());
    }
    FillParameters();
}

// The entries follow the engine's method list, whose index the rest of the view uses as the
// combo's: the model's method number selects an entry, and the chosen entry's index becomes the
// method.
void CParamView::FillMethods() {
    const bool customDt = doc && doc->model && doc->model->custom_dt;
    const model::IMethList& methods = model::iml();
    for (int i = 0; const PLUGIN_IMETH* method = methods.get(i); ++i) {
        auto* item = new IMethItem(method);
        // A model that sets its own DT needs a method with a fixed-step routine.
        item->enabled = !customDt || method->fixed;
        methodCombo.InsertItem(item);
    }
}

void CParamView::FillParameters() {
    if (!doc) return;
    if (doc->model) methodCombo.SetCurSel(doc->model->method);
    // Deselecting before the list is emptied keeps selected from pointing at a different parameter
    // once the list is refilled, and clears the edit.
    SelectParam(-1);
    // The list stays hidden until the columns are measured, so no entry is drawn at old positions.
    paramList.ShowWindow(ui::kSwHide);
    paramList.ResetContent();
    for (ParamRecord& rec : doc->params)
        if (doc->IsSymbolApplicable(rec)) paramList.AddRecord(&rec);
    paramList.MeasureColumns();
    paramList.ShowWindow(ui::kSwShow);
}

// Finds the symbol's entry and redraws it; for the selected one it also refreshes the edit and the
// Reset button through SelectParam. A symbol that isn't listed changes nothing.
void CParamView::ParamChanged(const symbol* sym) {
    int index = -1;
    for (int i = 0; i < paramList.GetCount() && index < 0; ++i)
        if (paramList.GetRecord(i)->sym == sym) index = i;
    if (index < 0) return;
    if (index == selected) SelectParam(index);
    ui::Rect item;
    if (paramList.GetItemRect(index, item) != ui::kListErr) paramList.InvalidateRect(item, false);
}

// --- the selected parameter

bool CParamView::CanReset() const {
    const ParamRecord* rec = paramList.GetRecord(selected);
    return enabled && rec && !SameDouble(LoadParam(*rec->sym), rec->defaultValue);
}

void CParamView::SelectParam(int index) {
    // No parameter is selected while the edit changes, so the change sets
    // nothing.
    selected = -1;
    const ParamRecord* rec = paramList.GetRecord(index);
    if (!rec) {
        valueEdit.EnableWindow(false);
        valueEdit.SetWindowText("");
        resetButton.EnableWindow(false);
        return;
    }
    valueEdit.EnableWindow(enabled);
    // While the user types, the refresh that follows their own change must leave the text alone.
    // Rewriting it would also select it all, and the next key would replace everything typed so
    // far.
    if (!updating) {
        valueEdit.SetWindowText(FormatNumber(LoadParam(*rec->sym), 6));
        valueEdit.SetSel(0, -1);
        valueEdit.ScrollCaret();
    }
    selected = index;
    // Has to follow the assignment of selected, which CanReset reads.
    resetButton.EnableWindow(CanReset());
}

// Each edit change goes straight into the model. The calls caused by SelectParam filling the edit
// end at the record check, because selected is -1 at that time.
void CParamView::OnValueChange() {
    ParamRecord* rec = paramList.GetRecord(selected);
    if (!rec || !doc) return;
    updating = true;
    try {
        // Text that isn't a number throws InputError before SetParam is reached, so the parameter
        // keeps its last good value and the status line shows the reason.
        const double value = GetEditDouble(valueEdit);
        doc->SetParam(rec->sym, value, false);
        doc->SetModifiedFlag();
        SetStatusText(nullptr);
    } catch (const InputError& e) {
        SetStatusText(e.what());
    }
    updating = false;
}

void CParamView::OnReset() {
    ParamRecord* rec = paramList.GetRecord(selected);
    if (!rec || !doc) return;
    // updating is false here, unlike in OnValueChange, so the refresh after SetParam writes the
    // default value into the edit.
    doc->SetParam(rec->sym, rec->defaultValue, false);
    doc->SetModifiedFlag();
    // Reset is disabled once the value equals the default, so the focus moves on to the list.
    paramList.SetFocus();
}

void CParamView::OnMethodChosen() {
    if (!doc || !doc->model) return;
    const int index = methodCombo.GetCurSel();
    const ODItem* item = methodCombo.GetItem(index);
    // A disabled method can still be picked in the combo; the choice is then put back to the
    // method the model uses.
    if (!item || !item->enabled) {
        methodCombo.SetCurSel(doc->model->method);
        return;
    }
    SetIntegrationMethod(*doc, index);
    paramList.SetFocus();
}

void CParamView::EnableControls(bool enable) {
    // Stored first because CanReset depends on it, and so that a parameter selected later gets the
    // right state too.
    enabled = enable;
    runButton.EnableWindow(enable);
    methodCombo.EnableWindow(enable);
    if (enable && selected >= 0) {
        // When the focus is on the view itself instead of one of its controls, the edit takes it
        // as soon as it is usable again.
        const bool hadFocus = ui::Window::GetFocus() == this;
        valueEdit.EnableWindow(true);
        if (hadFocus) valueEdit.SetFocus();
        resetButton.EnableWindow(CanReset());
    } else {
        valueEdit.EnableWindow(false);
        resetButton.EnableWindow(false);
    }
}

// --- layout

void CParamView::MeasureMargins() {
    const ui::Rect design = ui::DialogUnitsToPixels(GetTemplate().rect);
    margins[0] = design.Width() - methodCombo.GetWindowRect().right;
    margins[1] = design.Width() - valueEdit.GetWindowRect().right;
    margins[2] = design.Width() - paramList.GetWindowRect().right;
    margins[3] = design.Height() - paramList.GetWindowRect().bottom;
}

void CParamView::OnSize(int type, int32_t cx, int32_t cy) {
    ui::FormView::OnSize(type, cx, cy);
    // A size message can arrive before the controls exist.
    if (!paramList.IsWindow()) return;
    auto widen = [cx](ui::Window& control, int32_t margin) {
        ui::Rect r = control.GetWindowRect();
        r.right = cx - margin;
        control.MoveWindow(r);
    };
    widen(methodCombo, margins[0]);
    widen(valueEdit, margins[1]);
    ui::Rect list = paramList.GetWindowRect();
    list.right = cx - margins[2];
    list.bottom = cy - margins[3];
    paramList.MoveWindow(list);
}

// --- the parameter text

void CParamView::WriteParameters(std::ostream& out) const {
    if (!doc) return;
    for (const ParamRecord& rec : doc->params)
        if (doc->IsSymbolApplicable(rec))
            out << SymbolDisplayName(*rec.sym) << '\t' << FormatNumber(LoadParam(*rec.sym), 6) << '\n';
}

void CParamView::OnEditCopy() {
    ui::WaitCursor wait;
    std::string text;
    {
        hstreambuf block;
        std::ostream out(&block);
        WriteParameters(out);
        // CF_TEXT data ends at a zero byte by convention.
        out.put('\0');
        out.flush();
        // The memory block can be larger than the text, so only the bytes written are kept. They
        // are copied out before the stream buffer goes out of scope.
        text = ole::BytesOfBlock(block.Handle()).substr(0, block.Written());
    }
    auto* data = new ole::MemoryDataObject;
    data->SetData(ole::CF_TEXT, std::move(text));
    ole::SetClipboard(data);
    // Gives up the reference from creation; the clipboard holds its own.
    data->Release();
}

std::string CParamView::ProposedFileName() const {
    const std::string title = doc ? doc->GetTitle() : std::string();
    // Cuts the title at its last dot, so "Pond.abc" gives "Pond parameters" and "Run 1.2" gives
    // "Run 1 parameters". Without a dot rfind returns npos and the whole title is kept.
    return title.substr(0, title.rfind('.')) + kNameSuffix;
}

// The text is complete in memory before the file is touched. The result is 0 on success, otherwise
// the error code that OnFileSaveWindowAs reports.
int CParamView::WriteFile(const std::string& path) const {
    std::ostringstream text;
    WriteParameters(text);
    return sys::AtomicReplace::WriteWhole(path, text.str(), sys::ShareMode::DenyWrite);
}

void CParamView::OnFileSaveWindowAs() {
    ui::FileDialog dialog(false);
    dialog.SetDefaultExtension(kTextExtension);
    dialog.SetFlags(ui::kOfnHideReadOnly | ui::kOfnOverwritePrompt);
    dialog.SetTitle(kSaveTitle);
    dialog.AddFilter(kTextFilter, kTextPattern);
    dialog.SetFileName(ProposedFileName());
    if (dialog.DoModal() != ui::kIdOk) return;
    try {
        if (const int err = WriteFile(dialog.GetPathName())) ui::AfxFileErrorBox(dialog.GetPathName(), err);
    } catch (const std::exception& e) {
        ui::AfxMessageBox(e.what());
    }
}
