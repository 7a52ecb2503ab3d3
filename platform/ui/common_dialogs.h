// The system's font dialog and page-setup dialog, headless: modal dialogs
// with templates of their own (so that tests script them like any dialog,
// by template id) holding what the user chose.
#pragma once

#include <cstdint>

#include "platform/sys/global_memory.h"
#include "platform/ui/char_format.h"
#include "platform/ui/dialog.h"
#include "platform/ui/geometry.h"

namespace ui {

enum FontDialogFlag : uint32_t {
    kCfScreenFonts = 0x00000001,
    kCfInitToLogFont = 0x00000040,
    kCfEffects = 0x00000100,
};

class FontDialog : public Dialog {
public:
    // The template id that tests expect.
    static constexpr uint32_t kTemplateId = 1543;

    // Starts from the format; with kCfEffects the dialog also offers
    // underline and colour, without it those stay as they came.
    FontDialog(const CharFormat& initial, uint32_t flags, Window* parent = nullptr);

    uint32_t GetFlags() const { return flags_; }
    // What the user chose (on OK): face, size, bold and italic, and the
    // effects only when the dialog offered them.
    const CharFormat& GetCharFormat() const { return format_; }
    // The user's choice, as the dialog's script makes it.
    void Choose(const CharFormat& format);

private:
    uint32_t flags_;
    CharFormat format_;
};

enum PageSetupFlag : uint32_t {
    kPsdMargins = 0x00000002,
    kPsdInThousandthsOfInches = 0x00000004,
    kPsdInHundredthsOfMillimeters = 0x00000008,
};

class PageSetupDialog : public Dialog {
public:
    static constexpr uint32_t kTemplateId = 1546;

    // The dialog holds the printer blocks it is given (it does not own
    // them); on OK it may hold new ones, which the caller then owns.
    PageSetupDialog(uint32_t flags, Window* parent = nullptr) : Dialog(MakeTemplate(), parent), flags(flags) {}

    // Like the system's dialog, it does not take margins that leave no
    // printable area on the paper of the printer its blocks describe (the
    // default printer when they describe none): it says so and stays open.
    void OnOK() override;

    uint32_t flags;
    Rect margins;  // left, top, right, bottom in the flags' unit
    sys::HGlobal devMode;
    sys::HGlobal devNames;

private:
    static DialogTemplate MakeTemplate();
};

}  // namespace ui
