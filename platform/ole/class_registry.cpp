// The class registry: one table for the process behind a lock. It is never
// destroyed, so objects may still be created while the process exits.
#include "platform/ole/class_registry.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace ole {

namespace {

// Maps class identifiers to factories in one table shared by the process. Functions that touch the
// table hold its lock while they do so, and creation copies the factory out so that it runs
// unlocked.
struct Entry {
  uint32_t contexts;
  ClassFactory factory;
  std::string name;
};

struct Registry {
  std::mutex lock;
  std::map<Guid, Entry> classes;
};

Registry& TheRegistry() {
  static Registry* registry = new Registry;
  return *registry;
}

}  // namespace

Result RegisterClass(const Guid& clsid, uint32_t contexts, ClassFactory factory,
                     const std::string& userTypeName) {
  if (!factory) return E_INVALIDARG;
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> hold(r.lock);
  r.classes[clsid] = Entry{contexts, std::move(factory), userTypeName};
  return S_OK;
}

Result RevokeClass(const Guid& clsid) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> hold(r.lock);
  return r.classes.erase(clsid) ? S_OK : REGDB_E_CLASSNOTREG;
}

bool IsClassRegistered(const Guid& clsid) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> hold(r.lock);
  return r.classes.count(clsid) != 0;
}

std::vector<InsertableClass> InsertableClasses() {
  std::vector<InsertableClass> out;
  {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> hold(r.lock);
    // Copies the named classes under the lock; sorting then works on the copy without holding it.
    for (const auto& [clsid, entry] : r.classes)
      if (!entry.name.empty()) out.push_back({clsid, entry.name});
  }
  std::sort(out.begin(), out.end(),
            [](const InsertableClass& a, const InsertableClass& b) { return a.name < b.name; });
  return out;
}

Result CreateInstance(const Guid& clsid, uint32_t contexts, const Guid& iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  ClassFactory factory;
  {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> hold(r.lock);
    auto it = r.classes.find(clsid);
    if (it == r.classes.end()) return REGDB_E_CLASSNOTREG;
    // One shared context bit is enough: a class registered for 0x4 is found with CLSCTX_SERVER
    // (0x5) but not with 0x1.
    if (!(it->second.contexts & contexts)) return CLASS_E_CLASSNOTAVAILABLE;
    // The copy stays usable if the class is revoked or replaced before the factory runs.
    factory = it->second.factory;
  }
  IUnknown* object = factory();  // outside the lock: a factory may create others
  if (!object) return CLASS_E_CLASSNOTAVAILABLE;
  Result result = object->QueryInterface(iid, out);
  // Gives up the factory's reference. After a successful query the caller's own reference keeps
  // the object alive; after a failed one nothing here holds it any longer.
  object->Release();
  return result;
}

}  // namespace ole
