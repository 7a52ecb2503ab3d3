// The Model Settings dialog, and the screen-font choice that the dialogs
// with a font sample share.
#include "desktop/document/model_settings_dialog.h"

#include "desktop/document/common/app_services.h"
#include "desktop/document/common/preferences.h"
#include "desktop/document/common/window_helpers.h"
#include "desktop/document/quorvel_doc.h"
#include "platform/ui/common_dialogs.h"
#include "resources/resource_ids.h"

// Edits the document's two switches and equation font through the dialog's controls and a working
// copy of the font. OnInitDialog loads them from the document, the font commands change only the
// copy, and OnOK hands all three to the document's setters. The sample is drawn from the copy, so
// each font change must also invalidate it and bring the default-font button up to date.
bool ChooseScreenFont(FontSpec& font, ui::Window* parent) {
    ui::CharFormat format;
    font.getCharFormat(format);
    ui::FontDialog dialog(format, ui::kCfScreenFonts | ui::kCfInitToLogFont, parent);
    if (dialog.DoModal() != ui::kIdOk) return false;
    font = FontSpec(dialog.GetCharFormat());
    return true;
}

FontSpec PreferredDefaultFont() {
    AppServices* app = TheApp();
    // Either branch copies the font into the return value, so nothing refers to the temporary
    // Preferences afterwards.
    return app ? app->Prefs().defaultFont : Preferences().defaultFont;
}

ModelSettings::ModelSettings(CQuorvelDoc& doc_) : ui::Dialog(IDD_MODEL_SETTINGS), doc(doc_) {
    BindControl(IDC_STOP_ON_EXCEPTION, stopOnException);
    BindControl(IDC_FAST_EXECUTION, fastExecution);
    BindControl(IDC_USE_DEFAULT_FONT, useDefaultFont);
    MapCommand(IDC_CHOOSE_FONT, [this] { OnChooseFont(); });
    MapCommand(IDC_USE_DEFAULT_FONT, [this] { OnUseDefaultFont(); });
}

bool ModelSettings::OnInitDialog() {
    ui::Dialog::OnInitDialog();
    stopOnException.SetCheck(doc.stopOnException ? ui::kBstChecked : ui::kBstUnchecked);
    fastExecution.SetCheck(doc.fastExecution ? ui::kBstChecked : ui::kBstUnchecked);
    font = doc.equationFont;
    // Must follow the assignment to font, because the button's state is worked out from the
    // working copy.
    SyncDefaultButton();
    return true;
}

void ModelSettings::SyncDefaultButton() {
    // compare gives 0 for equal fonts, so the button is disabled when pressing it would change
    // nothing.
    useDefaultFont.EnableWindow(FontSpec::compare(font, PreferredDefaultFont()) != 0);
}

void ModelSettings::OnDrawItem(uint32_t id, ui::DrawItemInfo& info) {
    if (id == IDC_FONT_SAMPLE) DrawFontSample(info, font);
}

void ModelSettings::OnChooseFont() {
    if (!ChooseScreenFont(font, this)) return;
    if (ui::Window* sample = GetDlgItem(IDC_FONT_SAMPLE)) sample->Invalidate();
    SyncDefaultButton();
}

void ModelSettings::OnUseDefaultFont() {
    font = PreferredDefaultFont();
    if (ui::Window* sample = GetDlgItem(IDC_FONT_SAMPLE)) sample->Invalidate();
    // The copy has just become the default font, so the result of a comparison is already known.
    useDefaultFont.EnableWindow(false);
}

void ModelSettings::OnOK() {
    doc.SetStopOnException(stopOnException.GetCheck() == ui::kBstChecked);
    doc.SetFastExecution(fastExecution.GetCheck() == ui::kBstChecked);
    doc.SetEquationFont(font);
    EndDialog(ui::kIdOk);
}
