// The metafile player: a frame mapped onto a target of its own size draws as
// recorded, onto a larger one scaled (coordinates and font heights), the
// context's state comes back, and bad or unknown records stop it.
#include "platform/gfx/emf_dc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/gfx/printer_description.h"
#include "platform/gfx/recording_dc.h"

namespace gfx {
namespace {

// A printer-like reference: 300 dpi, so that a hundredth of a millimetre
// maps to pixels the way printing pages do.
const DeviceCaps& Reference() {
  static const DeviceCaps caps = PrinterDescription().Caps();
  return caps;
}

// Text, a line and a rectangle inside the frame (0, 0)-(600, 300) pixels,
// that is (0, 0)-(5080, 2540) hundredths of a millimetre.
std::vector<uint8_t> Drawing() {
  RecordingDc reference(Reference());
  const Rect frame{0, 0, 5080, 2540};
  std::unique_ptr<EmfDc> emf = EmfDc::Create(reference, &frame, "");
  emf->SelectObject(Font::FromLogFont(PointLogFont(100, "Arial", Reference().logPixelsY)));
  emf->SetTextColor(Rgb(0, 0, 128));
  emf->TextOut(30, 40, "rate = k");
  emf->MoveTo(10, 10);
  emf->LineTo(590, 290);
  emf->Rectangle(100, 100, 200, 150);
  return emf->Close();
}

std::vector<RecordedCall> Played(const Rect* target) {
  RecordingDc dc(Reference());
  EXPECT_TRUE(PlayEnhMetaFile(dc, Drawing(), target));
  std::vector<RecordedCall> calls;
  for (const RecordedCall& c : dc.Calls())
    if (c.op == "ExtTextOut" || c.op == "LineTo" || c.op == "MoveTo" || c.op == "Rectangle" ||
        c.op == "SelectFont")
      calls.push_back(c);
  return calls;
}

std::vector<int32_t> ArgsOf(const std::vector<RecordedCall>& calls, const std::string& op) {
  for (const RecordedCall& c : calls)
    if (c.op == op) return c.args;
  return {};
}

TEST(EmfPlayer, AFrameOfTheTargetsSizeDrawsAsRecordedAndALargerOneScales) {
  const Rect same{0, 0, 600, 300};
  const std::vector<RecordedCall> asRecorded = Played(nullptr);
  const std::vector<RecordedCall> onSame = Played(&same);
  ASSERT_EQ(onSame.size(), asRecorded.size());
  for (size_t i = 0; i < onSame.size(); ++i) EXPECT_EQ(onSame[i].ToString(), asRecorded[i].ToString());
  EXPECT_EQ(ArgsOf(asRecorded, "ExtTextOut").at(0), 30);
  EXPECT_EQ(ArgsOf(asRecorded, "ExtTextOut").at(1), 40);

  // Twice as large and moved: every coordinate doubles and shifts.
  const Rect twice{50, 20, 1250, 620};
  const std::vector<RecordedCall> scaled = Played(&twice);
  EXPECT_EQ(ArgsOf(scaled, "ExtTextOut").at(0), 50 + 60);
  EXPECT_EQ(ArgsOf(scaled, "ExtTextOut").at(1), 20 + 80);
  EXPECT_EQ(ArgsOf(scaled, "LineTo"), (std::vector<int32_t>{50 + 1180, 20 + 580}));
  EXPECT_EQ(ArgsOf(scaled, "Rectangle"), (std::vector<int32_t>{250, 220, 450, 320}));
}

TEST(EmfPlayer, FontsScaleWithTheTargetsHeightAndTheStateComesBack) {
  RecordingDc dc(Reference());
  const Font before = dc.GetCurrentFont();
  const Rect twice{0, 0, 1200, 600};
  ASSERT_TRUE(PlayEnhMetaFile(dc, Drawing(), &twice));
  const int32_t recorded = PointLogFont(100, "Arial", Reference().logPixelsY).height;
  bool found = false;
  for (const RecordedCall& c : dc.CallsNamed("SelectFont")) found |= !c.args.empty() && c.args[0] == 2 * recorded;
  EXPECT_TRUE(found) << dc.Transcript();
  EXPECT_TRUE(SameLogFont(dc.GetCurrentFont().logFont, before.logFont));
  EXPECT_EQ(dc.GetTextColor(), RecordingDc(Reference()).GetTextColor());
}

TEST(EmfPlayer, MalformedFilesAndUnknownRecordsStopIt) {
  RecordingDc dc(Reference());
  EXPECT_FALSE(PlayEnhMetaFile(dc, {}, nullptr));
  EXPECT_FALSE(PlayEnhMetaFile(dc, std::vector<uint8_t>(120, 0), nullptr));
  std::vector<uint8_t> bytes = Drawing();
  // A record of a kind the player does not know (type 200, size 8) before the end.
  const std::vector<uint8_t> strange = {200, 0, 0, 0, 8, 0, 0, 0};
  bytes.insert(bytes.end() - 20, strange.begin(), strange.end());
  uint32_t unknown = 0;
  EXPECT_FALSE(PlayEnhMetaFile(dc, bytes, nullptr, &unknown));
  EXPECT_EQ(unknown, 200u);
  // A text record whose character count runs past the record.
  std::vector<uint8_t> longText = Drawing();
  for (size_t at = 0; at + 8 <= longText.size();) {
    uint32_t type = 0, size = 0;
    std::memcpy(&type, &longText[at], 4);
    std::memcpy(&size, &longText[at + 4], 4);
    if (type == EMR_EXTTEXTOUTW) {
      const uint32_t huge = 0x7FFFFFFF;
      std::memcpy(&longText[at + 44], &huge, 4);
    }
    at += size;
  }
  unknown = 0;
  EXPECT_FALSE(PlayEnhMetaFile(dc, longText, nullptr, &unknown));
  EXPECT_EQ(unknown, uint32_t(EMR_EXTTEXTOUTW));
  // A record whose size runs past the end.
  std::vector<uint8_t> cut = Drawing();
  cut.resize(cut.size() - 12);
  EXPECT_FALSE(PlayEnhMetaFile(dc, cut, nullptr));
}

}  // namespace
}  // namespace gfx
