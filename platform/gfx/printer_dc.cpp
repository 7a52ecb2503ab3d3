// Printing into page rasters kept as PNG images.
#include "platform/gfx/printer_dc.h"

#include "platform/gfx/png_codec.h"

namespace gfx {

PrinterDc::PrinterDc(const PrinterDescription& printer, const FontEngine& fonts)
    : RasterDc(page, printer.Caps(), fonts), printer_(printer) {}

int32_t PrinterDc::StartDoc(const std::string& documentName) {
  if (inDoc_) return 0;
  inDoc_ = true;
  docName_ = documentName;
  pages_.clear();
  return 1;
}

int32_t PrinterDc::StartPage() {
  if (!inDoc_ || inPage_) return 0;
  inPage_ = true;
  page.Resize(Caps().horzRes, Caps().vertRes, kWhite);
  return 1;
}

int32_t PrinterDc::EndPage() {
  if (!inPage_) return 0;
  inPage_ = false;
  pages_.push_back(EncodePng(page));
  page.Resize(0, 0);  // a page's pixels live only while it is drawn
  return 1;
}

int32_t PrinterDc::EndDoc() {
  if (!inDoc_) return 0;
  if (inPage_) EndPage();
  inDoc_ = false;
  return 1;
}

void PrinterDc::AbortDoc() {
  inDoc_ = inPage_ = false;
  pages_.clear();
  page.Resize(0, 0);
}

}  // namespace gfx
