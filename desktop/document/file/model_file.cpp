// Reading a model file into a new document: the file is opened with other
// writers shut out; a native file's record restores the texts, datasets,
// settings and windows and keeps the file open, while a file without the
// model magic is read whole as plain equation text and closed again.
#include "desktop/document/file/model_file.h"

#include <algorithm>
#include <ios>
#include <istream>
#include <new>
#include <stdexcept>

#include "desktop/document/common/app_services.h"
#include "desktop/document/common/preferences.h"
#include "desktop/document/document_services.h"
#include "desktop/document/editor/equation_view.h"
#include "desktop/document/file/item_stream.h"
#include "desktop/document/quorvel_doc.h"
#include "platform/sys/stdio_buf.h"
#include "platform/ui/message_box.h"
#include "platform/ui/resource_table.h"
#include "platform/ui/string_format.h"
#include "resources/resource_ids.h"

const char kModelMagic[kModelMagicSize + 1] = "\x01QuorvelModel";

namespace {

// What a short read of the file is reported as.
constexpr char kUnexpectedEnd[] = "unexpected end of file";

// An editor window holds at most its text limit: a longer text would be cut
// when its window opens, and the rest lost from the document.
constexpr long long kWindowTextLimit = CEquationView::kTextLimit;

[[noreturn]] void ThrowTooMuchText() { throw std::runtime_error(ui::LoadString(IDS_TOO_MUCH_TEXT)); }

void RequireWindowRoom(const TWStorage& storage) {
    if (static_cast<long long>(storage.text.size()) > kWindowTextLimit) ThrowTooMuchText();
}

}  // namespace

bool ReadModelMagic(FILE* file) {
    char head[kModelMagicSize] = {};
    const size_t got = std::fread(head, 1, kModelMagicSize, file);
    return got == kModelMagicSize && std::equal(head, head + kModelMagicSize, kModelMagic);
}

bool CQuorvelDoc::OnOpenDocument(const std::string& path) {
    file = sys::SharedFile::OpenForUpdate(path, sys::ShareMode::DenyWrite);
    if (!file) {
        ui::AfxMessageBox(ui::FormatResource(IDS_CANT_OPEN_FILE, path.c_str()));
        return false;
    }
    if (AppServices* app = TheApp()) equationFont = app->Prefs().defaultFont;
    // A failure leaves the file with the document, which its template then
    // deletes.
    std::string reason;
    try {
        if (!ReadModelMagic(file.get())) return ReadPlainText();
        sys::StdioBuf buffer(file.get());
        std::istream in(&buffer);
        return ReadNativeFile(in);
    } catch (const std::ios_base::failure&) {
        reason = kUnexpectedEnd;
    } catch (const std::bad_alloc&) {
        reason = BadAllocation::kText;
    } catch (const std::exception& e) {
        reason = e.what();
    }
    ui::AfxMessageBox(ui::FormatResource(IDS_CANT_OPEN_REASON, path.c_str(), reason.c_str()));
    return false;
}

bool CQuorvelDoc::ReadPlainText() {
    // The translated text is never shorter than the file: a file longer than
    // the window holds is not read at all.
    if (sys::StreamLength(file.get()) > kWindowTextLimit) ThrowTooMuchText();
    // Plain equation text: the whole file, its first bytes included.
    equations->Clear();
    equations->text = sys::ReadWholeStream(file.get());
    file.close();
    equations->Translate(false);
    RequireWindowRoom(*equations);
    OnEquations();
    return true;
}

bool CQuorvelDoc::ReadNativeFile(std::istream& in) {
    in.exceptions(std::ios::failbit | std::ios::badbit);
    const ItemReader top(in);
    ReadFontSpec(top, kModelEquationFont, equationFont);
    const ItemReader richEquations(top, kModelRichEquations);
    if (!richEquations.Empty())
        equations->Load(richEquations);
    else
        equations->text = top.GetString(kModelEquationText);
    const bool macCharacters = equationFont.charset == kMacCharset;
    if (top.GetBool(kModelHasFlowchart, false)) {
        // The text is the flowchart's own data, handed over unchanged.
        TheJava().StartJava();
        flowchart = TheJava().CreateNewDocument();
        TheJava().SetModelData(flowchart, equations->text);
        SetModifiedFlag(false);
        equations->Clear();
    } else {
        equations->Translate(macCharacters);
        RequireWindowRoom(*equations);
    }
    notes->Load(ItemReader(top, kModelNotes));
    notes->Translate(macCharacters);
    RequireWindowRoom(*notes);
    top.GetRect(kModelEquationsRect, equationsRect);
    top.GetRect(kModelNotesRect, notesRect);
    top.GetRect(kModelParametersRect, paramRect);
    top.GetRect(kModelDatasetsRect, datasetsRect);
    top.GetRect(kModelSlidersRect, sliderRect);
    stopOnException = top.GetBool(kModelStopOnException, true);
    fastExecution = top.GetBool(kModelFastExecution, true);
    settingsText = top.GetString(kModelSettingsText);
    datasets.load(ItemReader(top, kModelDatasets));
    for (int bit = 0; bit < kReactionDisplayBits; ++bit) {
        const uint32_t mask = 1u << bit;
        if (top.GetBool(kModelReactionDisplay + bit, (reactionDisplay & mask) != 0))
            reactionDisplay |= mask;
        else
            reactionDisplay &= ~mask;
    }

    // The windows the file asks for; those that show the model's symbols
    // need it compiled, silently (compiling applies the settings text, which
    // reopens the graph windows).
    const bool wantParams = top.GetBool(kModelParametersOpen, false);
    const bool wantSliders = top.GetBool(kModelSlidersOpen, false);
    bool compiledOk = false;
    if (wantParams || wantSliders || DocSettings::HoldsGraphWindows(settingsText)) {
        compiledOk = Compile(false);
        if (wantParams && compiledOk) OnParameterWindow();
    }
    if (top.GetBool(kModelDatasetsOpen, false)) OnDatasets();
    if (top.GetBool(kModelEquationsOpen, false)) OnEquations();
    if (top.GetBool(kModelFlowchartVisible, false) && IsFlowchart()) TheJava().ShowDocument(flowchart);
    if (top.GetBool(kModelNotesOpen, false)) OnNotes();
    if (GetViews().empty()) {
        if (!IsFlowchart()) {
            OnEquations();
        } else {
            try {
                TheJava().ShowDocument(flowchart);
            } catch (const std::exception& e) {
                ui::AfxMessageBox(e.what());
                return false;
            }
        }
    }
    if (wantSliders && compiledOk) CreateSliderBar();
    return true;
}
