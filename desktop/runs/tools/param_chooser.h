// What the tool dialogs share for choosing model symbols: list entries for
// variables and parameters, the list of available parameters, and moving a
// parameter between the available and the chosen list (the available entry
// stays, disabled, while the parameter is chosen).
#pragma once

#include <string>
#include <vector>

#include "desktop/document/common/dialog_controls.h"
#include "desktop/document/run_settings.h"

class CQuorvelDoc;
class model;
class symbol;

// A model variable, by its name.
class VariableItem : public ODItem {
public:
    explicit VariableItem(symbol* sym_) : sym(sym_) {}
    void GetText(std::string& text) const override;
    symbol* sym;
};

// An available parameter, by its display name ("INIT x").
class ParameterItem : public ODItem {
public:
    explicit ParameterItem(symbol* sym_) : sym(sym_) {}
    void GetText(std::string& text) const override;
    symbol* sym;
};

// A chosen parameter with its range and guesses, and the index of its
// available entry.
class ChosenParameterItem : public ODItem, public OptParm {
public:
    ChosenParameterItem(const OptParm& p, int available_) : OptParm(p), available(available_) {}
    void GetText(std::string& text) const override;
    int available;
};

// The model's scalar displayed variables after the system symbols, in
// symbol order; the index of `select` among them (else 0), or -1 when
// there are none.
int FillVariables(ODComboBox& combo, ::model& m, const symbol* select);
// The document's parameters after the system symbols, in table order.
void FillAvailable(ODListBox& available, const CQuorvelDoc& doc);
// Chooses each stored parameter that is still available; the others are
// dropped without a word.
void FillChosen(ODListBox& available, ODListBox& chosen, const std::vector<OptParm>& params);
// Appends the parameter of that available entry to the chosen list and
// disables the entry; the new entry's index.
int Choose(ODListBox& available, ODListBox& chosen, int availableIndex, const OptParm& p);
// Deletes the chosen entry; its available entry is enabled again and
// selected.
void Unchoose(ODListBox& available, ODListBox& chosen, int index);
