// The RTF reader and writer: what the writer writes reads back unchanged,
// objects included, the reader takes the subset's words and skips other
// destinations, and a malformed stream changes nothing.
#include "platform/ui/rich_text/rtf.h"

#include <gtest/gtest.h>

#include "platform/ui/rich_text/rich_text.h"
#include "platform/ui/rich_text/text_format.h"
#include "platform/ole/ole_persist.h"
#include "tests/platform/ole/persistent_fake.h"
#include "tests/platform/ui/rich_text/fake_objects.h"

namespace {

// Most tests read or write an RTF stream and compare the text, runs and objects of the resulting
// fragment; the others stream through a whole buffer. Format builds a complete character format,
// so expected runs can be compared attribute by attribute in ExpectSameRuns. Round trips are
// checked twice over: what was written reads back the same, and writing that again gives the same
// bytes. Object tests depend on when the class registration is alive, because it decides whether a
// stored object can be loaded.
ui::CharFormat Format(const char* face, int twips, uint32_t effects, uint8_t charset,
                      uint32_t colour = 0, int32_t offset = 0, uint8_t family = 0) {
  ui::CharFormat f = ui::DefaultCharFormat();
  ui::SetFaceName(f, face);
  f.height = twips;
  f.effects = effects;
  f.charset = charset;
  f.colour = colour;
  f.offset = offset;
  f.pitchAndFamily = family;
  return f;
}

void ExpectSameRuns(const std::vector<ui::FormatRun>& a, const std::vector<ui::FormatRun>& b) {
  // A fatal failure here leaves only this helper, which is enough to keep the loop from indexing
  // past the shorter list.
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].length, b[i].length) << i;
    // SameAttributes gives a mask of the attributes that agree, so the full mask means that they
    // all do.
    EXPECT_EQ(ui::SameAttributes(a[i].format, b[i].format), ui::kFullCharMask) << i;
  }
}

TEST(RtfTest, WrittenFragmentReadsBackUnchanged) {
  ui::RichFragment f;
  // The text holds the characters RTF itself uses (braces and the backslash), a tab, bytes above
  // 127 and an empty line, which must all be escaped or turned into words and come back.
  f.text = "Ab{}\\c;\r\n\xe9\tx\x80 line\r\n\r\nend";
  f.runs = {
      {7, Format("Arial", 200, ui::CFE_BOLD | ui::CFE_AUTOCOLOR, 0, 0, 0, 0x22)},
      {6, Format("Mon;aco", 240, ui::CFE_ITALIC | ui::CFE_UNDERLINE, 77, 0x0000FF)},
      {5, Format("Arial", 180, ui::CFE_STRIKEOUT | ui::CFE_PROTECTED, 0, 0x00FF00, 60)},
      {4, Format("Symbol", 300, 0, 2, 0x0000FF, -40, 0x51)},
      {3, Format("Arial", 200, ui::CFE_BOLD | ui::CFE_AUTOCOLOR, 0, 0, 0, 0x22)},
  };
  // The run lengths 7, 6, 5, 4 and 3 must add up to the text's length. The face name with a
  // semicolon is there because that character ends an entry in the font table.
  ASSERT_EQ(f.length(), 25);
  std::string rtf = ui::WriteRtf(f);
  ui::RichFragment back;
  ASSERT_TRUE(ui::ReadRtf(rtf, ui::DefaultCharFormat(), back)) << rtf;
  EXPECT_EQ(back.text, f.text);
  ExpectSameRuns(back.runs, f.runs);
  // Writing what was read gives the same bytes again.
  EXPECT_EQ(ui::WriteRtf(back), rtf);
}

TEST(RtfTest, ReaderTakesTheSubsetAndSkipsOtherDestinations) {
  const char* rtf =
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss\\fprq2 Arial;}{\\f1\\fmodern\\fcharset77 Monaco;}}"
      "{\\colortbl;\\red255\\green0\\blue0;}{\\*\\generator Other 1.0;}{\\info{\\title T}}"
      "{\\stylesheet{\\s0 Normal;}}\\f0\\fs20 a\\b b\\b0\\par\r\n{\\f1\\cf1 c}\\'e9\\u8364?"
      "\\uc0\\u233 \\tab d\\line e\\~\\{\\}}";
  ui::RichFragment f;
  ASSERT_TRUE(ui::ReadRtf(rtf, ui::DefaultCharFormat(), f));
  EXPECT_EQ(f.text, "ab\r\nc\xe9\x80\xe9\td\r\ne\xa0{}");
  ASSERT_GE(f.runs.size(), 4u);
  EXPECT_EQ(ui::FaceName(f.runs[0].format), "Arial");
  // Built from the family word \fswiss and the pitch word \fprq2 in the font table.
  EXPECT_EQ(f.runs[0].format.pitchAndFamily, 0x22);
  // \fs counts half points, ten twips each, so 20 gives 200.
  EXPECT_EQ(f.runs[0].format.height, 200);
  EXPECT_EQ(f.runs[0].length, 1);
  EXPECT_TRUE(f.runs[1].format.effects & ui::CFE_BOLD);
  // The runs before it are "a", the bold "b" and the line end after \b0. The closing brace
  // restores the outer format, which keeps this run to the single "c".
  const ui::FormatRun& monaco = f.runs[3];
  EXPECT_EQ(ui::FaceName(monaco.format), "Monaco");
  EXPECT_EQ(monaco.format.charset, 77);
  // Red sits in the lowest byte. \cf1 names the second entry of the colour table, as the first one
  // is empty.
  EXPECT_EQ(monaco.format.colour, 0x0000FFu);
  EXPECT_FALSE(monaco.format.effects & ui::CFE_AUTOCOLOR);
  EXPECT_EQ(monaco.length, 1);
}

TEST(RtfTest, MalformedStreamsAreRefusedAndChangeNothing) {
  // In turn: no RTF header, a group closed before one is opened, bad digits after \', and a stream
  // that ends between the two digits.
  const char* bad[] = {"plain text", "}{\\rtf1 a}", "{\\rtf1 a\\'zz}", "{\\rtf1 a\\'4"};
  for (const char* rtf : bad) {
    ui::RichFragment f;
    f.text = "kept";
    EXPECT_FALSE(ui::ReadRtf(rtf, ui::DefaultCharFormat(), f)) << rtf;
    EXPECT_EQ(f.text, "kept");
  }
  ui::RichText text;
  text.SetText("old");
  EXPECT_FALSE(text.StreamIn(std::string("{\\rtf1 \\'q}"), ui::StreamFormat::kRtf));
  EXPECT_EQ(text.GetText(), "old");
  // A stream cut short inside its groups keeps what it had.
  ui::RichFragment open;
  // Unclosed groups are accepted, unlike the stream above that stops inside an escape.
  ASSERT_TRUE(ui::ReadRtf("{\\rtf1 {\\b abc", ui::DefaultCharFormat(), open));
  EXPECT_EQ(open.text, "abc");
}

// Arguments beyond 32 bits, and sizes and offsets whose twips would not fit
// the format, saturate (a size below 0 at 0); what is read writes out and
// reads back the same.
TEST(RtfTest, HugeArgumentsSaturate) {
  // Sizes and offsets are read in half points and kept in twips, ten to one. INT32_MAX / 10 is
  // 214748364; one less, times ten, gives 2147483630, the value at which the reader stops.
  const int32_t most = (INT32_MAX / 10 - 1) * 10;
  struct Case {
    const char* rtf;
    int32_t height, offset;
  };
  const Case cases[] = {
      {"{\\rtf1\\fs9223372036854775807 a}", most, 0},
      {"{\\rtf1\\fs99999999999999999999999 a}", most, 0},
      {"{\\rtf1\\fs-9223372036854775808 a}", 0, 0},
      {"{\\rtf1\\fs-20 a}", 0, 0},
      {"{\\rtf1\\fs2147483647 a}", most, 0},
      {"{\\rtf1\\fs20\\up9223372036854775807 a}", 200, most},
      {"{\\rtf1\\fs20\\dn9223372036854775807 a}", 200, -most},
      {"{\\rtf1\\fs20\\dn-9223372036854775808 a}", 200, most},
      {"{\\rtf1\\fs20\\up-2147483648 a}", 200, -most},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rtf);
    ui::RichFragment f;
    ASSERT_TRUE(ui::ReadRtf(c.rtf, ui::DefaultCharFormat(), f));
    ASSERT_EQ(f.runs.size(), 1u);
    EXPECT_EQ(f.runs[0].format.height, c.height);
    EXPECT_EQ(f.runs[0].format.offset, c.offset);
    ui::RichFragment back;
    // The limit is a multiple of ten, so it turns back into half points without a remainder and
    // reads back exactly.
    ASSERT_TRUE(ui::ReadRtf(ui::WriteRtf(f), ui::DefaultCharFormat(), back));
    ExpectSameRuns(back.runs, f.runs);
  }
  // A fallback count below 0 skips nothing, one beyond the text skips to the
  // group's end; none overflows counting down.
  const std::pair<const char*, const char*> fallbacks[] = {
      {"{\\rtf1\\uc-9223372036854775808\\u233 ab}", "\xe9" "ab"},
      {"{\\rtf1\\uc-2147483648\\u233 ab{\\uc-1\\u8364 c}}", "\xe9" "ab\x80" "c"},
      {"{\\rtf1\\uc2\\u233 abc}", "\xe9" "c"},
      {"{\\rtf1{\\uc2147483647\\u233 abc}d}", "\xe9" "d"},
  };
  for (const auto& [rtf, text] : fallbacks) {
    ui::RichFragment f;
    ASSERT_TRUE(ui::ReadRtf(rtf, ui::DefaultCharFormat(), f)) << rtf;
    EXPECT_EQ(f.text, text) << rtf;
  }
  // The other numeric words take any value without harm.
  ui::RichFragment f;
  // Only the success of the read is checked here, not the text it gives.
  EXPECT_TRUE(ui::ReadRtf("{\\rtf1\\uc9223372036854775807\\u-9223372036854775808 ab\\f99999999999"
                          "\\cf-99999999999\\deff9223372036854775807 c}",
                          ui::DefaultCharFormat(), f));
}

TEST(RtfTest, BufferStreamsItsFormatsOutAndBackIn) {
  ui::RichText a;
  a.SetText("first line\rsecond\tline");
  ui::CharFormat change;
  change.mask = ui::CFM_BOLD | ui::CFM_FACE | ui::CFM_CHARSET | ui::CFM_COLOR;
  change.effects = ui::CFE_BOLD;
  change.charset = 77;
  change.colour = 0x123456;
  ui::SetFaceName(change, "Geneva");
  // The range runs over the line end, from "st line" to the first two letters of "second", so one
  // format spans two paragraphs.
  a.SetSel(3, 14);
  a.SetSelectionFormat(change);
  std::string rtf = a.StreamOut(ui::StreamFormat::kRtf);

  ui::RichText b;
  ASSERT_TRUE(b.StreamIn(rtf, ui::StreamFormat::kRtf));
  // Fatal, since the loop below uses the positions of one text in the other.
  ASSERT_EQ(b.GetText(), a.GetText());
  for (int i = 0; i < a.GetTextLength(); ++i)
    EXPECT_EQ(ui::SameAttributes(a.GetCharFormatAt(i), b.GetCharFormatAt(i)), ui::kFullCharMask)
        << i;
  // Into a selection: the rest stays.
  b.SetSel(0, 5);
  // The whole of a's text replaces "first" in b, so the result is that text followed by everything
  // from position 5 on.
  ASSERT_TRUE(b.StreamIn(a.StreamOut(ui::StreamFormat::kRtf, false), ui::StreamFormat::kRtf, true));
  EXPECT_EQ(b.GetText(), a.GetText() + a.GetText().substr(5));
}

}  // namespace

namespace {

std::string Hex(const std::string& bytes) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  // Taken as unsigned, since a negative char would index before the table. The byte E9 gives "E9".
  for (unsigned char b : bytes) {
    out += kHex[b >> 4];
    out += kHex[b & 0xF];
  }
  return out;
}

TEST(RtfObjectTest, ObjectsTravelAsTheirStorageImages) {
  ole_test::PersistentClassRegistration registration;
  ui::RichFragment f;
  f.text = "x \r\ny";
  ui::RichTextObject o;
  o.object = ole::MakeObject<ole_test::PersistentFake>(31);
  // The object takes the place of the blank at 1; text and object list have to agree on that
  // position.
  o.position = 1;
  f.objects.push_back(o);
  ui::RichFragment back;
  ASSERT_TRUE(ui::ReadRtf(ui::WriteRtf(f), ui::DefaultCharFormat(), back));
  EXPECT_EQ(back.text, f.text);
  ASSERT_EQ(back.objects.size(), 1u);
  EXPECT_EQ(back.objects[0].position, 1);
  EXPECT_EQ(back.objects[0].clsid, ole_test::kPersistentClass);
  ASSERT_TRUE(back.objects[0].storage);
  std::string value;
  back.objects[0].storage->ReadItem("value", &value);
  // The value is read from the storage that came with the object, which shows that its saved state
  // travelled in the stream.
  EXPECT_EQ(value, "31");

  // Positions follow line ends made whole; objects without a storage in
  // their data are dropped with their results.
  const std::string image = ole::SaveToImage(o.object.Get());
  // \'0d is a lone carriage return written as an escape, and the 'b' after it is text. The second
  // object has no data and the third has two bytes that are no storage, so both vanish together
  // with what their results would show.
  const std::string rtf = "{\\rtf1 a\\'0db{\\object\\objemb{\\*\\objdata\r\n" + Hex(image) +
                          "}{\\result alt}}c{\\object{\\*\\objclass Foo}{\\result{\\pict 00}shown}}d"
                          "{\\object{\\*\\objdata 0102}}e}";
  ui::RichFragment g;
  ASSERT_TRUE(ui::ReadRtf(rtf, ui::DefaultCharFormat(), g));
  EXPECT_EQ(g.text, "a\r\nb cde");
  ASSERT_EQ(g.objects.size(), 1u);
  // The return grows into a pair, giving "a\r\nb" before the object. It therefore stands at 4, not
  // at 3 as counted in the stream.
  EXPECT_EQ(g.objects[0].position, 4);
}

// Objects read and not loaded (an equations text carrying a reaction, read
// where no class is registered) write out by their storages: read, write and
// read again give the same objects, and the same bytes on writing again.
TEST(RtfObjectTest, ObjectsReadAndNotLoadedWriteOutWhole) {
  std::string image;
  {
    // The registration ends with this block. The image can be saved while it lasts, and the reads
    // below find no class to load the object with.
    ole_test::PersistentClassRegistration registration;
    const ole::ComPtr<ole::IOleObject> fake = ole::MakeObject<ole_test::PersistentFake>(42);
    image = ole::SaveToImage(fake.Get());
  }
  ASSERT_FALSE(image.empty());
  const std::string rtf = "{\\rtf1 k = 1\\par\r\n{\\object\\objemb{\\*\\objdata\r\n" + Hex(image) +
                          "}}\\par\r\nx = 2}";
  ui::RichFragment first;
  ASSERT_TRUE(ui::ReadRtf(rtf, ui::DefaultCharFormat(), first));
  ASSERT_EQ(first.objects.size(), 1u);
  // An object that was not loaded has only its storage, so the writer has to take the data from
  // there.
  ASSERT_FALSE(first.objects[0].object);
  const std::string written = ui::WriteRtf(first);
  ui::RichFragment second;
  ASSERT_TRUE(ui::ReadRtf(written, ui::DefaultCharFormat(), second)) << written;
  EXPECT_EQ(second.text, first.text);
  EXPECT_EQ(second.text, "k = 1\r\n \r\nx = 2");
  ASSERT_EQ(second.objects.size(), 1u);
  // Five characters of "k = 1" and the line end's two come before the object.
  EXPECT_EQ(second.objects[0].position, 7);
  EXPECT_EQ(second.objects[0].clsid, ole_test::kPersistentClass);
  std::string back;
  ASSERT_TRUE(second.objects[0].storage);
  second.objects[0].storage->GetImage(&back);
  // Byte for byte the image first saved, so reading and writing did not rebuild the storage
  // differently.
  EXPECT_EQ(back, image);
  EXPECT_EQ(ui::WriteRtf(second), written);
}

TEST(RtfObjectTest, BufferLoadsStreamedObjectsWithoutTheInsertQuery) {
  ole_test::PersistentClassRegistration registration;
  auto callback = ole::MakeObject<ui_test::RecordingCallback>();
  ui::RichText a;
  a.SetText("ab");
  ui::RichTextObject o;
  o.object = ole::MakeObject<ole_test::PersistentFake>(8);
  a.SetSel(1, 1);
  // Inserted without the query into a buffer that has no callback, so whatever is recorded could
  // come only from b.
  a.InsertObject(o, false);
  ui::RichText b;
  b.SetCallback(callback.Get());
  ASSERT_TRUE(b.StreamIn(a.StreamOut(ui::StreamFormat::kRtf), ui::StreamFormat::kRtf));
  EXPECT_EQ(b.GetText(), "a b");
  ASSERT_NE(b.ObjectAt(1), nullptr);
  EXPECT_EQ(static_cast<ole_test::PersistentFake*>(b.ObjectAt(1)->object.Get())->value, 8);
  EXPECT_TRUE(callback->insertQueries.empty());
}

}  // namespace

namespace {

// Every prefix of a rich stream and a few thousand damaged copies read
// without a crash or a hang; what reads is well formed.
TEST(RtfRobustnessTest, TruncatedAndDamagedStreamsNeverBreakTheReader) {
  ui::RichFragment f;
  f.text = "a\\b{c}\xe9\r\n\tz";
  ui::AppendRun(f.runs, 5, ui::DefaultCharFormat());
  ui::AppendRun(f.runs, f.length() - 5, Format("Courier", 300, ui::CFE_ITALIC, 77, 0xFF00));
  // The tail adds words the writer does not produce here: fallback skipping, an escape with one
  // digit, an unknown destination and object data with an odd number of digits.
  const std::string rtf = ui::WriteRtf(f) + "{\\uc2\\u-3 xy\\'4}{\\*\\x{\\object{\\*\\objdata 0}}}";
  auto check = [](const std::string& stream) {
    ui::RichFragment out;
    // Refusing a damaged stream is a valid outcome; only accepted ones have to meet the rules
    // below.
    if (!ui::ReadRtf(stream, ui::DefaultCharFormat(), out)) return;
    int covered = 0;
    for (const ui::FormatRun& run : out.runs) covered += run.length;
    // The runs must cover the text exactly, with no character left without a format and none
    // counted twice.
    EXPECT_EQ(covered, out.length());
    for (size_t i = 0; i < out.text.size(); ++i) {
      if (out.text[i] != '\r') continue;
      // No '\r' may stand alone, since the buffer counts a line end as a pair.
      EXPECT_TRUE(i + 1 < out.text.size() && out.text[i + 1] == '\n');
    }
  };
  // Starts with the empty stream and ends with the complete one.
  for (size_t n = 0; n <= rtf.size(); ++n) check(rtf.substr(0, n));
  // A fixed seed makes each run damage the same bytes, so a failure can be repeated.
  uint32_t seed = 12345;
  const char noise[] = "{}\\'0123456789abcdef-*; \r\nxu";
  for (int round = 0; round < 3000; ++round) {
    // Each round starts from the whole stream, so it differs from it in at most three bytes.
    std::string damaged = rtf;
    for (int k = 0; k < 3; ++k) {
      seed = seed * 1103515245u + 12345u;
      // Different bits of the seed pick the place and the new character. The characters are mostly
      // RTF syntax and digits, which damage the structure more than random bytes would, and the
      // minus one leaves out the literal's terminator.
      damaged[(seed >> 8) % damaged.size()] = noise[(seed >> 20) % (sizeof noise - 1)];
    }
    check(damaged);
  }
}

}  // namespace
