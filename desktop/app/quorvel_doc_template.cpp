// The program's document template: making, reading and titling documents.
#include "desktop/app/quorvel_doc_template.h"

#include "desktop/document/quorvel_doc.h"
#include "platform/ui/wait_cursor.h"
#include "resources/resource_ids.h"

CQuorvelDocTemplate::CQuorvelDocTemplate() : ui::DocTemplate(IDR_MODEL_TYPE, [] { return new CQuorvelDoc; }) {}

CQuorvelDoc* CQuorvelDocTemplate::NewDocument(const std::string* path, bool flowchart) {
    auto* doc = static_cast<CQuorvelDoc*>(CreateNewDocument());
    if (!doc) return nullptr;
    ui::WaitCursor wait;
    const bool ok = path ? doc->OnOpenDocument(*path) : doc->NewFlowchart(flowchart);
    if (!ok) {
        delete doc;
        return nullptr;
    }
    if (path && doc->file.isOpen()) {
        doc->SetPathName(*path);
    } else {
        SetDefaultTitle(doc);
        CountUntitled();
    }
    return doc;
}

ui::Document* CQuorvelDocTemplate::OpenDocumentFile(const std::string* path, bool) {
    return NewDocument(path, false);
}
