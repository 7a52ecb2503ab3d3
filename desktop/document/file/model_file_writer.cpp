// Saving a document as a native model file. The whole file is written to a
// temporary beside the target and replaces the old file only once it is
// complete and flushed, so a failed save never loses the old file (in a
// folder that takes no new file it is rewritten in place, its old bytes kept
// until the new ones are whole); the new file is then the one the document
// keeps open with other writers shut out.
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <ostream>
#include <stdexcept>

#include "desktop/document/common/window_helpers.h"
#include "desktop/document/document_services.h"
#include "desktop/document/editor/equation_frame.h"
#include "desktop/document/editor/equation_view.h"
#include "desktop/document/file/item_stream.h"
#include "desktop/document/file/model_file.h"
#include "desktop/document/quorvel_doc.h"
#include "platform/sys/atomic_replace.h"
#include "platform/sys/stdio_buf.h"
#include "platform/ui/message_box.h"
#include "platform/ui/string_format.h"
#include "resources/resource_ids.h"

namespace {

// The failures a save reports, by the texts of the run-time calls that
// stand for them.
constexpr char kReadOnly[] = "file is read-only";
constexpr char kOpenFailed[] = "_fsopen failed";
constexpr char kFlushFailed[] = "fflush failed";

// An existing file that this process may not write.
bool IsReadOnly(const std::string& path) { return access(path.c_str(), F_OK) == 0 && access(path.c_str(), W_OK) != 0; }

// Exact comparison after making both paths absolute.
bool SamePath(const std::string& a, const std::string& b) {
    if (a.empty() || b.empty()) return false;
    std::error_code err;
    const std::filesystem::path x = std::filesystem::absolute(a, err).lexically_normal();
    const std::filesystem::path y = std::filesystem::absolute(b, err).lexically_normal();
    return x == y;
}

// A window's current normal-position rectangle while it is open, else the
// one remembered when it closed.
ui::Rect WindowRect(const ui::Window* window, const ui::Rect& remembered) {
    return window ? GetSavedPlacement(*window).rect : remembered;
}

}  // namespace

bool CQuorvelDoc::OnSaveDocument(const std::string& path) {
    try {
        if (IsReadOnly(path)) throw std::runtime_error(kReadOnly);
        const bool inPlace = file.isOpen() && SamePath(path, GetPathName());
        // The kept file does not block the replace; it is closed only once
        // the new file is in place.
        sys::AtomicReplace replace(path, sys::ShareMode::DenyWrite, &file);
        if (replace.begin() != 0) throw std::runtime_error(kOpenFailed);
        try {
            sys::StdioBuf buffer(replace.stream());
            std::ostream out(&buffer);
            out.exceptions(std::ios::failbit | std::ios::badbit);
            out.write(kModelMagic, kModelMagicSize);
            ItemWriter top(out);
            WriteModelRecord(top);
            top.Close();
        } catch (const std::ios_base::failure&) {
            throw std::runtime_error(replace.failureText(kFlushFailed, errno ? errno : EIO));
        }
        sys::SharedFile kept = replace.commit();
        if (!kept) throw std::runtime_error(replace.failureText(kFlushFailed));
        file = std::move(kept);
        if (!inPlace) SetPathName(path);
        SetModifiedFlag(false);
        return true;
    } catch (const std::exception& e) {
        ui::AfxMessageBox(ui::FormatResource(IDS_CANT_SAVE_FILE, path.c_str(), e.what()));
        return false;
    }
}

void CQuorvelDoc::WriteModelRecord(ItemWriter& top) {
    WriteFontSpec(top, kModelEquationFont, equationFont);
    top.PutBool(kModelHasFlowchart, IsFlowchart());
    top.PutBool(kModelStopOnException, stopOnException);
    top.PutBool(kModelFastExecution, fastExecution);
    top.PutBool(kModelFlowchartVisible, IsFlowchartShown(false));
    top.PutRect(kModelEquationsRect, WindowRect(equationsWindow, equationsRect));
    top.PutBool(kModelEquationsOpen, equationsWindow != nullptr);

    // An open window's text is taken as it stands, without filling the
    // storage that stays empty while the window holds the text.
    TWStorage current;
    const TWStorage* text = equations.get();
    if (IsFlowchart()) {
        current.text = TheJava().GetModelData(flowchart);
        text = &current;
    } else if (CEquationView* view = EquationsView()) {
        view->GetText(current);
        text = &current;
    }
    if (!text->objects.empty()) {
        ItemWriter record(top, kModelRichEquations);
        text->Save(record);
        record.Close();
    } else {
        top.PutString(kModelEquationText, text->text);
    }

    top.PutRect(kModelNotesRect, WindowRect(notesWindow, notesRect));
    top.PutBool(kModelNotesOpen, notesWindow != nullptr);
    TWStorage currentNotes;
    const TWStorage* notesText = notes.get();
    if (notesWindow && notesWindow->view) {
        notesWindow->view->GetText(currentNotes);
        notesText = &currentNotes;
    }
    ItemWriter notesRecord(top, kModelNotes);
    notesText->Save(notesRecord);
    notesRecord.Close();

    top.PutRect(kModelParametersRect, WindowRect(paramWindow, paramRect));
    top.PutBool(kModelParametersOpen, paramWindow != nullptr);
    top.PutRect(kModelDatasetsRect, WindowRect(datasetsWindow, datasetsRect));
    top.PutBool(kModelDatasetsOpen, datasetsWindow != nullptr);
    ItemWriter datasetsRecord(top, kModelDatasets);
    datasets.store(datasetsRecord);
    datasetsRecord.Close();
    top.PutRect(kModelSlidersRect, sliderBar ? TheWindows().GetSliderRect(sliderBar) : sliderRect);
    top.PutBool(kModelSlidersOpen, sliderBar != nullptr);
    top.PutString(kModelSettingsText, model ? DocSettings::Write(*this, true) : settingsText);
    for (int bit = 0; bit < kReactionDisplayBits; ++bit)
        top.PutBool(kModelReactionDisplay + bit, (reactionDisplay & (1u << bit)) != 0);
}
