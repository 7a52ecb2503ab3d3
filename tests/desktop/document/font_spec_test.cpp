// FontSpec: conversions from and to the layer's formats, its order and its
// font record.
#include "desktop/document/file/font_spec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <sstream>

#include "desktop/document/file/item_stream.h"
#include "platform/ui/system_colours.h"

namespace {

// Fields not named here keep the defaults of FontSpec, so two fonts made this way differ only in
// the arguments.
FontSpec Font(const std::string& face, int size, bool bold = false) {
  FontSpec f;
  f.face = face;
  f.size = size;
  f.bold = bold;
  return f;
}

// Fills every field whatever the mask says, so an attribute taken without its mask bit shows up as
// a value that is not the default.
ui::CharFormat Format(uint32_t mask, uint32_t effects) {
  ui::CharFormat cf;
  cf.mask = mask;
  cf.effects = effects;
  cf.height = 240;
  cf.colour = 0x123456;
  cf.charset = 77;
  cf.pitchAndFamily = 34;
  std::strcpy(cf.face, "Courier");
  return cf;
}

TEST(FontSpec, OnlyMaskedAttributesAreTaken) {
  // Italic is set in the effects but not in the mask, so it must be ignored; only bold has both
  // bits.
  const FontSpec f(Format(ui::CFM_BOLD, ui::CFE_BOLD | ui::CFE_ITALIC));
  EXPECT_EQ("", f.face);
  EXPECT_EQ(0, f.size);
  EXPECT_TRUE(f.bold);
  EXPECT_FALSE(f.italic);
  EXPECT_EQ(0u, f.colour);
  EXPECT_EQ(0, f.charset);
  EXPECT_EQ(0, f.pitchAndFamily);

  const FontSpec all(Format(ui::CFM_ALL, ui::CFE_ITALIC | ui::CFE_UNDERLINE));
  EXPECT_EQ("Courier", all.face);
  EXPECT_EQ(240, all.size);
  // Here the mask covers bold and its effect bit is clear, so bold is taken as off.
  EXPECT_FALSE(all.bold);
  EXPECT_TRUE(all.italic);
  EXPECT_TRUE(all.underline);
  EXPECT_EQ(0x123456u, all.colour);
  EXPECT_EQ(77, all.charset);
  EXPECT_EQ(34, all.pitchAndFamily);
}

TEST(FontSpec, AutomaticColourIsTheWindowTextColourNow) {
  // Teal is neither the usual black nor the colour in the format, so it can only have come from
  // the system colour.
  const uint32_t teal = ui::Rgb(0, 128, 128);
  ui::SetSysColor(ui::COLOR_WINDOWTEXT, teal);
  const FontSpec automatic(Format(ui::CFM_COLOR, ui::CFE_AUTOCOLOR));
  ui::ResetSysColors();
  // The colour was fixed when the font was constructed: it is still teal after the system colours
  // have been reset.
  EXPECT_EQ(teal, automatic.colour);
  EXPECT_EQ(ui::Rgb(0, 0, 0), ui::GetSysColor(ui::COLOR_WINDOWTEXT));
  EXPECT_EQ(0x123456u, FontSpec(Format(ui::CFM_COLOR, 0)).colour);
}

TEST(FontSpec, CharFormatCarriesEveryAttribute) {
  FontSpec f = Font("Arial", 200, true);
  f.underline = true;
  f.colour = 0xFF;
  f.charset = 2;
  f.pitchAndFamily = 18;
  ui::CharFormat cf;
  // A leftover value that getCharFormat has to overwrite with 0.
  cf.offset = 99;
  f.getCharFormat(cf);
  EXPECT_EQ(uint32_t(ui::CFM_ALL), cf.mask);
  EXPECT_EQ(uint32_t(ui::CFE_BOLD | ui::CFE_UNDERLINE), cf.effects);
  EXPECT_EQ(200, cf.height);
  EXPECT_EQ(0, cf.offset);
  EXPECT_EQ(0xFFu, cf.colour);
  EXPECT_EQ(2, cf.charset);
  EXPECT_EQ(18, cf.pitchAndFamily);
  EXPECT_STREQ("Arial", cf.face);
  EXPECT_EQ(f, FontSpec(cf));
}

TEST(FontSpec, LogFontIsAPointFont) {
  FontSpec f = Font("Arial", 201, true);
  f.italic = true;
  f.charset = 77;
  f.pitchAndFamily = 34;
  gfx::LogFont lf;
  f.getLogFont(lf);
  // The height is half the size, cut toward zero: 201 gives 100, and -201 below gives -100, not
  // -101.
  EXPECT_EQ(100, lf.height);
  EXPECT_EQ(gfx::FW_BOLD, lf.weight);
  EXPECT_EQ(1, lf.italic);
  EXPECT_EQ(0, lf.underline);
  EXPECT_EQ(0, lf.strikeOut);
  EXPECT_EQ(77, lf.charset);
  EXPECT_EQ(gfx::PROOF_QUALITY, lf.quality);
  EXPECT_EQ(34, lf.pitchAndFamily);
  EXPECT_STREQ("Arial", lf.face);
  Font("x", -201).getLogFont(lf);
  EXPECT_EQ(-100, lf.height);
  EXPECT_EQ(gfx::FW_NORMAL, lf.weight);
}

TEST(FontSpec, LongFacesAreCutToThirtyOneCharacters) {
  const FontSpec f = Font(std::string(40, 'F'), 200);
  ui::CharFormat cf;
  gfx::LogFont lf;
  f.getCharFormat(cf);
  f.getLogFont(lf);
  // Room is kept for the terminator: of the 40 characters 31 are copied, in both formats.
  EXPECT_EQ(std::string(31, 'F'), cf.face);
  EXPECT_EQ(std::string(31, 'F'), lf.face);
  // An unterminated face in a format is read up to its end, no further.
  ui::CharFormat full = Format(ui::CFM_FACE, 0);
  // Fills the whole array, so there is no terminator to stop at.
  std::memset(full.face, 'G', sizeof full.face);
  EXPECT_EQ(std::string(sizeof full.face, 'G'), FontSpec(full).face);
}

TEST(FontSpec, CompareOrdersFieldByField) {
  // Faces are compared without regard to case.
  EXPECT_EQ(0, FontSpec::compare(Font("Arial", 200), Font("ARIAL", 200)));
  EXPECT_EQ(-1, FontSpec::compare(Font("Arial", 200), Font("Arial", 240)));
  EXPECT_EQ(1, FontSpec::compare(Font("Arial", 240), Font("Arial", 200)));
  EXPECT_EQ(-1, FontSpec::compare(Font("Arial", 200), Font("Arial", 200, true)));
  // The face comes first: neither the larger size nor bold outweighs "Arial" before "Courier".
  EXPECT_EQ(-1, FontSpec::compare(Font("Arial", 900, true), Font("Courier", 100)));

  // Each later field decides only when all earlier ones are equal.
  FontSpec a = Font("Arial", 200), b = a;
  b.italic = true;
  EXPECT_EQ(-1, FontSpec::compare(a, b));
  a.underline = true;
  // Now a has underline and b has italic. The result is still -1, so italic is compared before
  // underline.
  EXPECT_EQ(-1, FontSpec::compare(a, b));
  b = a;
  // Compared as signed numbers this would be negative and the order would turn round.
  b.colour = 0x80000000u;  // unsigned: beyond every colour with a clear top bit
  a.colour = 0x7FFFFFFF;
  EXPECT_EQ(-1, FontSpec::compare(a, b));
  b = a;
  // The two fields point opposite ways, 0 against 1 for the character set and 9 against 0 for the
  // pitch, so the result shows that the character set decides first.
  b.charset = 1;
  b.pitchAndFamily = 0;
  a.pitchAndFamily = 9;
  EXPECT_EQ(-1, FontSpec::compare(a, b));
  b = a;
  b.pitchAndFamily = 10;
  EXPECT_EQ(-1, FontSpec::compare(a, b));

  std::map<FontSpec, int> styles;
  styles.emplace(Font("Arial", 200), 0);
  // Names that differ only in case are one key, so the second entry is turned down.
  EXPECT_FALSE(styles.emplace(Font("arial", 200), 1).second);
}

// Writes the font as item 1 of an outer record. The writer must be closed before the stream's text
// is taken.
std::string WriteRecord(const FontSpec& f) {
  std::ostringstream out;
  ItemWriter w(out);
  WriteFontSpec(w, 1, f);
  w.Close();
  return out.str();
}

TEST(FontSpec, RecordRoundTripsInItsFieldOrder) {
  FontSpec f = Font("Times", 240, true);
  f.underline = true;
  f.colour = ui::Rgb(1, 2, 3);
  f.pitchAndFamily = 18;
  f.charset = 77;
  const std::string s = WriteRecord(f);
  std::istringstream in(s);
  ItemReader top(in);
  FontSpec back;
  ASSERT_TRUE(ReadFontSpec(top, 1, back));
  EXPECT_EQ(f, back);
  EXPECT_EQ(f.face, back.face);
  EXPECT_EQ(f.colour, back.colour);
  // Written as the fields are listed: face, size, bold, italic, underline,
  // colour, pitch and family, character set.
  const ItemReader record(top, 1);
  int previous = -1;
  // The ids are not in ascending order: 4 and 5 are written last. Reading finds fields by id and
  // would not notice a changed order, so the offsets are checked.
  for (int id : {0, 1, 2, 3, 6, 7, 4, 5}) {
    auto it = std::find_if(record.Entries().begin(), record.Entries().end(),
                           [&](const ItemReader::Entry& e) { return e.id == id; });
    ASSERT_NE(record.Entries().end(), it) << id;
    EXPECT_GT(it->offset, previous) << id;
    previous = it->offset;
  }
}

TEST(FontSpec, AbsentOrEmptyRecordLeavesTheFontUnchanged) {
  std::ostringstream out;
  ItemWriter w(out);
  // Item 2 is there but empty, item 3 holds only the bold field, and item 1 is never written.
  ItemWriter(w, 2).Close();
  {
    // The block ends the inner writer before the outer one is closed.
    ItemWriter partial(w, 3);
    partial.PutBool(2, true);
    partial.Close();
  }
  w.Close();
  std::istringstream in(out.str());
  ItemReader top(in);
  FontSpec f = Font("Keep", 100, true);
  EXPECT_FALSE(ReadFontSpec(top, 1, f));
  EXPECT_FALSE(ReadFontSpec(top, 2, f));
  EXPECT_EQ("Keep", f.face);
  ASSERT_TRUE(ReadFontSpec(top, 3, f));
  // One field is enough for the record to count, and then the whole font is replaced: the face
  // "Keep" and the size 100 give way to the defaults.
  EXPECT_EQ("", f.face);
  EXPECT_EQ(0, f.size);
  EXPECT_TRUE(f.bold);
  EXPECT_FALSE(f.italic);
}

}  // namespace
