// Plays a metafile read by the test reader onto a device context with the
// layer's player, so that a test can compare a played metafile with the same
// drawing made directly.
#pragma once

#include <vector>

#include "platform/gfx/emf_dc.h"
#include "tests/support/platform/emf_reader.h"

namespace gfx::testing {

class EmfPlayer {
 public:
  explicit EmfPlayer(Dc& dc) : dc_(dc) {}

  // Plays every record as recorded; false, with the record's type, at one
  // it does not know.
  bool Play(const EmfFile& f, uint32_t* unknown = nullptr) {
    std::vector<uint8_t> bytes;
    for (const EmfRecord& r : f.records) bytes.insert(bytes.end(), r.data.begin(), r.data.end());
    return PlayEnhMetaFile(dc_, bytes, nullptr, unknown);
  }

 private:
  Dc& dc_;
};

}  // namespace gfx::testing
