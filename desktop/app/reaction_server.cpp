// The reaction class's registration entry, which the server library calls,
// and the start-up registration through that library.
#include "desktop/app/reaction_server.h"

#include "platform/sys/dynamic_library.h"

extern "C" int quorvel_register_reaction_class() { return RegisterChemRxnClass(); }

bool RegisterReactionServer(const std::string& homeDir) {
  sys::DynamicLibrary library = sys::DynamicLibrary::Load(homeDir + kReactionServerLibrary);
  if (!library) return false;
  using RegisterServer = long();
  RegisterServer* entry = library.symbolAs<RegisterServer>(kReactionServerExport);
  bool registered = entry && entry() == 0;
  library.unload();
  return registered;
}
