// ui::DocTemplate: document strings, the document list, new and opened
// documents with their frames, untitled numbering.
#include "platform/ui/doc_template.h"

#include <algorithm>
#include <filesystem>

#include "platform/ui/document.h"
#include "platform/ui/frame_window.h"
#include "platform/ui/resource_table.h"
#include "platform/ui/wait_cursor.h"
#include "resources/resource_ids.h"

namespace ui {

// Makes documents and their frames through the caller's factories and tracks the open ones in
// documents_. OpenDocumentFile drives the sequence: create and list the document, load its frame,
// let the document start empty or read the path, then run the frame's first update. The list and
// each document's template_ pointer have to change together, which AddDocument and RemoveDocument
// take care of. A document's destructor calls RemoveDocument, so deleting a document also unlists
// it.
DocTemplate::DocTemplate(uint32_t resourceId, DocumentFactory newDocument, FrameFactory newFrame, ViewFactory newView)
    : resourceId_(resourceId),
      newDocument_(std::move(newDocument)),
      newFrame_(std::move(newFrame)),
      newView_(std::move(newView)) {}

DocTemplate::~DocTemplate() {
    while (!documents_.empty()) {
        Document* doc = documents_.back();
        documents_.pop_back();
        // With template_ cleared, the document's destructor does not call back into RemoveDocument
        // while this template is being destroyed.
        doc->template_ = nullptr;
        delete doc;
    }
}

std::string DocTemplate::GetDocString(DocString index) const {
    const std::string all = LoadString(resourceId_);
    size_t start = 0;
    for (int i = 0; i < index; ++i) {
        // For "Title\nDoc\nNew" and index 1, the newline is found at 5, start becomes 6 and the
        // next newline is at 9, so the result is the 3 characters "Doc". Too few lines give an
        // empty string.
        start = all.find('\n', start);
        if (start == std::string::npos) return {};
        ++start;
    }
    // On the last line find returns npos; npos - start is still larger than the rest of the
    // string, and substr stops at its end.
    return all.substr(start, all.find('\n', start) - start);
}

void DocTemplate::AddDocument(Document* doc) {
    // A document that already belongs here is not listed a second time.
    if (doc->template_ == this) return;
    documents_.push_back(doc);
    doc->template_ = this;
}

void DocTemplate::RemoveDocument(Document* doc) {
    documents_.erase(std::remove(documents_.begin(), documents_.end(), doc), documents_.end());
    if (doc->template_ == this) doc->template_ = nullptr;
}

Document* DocTemplate::CreateNewDocument() {
    Document* doc = newDocument_ ? newDocument_() : nullptr;
    if (doc) AddDocument(doc);
    return doc;
}

FrameWindow* DocTemplate::CreateNewFrame(Document* doc, FrameWindow*) {
    if (!newFrame_) return nullptr;
    FrameWindow* frame = newFrame_();
    CreateContext context{newView_, doc, this};
    // A frame that fails to load has freed itself.
    return frame->LoadFrame(resourceId_, kWsOverlappedWindow | kFwsAddToTitle, nullptr, &context) ? frame : nullptr;
}

void DocTemplate::InitialUpdateFrame(FrameWindow* frame, Document* doc, bool makeVisible) {
    frame->InitialUpdateFrame(doc, makeVisible);
}

Document* DocTemplate::OpenDocumentFile(const std::string* path, bool makeVisible) {
    Document* doc = CreateNewDocument();
    if (!doc) return nullptr;
    FrameWindow* frame = nullptr;
    if (newFrame_) {
        frame = CreateNewFrame(doc, nullptr);
        if (!frame) {
            delete doc;
            return nullptr;
        }
    }
    auto fail = [&]() -> Document* {
        // The frame goes first, so its views are torn down while their document still exists.
        if (frame) frame->DestroyWindow();
        delete doc;
        return nullptr;
    };
    if (!path) {
        SetDefaultTitle(doc);
        if (!doc->OnNewDocument()) return fail();
        // The number is taken only once the document has started: with a count of 2 the title ends
        // in 3, and if OnNewDocument refuses, the next attempt gets 3 again.
        CountUntitled();
    } else {
        WaitCursor wait;
        if (!doc->OnOpenDocument(*path)) return fail();
        // Set after a successful read, so a file that could not be opened does not enter the
        // recent-file list.
        doc->SetPathName(*path);
    }
    // Comes last so that the views' first update finds the document's content, title and path in
    // place.
    if (frame) InitialUpdateFrame(frame, doc, makeVisible);
    return doc;
}

void DocTemplate::SetDefaultTitle(Document* doc) {
    std::string name = GetDocString(kDocName);
    if (name.empty()) name = LoadString(IDS_UNTITLED);
    doc->SetTitle(name + std::to_string(untitled_ + 1));
}

Document* DocTemplate::FindOpenDocument(const std::string& path) const {
    std::error_code err;
    // Builds the same absolute, normalised form that SetPathName stores, so "/a/b/../c.txt" finds
    // "/a/c.txt". If absolute fails, full is empty and matches nothing, since documents without a
    // path are skipped.
    const std::string full = std::filesystem::absolute(path, err).lexically_normal().string();
    for (Document* doc : documents_)
        if (!doc->GetPathName().empty() && doc->GetPathName() == full) return doc;
    return nullptr;
}

void DocTemplate::CloseAllDocuments(bool) {
    // Closing deletes the document and shrinks documents_, so the loop walks a copy. The lookup
    // before each call compares pointers only, which skips a document that went away while an
    // earlier one was closing.
    const std::vector<Document*> docs = documents_;
    for (Document* doc : docs)
        if (std::find(documents_.begin(), documents_.end(), doc) != documents_.end()) doc->OnCloseDocument();
}

bool DocTemplate::SaveAllModified() {
    const std::vector<Document*> docs = documents_;
    // The first refusal stops the loop; documents saved before it stay saved.
    for (Document* doc : docs)
        if (!doc->SaveModified()) return false;
    return true;
}

}  // namespace ui
