// The print spooler, headless: every finished print job and print preview
// is kept with its name, its printer and its pages (PNG images), so that
// tests and a later display back end read what was printed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/gfx/printer_description.h"

namespace ui {

struct SpooledDocument {
    std::string name;
    bool preview = false;  // a print preview: shown, never printed
    gfx::PrinterDescription printer;
    std::vector<std::vector<uint8_t>> pages;
};

// Main thread only.
void SpoolDocument(SpooledDocument document);
// A print preview is shown while its command runs: the installed handler
// (a test's) sees it then; returns the handler it replaces.
using PreviewHandler = std::function<void(const SpooledDocument&)>;
PreviewHandler SetPreviewHandler(PreviewHandler handler);
void ShowPreview(const SpooledDocument& preview);
const std::vector<SpooledDocument>& SpooledDocuments();
void ClearSpooledDocuments();

}  // namespace ui
