// RichEditCallback: storage, insertion, deletion and paste-format answers
// for the control of an equation view.
#include "desktop/document/editor/object_callback.h"

#include "desktop/document/editor/chem_rxn_interface.h"
#include "desktop/document/editor/equation_view.h"
#include "platform/ole/clipboard.h"
#include "platform/ole/memory_storage.h"

// Serves a rich text control with storage for its objects and a choice of paste format, and passes
// on to one equation view what concerns it. A reaction object is recognized by its class
// identifier on insertion and by its interface on deletion. The view is held by plain reference,
// so it must outlive the calls made through the callback.
ole::ComPtr<RichEditCallback> RichEditCallback::Create(CEquationView& view) {
    return ole::ComPtr<RichEditCallback>::Adopt(new RichEditCallback(view));
}

ole::Result RichEditCallback::GetNewStorage(ole::IStorage** out) { return ole::CreateMemoryStorage(out); }

ole::Result RichEditCallback::QueryInsertObject(const ole::Guid& clsid, ole::IStorage*, int) {
    if (clsid == CLSID_ChemRxn) view.RequestChemRxnUpdate();
    return ole::S_OK;
}

ole::Result RichEditCallback::DeleteObject(ole::IOleObject* object) {
    if (ole::ComPtr<IChemRxn> reaction = ole::Query<IChemRxn>(object))
        view.ReactionDeleted(reaction.Get());
    else
        view.KeptReactionDeleted(object);
    return ole::S_OK;
}

ole::Result RichEditCallback::QueryAcceptData(ole::IDataObject* data, ole::ClipFormat* format,
                                              ui::DataOperation, bool really) {
    if (!data || !format) return ole::E_POINTER;
    ole::IEnumFormats* walk = nullptr;
    const ole::Result r = data->EnumFormats(&walk);
    if (ole::Failed(r)) return r;
    ole::ComPtr<ole::IEnumFormats> formats = ole::ComPtr<ole::IEnumFormats>::Adopt(walk);
    const ole::ClipFormat rtf = ole::RegisterClipboardFormat("Rich Text Format");
    const ole::ClipFormat embedded = ole::RegisterClipboardFormat("Embedded Object");
    ole::ClipFormat chosen = 0;
    // The data's order decides, not the order of the tests: text offered before rich text wins. A
    // null enumerator leaves chosen at 0, which ends in E_FAIL.
    for (ole::ClipFormat f = 0; formats && formats->Next(&f) == ole::S_OK;) {
        if (f == rtf || f == embedded || f == ole::CF_TEXT || f == ole::CF_BITMAP || f == ole::CF_DIB) {
            chosen = f;
            break;
        }
    }
    formats = nullptr;
    *format = chosen;
    if (chosen == 0) return ole::E_FAIL;
    // A mere query, with really false, leaves the view untouched.
    if (chosen == rtf && really) view.RequestRestoreFont();
    return ole::S_OK;
}
