// The reaction class: holds one reaction, saves it into a storage as text
// items and loads it back, and keeps the view's callback; and its
// registration in the process's class registry.
#include "desktop/document/editor/chem_rxn_interface.h"

#include <charconv>
#include <exception>
#include <string>

#include "platform/ole/class_registry.h"
#include "platform/ole/ole_object.h"
#include "platform/ole/storage.h"

namespace {

// The items of a saved reaction.
constexpr char kNumberItem[] = "number";
constexpr char kLeftItem[] = "left";
constexpr char kRightItem[] = "right";
constexpr char kKfItem[] = "kf";
constexpr char kKrItem[] = "kr";

// The sides of a new reaction.
constexpr char kNewLeft[] = "A";
constexpr char kNewRight[] = "B";

// Shortest text that reads back to the same value, whatever the locale.
template <class T>
std::string NumberText(T value) {
  char text[64];
  auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

template <class T>
bool ReadNumber(const std::string& text, T& value) {
  auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

std::string SideText(const RCPtr<chemrxn::enode>& side) { return side ? side->str() : std::string(); }

class ChemRxnObject : public ole::Object<IChemRxn, ole::IPersistStorage, ole::IOleObject> {
 public:
  // IChemRxn
  ole::Result GetRxn(chemrxn::rxn** rxn) override {
    if (!rxn) return ole::E_POINTER;
    *rxn = &rxn_;
    return ole::S_OK;
  }
  ole::Result SetRxn(const chemrxn::rxn& rxn) override {
    rxn_ = rxn;
    dirty_ = true;
    return ole::S_OK;
  }
  ole::Result Status() override { return callback_ ? ole::S_FALSE : ole::S_OK; }
  ole::Result SetCallback(ChemRxnCallback* callback) override {
    callback_ = callback;
    return ole::S_OK;
  }
  // The panel is drawn from the reaction and the callback when it is
  // painted; there is nothing to keep up to date before that.
  ole::Result Refresh() override { return ole::S_OK; }

  // IPersistStorage
  ole::Result GetClassID(ole::Guid* clsid) override {
    if (!clsid) return ole::E_POINTER;
    *clsid = CLSID_ChemRxn;
    return ole::S_OK;
  }
  ole::Result IsDirty() override { return dirty_ ? ole::S_OK : ole::S_FALSE; }
  // A new reaction (Insert Object) has no number yet, which the view gives
  // it; it starts as A <--> B with the rate constants an empty field means
  // in the reactions dialog, since the reaction set takes only reactions
  // whose equations can be written.
  ole::Result InitNew(ole::IStorage*) override {
    rxn_ = chemrxn::rxn();
    rxn_.left = chemrxn::parse(kNewLeft);
    rxn_.right = chemrxn::parse(kNewRight);
    rxn_.kf = rxn_.kr = 1;
    dirty_ = true;
    return ole::S_OK;
  }
  ole::Result Load(ole::IStorage* storage) override;
  ole::Result Save(ole::IStorage* storage, bool sameAsLoad) override;
  ole::Result SaveCompleted(ole::IStorage*) override {
    dirty_ = false;
    return ole::S_OK;
  }
  ole::Result HandsOffStorage() override { return ole::S_OK; }

  // IOleObject
  ole::Result SetClientSite(ole::IOleClientSite* site) override {
    site_ = ole::ComPtr<ole::IOleClientSite>(site);
    return ole::S_OK;
  }
  ole::Result GetClientSite(ole::IOleClientSite** site) override {
    if (!site) return ole::E_POINTER;
    *site = ole::ComPtr<ole::IOleClientSite>(site_).Detach();
    return ole::S_OK;
  }
  ole::Result GetUserClassID(ole::Guid* clsid) override { return GetClassID(clsid); }
  ole::Result Close() override {
    callback_ = nullptr;
    return ole::S_OK;
  }

 private:
  chemrxn::rxn rxn_;
  ChemRxnCallback* callback_ = nullptr;
  ole::ComPtr<ole::IOleClientSite> site_;
  bool dirty_ = false;
};

ole::Result ChemRxnObject::Save(ole::IStorage* storage, bool) {
  if (!storage) return ole::E_POINTER;
  const std::pair<const char*, std::string> items[] = {
      {kNumberItem, NumberText(rxn_.number)}, {kLeftItem, SideText(rxn_.left)},
      {kRightItem, SideText(rxn_.right)},     {kKfItem, NumberText(rxn_.kf)},
      {kKrItem, NumberText(rxn_.kr)},
  };
  for (const auto& item : items) {
    ole::Result r = storage->WriteItem(item.first, item.second);
    if (ole::Failed(r)) return r;
  }
  return ole::S_OK;
}

// A storage that lacks an item or holds one that does not read leaves the
// object as it was.
ole::Result ChemRxnObject::Load(ole::IStorage* storage) {
  if (!storage) return ole::E_POINTER;
  std::string number, left, right, kf, kr;
  for (auto [name, text] : {std::pair{kNumberItem, &number}, std::pair{kLeftItem, &left},
                            std::pair{kRightItem, &right}, std::pair{kKfItem, &kf},
                            std::pair{kKrItem, &kr}})
    if (ole::Failed(storage->ReadItem(name, text))) return ole::STG_E_FILENOTFOUND;
  chemrxn::rxn r;
  if (!ReadNumber(number, r.number) || !ReadNumber(kf, r.kf) || !ReadNumber(kr, r.kr))
    return ole::E_FAIL;
  try {
    if (!left.empty()) r.left = chemrxn::parse(left);
    if (!right.empty()) r.right = chemrxn::parse(right);
  } catch (const std::exception&) {
    return ole::E_FAIL;
  }
  rxn_ = r;
  dirty_ = false;
  return ole::S_OK;
}

}  // namespace

int RegisterChemRxnClass() {
  constexpr uint32_t contexts =
      ole::CLSCTX_INPROC_SERVER | ole::CLSCTX_INPROC_HANDLER | ole::CLSCTX_LOCAL_SERVER;
  ole::Result r = ole::RegisterClass(
      CLSID_ChemRxn, contexts,
      [] { return static_cast<ole::IUnknown*>(static_cast<IChemRxn*>(new ChemRxnObject)); },
      kChemRxnTypeName);
  return ole::Succeeded(r) ? 0 : 1;
}
