// RichEditCallback: how the control of an equation view asks its container
// for storage for new objects, reports inserted and deleted objects and
// chooses the clipboard format of a paste.
#pragma once

#include "platform/ui/rich_text/object_callback.h"

class CEquationView;

class RichEditCallback : public ole::Object<ui::RichTextCallback> {
public:
    // A new callback serving view (not counted), with one reference.
    static ole::ComPtr<RichEditCallback> Create(CEquationView& view);

    // A compound storage on a new memory block freed with the storage.
    ole::Result GetNewStorage(ole::IStorage** out) override;
    ole::Result GetInPlaceContext() override { return ole::E_NOTIMPL; }
    ole::Result ShowContainerUI(bool) override { return ole::E_NOTIMPL; }
    // A reaction object about to be inserted asks the view for a reaction
    // update; every insertion is allowed.
    ole::Result QueryInsertObject(const ole::Guid& clsid, ole::IStorage* storage, int position) override;
    // A deleted reaction object leaves the view's reaction set.
    ole::Result DeleteObject(ole::IOleObject* object) override;
    // The first of "Rich Text Format", "Embedded Object", text, bitmap and
    // device-independent bitmap in the data's own order; E_FAIL for none.
    // Rich text that is really pasted asks the view to restore its font.
    ole::Result QueryAcceptData(ole::IDataObject* data, ole::ClipFormat* format,
                                ui::DataOperation operation, bool really) override;
    ole::Result ContextSensitiveHelp(bool) override { return ole::E_NOTIMPL; }
    ole::Result GetClipboardData() override { return ole::E_NOTIMPL; }
    ole::Result GetDragDropEffect() override { return ole::E_NOTIMPL; }
    ole::Result GetContextMenu() override { return ole::E_NOTIMPL; }

private:
    explicit RichEditCallback(CEquationView& view_) : view(view_) {}
    ~RichEditCallback() override = default;

    CEquationView& view;
};
