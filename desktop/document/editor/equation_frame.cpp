// CEquationFrame: creation and bar, layout and painting, the font, size and
// style controls of the Notes window, Save Window As and Run.
#include "desktop/document/editor/equation_frame.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <exception>

#include "desktop/document/common/window_helpers.h"
#include "desktop/document/editor/equation_view.h"
#include "desktop/document/quorvel_doc.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/drawing_objects.h"
#include "platform/sys/atomic_replace.h"
#include "platform/ui/app.h"
#include "platform/ui/display.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/mdi_frame.h"
#include "platform/ui/message_box.h"
#include "platform/ui/rich_text/text_format.h"
#include "platform/ui/string_format.h"
#include "platform/ui/window_font.h"
#include "resources/resource_ids.h"

namespace {

// Frames one text view and, for two kinds of window, puts a bar above it: a Run button for
// equations; font, size and style controls for notes. The bar is built while Open loads the frame,
// and the barHeight it sets drives both layout and painting. Afterwards control flows two ways: a
// changed selection in the view updates the controls, and a used control changes the selection's
// format. The view pointer is set only at the end of Open, so most handlers test it first.
constexpr gfx::Color kBarColour = gfx::Rgb(192, 192, 192);
constexpr int kBarFontPoints = 8;
constexpr int kTenthsPerPoint = 10;
constexpr const char* kBarFace = "MS Sans Serif";
// Character heights are held in twips, so 12 points are 240.
constexpr int kTwipsPerPoint = 20;
constexpr const char* kPrintMenuText = "Print %s...";
// The character sets whose faces the font box lists.
constexpr uint8_t kAnsiCharset = 0;
constexpr uint8_t kSymbolCharset = 2;

// Dialog-like units of the bar font in pixels: its metrics are the fixed
// ones of the dialog font, so the geometry does not depend on installed
// fonts.
int Hx(int n) { return n * (ui::DialogFontMetrics().aveCharWidth + 1) / 4; }
// Multiplies before dividing, so the fraction is cut only once: at a font height of 13, Vy(12) is
// 156 / 8 = 19 and Vy(2) is 26 / 8 = 3.
int Vy(int n) { return n * ui::DialogFontMetrics().height / 8; }

}  // namespace

CEquationFrame::CEquationFrame(CQuorvelDoc* doc_, int kind_) : doc(doc_), kind(kind_) {
    MapFrameCommands();
}

// Returns null when the frame cannot be loaded. The kind doubles as the resource id, and a null
// rect leaves the default placement.
CEquationFrame* CEquationFrame::Open(CQuorvelDoc* doc, int kind, const ui::Rect* rect, bool show) {
    auto* frame = new CEquationFrame(doc, kind);
    ui::CreateContext context{[] { return new CEquationView; }, doc, nullptr};
    const uint32_t style = ui::kWsCaption | ui::kWsSysMenu | ui::kWsThickFrame | ui::kWsMaximizeBox;
    if (!frame->LoadFrame(static_cast<uint32_t>(kind), style, ui::AfxGetMainWnd(), &context)) return nullptr;
    // Placed before the initial update, which may show the window, so that it does not appear
    // elsewhere first.
    if (rect) ApplySavedPlacement(*frame, SavedPlacement{*rect, 0}, false);
    frame->InitialUpdateFrame(doc, show);
    frame->view = dynamic_cast<CEquationView*>(frame->GetActiveView());
    // The callback holds the bare frame pointer, so the view must not report a selection once the
    // frame is gone.
    if (frame->view) frame->view->selectionChanged = [frame] { frame->SyncSelectionDisplay(); };
    return frame;
}

void CEquationFrame::Activate() { MDIActivate(); }

// --- the bar

int CEquationFrame::OnCreate(const ui::CreateStruct& cs) {
    if (CChildFrame::OnCreate(cs) < 0) return -1;
    return BuildBar() ? 0 : -1;
}

bool CEquationFrame::BuildBar() {
    // Other kinds succeed without a bar and leave barHeight alone; zero means no bar to
    // RecalcLayout and OnPaint.
    if (kind != IDR_EQUATIONS && kind != IDR_NOTES) return true;
    barFont = gfx::PointLogFont(kBarFontPoints * kTenthsPerPoint, kBarFace, ui::kScreenDpi);
    if (kind == IDR_EQUATIONS) {
        const ui::Rect r{Hx(2), Vy(2), Hx(2) + Hx(24), Vy(2) + Vy(12)};
        if (!runButton.Create(this, "Run", ui::kWsChild | ui::kWsVisible | ui::kBsPushButton, r, IDC_RUN_BUTTON))
            return false;
        ui::SetWindowFont(runButton, barFont);
        // The margin below equals the one above: with Vy(2) = 3 and Vy(12) = 19 the button ends at
        // 22 and the bar is 25 high.
        barHeight = r.bottom + Vy(2);
        return true;
    }
    BuildNotesBar(Hx, Vy);
    return true;
}

void CEquationFrame::BuildNotesBar(int (*hx)(int), int (*vy)(int)) {
    // Created first with an empty rectangle, because its own size helps to decide the bar's
    // height; it is moved to its place after the combo boxes exist.
    styleBar.Create(this, "", ui::kWsChild | ui::kWsVisible | ui::kTbstyleToolTips | ui::kCcsNoDivider, {}, 0);
    styleBar.SetOwner(this);
    styleBar.AddBitmap(3, IDB_STYLE_BAR);
    styleBar.AddButtons({{0, ID_FORMAT_BOLD, ui::kTbstateEnabled, ui::kTbstyleCheck},
                         {1, ID_FORMAT_ITALIC, ui::kTbstateEnabled, ui::kTbstyleCheck},
                         {2, ID_FORMAT_UNDERLINE, ui::kTbstateEnabled, ui::kTbstyleCheck}});
    const ui::Rect bar = styleBar.GetWindowRect();
    const int tw = bar.Width();
    const int th = bar.Height();
    // The taller of the two wins. With combo boxes of 19, margins of 3 and a toolbar of 28, the
    // bar is 28 high and the boxes start at (28 - 19) / 2 = 4.
    barHeight = std::max(vy(12) + 2 * vy(2), th);
    const int top = (barHeight - vy(12)) / 2;
    const uint32_t combo = ui::kWsChild | ui::kWsVisible | ui::kWsVScroll | ui::kCbsDropDownList;
    fontCombo.Create(this, "", combo | ui::kCbsSort, ui::Rect::FromSize(hx(2), top, hx(120), vy(12)), IDC_NOTES_FONT);
    fontCombo.SetDroppedHeight(vy(80));
    ui::SetWindowFont(fontCombo, barFont);
    const int sizeLeft = fontCombo.GetWindowRect().right + hx(2);
    // Unlike the font box this one is not sorted, since sorting as text would put 10 before 8; the
    // sizes keep the order of kPointSizes.
    sizeCombo.Create(this, "", combo, ui::Rect::FromSize(sizeLeft, top, hx(24), vy(12)), IDC_NOTES_SIZE);
    sizeCombo.SetDroppedHeight(vy(80));
    ui::SetWindowFont(sizeCombo, barFont);
    const int barLeft = sizeCombo.GetWindowRect().right + hx(2);
    styleBar.MoveWindow(ui::Rect::FromSize(barLeft, (barHeight - th) / 2, tw, th));
    for (const ui::FontFamily& family : ui::FontFamilies()) {
        if (family.charset != kAnsiCharset && family.charset != kSymbolCharset) continue;
        // A face can be listed under several character sets, so it is added only when not yet in
        // the box.
        if (fontCombo.FindStringExact(-1, family.face) < 0) fontCombo.AddString(family.face);
    }
    for (int points : kPointSizes) sizeCombo.AddString(ui::FormatPrintf("%d", points));
}

void CEquationFrame::RecalcLayout() {
    ui::Rect client = GetClientRect();
    // The extra pixel is for the line OnPaint draws: with a height of 25 the fill covers rows 0 to
    // 24, the line is row 25 and the view starts at row 26.
    if (barHeight != 0) client.top += barHeight + 1;
    if (ui::Window* pane = GetDlgItem(IDW_PANE_FIRST)) pane->MoveWindow(client);
}

void CEquationFrame::OnPaint(gfx::Dc& dc) {
    if (barHeight == 0) return;
    const ui::Rect client = GetClientRect();
    dc.FillSolidRect({client.left, client.top, client.right, client.top + barHeight}, kBarColour);
    dc.MoveTo(client.left, barHeight);
    dc.LineTo(client.right, barHeight);
}

// --- the selection's format

void CEquationFrame::SyncSelectionDisplay() {
    // Only the Notes window has these controls.
    if (kind != IDR_NOTES || !view) return;
    const ui::CharFormat format = view->Control().GetSelectionFormat();
    // A format bit missing from the mask means the selection mixes several values; -1 then leaves
    // the box blank.
    fontCombo.SetCurSel((format.mask & ui::CFM_FACE) ? fontCombo.FindStringExact(-1, ui::FaceName(format)) : -1);
    // Division drops half points, so 250 twips look up "12". A size that is not in the list also
    // blanks the box.
    const int size = (format.mask & ui::CFM_SIZE)
                         ? sizeCombo.FindStringExact(-1, ui::FormatPrintf("%d", format.height / kTwipsPerPoint))
                         : -1;
    sizeCombo.SetCurSel(size);
    // Masking makes a style that only part of the selection has show as not pressed.
    const uint32_t effects = format.effects & format.mask;
    styleBar.CheckButton(ID_FORMAT_BOLD, effects & ui::CFE_BOLD);
    styleBar.CheckButton(ID_FORMAT_ITALIC, effects & ui::CFE_ITALIC);
    styleBar.CheckButton(ID_FORMAT_UNDERLINE, effects & ui::CFE_UNDERLINE);
}

void CEquationFrame::ApplyFace() {
    if (!view) return;
    ui::CharFormat format;
    // Only what the mask names is changed, so the size and styles of the selected text survive.
    format.mask = ui::CFM_FACE;
    // Cut to leave room for the terminating zero in the fixed-size face field.
    ui::SetFaceName(format, fontCombo.GetWindowText().substr(0, ui::CharFormat::kFaceSize - 1));
    view->Control().SetSelectionFormat(format);
}

void CEquationFrame::ApplySize() {
    if (!view) return;
    ui::CharFormat format;
    format.mask = ui::CFM_SIZE;
    format.height = std::atoi(sizeCombo.GetWindowText().c_str()) * kTwipsPerPoint;
    view->Control().SetSelectionFormat(format);
}

void CEquationFrame::ToggleStyle(uint32_t command, uint32_t bit) {
    if (kind != IDR_NOTES || !view) return;
    const ui::CharFormat current = view->Control().GetSelectionFormat();
    ui::CharFormat change;
    change.mask = bit;
    // A style the whole selection has is turned off, and one it has partly or not at all is turned
    // on throughout. Other bits may remain in effects, but the mask keeps them from being applied.
    change.effects = (current.effects & current.mask) ^ bit;
    view->Control().SetSelectionFormat(change);
    styleBar.CheckButton(command, change.effects & bit);
}

void CEquationFrame::FocusView() {
    if (view) view->SetFocus();
}

// --- Save Window As

std::string WithCrLf(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); ++i) {
        // Only a bare line feed gains a carriage return, so "a\nb\r\nc" becomes "a\r\nb\r\nc" and
        // converted text passes through unchanged.
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
        out += text[i];
    }
    return out;
}

std::string CEquationFrame::ProposedFileName() const {
    std::string name;
    if (doc) {
        const std::string& title = doc->GetTitle();
        // Cuts at the last dot only: "decay.v2.txt" in a window titled "Notes" gives "decay.v2
        // Notes". Without a dot rfind returns npos and the whole title is kept.
        name = title.substr(0, title.rfind('.')) + " ";
    }
    return name + GetTitle();
}

std::string CEquationFrame::SaveText() const {
    TWStorage storage;
    // Needs a view; OnSaveWindowAs checks for one before it gets here.
    view->GetText(storage);
    std::string text;
    storage.ModelText(text);
    return WithCrLf(text);
}

int CEquationFrame::WriteText(const std::string& path) const {
    // The text is complete before WriteWhole starts, so an exception while building it leaves the
    // file untouched. A nonzero result is the error code.
    return sys::AtomicReplace::WriteWhole(path, SaveText(), sys::ShareMode::DenyWrite);
}

void CEquationFrame::OnSaveWindowAs() {
    if (!view) return;
    ui::FileDialog dialog(false);
    dialog.SetDefaultExtension("txt");
    dialog.SetFlags(ui::kOfnHideReadOnly | ui::kOfnOverwritePrompt);
    dialog.SetTitle(ui::FormatPrintf(ui::LoadString(IDS_SAVE_AS_TITLE).c_str(), GetTitle().c_str()));
    dialog.AddFilter("Text (*.txt)", "*.txt");
    dialog.SetFileName(ProposedFileName());
    if (dialog.DoModal() != ui::kIdOk) return;
    // Failures arrive in two ways: file errors as a code, anything thrown while the text is built
    // or written as an exception.
    try {
        if (const int err = WriteText(dialog.GetPathName()))
            ui::AfxFileErrorBox(dialog.GetPathName(), err);
    } catch (const std::exception& e) {
        ui::AfxMessageBox(e.what());
    }
}

// --- commands

void CEquationFrame::MapFrameCommands() {
    auto titled = [this](std::string pattern) {
        // The title is read at each menu update, so the text follows a renamed window. The pattern
        // is captured by value because it outlives the call to titled, and it must hold exactly
        // one %s.
        return [this, pattern](ui::CmdUI& ui) { ui.SetText(ui::FormatPrintf(pattern.c_str(), GetTitle().c_str())); };
    };
    MapCommand(ID_FILE_SAVE_WINDOW_AS, [this] { OnSaveWindowAs(); });
    MapUpdate(ID_FILE_SAVE_WINDOW_AS, titled(ui::LoadString(IDS_SAVE_AS_TITLE)));
    MapCommand(ID_EDIT_INSERT_OBJECT, [this] {
        if (view) view->InsertObject();
    });
    MapUpdate(ID_EDIT_INSERT_OBJECT, [this](ui::CmdUI& ui) { ui.Enable(view && !view->Control().IsReadOnly()); });
    MapUpdate(ID_FILE_PRINT, titled(kPrintMenuText));
    MapNotification(IDC_NOTES_FONT, ui::kCbnSelEndOk, [this] { ApplyFace(); });
    MapNotification(IDC_NOTES_SIZE, ui::kCbnSelEndOk, [this] { ApplySize(); });
    // The list also closes when the choice is cancelled, so the focus returns to the text either
    // way, while a format is applied only on an accepted choice.
    MapNotification(IDC_NOTES_FONT, ui::kCbnCloseUp, [this] { FocusView(); });
    MapNotification(IDC_NOTES_SIZE, ui::kCbnCloseUp, [this] { FocusView(); });
    MapCommand(ID_FORMAT_BOLD, [this] { ToggleStyle(ID_FORMAT_BOLD, ui::CFE_BOLD); });
    MapCommand(ID_FORMAT_ITALIC, [this] { ToggleStyle(ID_FORMAT_ITALIC, ui::CFE_ITALIC); });
    MapCommand(ID_FORMAT_UNDERLINE, [this] { ToggleStyle(ID_FORMAT_UNDERLINE, ui::CFE_UNDERLINE); });
    MapCommand(IDC_RUN_BUTTON, [this] {
        if (doc) doc->RunModel();
    });
}
