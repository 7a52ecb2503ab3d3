// CQuorvelDocTemplate: the one document template of the program, on
// resource 129 (the document strings) with no frame or view: each model
// document opens its own windows.
#pragma once

#include <string>

#include "platform/ui/doc_template.h"

class CQuorvelDoc;

class CQuorvelDocTemplate : public ui::DocTemplate {
public:
    CQuorvelDocTemplate();

    // A new document read from the path, or (without one) a new model or
    // flowchart; null when it cannot be made. A document that keeps its
    // native model file open takes the path as its name; any other gets
    // the default untitled title. No frame or view is made.
    CQuorvelDoc* NewDocument(const std::string* path, bool flowchart);
    // The framework's way in: NewDocument with the path and no flowchart;
    // the visibility flag is ignored.
    ui::Document* OpenDocumentFile(const std::string* path, bool makeVisible = true) override;
};
