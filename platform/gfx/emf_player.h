// Playing an enhanced metafile of the records EmfDc writes onto a device
// context: as recorded, or with its picture frame mapped onto a target
// rectangle, as print preview shows a page drawn into a metafile.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gfx/dc.h"

namespace gfx {

// Plays every record of emf on dc. With a target, the picture frame
// (hundredths of a millimetre on the reference device the header names) is
// mapped onto it: coordinates, pen widths and font sizes are scaled, which
// leaves them unchanged when the frame covers exactly the target. Without
// one, every record draws at its recorded coordinates. The context's state
// (objects, colours, modes, clipping, origins) is restored afterwards.
// False at a malformed file, or at a record that is malformed (a count
// that runs past its end) or of a kind it does not know, after playing the
// records before it; that record's type in *unknown.
bool PlayEnhMetaFile(Dc& dc, const std::vector<uint8_t>& emf, const Rect* target, uint32_t* unknown = nullptr);

}  // namespace gfx
