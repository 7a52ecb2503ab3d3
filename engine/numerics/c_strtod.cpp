/*
 * Parses numbers by the "C" locale's rules, whatever locale the process has set.
 */
#include <cstdlib>
#include <locale.h>

#include "engine/numerics.h"

namespace {

locale_t c_locale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

}  // namespace

double c_strtod(const char* text, char** end) { return strtod_l(text, end, c_locale()); }
