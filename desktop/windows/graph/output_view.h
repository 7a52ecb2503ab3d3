// COutputView: one page of a graph window. It keeps its X variable, its Y
// variables and its axis labels, each custom or the default one, and stores
// them in the model file.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "desktop/document/file/var_ids.h"
#include "desktop/windows/graph/page_tabs.h"
#include "platform/ui/view.h"

class ItemReader;
class ItemWriter;

class COutputView : public ui::View {
public:
    enum Axis { kX = 0, kLeftY = 1, kRightY = 2, kAxisCount = 3 };

    // The custom label, or the default one.
    std::string GetAxisLabel(int axis) const;
    // A custom label; the axis leaves its default.
    void SetAxisLabel(int axis, const std::string& text);
    void ResetAxisLabel(int axis);
    bool IsDefaultLabel(int axis) const { return labels_[axis].automatic; }

    // The page's state as the sub-record with the page index as its id.
    // Reading keeps the X variable unless the stored one resolves, and
    // replaces the Y variables by the stored entries that resolve (parametric
    // outputs only in a window with a parameter-plot setting).
    void StoreState(ItemWriter& parent, int index);
    void LoadState(const ItemReader& parent, int index);

    void SetYVars(std::vector<YVarID> vars) { yVars = std::move(vars); }

    // The page's view text for the XML export; a page without variables
    // writes nothing yet.
    void WriteTaggedText(FILE*) const {}

    // Invalidates the page (0 all, 1 data, 2 layout).
    void Update(int what);

    // A new page's copy of another page's variables, labels and switches.
    void CopyFrom(const COutputView& source);

    XVarID xVar;
    std::vector<YVarID> yVars;
    PageSwitches switches;  // the modes and styles the graph tool bar shows

private:
    void LoadVariables(const ItemReader& page);

    struct Label {
        bool automatic = true;
        std::string text;
    };
    Label labels_[kAxisCount];
};
