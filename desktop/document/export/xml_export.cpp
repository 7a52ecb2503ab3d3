// Writing a document's XML export, element after element, and File > Save
// Model XML. The whole export is written beside the target first and
// replaces it only when complete and flushed, so a failed export never
// leaves a truncated file where a good one was.
#include "desktop/document/export/xml_export.h"

#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string>
#include <system_error>

#include "desktop/document/document_services.h"
#include "desktop/document/editor/equation_frame.h"
#include "desktop/document/editor/equation_view.h"
#include "desktop/document/quorvel_doc.h"
#include "engine/model.h"
#include "engine/plugin_imeth.h"
#include "engine/symbol.h"
#include "platform/sys/atomic_replace.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/message_box.h"
#include "platform/ui/string_format.h"
#include "resources/resource_ids.h"

namespace {

// The failures the export reports, by the texts of the run-time calls that
// stand for them: the target cannot be opened; the content could not be
// written, flushed or put in place.
constexpr char kOpenFailed[] = "_fsopen failed";
constexpr char kCloseFailed[] = "fflush failed";

// Below this magnitude a non-zero number is written in exponent form.
constexpr double kSmallestFixed = 1e-4;
// Decimals of both number forms.
constexpr int kDecimals = 6;

// The lines that open the text of an editor window's element.
constexpr char kEditorPaneOpen[] = "<jeditorpane>\n<size>12</size><family>Dialog</family>\n";
constexpr char kEditorPaneClose[] = "</jeditorpane>\n";

// What File > Save Model XML proposes and filters.
constexpr char kModelExtension[] = "qvl";
constexpr char kModelFilterName[] = "Quorvel model (*.qvl)";
constexpr char kModelFilterPattern[] = "*.qvl";

// One "%s" line: the text up to its first zero byte.
void PutLine(FILE* file, const std::string& text) { std::fprintf(file, "%s\n", text.c_str()); }

void PutNumberLine(FILE* file, const char* tag, double value) {
    std::fprintf(file, "<%s> %s </%s>\n", tag, ExportNumber(value).c_str(), tag);
}

void PutEditorPane(FILE* file, const std::string& text) {
    std::fputs(kEditorPaneOpen, file);
    PutLine(file, text);
    std::fputs(kEditorPaneClose, file);
}

}  // namespace

std::string ExportNumber(double value) {
    // Formatted without the process locale, so the point is always '.'.
    const bool small = value != 0 && std::fabs(value) < kSmallestFixed;
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    char text[400];
    const auto result = std::to_chars(text, text + sizeof text, value,
                                      small ? std::chars_format::scientific : std::chars_format::fixed, kDecimals);
    return result.ec == std::errc() ? std::string(text, result.ptr) : std::string();
}

std::string EscapeXmlText(const std::string& text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        if (c == '<')
            escaped += "<lt>";
        else if (c == '>')
            escaped += "<gt>";
        else
            escaped += c;
    }
    return escaped;
}

void WriteMatrixText(FILE* file, int rows, int cols, const float* values) {
    std::fprintf(file, "<matrix> %d %d\n", rows, cols);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) std::fprintf(file, "%s ", ExportNumber(values[r * cols + c]).c_str());
        std::fputc('\n', file);
    }
    std::fputs("</matrix>\n", file);
}

void WriteXmlHeader(FILE* file) {
    std::fputs("<Document>\n", file);
    std::fputs("<Version> 20 </Version>\n", file);
    std::fputs("<JQuorvelVersion> 8.3.20 </JQuorvelVersion>\n", file);
}

void WriteXmlFooter(FILE* file) { std::fputs("</Document>\n", file); }

void WriteXmlGraphToolBar(FILE* file, bool locked, bool overlay) {
    std::fputs("<GraphToolBar>\n", file);
    if (locked) std::fputs("<locked> 1 </locked>\n", file);
    if (overlay) std::fputs("<overlay> 1 </overlay>\n", file);
    std::fputs("</GraphToolBar>\n", file);
}

// ---- the document's elements ----

void CQuorvelDoc::WriteXmlFlowchart(FILE* file) {
    std::fputs("<Flowchart>\n", file);
    PutLine(file, TheJava().GetModelDataText(flowchart));
    std::fputs("</Flowchart>\n", file);
}

void CQuorvelDoc::WriteXmlEquations(FILE* file) {
    SyncEquationsFromWindow();
    std::fputs("<jquorvel.EquationPanel>\n", file);
    PutEditorPane(file, EscapeXmlText(equations->text));
    std::fputs("</jquorvel.EquationPanel>\n", file);
}

void CQuorvelDoc::WriteXmlNotes(FILE* file) {
    if (notesWindow && notesWindow->view) notesWindow->view->GetText(*notes);
    std::fputs("<NotesEditor>\n", file);
    PutEditorPane(file, notes->text);
    std::fputs("</NotesEditor>\n", file);
}

void CQuorvelDoc::WriteXmlIntegrationMethod(FILE* file) const {
    if (!model) return;
    const PLUGIN_IMETH* method = ::model::iml().get(model->method);
    if (method && method->name) std::fprintf(file, "<imethod> %s </imethod>\n", method->name);
}

void CQuorvelDoc::WriteXmlParameters(FILE* file) const {
    for (const ParamRecord& rec : params)
        if (IsChangedParam(rec))
            std::fprintf(file, "<Param> %s %s </Param>\n", rec.sym->name.c_str(),
                         ExportNumber(rec.sym->param()).c_str());
}

void CQuorvelDoc::WriteXmlSliders(FILE* file) const {
    if (sliders.empty()) return;
    std::fputs("<Sliders>\n", file);
    for (const SliderDef& slider : sliders) {
        if (!slider.param) continue;
        std::fputs("<SliderInfo>\n", file);
        std::fprintf(file, "<name> %s </name>\n", slider.param->sym->name.c_str());
        PutNumberLine(file, "default", slider.param->defaultValue);
        PutNumberLine(file, "min", slider.min);
        PutNumberLine(file, "max", slider.max);
        PutNumberLine(file, "inc", slider.increment);
        std::fprintf(file, "<log> %d </log>\n<neg> %d </neg>\n", int(slider.logarithmic), int(slider.negative));
        std::fputs("</SliderInfo>\n", file);
    }
    std::fputs("</Sliders>\n", file);
}

void CQuorvelDoc::WriteXmlLayout(FILE* file) {
    std::fputs("<jquorvel.MultiPanel>\n<DividerPercent> 1.0 </DividerPercent>\n<Orientation> 1 </Orientation>\n"
               "<idx> 0 </idx>\n<TabSplitter>\n<SelectedIndex> 1 </SelectedIndex>\n",
               file);
    if (IsFlowchart())
        std::fputs("<visualQuorvel.ModelPanel>\n<ModelId> 0 </ModelId>\n<Grid> true </Grid>\n"
                   "<Background> 255 255 255 </Background>\n</visualQuorvel.ModelPanel>\n",
                   file);
    WriteXmlGraphWindows(file);
    std::fputs("</TabSplitter>\n</jquorvel.MultiPanel>\n", file);
}

void CQuorvelDoc::WriteXmlGraphWindows(FILE* file) {
    // Pages are numbered across all windows, the last activated first.
    int number = 0;
    for (COutputFrame* frame : graphWindows) {
        const GraphWindowSummary window = TheWindows().SummarizeGraphWindow(frame);
        for (int page = 0; page < window.pages; ++page) WriteXmlGraphPage(file, frame, window, page, number++);
    }
}

void CQuorvelDoc::WriteXmlGraphPage(FILE* file, COutputFrame* frame, const GraphWindowSummary& window, int page,
                                    int number) {
    std::fprintf(file, "<graph.COutputFrame>\n<DocPanel>\n<Name>\nGraph %d\n</Name>\n</DocPanel>\n", number);
    std::fputs("<Name> Graph </Name>\n", file);
    WriteXmlGraphToolBar(file, window.locked, window.overlay);
    std::fputs("<Plot>\n<LineWidth> 1 </LineWidth>\n</Plot>\n", file);
    if (!window.paramPlot.empty())
        std::fprintf(file, "<OV_XVAR>\n<VI_SYMBOL> %s </VI_SYMBOL>\n</OV_XVAR>\n", window.paramPlot.c_str());
    TheWindows().WritePageTaggedText(file, frame, page);
    std::fputs("</graph.COutputFrame>\n", file);
}

void CQuorvelDoc::WriteXmlChemicalReactions(FILE* file) const {
    if (equations->objects.empty()) return;
    std::fputs("<ChemicalReactionDialog>\n", file);
    equations->WriteTaggedText(file);
    std::fputs("</ChemicalReactionDialog>\n", file);
}

// ---- the whole export ----

bool CQuorvelDoc::WriteXml(const std::string& path) {
    try {
        // The export shows what compiles; a model that does not still gives
        // a complete export. The same equations compile to the same model,
        // so one that is up to date keeps its state as it is.
        if (EquationsChanged()) Compile(false);
        sys::AtomicReplace replace(path, sys::ShareMode::DenyWrite);
        if (replace.begin() != 0) throw std::runtime_error(kOpenFailed);
        FILE* out = replace.stream();
        WriteXmlHeader(out);
        if (IsFlowchart())
            WriteXmlFlowchart(out);
        else
            WriteXmlEquations(out);
        WriteXmlNotes(out);
        WriteXmlIntegrationMethod(out);
        WriteXmlParameters(out);
        WriteXmlSliders(out);
        datasets.writeTaggedText(out);
        WriteXmlLayout(out);
        WriteXmlChemicalReactions(out);
        WriteXmlFooter(out);
        // The commit fails on any write that failed before it.
        sys::SharedFile written = replace.commit();
        if (!written) throw std::runtime_error(replace.failureText(kCloseFailed));
        if (written.close() != 0) throw std::runtime_error(replace.failureText(kCloseFailed, errno));
        return true;
    } catch (const std::exception& e) {
        ui::AfxMessageBox(e.what());
        return false;
    }
}

void CQuorvelDoc::OnFileSaveModelXml() {
    ui::FileDialog dialog(false);
    dialog.SetFileName(GetTitle() + "." + kModelExtension);
    dialog.SetDefaultExtension(kModelExtension);
    dialog.AddFilter(kModelFilterName, kModelFilterPattern);
    dialog.SetFlags(ui::kOfnHideReadOnly | ui::kOfnOverwritePrompt);
    dialog.SetTitle(ui::FormatResource(IDS_SAVE_AS_TITLE, GetTitle().c_str()));
    if (dialog.DoModal() == ui::kIdOk) WriteXml(dialog.GetPathName());
}
