// CParamList: measuring the columns and drawing one parameter's entry.
#include "desktop/windows/params/param_list.h"

#include <algorithm>
#include <string>

#include "desktop/document/common/expression_helpers.h"
#include "desktop/document/common/format_number.h"
#include "desktop/document/common/window_helpers.h"
#include "desktop/document/file/document_settings.h"
#include "desktop/document/param_value.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/device_caps.h"
#include "platform/gfx/focus_rect.h"
#include "platform/gfx/recording_dc.h"
#include "platform/ui/system_colours.h"
#include "platform/ui/window_font.h"

namespace {

// The text starts this far right of the entry's left edge.
constexpr int32_t kIndent = 2;

gfx::Rect ToGfx(const ui::Rect& r) { return {r.left, r.top, r.right, r.bottom}; }

}  // namespace

// The item data is the record's address, not a copy, so the records must stay in place while the
// list shows them. Index -1, no selection, gives null.
ParamRecord* CParamList::GetRecord(int index) const {
    return IsValidIndex(index) ? reinterpret_cast<ParamRecord*>(GetItemData(index)) : nullptr;
}

int CParamList::AddRecord(ParamRecord* rec) { return AddItemData(reinterpret_cast<uintptr_t>(rec)); }

void CParamList::MeasureColumns() {
    gfx::RecordingDc ic(gfx::ScreenCaps(), gfx::DefaultFontEngine());
    // The widths are right only if they are measured in the font the list draws with.
    ic.SelectObject(ui::GetWindowFont(*this));
    int32_t widest = 0;
    for (int i = 0; i < GetCount(); ++i)
        widest = std::max(widest, ic.GetTextExtent(SymbolDisplayName(*GetRecord(i)->sym)).cx);
    // Each column starts where the one before it ends. With a widest name of 60, "m" 8, "* " 9 and
    // "-" 4, the columns are 68, 77 and 81.
    markColumn = widest + ic.GetTextExtent("m").cx;
    negativeColumn = markColumn + ic.GetTextExtent("* ").cx;
    valueColumn = negativeColumn + ic.GetTextExtent("-").cx;
}

void CParamList::DrawItem(ui::DrawItemInfo& info) {
    gfx::Dc& dc = *info.dc;
    if (info.action == ui::kOdaFocus) {
        // A focus change draws only the focus rectangle, which inverts, so the next focus action
        // removes it and the entry needs no redraw.
        gfx::DrawFocusRect(dc, ToGfx(info.rect));
        return;
    }
    const ParamRecord* rec = GetRecord(info.itemId);
    if (!rec) return;
    const bool selected = (info.state & ui::kOdsSelected) != 0;
    const uint32_t text = ui::GetSysColor(selected ? ui::COLOR_HIGHLIGHTTEXT : ui::COLOR_WINDOWTEXT);
    const uint32_t back = ui::GetSysColor(selected ? ui::COLOR_HIGHLIGHT : ui::COLOR_WINDOW);
    dc.FillSolidRect(ToGfx(info.rect), back);
    const gfx::Color oldText = dc.SetTextColor(text);
    const int32_t oldMode = dc.SetBkMode(gfx::TRANSPARENT);
    const int32_t left = info.rect.left + kIndent;
    dc.TextOut(left, info.rect.top, SymbolDisplayName(*rec->sym));
    // The value is read from the symbol at each draw, so invalidating an entry is enough to show a
    // change.
    const double value = LoadParam(*rec->sym);
    if (!SameDouble(value, rec->defaultValue)) dc.TextOut(left + markColumn, info.rect.top, "*");
    const std::string number = FormatNumber(value, 6);
    // The two columns differ by the width of "-", so the first digit of -2.5 falls exactly where
    // that of 2.5 does.
    dc.TextOut(left + (number[0] == '-' ? negativeColumn : valueColumn), info.rect.top, number);
    dc.SetBkMode(oldMode);
    dc.SetTextColor(oldText);
}

void MeasureListItems(ui::ListControl& list, const ui::Window& owner) { list.SetItemHeight(WindowFontHeight(owner)); }
