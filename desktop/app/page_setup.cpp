// File > Page Setup...: the printer and the page margins, which the
// preferences keep in hundredths of a millimetre and a U.S. user edits in
// thousandths of an inch.
#include "desktop/app/quorvel_app.h"
#include "desktop/document/common/window_helpers.h"
#include "platform/sys/locale_info.h"
#include "platform/ui/common_dialogs.h"

namespace {

// Hundredths of a millimetre per thousandth of an inch: 254 / 100.
constexpr int32_t kHundredthsMmPerInch = 254;
constexpr int32_t kThousandthsPerInch = 100;
// The measurement system of the U.S.
constexpr char kUsMeasurement[] = "1";

}  // namespace

bool UsesInches() { return sys::LocaleInfo::UserDefault().MeasurementSystem() == kUsMeasurement; }

void CQuorvelApp::OnFilePageSetup() {
    ui::PageSetupDialog dialog(ui::kPsdMargins);
    dialog.devMode = printerDevMode;
    dialog.devNames = printerDevNames;
    dialog.margins = prefs.margins;
    const bool inches = UsesInches();
    if (inches) {
        dialog.flags |= ui::kPsdInThousandthsOfInches;
        ScaleRect(dialog.margins, kThousandthsPerInch, kHundredthsMmPerInch);
    } else {
        dialog.flags |= ui::kPsdInHundredthsOfMillimeters;
    }
    if (dialog.DoModal() != ui::kIdOk) return;
    SelectPrinter(dialog.devMode, dialog.devNames);
    if (inches) ScaleRect(dialog.margins, kHundredthsMmPerInch, kThousandthsPerInch);
    prefs.margins = dialog.margins;
}
