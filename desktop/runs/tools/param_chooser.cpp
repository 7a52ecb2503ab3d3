// The tool dialogs' shared list entries and the moves between the
// available and the chosen parameters.
#include "desktop/runs/tools/param_chooser.h"

#include "desktop/document/common/expression_helpers.h"
#include "desktop/document/quorvel_doc.h"
#include "engine/model.h"

// Fills the tool dialogs' lists and moves parameters between them. Choosing disables the available
// entry instead of removing it, and the chosen entry remembers that entry's index. Unchoose relies
// on this index to find the way back, so the available list must keep its order and length while
// anything is chosen.
void VariableItem::GetText(std::string& text) const { text = sym->name; }

void ParameterItem::GetText(std::string& text) const { text = SymbolDisplayName(*sym); }

void ChosenParameterItem::GetText(std::string& text) const { text = SymbolDisplayName(*sym); }

int FillVariables(ODComboBox& combo, ::model& m, const symbol* select) {
    int selected = -1;
    for (size_t i = model::FIRST_USER_SYMBOL; i < m.symbols.size(); ++i) {
        symbol& s = m.symbols[i];
        if (!(s.flags & S_VARIABLE) || !(s.flags & S_DISPLAY) || s.ndims != 0) continue;
        const int index = combo.InsertItem(new VariableItem(&s));
        // The first match is taken provisionally and replaced if select turns up later, so a null
        // or filtered-out select leaves the first variable selected.
        if (selected < 0 || &s == select) selected = index;
    }
    return selected;
}

void FillAvailable(ODListBox& available, const CQuorvelDoc& doc) {
    for (const ParamRecord& rec : doc.params)
        if (rec.index >= model::FIRST_USER_SYMBOL) available.InsertItem(new ParameterItem(rec.sym));
}

void FillChosen(ODListBox& available, ODListBox& chosen, const std::vector<OptParm>& params) {
    for (const OptParm& p : params) {
        for (int k = available.GetCount() - 1; k >= 0; --k) {
            if (static_cast<ParameterItem*>(available.GetItem(k))->sym != p.sym) continue;
            // Passes the stored record on, so the new chosen entry keeps its saved range and
            // guesses.
            Choose(available, chosen, k, p);
            break;
        }
    }
}

int Choose(ODListBox& available, ODListBox& chosen, int availableIndex, const OptParm& p) {
    const int index = chosen.InsertItem(new ChosenParameterItem(p, availableIndex));
    available.GetItem(availableIndex)->enabled = false;
    available.RedrawItem(availableIndex);
    return index;
}

void Unchoose(ODListBox& available, ODListBox& chosen, int index) {
    // Read before the chosen entry is deleted below, since the index is kept nowhere else.
    const int back = static_cast<ChosenParameterItem*>(chosen.GetItem(index))->available;
    if (ODItem* item = available.GetItem(back)) {
        item->enabled = true;
        available.RedrawItem(back);
    }
    available.SetCurSel(back);
    chosen.DeleteString(index);
}
