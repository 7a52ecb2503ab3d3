// CQuorvelDoc's chemical reactions: Model > Modules > Chemical Reactions,
// which edits the reactions embedded in the equations in the Chemical
// Reactions dialog and writes them back.
#include <memory>

#include "desktop/document/editor/equation_frame.h"
#include "desktop/document/editor/equation_view.h"
#include "desktop/document/editor/reactions_dialog.h"
#include "desktop/document/quorvel_doc.h"
#include "engine/chemrxn.h"
#include "platform/ui/modal_hooks.h"
#include "resources/resource_ids.h"

void CQuorvelDoc::MapReactionCommands() {
    MapCommand(ID_MODULE_CHEMICAL_REACTIONS, [this] { ChemicalReactions(0); });
    MapUpdate(ID_MODULE_CHEMICAL_REACTIONS, [this](ui::CmdUI& ui) { ui.Enable(!IsFlowchart()); });
}

void CQuorvelDoc::ChemicalReactions(int number) {
    std::unique_ptr<chemrxn::generator> gen(chemrxn::generator::create());
    CEquationView* view = EquationsView();
    if (view) view->GetText(*equations);
    equations->AddReactions(*gen);
    ChemRxns dialog(*gen, &reactionDisplay, number);
    const bool ok = dialog.DoModal() == ui::kIdOk;
    if (ok) equations->ApplyReactions(*gen);
    if (view) {
        // While the window is open its text lives in the view alone.
        if (ok) {
            view->LoadStorage(*equations);
            equationsWindow->SyncSelectionDisplay();
        }
        equations->Clear();
    }
    if (ok) SetModifiedFlag();
}
