// Reading a model file into a new document: the file is opened with other
// writers shut out, and a file without the model magic is read whole as
// plain equation text and closed again.
#include "desktop/document/file/model_file.h"

#include <algorithm>

#include "desktop/document/common/app_services.h"
#include "desktop/document/common/preferences.h"
#include "desktop/document/quorvel_doc.h"
#include "platform/ui/message_box.h"
#include "platform/ui/string_format.h"
#include "resources/resource_ids.h"

const char kModelMagic[kModelMagicSize + 1] = "\x01QuorvelModel";

namespace {

// Why a native model file is refused while this build reads plain text only.
constexpr char kNativeFileUnsupported[] = "native model files cannot be read by this version";

}  // namespace

bool ReadModelMagic(FILE* file) {
    char head[kModelMagicSize] = {};
    const size_t got = std::fread(head, 1, kModelMagicSize, file);
    return got == kModelMagicSize && std::equal(head, head + kModelMagicSize, kModelMagic);
}

std::string ReadWholeStream(FILE* file) {
    std::string bytes;
    std::clearerr(file);
    if (std::fseek(file, 0, SEEK_END) != 0) return bytes;
    const long size = std::ftell(file);
    if (size > 0) bytes.resize(static_cast<size_t>(size));
    std::rewind(file);
    bytes.resize(std::fread(&bytes[0], 1, bytes.size(), file));
    return bytes;
}

bool CQuorvelDoc::OnOpenDocument(const std::string& path) {
    file = sys::SharedFile::OpenForUpdate(path, sys::ShareMode::DenyWrite);
    if (!file) {
        ui::AfxMessageBox(ui::FormatResource(IDS_CANT_OPEN_FILE, path.c_str()));
        return false;
    }
    if (AppServices* app = TheApp()) equationFont = app->Prefs().defaultFont;
    if (ReadModelMagic(file.get())) {
        // The file stays with the document, which its template then deletes.
        ui::AfxMessageBox(ui::FormatResource(IDS_CANT_OPEN_REASON, path.c_str(), kNativeFileUnsupported));
        return false;
    }
    // Plain equation text: the whole file, its first bytes included.
    equations->Clear();
    equations->text = ReadWholeStream(file.get());
    file.close();
    equations->Translate(false);
    // The Equations window opens with the editor windows; until then the
    // text stays in the storage.
    return true;
}
