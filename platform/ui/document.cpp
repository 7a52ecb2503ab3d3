// ui::Document: views, titles and paths, and the framework's open, save,
// close and prompt steps.
#include "platform/ui/document.h"

#include <algorithm>
#include <filesystem>

#include "platform/ui/app.h"
#include "platform/ui/doc_template.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/frame_window.h"
#include "platform/ui/message_box.h"
#include "platform/ui/string_format.h"
#include "platform/ui/view.h"
#include "resources/resource_ids.h"

namespace ui {

// Ties a document to its views and template and runs its save, prompt and close steps. Saving goes
// from DoFileSave or Save As through DoSave to OnSaveDocument, then SetPathName; a Yes in
// SaveModified takes the same route. The base OnNewDocument, OnOpenDocument and OnSaveDocument
// only reset state, so reading and writing data is up to overrides. OnCloseDocument ends by
// deleting the object, so callers must not touch the document afterwards.
Document::Document() {
    MapCommand(ID_FILE_CLOSE, [this] {
        if (SaveModified()) OnCloseDocument();
    });
    MapCommand(ID_FILE_SAVE, [this] { DoFileSave(); });
    MapCommand(ID_FILE_SAVE_AS, [this] { DoSave(nullptr); });
}

Document::~Document() {
    // Views are not owned here: they are detached, not deleted, so none keeps a pointer to the
    // dead document.
    for (View* view : views_) view->document_ = nullptr;
    if (template_) template_->RemoveDocument(this);
}

void Document::AddView(View* view) {
    if (view->document_ == this) return;
    // A view has one document at a time, so it leaves the old one's list before joining this one.
    if (view->document_) view->document_->RemoveView(view);
    views_.push_back(view);
    view->document_ = this;
}

void Document::RemoveView(View* view) {
    views_.erase(std::remove(views_.begin(), views_.end(), view), views_.end());
    if (view->document_ == this) view->document_ = nullptr;
}

void Document::UpdateAllViews(View* sender, intptr_t hint, void* hintObject) {
    // Iterates over a copy, so an OnUpdate that adds or removes views does not invalidate the
    // loop. A null sender updates every view.
    const std::vector<View*> views = views_;
    for (View* view : views)
        if (view != sender) view->OnUpdate(sender, hint, hintObject);
}

void Document::UpdateFrameCounts() {
    for (View* view : views_)
        if (FrameWindow* frame = view->GetParentFrame()) frame->OnUpdateFrameTitle(true);
}

bool Document::IsLastFrame(const FrameWindow* frame) const {
    // Also true when there are no views, in which case CanCloseFrame asks SaveModified.
    return std::all_of(views_.begin(), views_.end(), [&](View* v) { return v->GetParentFrame() == frame; });
}

void Document::SetTitle(const std::string& title) {
    title_ = title;
    UpdateFrameCounts();
}

void Document::SetPathName(const std::string& path, bool addToRecent) {
    std::error_code err;
    std::filesystem::path full = std::filesystem::absolute(path, err);
    // If no absolute path can be formed, the path is kept as given. Otherwise "docs/../a.txt"
    // opened from /home becomes "/home/a.txt", titled "a.txt".
    path_ = (err ? std::filesystem::path(path) : full.lexically_normal()).string();
    SetTitle(std::filesystem::path(path_).filename().string());
    if (addToRecent && App::Get()) App::Get()->AddToRecentFileList(path_);
}

bool Document::IsModified() { return modified_; }

void Document::SetModifiedFlag(bool modified) { modified_ = modified; }

bool Document::OnNewDocument() {
    DeleteContents();
    // With no path, the next save asks for a file name.
    path_.clear();
    SetModifiedFlag(false);
    return true;
}

// Leaves path_ alone; DocTemplate::OpenDocumentFile sets it after this returns true.
bool Document::OnOpenDocument(const std::string&) {
    DeleteContents();
    SetModifiedFlag(false);
    return true;
}

bool Document::OnSaveDocument(const std::string&) {
    SetModifiedFlag(false);
    return true;
}

void Document::OnCloseDocument() {
    // Destroying a frame takes its views out of views_.
    while (!views_.empty()) {
        // The front view is fetched anew on each pass because destroying one frame can remove
        // several views.
        View* view = views_.front();
        FrameWindow* frame = view->GetParentFrame();
        if (frame) {
            PreCloseFrame(frame);
            frame->DestroyWindow();
        } else {
            view->DestroyWindow();
        }
        // Drops a view that is still listed after its window was destroyed; otherwise the loop
        // would pick the same view again.
        if (!views_.empty() && views_.front() == view) RemoveView(view);
    }
    DeleteContents();
    // Requires a document made with new; the destructor takes it off its template's list.
    delete this;
}

// The save prompt appears only for the last frame, as the || skips SaveModified for any other.
bool Document::CanCloseFrame(FrameWindow* frame) { return !IsLastFrame(frame) || SaveModified(); }

bool Document::SaveModified() {
    if (!IsModified()) return true;
    std::string name = path_.empty() ? title_ : path_;
    if (name.empty()) name = LoadString(IDS_UNTITLED);
    switch (AfxMessageBox(FormatPercent(IDP_ASK_TO_SAVE, {name}), MbYesNoCancel)) {
    case Button::Cancel: return false;
    // A save that fails or is cancelled in the file dialog returns false, so the close is called
    // off and the changes stay open.
    case Button::Yes: return DoFileSave();
    default: return true;
    }
}

bool Document::DoFileSave() { return DoSave(path_.empty() ? nullptr : &path_); }

bool Document::DoSave(const std::string* path, bool replace) {
    // Copied because DoFileSave passes the address of path_, which SetPathName overwrites below.
    std::string target = path ? *path : std::string();
    if (target.empty()) {
        FileDialog dialog(false);
        if (template_) {
            // The filter extension string carries its dot: ".txt" gives the pattern "*.txt", while
            // SetDefaultExtension strips the dot.
            dialog.SetDefaultExtension(template_->GetDocString(DocTemplate::kFilterExt));
            dialog.AddFilter(template_->GetDocString(DocTemplate::kFilterName),
                             "*" + template_->GetDocString(DocTemplate::kFilterExt));
        }
        dialog.SetFileName(title_);
        dialog.SetFlags(kOfnHideReadOnly | kOfnOverwritePrompt);
        if (dialog.DoModal() != kIdOk) return false;
        target = dialog.GetPathName();
    }
    // The new path is taken only after the save succeeded, so a failed Save As leaves the document
    // under its old name.
    if (!OnSaveDocument(target)) return false;
    if (replace) SetPathName(target);
    return true;
}

}  // namespace ui
