// CQuorvelDocTemplate: the one document template of the program, on
// resource 129 (the document strings) with no frame or view: each model
// document opens its own windows.
#pragma once

#include <functional>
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
    // the visibility flag is ignored. When a save of the file that did not
    // finish left a copy of it as it was (sys::KeptCopy), the user is told
    // and asked whether to put the copy back first.
    ui::Document* OpenDocumentFile(const std::string* path, bool makeVisible = true) override;
    // The conversion's way in, unattended: NewDocument with the path; a file
    // that does not open while such a copy of it exists is restored from it
    // and opened again. `report` receives a line for every copy found: where
    // it is, and whether it was restored (and where the damaged file is).
    CQuorvelDoc* OpenUnattended(const std::string& path, const std::function<void(const std::string&)>& report);
};
