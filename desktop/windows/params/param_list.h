// CParamList: the Parameters window's owner-drawn list, one entry per
// parameter record (the item data), each drawn as its display name, a "*"
// when the value differs from the equations' and the value, with the digits
// of positive and negative values lined up.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/ui/controls/list_box_ctrl.h"

struct ParamRecord;

class CParamList : public ui::ListBoxCtrl {
public:
    // The column positions for the records the list shows, in its font.
    void MeasureColumns();
    // The record of an entry; null for a bad index.
    ParamRecord* GetRecord(int index) const;
    // Appends an entry for the record.
    int AddRecord(ParamRecord* rec);

    void DrawItem(ui::DrawItemInfo& info) override;

    // Measured by MeasureColumns, from the left edge of the names.
    int32_t markColumn = 0;      // the changed mark
    int32_t negativeColumn = 0;  // negative values (their "-" starts here)
    int32_t valueColumn = 0;     // other values
};

// The item height of the owner-drawn lists of the parameter windows and the
// choosers: the height of the owner's font.
void MeasureListItems(ui::ListControl& list, const ui::Window& owner);
