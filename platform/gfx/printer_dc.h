// The printer's device context: each page is drawn into a raster of the
// printable area at the printer's resolution, and a finished page is kept as
// PNG bytes (tests read them; a page can be written to a file).
#pragma once

#include <string>
#include <vector>

#include "platform/gfx/printer_description.h"
#include "platform/gfx/raster_dc.h"

namespace gfx {

// The page raster, built before the context that draws into it.
struct PrinterPage {
  Raster page;
};

class PrinterDc : private PrinterPage, public RasterDc {
 public:
  explicit PrinterDc(const PrinterDescription& printer = PrinterDescription{},
                     const FontEngine& fonts = DefaultFontEngine());

  const PrinterDescription& Printer() const { return printer_; }
  // The document protocol; each returns a positive value, or 0 when called
  // out of turn (a page outside a document, a document inside one).
  int32_t StartDoc(const std::string& documentName);
  int32_t StartPage();
  int32_t EndPage();
  int32_t EndDoc();
  void AbortDoc();

  bool InDocument() const { return inDoc_; }
  const std::string& DocumentName() const { return docName_; }
  // Finished pages of the present or last document, as PNG images.
  const std::vector<std::vector<uint8_t>>& Pages() const { return pages_; }
  // The page being drawn.
  const Raster& PageRaster() const { return page; }

 private:
  PrinterDescription printer_;
  std::string docName_;
  std::vector<std::vector<uint8_t>> pages_;
  bool inDoc_ = false;
  bool inPage_ = false;
};

}  // namespace gfx
