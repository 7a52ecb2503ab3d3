// The spooler's list of finished documents.
#include "platform/ui/print_spooler.h"

#include <utility>

namespace ui {

namespace {

// Keeps spooled documents in one process-wide list and hands previews to one replaceable handler;
// both live on the heap and are not deleted, so static destruction cannot end them early.
std::vector<SpooledDocument>& Documents() {
    static std::vector<SpooledDocument>* documents = new std::vector<SpooledDocument>;
    return *documents;
}

PreviewHandler& Handler() {
    static PreviewHandler* handler = new PreviewHandler;
    return *handler;
}

}  // namespace

PreviewHandler SetPreviewHandler(PreviewHandler handler) {
    // After the swap the parameter holds the previous handler.
    std::swap(Handler(), handler);
    return handler;
}

void ShowPreview(const SpooledDocument& preview) {
    if (Handler()) Handler()(preview);
}

void SpoolDocument(SpooledDocument document) { Documents().push_back(std::move(document)); }

const std::vector<SpooledDocument>& SpooledDocuments() { return Documents(); }

void ClearSpooledDocuments() { Documents().clear(); }

}  // namespace ui
