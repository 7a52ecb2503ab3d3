// The process's class registry: classes registered by identifier with the
// contexts they serve, and creation of an object of a registered class.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/ole/unknown.h"

namespace ole {

enum ClassContext : uint32_t {
  CLSCTX_INPROC_SERVER = 0x1,
  CLSCTX_INPROC_HANDLER = 0x2,
  CLSCTX_LOCAL_SERVER = 0x4,
  CLSCTX_SERVER = CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER,
  CLSCTX_ALL = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER,
};

// Makes a new object of a class and returns its one reference, or null.
using ClassFactory = std::function<IUnknown*()>;

// Registers (or replaces) the class served in the given contexts. A class
// with a user type name is one the user may insert by that name.
Result RegisterClass(const Guid& clsid, uint32_t contexts, ClassFactory factory,
                     const std::string& userTypeName = std::string());
// S_OK, or REGDB_E_CLASSNOTREG when the class is not registered.
Result RevokeClass(const Guid& clsid);
bool IsClassRegistered(const Guid& clsid);

// A class the user may insert, by its user type name.
struct InsertableClass {
  Guid clsid;
  std::string name;
};
// The registered classes that have a user type name, sorted by name.
std::vector<InsertableClass> InsertableClasses();

// Creates an object of the class and asks it for iid: REGDB_E_CLASSNOTREG
// for an unknown class, CLASS_E_CLASSNOTAVAILABLE when none of the class's
// contexts is asked for or its factory makes nothing, E_NOINTERFACE when the
// object lacks iid (the object is then released).
Result CreateInstance(const Guid& clsid, uint32_t contexts, const Guid& iid, void** out);

template <class I>
ComPtr<I> CreateInstance(const Guid& clsid, uint32_t contexts = CLSCTX_ALL) {
  ComPtr<I> out;
  CreateInstance(clsid, contexts, I::kIid, out.PutVoid());
  return out;
}

}  // namespace ole
