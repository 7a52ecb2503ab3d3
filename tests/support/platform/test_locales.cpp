// Finding, or compiling, the locales the locale tests need.
#include "tests/support/platform/test_locales.h"

#include <locale.h>
#include <unistd.h>

#include <cstdlib>
#include <initializer_list>

#include "tests/support/platform/scratch_folder.h"

namespace test_support {

namespace {

const char kLocaleSources[] = "/usr/share/i18n/locales";
const char kLocaleCompiler[] = "/usr/bin/localedef";

bool Installed(const std::string& name) {
  locale_t l = newlocale(LC_NUMERIC_MASK | LC_MEASUREMENT_MASK, name.c_str(), nullptr);
  if (l == nullptr) return false;
  freelocale(l);
  return true;
}

// The folder the test process's compiled locales go in, named by LOCPATH
// from its creation on; removed when the process ends.
const std::string& CompiledLocales() {
  static platform_test::ScratchFolder dir;
  static bool named = (::setenv("LOCPATH", dir.path().c_str(), 1), true);
  (void)named;
  return dir.path();
}

std::optional<std::string> Find(std::initializer_list<const char*> installed, const char* source) {
  for (const char* name : installed) {
    if (Installed(name)) return std::string(name);
  }
  std::string sourceFile = std::string(kLocaleSources) + "/" + source;
  if (::access(kLocaleCompiler, X_OK) != 0 || ::access(sourceFile.c_str(), R_OK) != 0) return std::nullopt;
  // A name no probe above has used: the C library remembers names it failed
  // to find.
  std::string name = std::string("test_") + source + ".UTF-8";
  std::string command = std::string(kLocaleCompiler) + " -i " + source + " -f UTF-8 '" + CompiledLocales() +
                        name + "' >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0 || !Installed(name)) return std::nullopt;
  return name;
}

}  // namespace

std::optional<std::string> CommaDecimalLocale() {
  static const std::optional<std::string> found =
      Find({"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8", "de_DE"}, "de_DE");
  return found;
}

std::optional<std::string> UsLocale() {
  static const std::optional<std::string> found = Find({"en_US.UTF-8", "en_US.utf8", "en_US"}, "en_US");
  return found;
}

}  // namespace test_support

// The C library's newlocale leaks the search list it builds from LOCPATH on
// every call; only test processes set LOCPATH, so the leak checker is told to
// overlook that list.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:__argz_add_sep\nleak:__argz_create_sep\n";
}
