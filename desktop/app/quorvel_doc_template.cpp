// The program's document template: making, reading and titling documents,
// and offering back the copy a save cut short kept of a file being opened.
#include "desktop/app/quorvel_doc_template.h"

#include <cstring>
#include <ctime>

#include "desktop/document/quorvel_doc.h"
#include "platform/sys/kept_copy.h"
#include "platform/ui/message_box.h"
#include "platform/ui/string_format.h"
#include "platform/ui/wait_cursor.h"
#include "resources/resource_ids.h"

namespace {

// What is said of a copy that a save cut short left of the file it opens.
constexpr char kRestoreQuestion[] =
    "A save of %s that did not finish (%s) may have damaged it; a copy of the file as it was before that "
    "save is kept in %s. Restore the file from that copy? The present file is then kept beside the copy.";
constexpr char kCopyLeftAlone[] =
    "%s opens, but a save of it that did not finish (%s) left a copy of the file as it was before, in %s";
constexpr char kRestored[] = "%s is restored from its copy kept in %s; the damaged file is kept as %s";
constexpr char kNotRestored[] = "%s could not be restored from its copy kept in %s (%s)";

// When the copy was made, as local time.
std::string MadeAt(const sys::KeptCopy& kept) {
    const std::time_t t = kept.madeAt();
    std::tm local{};
    char text[64] = "";
    if (localtime_r(&t, &local)) std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

// Puts the copy back into the file at path; what became of it, to be told.
std::string Restore(sys::KeptCopy& kept, const std::string& path) {
    std::string damaged;
    const std::string copy = kept.copyPath();
    if (const int err = kept.restore(damaged))
        return ui::FormatPrintf(kNotRestored, path.c_str(), copy.c_str(), std::strerror(err));
    return ui::FormatPrintf(kRestored, path.c_str(), copy.c_str(), damaged.c_str());
}

}  // namespace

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
    if (path) {
        sys::KeptCopy kept = sys::KeptCopy::Find(*path);
        if (kept.exists() && ui::AfxMessageBox(ui::FormatPrintf(kRestoreQuestion, path->c_str(), MadeAt(kept).c_str(),
                                                                kept.copyPath().c_str()),
                                               ui::MbYesNo | ui::MbIconQuestion) == ui::Button::Yes)
            ui::AfxMessageBox(Restore(kept, *path), ui::MbOk | ui::MbIconInformation);
    }
    return NewDocument(path, false);
}

CQuorvelDoc* CQuorvelDocTemplate::OpenUnattended(const std::string& path,
                                                 const std::function<void(const std::string&)>& report) {
    sys::KeptCopy kept = sys::KeptCopy::Find(path);
    CQuorvelDoc* doc = NewDocument(&path, false);
    if (!kept.exists()) return doc;
    if (doc) {
        report(ui::FormatPrintf(kCopyLeftAlone, path.c_str(), MadeAt(kept).c_str(), kept.copyPath().c_str()));
        return doc;
    }
    report(Restore(kept, path));
    return kept.exists() ? nullptr : NewDocument(&path, false);
}
