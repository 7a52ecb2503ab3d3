// CQuorvelDoc's commands for its windows and tools and their update rules:
// the Parameters window, sliders, the flowchart, model settings, the
// integration method, scripts, the parameter plot and showing a set of
// variables in a graph window.
#include <algorithm>
#include <exception>

#include "desktop/document/child_frame.h"
#include "desktop/document/common/app_services.h"
#include "desktop/document/document_services.h"
#include "desktop/document/editor/equation_view.h"
#include "desktop/document/file/var_ids.h"
#include "desktop/document/model_settings_dialog.h"
#include "desktop/document/quorvel_doc.h"
#include "engine/model.h"
#include "engine/plugin_imeth.h"
#include "platform/ui/app.h"
#include "platform/ui/mdi_child.h"
#include "platform/ui/mdi_frame.h"
#include "platform/ui/message_box.h"
#include "platform/ui/view.h"
#include "resources/resource_ids.h"

namespace {

constexpr char kShowSliders[] = "&Show Sliders";
constexpr char kHideSliders[] = "&Hide Sliders";
constexpr char kShowFlowchart[] = "&Show Flowchart\tCtrl+Shift+F";
constexpr char kHideFlowchart[] = "&Hide Flowchart\tCtrl+Shift+F";

void AlwaysEnabled(ui::CmdUI& ui) { ui.Enable(true); }

// Runs a call of the front end; its failure is shown with its text.
template <class Call>
void CallJava(Call call) {
    try {
        call();
    } catch (const std::exception& e) {
        ui::AfxMessageBox(e.what());
    }
}

// A script's class name from its path: the file name without the text from
// its last '.' (a name without '.' whole).
std::string ScriptClassName(const std::string& path) {
    const size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// How many of the variables the page's Y variables show.
int CountShown(const std::vector<const VarID*>& vars, const std::vector<YVarID>& shown) {
    return static_cast<int>(std::count_if(vars.begin(), vars.end(), [&](const VarID* var) {
        return std::any_of(shown.begin(), shown.end(),
                           [&](const YVarID& entry) { return entry.get() && var->equals(*entry.get()); });
    }));
}

ui::MdiFrame* MainFrame() { return dynamic_cast<ui::MdiFrame*>(ui::AfxGetMainWnd()); }

}  // namespace

void CQuorvelDoc::MapDocCommands() {
    MapCommand(ID_PARAMETER_WINDOW, [this] { OnParameterWindow(); });
    MapCommand(ID_DEFINE_SLIDERS, [this] { DefineSliders(-1); });
    MapCommand(ID_SHOW_SLIDERS, [this] { OnShowSliders(); });
    MapUpdate(ID_SHOW_SLIDERS, [this](ui::CmdUI& ui) {
        ui.SetText(sliderBar ? kHideSliders : kShowSliders);
        ui.Enable(true);
    });
    MapCommand(ID_MODEL_JYTHON, [this] { OnJython(); });
    MapUpdate(ID_MODEL_JYTHON, AlwaysEnabled);
    MapCommand(ID_JYTHON_CONSOLE, [this] { OnJython(); });
    MapCommandRange(ID_JYTHON_SCRIPT_FIRST, ID_JYTHON_SCRIPT_LAST, [this](uint32_t) { OnJython(); });
    MapCommand(ID_FLOWCHART_DISCARD, [this] { OnDiscardFlowchart(); });
    MapUpdate(ID_FLOWCHART_DISCARD, [this](ui::CmdUI& ui) { ui.Enable(IsFlowchart()); });
    MapCommand(ID_FLOWCHART_SHOW, [this] { OnShowFlowchart(); });
    MapUpdate(ID_FLOWCHART_SHOW, [this](ui::CmdUI& ui) { OnUpdateShowFlowchart(ui); });
    MapCommand(ID_MODEL_SETTINGS, [this] { OnModelSettings(); });
    MapCommand(ID_MODEL_COMPILE, [this] { EnsureCompiled(true); });
    MapUpdate(ID_MODEL_COMPILE, [this](ui::CmdUI& ui) { ui.Enable(EquationsChanged()); });
    MapCommand(ID_PARAMETER_PLOT, [this] { OnParameterPlot(); });
    MapCommandRange(ID_INTEGRATION_METHOD_FIRST, ID_INTEGRATION_METHOD_LAST,
                    [this](uint32_t id) { SetIntegrationMethod(static_cast<int>(id - ID_INTEGRATION_METHOD_FIRST)); });
    MapUpdateRange(ID_INTEGRATION_METHOD_FIRST, ID_INTEGRATION_METHOD_LAST,
                   [this](ui::CmdUI& ui) { OnUpdateIntegrationMethod(ui); });
    MapCommandRange(ID_SCRIPT_FIRST, ID_SCRIPT_LAST, [this](uint32_t id) { OnScriptCommand(id); });
    MapUpdateRange(ID_SCRIPT_FIRST, ID_SCRIPT_LAST, AlwaysEnabled);
    MapCommandRange(ID_SIMPLE_SCRIPT_FIRST, ID_SIMPLE_SCRIPT_LAST, [this](uint32_t id) { OnSimpleScriptCommand(id); });
    MapUpdate(ID_FILE_SAVE, AlwaysEnabled);
    MapUpdate(ID_FILE_SAVE_AS, AlwaysEnabled);
}

// --- sliders

void CQuorvelDoc::DefineSliders(int paramIndex) {
    if (!EnsureCompiled(false)) return;
    if (!TheWindows().RunSliderDialog(*this, paramIndex)) return;
    if (!sliders.empty()) {
        if (sliderBar)
            TheWindows().RebuildSliderBar(sliderBar);
        else
            CreateSliderBar();
    } else if (sliderBar) {
        TheWindows().DestroySliderBar(sliderBar);
    }
    SetModifiedFlag();
}

void CQuorvelDoc::OnShowSliders() {
    if (sliderBar) {
        TheWindows().DestroySliderBar(sliderBar);
        return;
    }
    if (EnsureCompiled(false)) CreateSliderBar();
}

void CQuorvelDoc::PlaceSliderBar(bool restore) {
    if (!sliderBar) return;
    if (restore)
        TheWindows().SetSliderRect(sliderBar, sliderRect);
    else
        sliderRect = TheWindows().GetSliderRect(sliderBar);
}

// --- the flowchart

void CQuorvelDoc::OnJython() {
    CallJava([] {
        TheJava().StartJava();
        // The console stays the front end's.
        TheJava().ShowJythonConsole();
    });
}

void CQuorvelDoc::OnDiscardFlowchart() {
    if (ui::AfxMessageBox(IDS_DISCARD_FLOWCHART, ui::MbYesNo | ui::MbDefButton2) != ui::Button::Yes) return;
    OnEquations();
    CallJava([this] { TheJava().CloseDocument(flowchart); });
    flowchart = GlobalRef();
    if (CEquationView* view = EquationsView()) view->SetReadOnly(false);
    SetModifiedFlag();
}

void CQuorvelDoc::FlowchartModified(bool equationsChanged) {
    FlowchartModified(equationsChanged, [this] { return TheJava().GetEquations(flowchart); });
}

void CQuorvelDoc::FlowchartModified(bool equationsChanged, const std::function<std::string()>& equations) {
    SetModifiedFlag();
    if (!equationsChanged) return;
    flowchartChanged = true;
    if (CEquationView* view = EquationsView()) CallJava([&] { view->StreamIn(equations(), false); });
}

void CQuorvelDoc::SelectEquations(int start, int length) {
    if (CEquationView* view = EquationsView()) view->SelectRange(start, length);
}

bool CQuorvelDoc::HasFlowchartWindow() {
    const std::vector<ui::View*>& views = GetViews();
    return std::any_of(views.begin(), views.end(), [](ui::View* view) { return TheJava().IsFlowchartView(view); });
}

void CQuorvelDoc::OnShowFlowchart() {
    ui::MdiFrame* main = MainFrame();
    std::vector<ui::MdiChild*> javaFrames;
    ui::MdiChild* other = nullptr;
    if (main) {
        for (ui::MdiChild* child : main->GetMdiClient().GetMdiChildren()) {
            ui::View* view = child->GetActiveView();
            if (!view || view->GetDocument() != this) continue;
            if (TheJava().IsFlowchartView(view))
                javaFrames.push_back(child);
            else if (!other)
                other = child;
        }
    }
    if (IsFlowchartShown(true)) {
        for (ui::MdiChild* frame : javaFrames) TheJava().ShowJavaWindow(frame, false);
        if (other && main && other != main->MDIGetActive())
            other->MDIActivate();
        else if (main)
            main->OnUpdateFrameMenu(nullptr);
        return;
    }
    for (ui::MdiChild* frame : javaFrames) {
        frame->SetWindowPos(nullptr, frame->GetWindowRect(), ui::kSwpNoMove | ui::kSwpNoSize | ui::kSwpNoActivate);
        TheJava().ShowJavaWindow(frame, true);
    }
    if (!javaFrames.empty())
        javaFrames.front()->MDIActivate();
    else
        CallJava([this] { TheJava().ShowDocument(flowchart); });
}

void CQuorvelDoc::OnUpdateShowFlowchart(ui::CmdUI& ui) {
    if (IsFlowchartShown(true)) {
        ui.SetText(kHideFlowchart);
        ui.Enable(HasFlowchartWindow());
    } else {
        ui.SetText(kShowFlowchart);
        ui.Enable(IsFlowchart());
    }
}

// --- model settings and the integration method

void CQuorvelDoc::OnModelSettings() {
    ModelSettings dialog(*this);
    if (dialog.DoModal() == ui::kIdOk) SetModifiedFlag();
}

void CQuorvelDoc::SetEquationFont(const FontSpec& font) {
    equationFont = font;
    if (CEquationView* view = EquationsView()) view->SetDefaultFont(font);
    for (COutputFrame* frame : graphWindows) TheWindows().SetGraphFont(frame, font);
}

void CQuorvelDoc::SetIntegrationMethod(int index) {
    if (!model || model->method == index) return;
    model->method = index;
    if (sliderBar) TheWindows().UpdateSliderEnabled(sliderBar);
    if (paramWindow) TheWindows().FillParameters(paramWindow);
    SetModifiedFlag();
}

void CQuorvelDoc::OnUpdateIntegrationMethod(ui::CmdUI& ui) {
    const int index = static_cast<int>(ui.id() - ID_INTEGRATION_METHOD_FIRST);
    const PLUGIN_IMETH* method = ::model::iml().get(index);
    ui.Enable(!IsRunning() && method && model && (!model->custom_dt || method->fixed));
    ui.SetCheck(model && model->method == index ? 1 : 0);
}

// --- scripts and the parameter plot

void CQuorvelDoc::OnScriptCommand(uint32_t id) {
    if (!EnsureCompiled(false)) return;
    AppServices* app = TheApp();
    const std::string name = ScriptClassName(app ? app->GetMenuPath(id) : std::string());
    CallJava([&] {
        TheJava().StartJava();
        TheJava().StartScript(*this, name);
    });
}

void CQuorvelDoc::OnSimpleScriptCommand(uint32_t id) {
    if (!EnsureCompiled(false)) return;
    AppServices* app = TheApp();
    const std::string path = app ? app->GetMenuPath(id) : std::string();
    CallJava([&] {
        TheJava().StartJava();
        TheJava().StartSimpleScript(*this, path);
    });
}

void CQuorvelDoc::OnParameterPlot() {
    if (EnsureCompiled(false)) TheWindows().RunParameterPlot(*this);
}

// --- a set of variables in a graph window

void CQuorvelDoc::ShowRunSet(const std::vector<const VarID*>& vars) {
    WindowServices& windows = TheWindows();
    const int wanted = static_cast<int>(vars.size());
    COutputFrame* chosen = nullptr;
    int page = 0;
    int best = -1;
    for (COutputFrame* frame : graphWindows) {
        if (!windows.TakesVariables(frame)) continue;
        for (int i = 0; i < windows.GetPageCount(frame) && best < wanted; ++i) {
            const std::vector<YVarID>* shown = windows.GetPageYVars(frame, i);
            const int count = shown ? CountShown(vars, *shown) : 0;
            if (count > best) {
                best = count;
                chosen = frame;
                page = i;
            }
        }
        if (best == wanted) break;
    }
    if (best < wanted) {
        if (!chosen) {
            chosen = windows.CreateGraphWindow(*this, ui::Rect{}, true);
            page = 0;
        }
        const std::vector<YVarID>* current = chosen ? windows.GetPageYVars(chosen, page) : nullptr;
        if (!current) return;
        std::vector<YVarID> updated = *current;
        for (const VarID* var : vars)
            if (CountShown({var}, updated) == 0) updated.emplace_back(std::unique_ptr<VarID>(var->clone()), true, false);
        windows.SetPageYVars(chosen, page, std::move(updated));
        SetModifiedFlag();
    }
    windows.ShowPage(chosen, page);
}
