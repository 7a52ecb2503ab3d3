// The chemical-reaction server library. The reaction class lives in the
// program, which links the engine and the editor; the library's one export
// registers it by calling the program's registration entry, found in the
// process when the export is called. Without that entry it fails.
#include <dlfcn.h>

#include "desktop/app/program_libraries.h"

extern "C" __attribute__((visibility("default"))) long DllRegisterServer() {
  using Entry = int();
  auto* entry = reinterpret_cast<Entry*>(dlsym(RTLD_DEFAULT, kReactionClassEntry));
  return entry && entry() == 0 ? 0 : 1;
}
