// The font and page-setup dialogs: their templates and the font choice.
#include "platform/ui/common_dialogs.h"

#include <string>
#include <vector>

#include "platform/gfx/printer_description.h"
#include "platform/ole/data_object.h"
#include "platform/ui/message_box.h"

namespace ui {

namespace {

// The attributes the effects section sets.
constexpr uint32_t kEffectsMask = CFM_UNDERLINE | CFM_STRIKEOUT | CFM_COLOR;
// The automatic colour is an effect bit, so it has to be kept or replaced together with the colour
// attribute.
constexpr uint32_t kEffectsBits = CFE_UNDERLINE | CFE_STRIKEOUT | CFE_AUTOCOLOR;

const char kNoPrintableArea[] = "The margins leave no room to print on the page. Enter smaller margins.";

constexpr int32_t kHundredthsMmPerInch = 2540;
constexpr int32_t kThousandthsPerInch = 1000;

std::vector<uint8_t> BytesOf(sys::HGlobal block) {
    const std::string bytes = ole::BytesOfBlock(block);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

DialogTemplate TemplateOf(uint32_t id, const char* caption) { return DialogTemplate{id, caption, {0, 0, 240, 160}, 0, {}}; }

}  // namespace

FontDialog::FontDialog(const CharFormat& initial, uint32_t flags, Window* parent)
    : Dialog(TemplateOf(kTemplateId, "Font"), parent), flags_(flags), format_(initial) {}

// Takes over the whole format first, then, without kCfEffects, puts back underline, strikeout and
// colour from the previous one. With an old mask of CFM_COLOR and a new one of CFM_BOLD |
// CFM_UNDERLINE, the result is CFM_BOLD | CFM_COLOR.
void FontDialog::Choose(const CharFormat& format) {
    const CharFormat before = format_;
    format_ = format;
    if (flags_ & kCfEffects) return;
    format_.mask = (format.mask & ~kEffectsMask) | (before.mask & kEffectsMask);
    format_.effects = (format.effects & ~kEffectsBits) | (before.effects & kEffectsBits);
    format_.colour = before.colour;
}

DialogTemplate PageSetupDialog::MakeTemplate() { return TemplateOf(kTemplateId, "Page Setup"); }

void PageSetupDialog::OnOK() {
    // Without this flag the margins are accepted unchecked.
    if (flags & kPsdMargins) {
        const gfx::DeviceCaps page =
            gfx::PrinterDescription::FromStoredOrDefault(BytesOf(devMode), BytesOf(devNames)).Caps();
        // Margins in pixels of the printer, as printing takes them.
        const int32_t perInch = (flags & kPsdInThousandthsOfInches) ? kThousandthsPerInch : kHundredthsMmPerInch;
        // The product is formed in 64 bits so that a large margin cannot overflow; the division
        // drops fractions. At 600 pixels per inch, 1270 hundredths of a millimetre give 1270 * 600
        // / 2540 = 300 pixels.
        const auto x = [&](int32_t m) { return int64_t(m) * page.logPixelsX / perInch; };
        const auto y = [&](int32_t m) { return int64_t(m) * page.logPixelsY / perInch; };
        // Equality is refused too, since margins that add up to exactly the paper size leave a
        // width or height of zero.
        if (x(margins.left) + x(margins.right) >= page.physicalWidth ||
            y(margins.top) + y(margins.bottom) >= page.physicalHeight) {
            AfxMessageBox(kNoPrintableArea, MbOk | MbIconWarning);
            return;
        }
    }
    // Reached only with acceptable margins; the early return above skips the base handling and so
    // keeps the dialog open.
    Dialog::OnOK();
}

}  // namespace ui
