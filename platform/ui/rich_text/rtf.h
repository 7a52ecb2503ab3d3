// The subset of the Rich Text Format that the buffer reads and writes:
// groups, font and colour tables, \f \fs \b \i \ul \strike \protect \up \dn
// \cf \plain \par \line \tab \'hh \uN, and embedded objects as \object groups
// whose \objdata holds the object's storage image in hex; other
// destinations are skipped.
#pragma once

#include <string>

#include "platform/ui/char_format.h"
#include "platform/ui/rich_text/rich_fragment.h"

namespace ui {

// Reads rtf into out, with base as the format of text the stream does not
// format itself. Objects come as their blanks with a storage each and no
// object yet (the buffer loads them); an \object group without a storage
// in its data is dropped. False, with out unchanged, for a stream that is not RTF
// (no leading "{\rtf", an unbalanced closing brace, a bad \' escape).
bool ReadRtf(const std::string& rtf, const CharFormat& base, RichFragment& out);

// Writes a fragment so that ReadRtf gives back its text, formats and
// objects, those not loaded yet (as read) by their storages; a loaded object
// that cannot save itself is written as its blank.
std::string WriteRtf(const RichFragment& fragment);

}  // namespace ui
