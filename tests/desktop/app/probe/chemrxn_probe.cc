// A program without the reaction class's registration entry: loads the
// server library named on its command line, calls its export and exits
// with 0 when the call returned 0, 1 when it failed, 2 when the library or
// its export is missing.
#include <dlfcn.h>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  void* library = dlopen(argv[1], RTLD_NOW);
  if (!library) return 2;
  using RegisterServer = long();
  auto* entry = reinterpret_cast<RegisterServer*>(dlsym(library, "DllRegisterServer"));
  int status = !entry ? 2 : entry() == 0 ? 0 : 1;
  dlclose(library);
  return status;
}
