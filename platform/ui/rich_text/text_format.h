// Operations on character formats that the rich-text buffer, its reader and
// its writer share: full formats, merging a masked change, comparing.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/char_format.h"

namespace ui {

// Every attribute the buffer keeps per character.
inline constexpr uint32_t kFullCharMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT |
                                          CFM_PROTECTED | CFM_SIZE | CFM_COLOR | CFM_FACE |
                                          CFM_OFFSET | CFM_CHARSET;
// The attributes that are on/off effects, bit for bit the same in mask and
// effects.
inline constexpr uint32_t kEffectMask =
    CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_PROTECTED;

// A buffer's format before anything sets one: 10 points, "MS Sans Serif",
// automatic colour.
CharFormat DefaultCharFormat();

// The face as a string (the array need not be terminated).
std::string FaceName(const CharFormat& format);
void SetFaceName(CharFormat& format, const std::string& face);

// Copies the attributes that change.mask names from change into target.
void MergeCharFormat(CharFormat& target, const CharFormat& change);

// The attributes of kFullCharMask in which a and b agree.
uint32_t SameAttributes(const CharFormat& a, const CharFormat& b);

// a and b agree in every attribute of kFullCharMask.
inline bool SameFormat(const CharFormat& a, const CharFormat& b) {
  return SameAttributes(a, b) == kFullCharMask;
}

}  // namespace ui
