// Fuzz target: arbitrary bytes as RTF. Reading ends in a fragment or a
// refusal, never a crash, an overflow or an exception; a fragment read
// writes out to RTF that reads back to the same text, runs and objects (each
// at its place, of its class, with the same storage), and that fragment
// writes out to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/ui/rich_text/rich_fragment.h"
#include "platform/ui/rich_text/rtf.h"
#include "platform/ui/rich_text/text_format.h"

namespace {

// What a read object holds: the image of its storage.
std::string Image(const ui::RichTextObject& o) {
    std::string image;
    if (o.storage) o.storage->GetImage(&image);
    return image;
}

bool SameContent(const ui::RichFragment& a, const ui::RichFragment& b) {
    if (a.text != b.text || a.runs.size() != b.runs.size() || a.objects.size() != b.objects.size()) return false;
    for (size_t k = 0; k < a.runs.size(); ++k)
        if (a.runs[k].length != b.runs[k].length ||
            ui::SameAttributes(a.runs[k].format, b.runs[k].format) != ui::kFullCharMask)
            return false;
    for (size_t k = 0; k < a.objects.size(); ++k)
        if (a.objects[k].position != b.objects[k].position || a.objects[k].clsid != b.objects[k].clsid ||
            Image(a.objects[k]) != Image(b.objects[k]))
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string rtf(reinterpret_cast<const char*>(data), size);
    try {
        ui::RichFragment first;
        if (!ui::ReadRtf(rtf, ui::DefaultCharFormat(), first)) return 0;
        const std::string written = ui::WriteRtf(first);
        ui::RichFragment second;
        if (!ui::ReadRtf(written, ui::DefaultCharFormat(), second)) std::abort();
        if (!SameContent(first, second)) std::abort();
        if (ui::WriteRtf(second) != written) std::abort();
    } catch (...) {
        std::abort();
    }
    return 0;
}
