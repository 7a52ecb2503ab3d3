// ChemRxns: the Chemical Reactions dialog, in which the user adds, changes
// and removes the numbered reactions of a reaction set, sets the initial
// concentrations of their substances and chooses what the embedded reaction
// panels show.
#pragma once

#include <cstdint>
#include <string>

#include "desktop/document/common/dialog_controls.h"
#include "engine/chemrxn.h"
#include "platform/ui/controls/button_ctrl.h"
#include "platform/ui/controls/edit_ctrl.h"
#include "platform/ui/dialog.h"

class ChemRxns : public ui::Dialog {
public:
    // "N: REACTANTS <--> PRODUCTS", from the set each time it is drawn.
    class RItem : public ODItem {
    public:
        RItem(chemrxn::generator& gen_, int number_) : gen(gen_), number(number_) {}
        void GetText(std::string& text) const override;

        chemrxn::generator& gen;
        int number;
    };
    // "INIT NAME = VALUE", the substance's initial value in the set.
    class IItem : public ODItem {
    public:
        IItem(chemrxn::generator& gen_, std::string name_) : gen(gen_), name(std::move(name_)) {}
        void GetText(std::string& text) const override;

        chemrxn::generator& gen;
        std::string name;
    };

    // The bits of the display flags that the four check boxes set: rate
    // equations, rate constants, initializers, differential equations.
    static constexpr uint32_t kShowFlagBits = 4;

    // Edits gen in place (a cancelled dialog leaves it changed: the caller
    // drops it); OK also sets bits 0 to 3 of showFlags. initialNumber is the
    // reaction to preselect, 0 for none.
    ChemRxns(chemrxn::generator& gen, uint32_t* showFlags, int initialNumber);

    bool OnInitDialog() override;
    void OnOK() override;

    // The reaction the four fields describe, numbered number: empty
    // constants mean 1. Bad sides are the parser's InputError on their field;
    // a constant that does not fit a float is "rate constant too large".
    chemrxn::rxn GetReaction(int number);

    chemrxn::generator& gen;
    uint32_t* showFlags;
    int initialNumber;
    bool suppressChange = false;

    ui::EditCtrl reactants;
    ui::EditCtrl products;
    ui::EditCtrl kfEdit;
    ui::EditCtrl krEdit;
    ui::EditCtrl initValue;
    ODListBox reactions;
    ODListBox inits;
    ui::ButtonCtrl showBoxes[kShowFlagBits];

private:
    void OnFieldChange();
    void OnAdd();
    void OnModify();
    void OnRemove();
    // After a change of the set: OK usable, no reaction selected, the focus
    // on the window given, the substances listed anew.
    void EditDone(ui::Window& focus);
    // The fields and buttons follow the reaction list's selection.
    void ShowReaction();
    void ShowInit();
    void OnInitValueChange();
    void FillInits();
    // OK becomes usable (and, when asked, the default button).
    void Changed(bool makeDefault);
    // The reaction number of the selected entry, 0 when none.
    int SelectedNumber() const;
};
