// ui::DocTemplate: makes the documents of one kind (and, when it has frame
// and view factories, their frames and views), keeps them in creation
// order and titles the untitled ones from its document strings.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/command_target.h"

namespace ui {

class Document;
class FrameWindow;
class View;

class DocTemplate : public CommandTarget {
public:
    using DocumentFactory = std::function<Document*()>;
    using FrameFactory = std::function<FrameWindow*()>;
    using ViewFactory = std::function<View*()>;

    // The lines of the document-string resource, in order.
    enum DocString {
        kWindowTitle = 0,
        kDocName,
        kFileNewName,
        kFilterName,
        kFilterExt,
        kRegFileTypeId,
        kRegFileTypeName,
    };

    // resourceId names the document strings and the frames' resources. A
    // template without a frame factory makes no frames or views.
    DocTemplate(uint32_t resourceId, DocumentFactory newDocument, FrameFactory newFrame = {}, ViewFactory newView = {});
    ~DocTemplate() override;

    uint32_t GetResourceId() const { return resourceId_; }
    std::string GetDocString(DocString index) const;

    const std::vector<Document*>& GetDocuments() const { return documents_; }
    void AddDocument(Document* doc);
    void RemoveDocument(Document* doc);

    virtual Document* CreateNewDocument();
    // A frame for the document, loaded from the template's resource id with
    // the view factory; null without a frame factory or when loading fails.
    virtual FrameWindow* CreateNewFrame(Document* doc, FrameWindow* other);
    virtual void InitialUpdateFrame(FrameWindow* frame, Document* doc, bool makeVisible = true);
    // A new document (no path) or one read from the path, with its frame;
    // null when it cannot be made or read.
    virtual Document* OpenDocumentFile(const std::string* path, bool makeVisible = true);

    // Titles the document with the default name and the next untitled
    // number ("Untitled1", ...); CountUntitled takes the number.
    virtual void SetDefaultTitle(Document* doc);
    void CountUntitled() { ++untitled_; }
    int GetUntitledCount() const { return untitled_; }

    // Whether the path names one of this template's open documents.
    Document* FindOpenDocument(const std::string& path) const;

    void CloseAllDocuments(bool endSession);
    bool SaveAllModified();

private:
    uint32_t resourceId_;
    DocumentFactory newDocument_;
    FrameFactory newFrame_;
    ViewFactory newView_;
    std::vector<Document*> documents_;
    int untitled_ = 0;
};

}  // namespace ui
