// The font and page-setup dialogs: their templates and the font choice.
#include "platform/ui/common_dialogs.h"

namespace ui {

namespace {

// The attributes the effects section sets.
constexpr uint32_t kEffectsMask = CFM_UNDERLINE | CFM_STRIKEOUT | CFM_COLOR;
constexpr uint32_t kEffectsBits = CFE_UNDERLINE | CFE_STRIKEOUT | CFE_AUTOCOLOR;

DialogTemplate TemplateOf(uint32_t id, const char* caption) { return DialogTemplate{id, caption, {0, 0, 240, 160}, 0, {}}; }

}  // namespace

FontDialog::FontDialog(const CharFormat& initial, uint32_t flags, Window* parent)
    : Dialog(TemplateOf(kTemplateId, "Font"), parent), flags_(flags), format_(initial) {}

void FontDialog::Choose(const CharFormat& format) {
    const CharFormat before = format_;
    format_ = format;
    if (flags_ & kCfEffects) return;
    format_.mask = (format.mask & ~kEffectsMask) | (before.mask & kEffectsMask);
    format_.effects = (format.effects & ~kEffectsBits) | (before.effects & kEffectsBits);
    format_.colour = before.colour;
}

DialogTemplate PageSetupDialog::MakeTemplate() { return TemplateOf(kTemplateId, "Page Setup"); }

}  // namespace ui
