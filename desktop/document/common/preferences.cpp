// The defaults of the preference record that are more than a literal.
#include "desktop/document/common/preferences.h"

namespace {

// Variable pitch (2) with the Swiss family (0x20).
constexpr int kVariableSwiss = 34;

}  // namespace

FontSpec DefaultArialFont() {
    FontSpec font;
    font.face = "Arial";
    font.size = kDefaultFontTwips;
    font.pitchAndFamily = kVariableSwiss;
    font.charset = 0;
    return font;
}
