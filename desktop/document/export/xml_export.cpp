// Writing a document's XML export. The whole export is written beside the
// target first and replaces it only when complete, so a failed export never
// leaves a truncated file where a good one was.
#include "desktop/document/export/xml_export.h"

#include <stdexcept>
#include <string>

#include "desktop/document/quorvel_doc.h"
#include "platform/sys/atomic_replace.h"
#include "platform/ui/message_box.h"

namespace {

// The failures the export reports, by the texts of the run-time calls that
// stand for them.
constexpr char kOpenFailed[] = "_fsopen failed";
constexpr char kCloseFailed[] = "fflush failed";

}  // namespace

void WriteXmlHeader(FILE* file) {
    std::fputs("<Document>\n", file);
    std::fputs("<Version> 20 </Version>\n", file);
    std::fputs("<JQuorvelVersion> 8.3.20 </JQuorvelVersion>\n", file);
}

void WriteXmlFooter(FILE* file) { std::fputs("</Document>\n", file); }

bool CQuorvelDoc::WriteXml(const std::string& path) {
    try {
        // The export shows what compiles; a model that does not still gives
        // a complete export.
        Compile(false);
        sys::AtomicReplace replace(path, sys::ShareMode::DenyWrite);
        if (replace.begin() != 0) throw std::runtime_error(kOpenFailed);
        WriteXmlHeader(replace.stream());
        WriteXmlFooter(replace.stream());
        if (!replace.commit()) throw std::runtime_error(kCloseFailed);
        return true;
    } catch (const std::exception& e) {
        ui::AfxMessageBox(e.what());
        return false;
    }
}
