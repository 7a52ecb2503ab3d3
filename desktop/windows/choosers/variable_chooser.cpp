// The variable chooser's lists and the Choose Variables dialog.
#include "desktop/windows/choosers/variable_chooser.h"

#include "desktop/document/quorvel_doc.h"
#include "desktop/windows/graph/output_view.h"
#include "engine/model.h"
#include "engine/symbol.h"
#include "platform/ui/controls/combo_box_ctrl.h"
#include "platform/ui/controls/list_box_ctrl.h"
#include "platform/ui/message_box.h"
#include "resources/resource_ids.h"

namespace {

// Moves plottable variables between a list of candidates and a list of chosen Y variables, and
// hands the result to a plot page. Each Y item remembers the row of the variable it came from, and
// adding an item greys that row so that the variable is not added twice. The controls are bound
// before the window is created, Init then fills the lists, the handlers edit only the list items,
// and Collect copies them out when the dialog is accepted. A symbol counts as plottable only with
// both S_VARIABLE and S_DISPLAY set.
bool Plottable(const symbol& sym) { return (sym.flags & S_VARIABLE) && (sym.flags & S_DISPLAY); }

}  // namespace

ChooseYView::ChooseYView(CQuorvelDoc& doc_, ui::Dialog& owner_, bool parametric_)
    : doc(doc_), owner(owner_), parametric(parametric_) {
    MapNotification(IDC_CHOOSE_VARIABLES, ui::kLbnSelChange, [this] { UpdateAddButton(); });
    MapNotification(IDC_CHOOSE_VARIABLES, ui::kLbnDblClk, [this] { OnAdd(); });
    MapCommand(IDC_CHOOSE_ADD, [this] { OnAdd(); });
    MapCommand(IDC_CHOOSE_REMOVE, [this] { OnRemove(); });
    MapNotification(IDC_CHOOSE_Y, ui::kLbnDblClk, [this] { OnRemove(); });
    MapNotification(IDC_CHOOSE_Y, ui::kLbnSelChange, [this] { UpdateYControls(); });
    // The box writes straight into the selected item, so Collect reads the items alone and never
    // asks the boxes.
    MapCommand(IDC_CHOOSE_VISIBLE, [this] {
        if (YItem* item = Y(yList.GetCurSel())) item->shown = visible.GetCheck() != 0;
    });
    MapCommand(IDC_CHOOSE_RIGHT_AXIS, [this] {
        if (YItem* item = Y(yList.GetCurSel())) item->rightAxis = rightAxis.GetCheck() != 0;
    });
    // The handler gets the kind as an offset from the first box: IDC_CHOOSE_KIND_FIRST + 2 arrives
    // as kind 2. The box ids must therefore stay consecutive and in the order of the kinds.
    if (parametric)
        MapCommandRange(IDC_CHOOSE_KIND_FIRST, IDC_CHOOSE_KIND_FIRST + SymID::kKindCount - 1,
                        [this](uint32_t id) { OnOutputKind(int(id - IDC_CHOOSE_KIND_FIRST)); });
}

void ChooseYView::DoDataExchange() {
    owner.BindControl(IDC_CHOOSE_VARIABLES, variables);
    owner.BindControl(IDC_CHOOSE_ADD, addButton);
    owner.BindControl(IDC_CHOOSE_REMOVE, removeButton);
    owner.BindControl(IDC_CHOOSE_Y, yList);
    owner.BindControl(IDC_CHOOSE_VISIBLE, visible);
    owner.BindControl(IDC_CHOOSE_RIGHT_AXIS, rightAxis);
    if (parametric)
        for (int k = 0; k < SymID::kKindCount; ++k) owner.BindControl(IDC_CHOOSE_KIND_FIRST + k, kinds[k]);
}

void ChooseYView::Init(const std::vector<YVarID>* entries) {
    if (!parametric) {
        DatasetManager::NameIterator names(doc.datasets);
        for (int id = names.next(); id >= 0; id = names.next())
            if (!doc.datasets.is2D(id)) variables.InsertItem(new VItem(std::make_unique<DatID>(&doc.datasets, id)));
    }
    // The items refer to the model's own symbols, and later code tells symbols apart by address,
    // so the symbol vector must not change while these lists exist.
    if (doc.model)
        for (size_t i = ::model::FIRST_USER_SYMBOL; i < doc.model->symbols.size(); ++i)
            if (Plottable(doc.model->symbols[i]))
                variables.InsertItem(new VItem(std::make_unique<SymID>(&doc.model->symbols[i])));
    if (!entries) return;
    for (const YVarID& entry : *entries) {
        if (!entry.get()) continue;
        // An entry that matches no listed variable keeps -1 as its source: it still appears among
        // the Y items, but greys nothing and frees nothing when removed.
        int match = -1;
        for (int i = variables.GetCount() - 1; i >= 0 && match < 0; --i) {
            auto* item = static_cast<VItem*>(variables.GetItem(i));
            if (item->get()->equals(*entry.get())) match = i;
        }
        if (match >= 0) variables.GetItem(match)->enabled = false;
        // The clone gives the item its own id, so edits in the dialog leave the caller's entries
        // as they were.
        AppendY(new YItem(std::unique_ptr<VarID>(entry.get()->clone()), entry.shown, entry.rightAxis, match));
    }
}

bool ChooseYView::Collect(std::vector<YVarID>& out) {
    out.clear();
    for (int i = 0; i < yList.GetCount(); ++i) {
        YItem* item = Y(i);
        const SymID* sym = item->get() ? item->get()->asSymID() : nullptr;
        // In the parametric form an item without a symbol, such as a dataset, is refused just like
        // a symbol whose kind is still negative.
        if (parametric && (!sym || sym->kind < 0)) {
            yList.SetCurSel(i);
            UpdateYControls();
            ui::AfxMessageBox(IDS_Y_OUTPUT_KIND_MISSING);
            // Drops what was copied so far, so that a refusal leaves no partial list behind.
            out.clear();
            return false;
        }
        out.emplace_back(std::unique_ptr<VarID>(item->get()->clone()), item->shown, item->rightAxis);
    }
    return true;
}

symbol* ChooseYView::SymbolOf(const YItem* item) {
    const SymID* sym = item && item->get() ? item->get()->asSymID() : nullptr;
    return sym ? sym->sym : nullptr;
}

int ChooseYView::AppendY(YItem* item) { return yList.InsertItem(item); }

void ChooseYView::UpdateAddButton() {
    const ODItem* item = variables.GetItem(variables.GetCurSel());
    addButton.EnableWindow(item && item->enabled);
}

void ChooseYView::UpdateYControls() {
    const YItem* item = Y(yList.GetCurSel());
    for (ui::ButtonCtrl* button : {&removeButton, &visible, &rightAxis}) button->EnableWindow(item != nullptr);
    visible.SetCheck(item && item->shown);
    rightAxis.SetCheck(item && item->rightAxis);
    if (!parametric) return;
    // One bit for each kind that the selected item's symbol already has anywhere in the list. If
    // its items have kinds 0 and 3, the mask is 1 + 8 = 9 and boxes 0 and 3 are checked, whichever
    // of the two items is selected.
    uint32_t mask = 0;
    if (symbol* sym = SymbolOf(item)) {
        for (int i = 0; i < yList.GetCount(); ++i) {
            const SymID* other = Y(i)->get() ? Y(i)->get()->asSymID() : nullptr;
            if (other && other->sym == sym && other->kind >= 0) mask |= 1u << other->kind;
        }
    }
    for (int k = 0; k < SymID::kKindCount; ++k) {
        kinds[k].EnableWindow(item != nullptr);
        kinds[k].SetCheck((mask >> k) & 1u);
    }
}

void ChooseYView::OnAdd() {
    const int index = variables.GetCurSel();
    auto* item = static_cast<VItem*>(variables.GetItem(index));
    if (!item || !item->enabled) return;
    // A new item starts shown and off the right axis. Its source row stays valid because nothing
    // is inserted into the variables list after Init.
    yList.SetCurSel(AppendY(new YItem(std::unique_ptr<VarID>(item->get()->clone()), true, false, index)));
    item->enabled = false;
    variables.RedrawItem(index);
    UpdateAddButton();
    UpdateYControls();
    owner.OnCommand(ID_CHOOSER_Y_CHANGED, 0);
}

void ChooseYView::OnRemove() {
    const int index = yList.GetCurSel();
    const YItem* item = Y(index);
    if (!item) return;
    // The variable becomes available again only when its last Y item goes: with kinds 0 and 2 of
    // one symbol listed, removing one leaves it greyed. This runs before the deletion because it
    // still needs the item and its index.
    if (item->source >= 0 && item->source < variables.GetCount() && FindSameSymbol(index) < 0) {
        variables.GetItem(item->source)->enabled = true;
        variables.SetCurSel(item->source);
        variables.RedrawItem(item->source);
        UpdateAddButton();
    }
    yList.DeleteString(index);
    UpdateYControls();
    owner.OnCommand(ID_CHOOSER_Y_CHANGED, 0);
}

int ChooseYView::FindSameSymbol(int i) const {
    symbol* sym = SymbolOf(Y(i));
    if (!sym || yList.GetCount() < 2) return -1;
    // With i = 2 and the same symbol at rows 0, 1 and 4, this returns 1; row 4 is reached only if
    // no earlier row matches.
    for (int j = i - 1; j >= 0; --j)
        if (SymbolOf(Y(j)) == sym) return j;
    for (int j = i + 1; j < yList.GetCount(); ++j)
        if (SymbolOf(Y(j)) == sym) return j;
    return -1;
}

void ChooseYView::OnOutputKind(int kind) {
    const int selected = yList.GetCurSel();
    YItem* item = Y(selected);
    symbol* sym = SymbolOf(item);
    if (!sym) return;
    // The box has already changed when this runs, so a checked box asks for the kind to be added
    // and a cleared one for it to be taken away.
    if (kinds[kind].GetCheck()) {
        auto* id = static_cast<SymID*>(item->get());
        // The first kind goes into the plain item itself; further kinds get items of their own,
        // which copy its shown state, axis and source row so that removal can still find the
        // variable.
        if (id->kind < 0) {
            id->kind = kind;
            yList.RedrawItem(selected);
        } else {
            yList.SetCurSel(AppendY(new YItem(std::make_unique<SymID>(sym, kind), item->shown, item->rightAxis,
                                              item->source)));
        }
        UpdateYControls();
        return;
    }
    // The item that holds the cleared kind need not be the selected one, since the boxes show the
    // kinds of all the symbol's items.
    int found = -1;
    for (int i = 0; i < yList.GetCount() && found < 0; ++i) {
        const SymID* id = Y(i)->get() ? Y(i)->get()->asSymID() : nullptr;
        if (id && id->sym == sym && id->kind == kind) found = i;
    }
    if (found < 0) return;
    const int other = FindSameSymbol(found);
    if (other < 0) {
        // The symbol keeps one item, without a kind.
        static_cast<SymID*>(Y(found)->get())->kind = SymID::kPlain;
        yList.RedrawItem(found);
    } else {
        // Keeps the selection on the same symbol. With found = 1 and selected = 3, the selected
        // item moves up to row 2 after the deletion, hence the decrement; if the selected item
        // itself goes, its nearest sibling is selected.
        int next = found == selected ? other : selected;
        yList.DeleteString(found);
        if (next > found) --next;
        yList.SetCurSel(next);
    }
    UpdateYControls();
}

CChooseData::CChooseData(CQuorvelDoc& doc_, COutputView& page_)
    : ui::Dialog(IDD_CHOOSE_VARIABLES), doc(doc_), page(page_), yView(doc_, *this, false) {
    yView.DoDataExchange();
    BindControl(IDC_CHOOSE_X, xCombo);
}

bool CChooseData::OnInitDialog() {
    ui::Dialog::OnInitDialog();
    yView.Init(&page.yVars);
    xCombo.InsertItem(new ChooseYView::VItem(std::make_unique<IdxID>()));
    // Row 0 is the index item inserted above, which stays selected when there is no model or the
    // page's X variable matches none of the symbols offered.
    int selected = 0;
    if (doc.model) {
        for (size_t i = ::model::SS_TIME; i < doc.model->symbols.size(); ++i) {
            symbol& sym = doc.model->symbols[i];
            // Time is offered without the plottable test; other symbols must pass it and have no
            // dimensions.
            if (i != ::model::SS_TIME && (!Plottable(sym) || sym.ndims > 0)) continue;
            const int index = xCombo.InsertItem(new ChooseYView::VItem(std::make_unique<SymID>(&sym)));
            if (page.xVar.get() && page.xVar.get()->equals(SymID(&sym))) selected = index;
        }
    }
    xCombo.SetCurSel(selected);
    return true;
}

bool CChooseData::OnCmdMsg(const ui::CmdRequest& request) {
    // Only execute requests are offered to the embedded view; other kinds, and commands the view
    // does not handle, go to the dialog.
    if (request.kind == ui::CmdRequest::kExecute && yView.OnCmdMsg(request)) return true;
    return ui::Dialog::OnCmdMsg(request);
}

void CChooseData::OnOK() {
    std::vector<YVarID> vars;
    if (!yView.Collect(vars)) return;
    // The page gets its own clone, as the combo's item keeps its id. X is set first, so SetYVars
    // already runs with the new choice.
    if (const auto* x = static_cast<const ChooseYView::VItem*>(xCombo.GetItem(xCombo.GetCurSel())))
        page.xVar.reset(std::unique_ptr<VarID>(x->get()->clone()));
    page.SetYVars(std::move(vars));
    ui::Dialog::OnOK();
}
