// Full character formats: defaults, masked merges and comparisons.
#include "platform/ui/rich_text/text_format.h"

#include <algorithm>
#include <cstring>

namespace ui {

namespace {
// Builds, merges and compares character formats through one set of mask bits. MergeCharFormat
// copies the masked attributes of a change into a target and leaves the target's mask full, while
// SameAttributes answers in the same bits and ignores the masks of its inputs. Sizes are in twips,
// 20 to a point.
constexpr int32_t kDefaultHeightTwips = 200;
}

CharFormat DefaultCharFormat() {
  CharFormat f;
  f.mask = kFullCharMask;
  f.effects = CFE_AUTOCOLOR;
  f.height = kDefaultHeightTwips;
  SetFaceName(f, "MS Sans Serif");
  return f;
}

std::string FaceName(const CharFormat& format) {
  return std::string(format.face, strnlen(format.face, CharFormat::kFaceSize));
}

// A face longer than kFaceSize - 1 bytes is cut; zeroing the array first leaves the terminator in
// place.
void SetFaceName(CharFormat& format, const std::string& face) {
  std::memset(format.face, 0, sizeof format.face);
  std::memcpy(format.face, face.data(), std::min<size_t>(face.size(), CharFormat::kFaceSize - 1));
}

void MergeCharFormat(CharFormat& target, const CharFormat& change) {
  const uint32_t m = change.mask;
  // Effect bits outside the change's mask survive: a bold italic target merged with mask CFM_BOLD
  // and no effects stays italic.
  target.effects = (target.effects & ~(m & kEffectMask)) | (change.effects & m & kEffectMask);
  if (m & CFM_SIZE) target.height = change.height;
  if (m & CFM_COLOR) {
    target.colour = change.colour;
    // The automatic flag travels with the colour, so an explicit colour also clears it.
    target.effects = (target.effects & ~CFE_AUTOCOLOR) | (change.effects & CFE_AUTOCOLOR);
  }
  if (m & CFM_FACE) {
    std::memcpy(target.face, change.face, sizeof target.face);
    // The incoming face may fill its array without a terminator.
    target.face[CharFormat::kFaceSize - 1] = 0;
    target.pitchAndFamily = change.pitchAndFamily;
  }
  if (m & CFM_OFFSET) target.offset = change.offset;
  if (m & CFM_CHARSET) target.charset = change.charset;
  target.mask = kFullCharMask;
}

uint32_t SameAttributes(const CharFormat& a, const CharFormat& b) {
  // An effect agrees when it is on in both or off in both.
  uint32_t same = kEffectMask & ~(a.effects ^ b.effects);
  if (a.height == b.height) same |= CFM_SIZE;
  if (a.colour == b.colour && !((a.effects ^ b.effects) & CFE_AUTOCOLOR)) same |= CFM_COLOR;
  if (FaceName(a) == FaceName(b) && a.pitchAndFamily == b.pitchAndFamily) same |= CFM_FACE;
  if (a.offset == b.offset) same |= CFM_OFFSET;
  if (a.charset == b.charset) same |= CFM_CHARSET;
  return same;
}

}  // namespace ui
