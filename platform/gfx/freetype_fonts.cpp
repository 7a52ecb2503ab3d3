// Faces from the installed fonts (until the FreeType faces land, the fixed
// metrics stand in).
#include "platform/gfx/font_engine.h"

namespace gfx {

const FontEngine& FreeTypeFonts() { return FixedMetricsFonts(); }

}  // namespace gfx
