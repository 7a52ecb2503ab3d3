// The inert stand-in for stored objects that do not load into the editor.
#include "desktop/document/editor/inert_object.h"

namespace {

// Answers only to its own identifier besides IOleObject; it cannot save
// itself, so copying it to the clipboard gives its placeholder only.
class InertObject : public ole::Object<ole::IOleObject> {
public:
    static constexpr ole::Guid kIid{0x5D3A61C2, 0x7B0E, 0x4C1F, {0x9E, 0x2A, 0x41, 0x6B, 0x0D, 0x88, 0x13, 0x57}};

    explicit InertObject(RCPtr<TWStorage::Object> entry_) : entry(std::move(entry_)) {}

    ole::Result SetClientSite(ole::IOleClientSite* s) override {
        site = ole::ComPtr<ole::IOleClientSite>(s);
        return ole::S_OK;
    }
    ole::Result GetClientSite(ole::IOleClientSite** out) override {
        if (!out) return ole::E_POINTER;
        *out = site.Get();
        if (*out) (*out)->AddRef();
        return ole::S_OK;
    }
    ole::Result GetUserClassID(ole::Guid* clsid) override {
        if (!clsid) return ole::E_POINTER;
        *clsid = ole::Guid{};
        return ole::S_OK;
    }
    ole::Result Close() override { return ole::S_OK; }

    RCPtr<TWStorage::Object> entry;

protected:
    void* QueryMore(const ole::Guid& iid) override { return iid == kIid ? this : nullptr; }

private:
    ole::ComPtr<ole::IOleClientSite> site;
};

}  // namespace

ole::ComPtr<ole::IOleObject> MakeInertObject(const RCPtr<TWStorage::Object>& entry) {
    return ole::MakeObject<InertObject>(entry);
}

RCPtr<TWStorage::Object> InertObjectData(ole::IUnknown* object) {
    if (!object) return {};
    void* out = nullptr;
    if (ole::Failed(object->QueryInterface(InertObject::kIid, &out)) || !out) return {};
    auto* inert = static_cast<InertObject*>(out);
    RCPtr<TWStorage::Object> entry = inert->entry;
    inert->Release();
    return entry;
}
