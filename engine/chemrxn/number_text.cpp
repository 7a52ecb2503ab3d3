/*
 * Formats a double through a local stream.
 */
#include "chemrxn/number_text.h"

#include <locale>
#include <sstream>

namespace chemrxn {

std::string number_text(double value) {
    std::ostringstream out;
    // Under a global locale with a decimal comma, 0.5 would otherwise become 0,5.
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

}  // namespace chemrxn
