// The compiled-in string table and byte resources: every text byte for byte,
// look-ups of missing ids, and the template formatters.
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/ui/resource_table.h"
#include "platform/ui/string_format.h"
#include "resources/resource_ids.h"

namespace {

// The raw numbers are the ids passed to the look-ups, and the gaps between them count too: 135 and
// 267 are absent here and must stay unfound. The text is a plain C string, so a comparison against
// it ends at the first zero byte.
struct StringCase {
  unsigned id;
  const char* text;
};

// Every text the program's windows and messages quote, as they must appear.
const StringCase kStrings[] = {
    {128, "Corvatel Quorvel"},
    {129, "\nUntitled\n\nQuorvel Files (*.qvl)\n.qvl\nQuorvel.Document\nQuorvel Document"},
    {130, "Equations"},
    {131, "Parameters"},
    {132, "Notes"},
    {133, "Datasets"},
    {134, "Equation Help"},
    {256, "%1 will be discarded if this window is closed."},
    {257, "All runs in %1 will be discarded."},
    {258,
     "All existing runs will be lost if you recompile the model.\n\nChoose Yes to recompile the "
     "model.\nChoose No to revert to the previously compiled equations.\nChoose Cancel to abort the "
     "operation."},
    {259, "Too much text!"},
    {260, "%1 will be discarded even though this window is locked."},
    {261, "Run %d"},
    {262, "Runs %d%s%d"},
    {263, "Model cannot be recompiled while it is running."},
    {264, "Running %1..."},
    {265, "For linear sliders, the minimum and maximum limits must be different."},
    {266, "For linear sliders, the increment must be greater than zero."},
    {269, "Invalid expression."},
    {270, "Expression is not finite."},
    {271, "Run %d: %d steps in %s seconds"},
    {272, "No runs"},
    {273, "Vector dimensions changed during multiple runs."},
    {274, "You must select at least one kind of output for each Y axis variable."},
    {276, "Cannot run model because no variables have been defined."},
    {286, "Tolerance must be greater than zero."},
    {287, "Floating-point exception(s):"},
    {288, " invalid"},
    {289, " overflow"},
    {290, " divide by zero"},
    {292, "Initializing..."},
    {293, "Reflecting..."},
    {294, "Expanding..."},
    {295, "Contracting..."},
    {296, "Collapsing..."},
    {299, "Page %d"},
    {301, "No parameters"},
    {302, "%d replacement(s) made."},
    {304, "Flowchart version: %s\nJava version: %s"},
    {306, "All existing runs will be discarded if you recompile the model."},
    {309, "Save &Graph As..."},
    {310, "Save &Table As..."},
    {311, "Save Window As..."},
    {312, "&Copy\tCtrl+C"},
    {313, "&Copy Graph\tCtrl+C"},
    {314, "&Copy Table\tCtrl+C"},
    {315, "&Print Graph...\tCtrl+P"},
    {316, "&Print Table...\tCtrl+P"},
    {317, "&Print...\tCtrl+P"},
    {318, "Preferences"},
    {319, "Axis Settings"},
    {320, "Can't open file %s"},
    {321, "Can't open %s (%s)"},
    {322, "Can't save file %s (%s)"},
    {323, "Save %s As..."},
    {324, "Are you sure you want to discard the flowchart?"},
    {325, "X must be greater than or equal to STARTTIME."},
    {327,
     "For logarithmic sliders, the minimum and maximum limits must be distinct, non-zero, and have "
     "the same sign."},
    {328, "For logarithmic sliders, the multiplier must be greater than one."},
    {329, "Finished"},
    {331, "Can't perform sensitivity runs with variable stepsize algorithms."},
    {332, "METHOD RK4\r\n\r\nSTARTTIME = 0\r\nSTOPTIME=10\r\nDT = 0.02\r\n\r\n"},
    {333, "&Copy Parameters\tCtrl+C"},
    {334, "Save &Parameters As..."},
    {57344, "Quorvel"},
    {57345, "Ready"},
};

// Each id goes through both look-ups, FindString with its optional result and LoadString with a
// plain string, so the two cannot drift apart. The trace puts the id in the failure message, which
// would otherwise show only the texts.
TEST(StringTable, EveryStringByteForByte) {
  for (const StringCase& c : kStrings) {
    SCOPED_TRACE(c.id);
    auto found = ui::FindString(c.id);
    // Reading an empty optional is undefined, so the check has to be fatal. It ends the whole
    // test, and the entries after a missing id are then not looked at.
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(*found, c.text);
    EXPECT_EQ(ui::LoadString(c.id), c.text);
  }
}

// The table above uses bare numbers while callers use the names, so this ties the two together:
// renumbering IDS_DOCUMENT_RUNS_DISCARDED away from 257 would make callers quote another text.
// IDR_EQUATION_HELP_TEXT, 151, is not a string id; it is looked up with FindResource.
TEST(StringTable, NamedIdsAreTheNumbers) {
  EXPECT_EQ(IDR_MAIN_FRAME, 128u);
  EXPECT_EQ(IDS_DOCUMENT_RUNS_DISCARDED, 257u);
  EXPECT_EQ(IDS_NEW_MODEL_EQUATIONS, 332u);
  EXPECT_EQ(IDS_APP_TITLE, 57344u);
  EXPECT_EQ(IDS_IDLE_PROMPT, 57345u);
  EXPECT_EQ(IDR_EQUATION_HELP_TEXT, 151u);
}

TEST(StringTable, MissingIdsFindNothing) {
  // The ids sit at the edges of the filled ranges: 127 is just below the first entry, 135 just
  // after 134, 267 in the gap between 266 and 269, 335 just past 334, and 57343 and 57346 lie on
  // either side of the last two entries.
  for (unsigned id : {0u, 1u, 127u, 135u, 267u, 335u, 57343u, 57346u, 65535u}) {
    SCOPED_TRACE(id);
    EXPECT_FALSE(ui::FindString(id).has_value());
    // LoadString turns a missing id into an empty string, so a caller that must tell missing from
    // empty needs FindString.
    EXPECT_EQ(ui::LoadString(id), "");
  }
}

// The compiled-in bytes are compared with the source file itself, so an edit to the file without a
// rebuild of the table shows up here.
TEST(ByteResources, RichTextIsTheFileAsItIs) {
  // Binary mode stops the stream from translating line ends on platforms that do so, which would
  // make equal bytes look different. QUORVEL_SOURCE_DIR has to be a string literal, since it is
  // joined to the path by literal concatenation.
  std::ifstream file(QUORVEL_SOURCE_DIR "/resources/equation_help.rtf", std::ios::binary);
  ASSERT_TRUE(file);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  auto found = ui::FindResource("RichText", IDR_EQUATION_HELP_TEXT);
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(*found, bytes.str());
  // Two empty contents would pass the comparison above; the six characters of the RTF signature
  // rule that out.
  EXPECT_EQ(found->substr(0, 6), "{\\rtf1");
}

// Type and id must match together, and the type is compared with case: "richtext" fails although
// the id is right, and 150 fails although the type is right.
TEST(ByteResources, WrongTypeOrIdFindsNothing) {
  EXPECT_FALSE(ui::FindResource("RichText", 150).has_value());
  EXPECT_FALSE(ui::FindResource("richtext", IDR_EQUATION_HELP_TEXT).has_value());
  EXPECT_FALSE(ui::FindResource("Menu", IDR_EQUATION_HELP_TEXT).has_value());
}

TEST(StringFormat, PercentTemplates) {
  // The args member only refers to its values. Braced initialisation directly in the array keeps
  // them alive as long as the array; a list assigned later would be left dangling.
  struct Case {
    const char* pattern;
    std::initializer_list<std::string_view> args;
    const char* expected;
  };
  // In "%%1 %9 %0 %" with one argument, the doubled sign yields a single % and leaves the 1 as
  // text, %9 asks for an argument that was not given, %0 names none, and the last % has nothing
  // after it; the latter three stay as written. In "100% of %1" the sign before a space is kept
  // too.
  const Case cases[] = {
      {"All runs in %1 will be discarded.", {"a.qvl"}, "All runs in a.qvl will be discarded."},
      {"%2 then %1, %1 again", {"x", "y"}, "y then x, x again"},
      {"100% of %1", {"it"}, "100% of it"},
      {"%%1 %9 %0 %", {"v"}, "%v %9 %0 %"},
      {"%1", {"%2"}, "%2"},  // arguments are not scanned again
      {"", {"x"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(ui::FormatPercent(c.pattern, c.args), c.expected);
  }
}

TEST(StringFormat, PercentTemplatesFromIds) {
  std::string out;
  ui::AfxFormatString1(out, IDS_DOCUMENT_RUNS_DISCARDED, "Model 1");
  EXPECT_EQ(out, "All runs in Model 1 will be discarded.");
  EXPECT_EQ(ui::FormatPercent(IDS_RUNNING_DOCUMENT, {"decay.qvl"}), "Running decay.qvl...");
  // The string still holds the text from the first call, so the empty result shows that a missing
  // template clears the output instead of leaving old text in it.
  ui::AfxFormatString2(out, 135, "a", "b");  // no such string
  EXPECT_EQ(out, "");
}

TEST(StringFormat, PrintfTemplates) {
  EXPECT_EQ(ui::FormatResource(IDS_REPLACEMENTS_MADE, 3), "3 replacement(s) made.");
  EXPECT_EQ(ui::FormatResource(IDS_CANT_OPEN_REASON, "/tmp/a b.qvl", "type mismatch"),
            "Can't open /tmp/a b.qvl (type mismatch)");
  // The separator is itself an argument: "Runs %d%s%d" with 3, "-" and 4 gives "Runs 3-4".
  // Arguments must agree with the template in number, order and type.
  EXPECT_EQ(ui::FormatResource(IDS_RUN_RANGE, 3, "-", 4), "Runs 3-4");
  // The result is 1002 characters long, which catches a formatter that cuts its output at a small
  // fixed buffer.
  std::string longText(1000, 'x');
  EXPECT_EQ(ui::FormatPrintf("<%s>", longText.c_str()), "<" + longText + ">");
  EXPECT_EQ(ui::FormatPrintf("%.3f", 0.5), "0.500");
}

}  // namespace
