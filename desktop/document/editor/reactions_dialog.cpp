// The Chemical Reactions dialog: the reaction fields and their buttons, the
// reaction and initial-concentration lists, and the panels' display flags.
#include "desktop/document/editor/reactions_dialog.h"

#include <cfloat>
#include <cmath>

#include "desktop/document/common/format_number.h"
#include "desktop/document/common/input_error.h"
#include "engine/xerr.h"
#include "platform/ui/controls/list_box_ctrl.h"
#include "platform/ui/string_format.h"
#include "resources/resource_ids.h"

namespace {

// Edits a reaction set in place: the fields are parsed into a reaction, the set takes it, and the
// list items read their text back from the set. The reaction list's selection decides what the
// fields show and whether Modify and Remove apply. Adding, modifying and removing all end in
// EditDone, which drops the selection and lists the substances again. Initial concentrations take
// effect while they are typed, but the display flags reach the caller's variable only in OnOK.
const char kTooLarge[] = "rate constant too large";
const char kReactionText[] = "%d: %s <--> %s";
const char kInitText[] = "INIT %s = %g";

// Numbers in the fields show this many significant digits.
constexpr int kFieldDigits = 4;

// The check boxes in the order of their display-flag bits.
constexpr uint32_t kShowBoxIds[ChemRxns::kShowFlagBits] = {IDC_RXN_SHOW_RATES, IDC_RXN_SHOW_CONSTANTS,
                                                          IDC_RXN_SHOW_INITS, IDC_RXN_SHOW_DIFFS};

std::string SideText(const RCPtr<chemrxn::enode>& side) { return side ? side->str() : std::string(); }

// The side in the field; a parse error is an InputError at its span there.
RCPtr<chemrxn::enode> ParseSide(ui::EditCtrl& field) {
    try {
        return chemrxn::parse(field.GetWindowText());
    } catch (const xerr_parse& e) {
        throw InputError(e.what(), &field, e.start, e.length);
    }
}

// The rate constant in the field, 1 when the field is empty.
float RateConstant(ui::EditCtrl& field) {
    if (field.GetWindowText().empty()) return 1.0f;
    const double value = GetEditDouble(field);
    // Checked before the narrowing, since a double can exceed a float's range: 1e39 and -1e39 are
    // both refused, the limit being about 3.4e38.
    if (std::fabs(value) > FLT_MAX) throw InputError(kTooLarge, &field);
    return float(value);
}

}  // namespace

// Keeps no copy of the text, so a repaint is enough after OnModify, which reuses the number. The
// number must still be in the set when this runs.
void ChemRxns::RItem::GetText(std::string& text) const {
    const chemrxn::rxn& r = gen.get(number);
    text = ui::FormatPrintf(kReactionText, number, SideText(r.left).c_str(), SideText(r.right).c_str());
}

void ChemRxns::IItem::GetText(std::string& text) const {
    text = ui::FormatPrintf(kInitText, name.c_str(), double(gen.getInit(name)));
}

ChemRxns::ChemRxns(chemrxn::generator& gen_, uint32_t* showFlags_, int initialNumber_)
    : ui::Dialog(IDD_CHEM_RXNS), gen(gen_), showFlags(showFlags_), initialNumber(initialNumber_) {
    BindControl(IDC_RXN_REACTANTS, reactants);
    BindControl(IDC_RXN_PRODUCTS, products);
    BindControl(IDC_RXN_KF, kfEdit);
    BindControl(IDC_RXN_KR, krEdit);
    BindControl(IDC_RXN_INIT_VALUE, initValue);
    BindControl(IDC_RXN_LIST, reactions);
    BindControl(IDC_RXN_INITS, inits);
    // One index serves as flag bit and as position in both arrays, so the two must stay in step. A
    // click only makes OK the usable default.
    for (uint32_t bit = 0; bit < kShowFlagBits; ++bit) {
        BindControl(kShowBoxIds[bit], showBoxes[bit]);
        MapCommand(kShowBoxIds[bit], [this] { Changed(true); });
    }
    for (uint32_t field : {IDC_RXN_REACTANTS, IDC_RXN_PRODUCTS, IDC_RXN_KF, IDC_RXN_KR})
        MapNotification(field, ui::kEnChange, [this] { OnFieldChange(); });
    MapCommand(IDC_RXN_ADD, [this] { OnAdd(); });
    MapCommand(IDC_RXN_MODIFY, [this] { OnModify(); });
    MapCommand(IDC_RXN_REMOVE, [this] { OnRemove(); });
    MapNotification(IDC_RXN_LIST, ui::kLbnSelChange, [this] { ShowReaction(); });
    MapNotification(IDC_RXN_LIST, ui::kLbnDblClk, [this] { OnRemove(); });
    MapNotification(IDC_RXN_INITS, ui::kLbnSelChange, [this] { ShowInit(); });
    // Selects the whole value, so that typing replaces it.
    MapNotification(IDC_RXN_INITS, ui::kLbnDblClk, [this] {
        initValue.SetSel(0, -1);
        initValue.SetFocus();
    });
    MapNotification(IDC_RXN_INIT_VALUE, ui::kEnChange, [this] { OnInitValueChange(); });
}

bool ChemRxns::OnInitDialog() {
    ui::Dialog::OnInitDialog();
    // Numbers start at 1, which leaves 0 to mean no reaction, and may have gaps: with nextId() at
    // 4 and reaction 2 gone, the list gets 1 and 3.
    for (int n = 1; n < gen.nextId(); ++n) {
        if (!gen.exists(n)) continue;
        const int index = reactions.InsertItem(new RItem(gen, n));
        if (n == initialNumber) {
            reactions.SetCurSel(index);
            // Called by hand because a list box notifies its parent of selections made by the
            // user, not of those set from code.
            ShowReaction();
        }
    }
    FillInits();
    // Without a flags variable the boxes all start unchecked.
    for (uint32_t bit = 0; bit < kShowFlagBits; ++bit)
        showBoxes[bit].SetCheck(showFlags && (*showFlags & (1u << bit)) ? ui::kBstChecked : ui::kBstUnchecked);
    return true;
}

// Throws at the first field that cannot be read, in the order of the calls below, and does not
// touch the set itself.
chemrxn::rxn ChemRxns::GetReaction(int number) {
    chemrxn::rxn r;
    r.number = number;
    r.left = ParseSide(reactants);
    r.right = ParseSide(products);
    r.kf = RateConstant(kfEdit);
    r.kr = RateConstant(krEdit);
    return r;
}

int ChemRxns::SelectedNumber() const {
    const ODItem* item = reactions.GetItem(reactions.GetCurSel());
    return item ? static_cast<const RItem*>(item)->number : 0;
}

void ChemRxns::Changed(bool makeDefault) {
    GetDlgItem(IDOK)->EnableWindow(true);
    if (makeDefault) SetDefID(IDOK);
}

// While a field is being edited, Enter applies the edit instead of closing the dialog: it modifies
// the selected reaction or, with none selected, adds a new one.
void ChemRxns::OnFieldChange() {
    const bool selected = SelectedNumber() != 0;
    SetDefID(selected ? IDC_RXN_MODIFY : IDC_RXN_ADD);
    if (selected) GetDlgItem(IDC_RXN_MODIFY)->EnableWindow(true);
}

void ChemRxns::OnAdd() {
    try {
        const int n = gen.nextId();
        // The fields are read before the set changes, so bad input leaves both set and list as
        // they were.
        gen.add(GetReaction(n));
        reactions.InsertItem(new RItem(gen, n));
    } catch (const InputError& e) {
        e.report();
        return;
    }
    EditDone(reactants);
}

void ChemRxns::OnModify() {
    const int n = SelectedNumber();
    if (n == 0) return;
    try {
        // Must come before the removal: a field that fails to parse throws here, while the old
        // reaction is still in the set.
        const chemrxn::rxn r = GetReaction(n);
        gen.remove(n);
        gen.add(r);
    } catch (const InputError& e) {
        e.report();
        return;
    }
    EditDone(reactions);
}

void ChemRxns::OnRemove() {
    const int n = SelectedNumber();
    if (n == 0) return;
    gen.remove(n);
    reactions.DeleteString(reactions.GetCurSel());
    EditDone(reactions.GetCount() > 0 ? static_cast<ui::Window&>(reactions) : reactants);
}

void ChemRxns::EditDone(ui::Window& focus) {
    // Has to precede ShowReaction, which makes OK the default button only if it finds it enabled.
    Changed(false);
    reactions.SetCurSel(-1);
    ShowReaction();
    // A modified reaction keeps its list item, so the new text appears only through a repaint.
    reactions.Invalidate();
    focus.SetFocus();
    FillInits();
}

void ChemRxns::ShowReaction() {
    const int n = SelectedNumber();
    if (n == 0) {
        for (ui::EditCtrl* field : {&reactants, &products, &kfEdit, &krEdit}) field->SetWindowText("");
    } else {
        const chemrxn::rxn& r = gen.get(n);
        reactants.SetWindowText(SideText(r.left));
        products.SetWindowText(SideText(r.right));
        kfEdit.SetWindowText(FormatNumber(r.kf, kFieldDigits));
        krEdit.SetWindowText(FormatNumber(r.kr, kFieldDigits));
    }
    // The buttons are set after the fields because filling a field can raise a change
    // notification, and OnFieldChange would then enable Modify and move the default button.
    GetDlgItem(IDC_RXN_REMOVE)->EnableWindow(n != 0);
    GetDlgItem(IDC_RXN_MODIFY)->EnableWindow(false);
    if (GetDlgItem(IDOK)->IsWindowEnabled())
        SetDefID(IDOK);
    else
        SetDefID(n != 0 ? IDC_RXN_MODIFY : IDC_RXN_ADD);
}

void ChemRxns::FillInits() {
    // Emptying the list also drops its selection, so ShowInit below clears and disables the value
    // field.
    inits.ResetContent();
    for (std::string& name : gen.substances()) inits.InsertItem(new IItem(gen, std::move(name)));
    ShowInit();
}

void ChemRxns::ShowInit() {
    const ODItem* item = inits.GetItem(inits.GetCurSel());
    // Keeps OnInitValueChange from storing the displayed, rounded value: 0.123456 is shown as
    // 0.1235 and would be written back as that, merely by selecting the substance.
    suppressChange = true;
    initValue.SetWindowText(item ? FormatNumber(gen.getInit(static_cast<const IItem*>(item)->name), kFieldDigits)
                                 : std::string());
    suppressChange = false;
    initValue.EnableWindow(item != nullptr);
}

// Runs on each edit of the value. While the text cannot be evaluated or does not fit a float, the
// set keeps the last good value and no message interrupts the typing.
void ChemRxns::OnInitValueChange() {
    const int index = inits.GetCurSel();
    const ODItem* item = inits.GetItem(index);
    if (!item || suppressChange) return;
    double value = 0;
    try {
        value = GetEditDouble(initValue);
    } catch (const InputError&) {
        return;  // ignored until it can be evaluated
    }
    if (std::fabs(value) > FLT_MAX) return;
    gen.setInit(static_cast<const IItem*>(item)->name, float(value));
    inits.RedrawItem(index);
    Changed(true);
}

void ChemRxns::OnOK() {
    if (showFlags) {
        // Starts from the caller's value so that bits above the four boxes survive: 0x13 with only
        // the third box checked becomes 0x14.
        uint32_t flags = *showFlags;
        for (uint32_t bit = 0; bit < kShowFlagBits; ++bit) {
            if (showBoxes[bit].GetCheck() == ui::kBstChecked)
                flags |= 1u << bit;
            else
                flags &= ~(1u << bit);
        }
        *showFlags = flags;
    }
    ui::Dialog::OnOK();
}
