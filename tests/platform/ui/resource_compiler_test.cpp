// The resource compiler on scripts of the tests' own: what it accepts, how it
// writes names and bytes, and the file and line of every error it reports.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/platform/scratch_folder.h"

namespace {


// Each test writes a script into a scratch folder, runs the compiler on it as a separate process
// through the shell, and looks for expected pieces in the generated header and source. Compile
// leaves the script, both outputs and the captured error text in that folder, so a test reads
// ids.h and data.cpp only after Compile has returned 0. The error cases run many scripts in one
// folder, each run writing its script and error text over the last. Generated text is compared
// literally, so a change in the compiler's spacing or table layout shows up here.
class ResourceCompiler : public testing::Test {
 protected:
  // Runs the compiler on one script; returns its exit status, its error
  // output in `errors`.
  int Compile(const std::string& script) {
    dir.write("test.rsc", script);
    // The single quotes keep a path with blanks in one shell word. Standard error goes to a file
    // because std::system hands back only a status.
    std::string command = std::string("'") + QUORVEL_RESOURCE_COMPILER + "' --header '" +
                          dir.file("ids.h") + "' --source '" + dir.file("data.cpp") + "' '" +
                          dir.file("test.rsc") + "' 2>'" + dir.file("errors") + "'";
    int status = std::system(command.c_str());
    errors = dir.read("errors");
    // A compiler ended by a signal gives -1, so a crash cannot pass for the exit status 1 of a
    // reported error.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  platform_test::ScratchFolder dir;
  std::string errors;
};

TEST_F(ResourceCompiler, WritesNamesAndEscapedBytes) {
  // The length is given because the data holds a zero byte, which would otherwise end the string
  // after 10 of its 13 bytes.
  dir.write("doc.rtf", std::string("{\\rtf1 \"q\"\0\xE9}", 13));
  ASSERT_EQ(Compile("// comment\n"
                    "strings {\n"
                    "  IDS_A 300 \"one \" \"two\\t\\x41\xE9\"\n"
                    "  IDR_SHARED 0x80 \"frame\"\n"
                    "}\n"
                    "rich_text { IDR_SHARED 128 \"doc.rtf\" }\n"
                    "commands { ID_GO 32771 }\n"),
            0)
      << errors;
  std::string header = dir.read("ids.h");
  EXPECT_NE(header.find("inline constexpr unsigned IDS_A = 300;\n"), std::string::npos);
  EXPECT_NE(header.find("inline constexpr unsigned IDR_SHARED = 128;\n"), std::string::npos);
  EXPECT_NE(header.find("inline constexpr unsigned ID_GO = 32771;\n"), std::string::npos);
  // IDR_SHARED is given as 0x80 in one block and 128 in another. The numbers agree, so the header
  // must define the name once.
  EXPECT_EQ(header.find("IDR_SHARED", header.find("IDR_SHARED") + 1), std::string::npos);
  std::string source = dir.read("data.cpp");
  // Adjacent strings are joined: 4 bytes of "one ", 3 of "two", a tab, \x41 as 'A' and the raw
  // byte E9 make 10. An octal escape ends after three digits, so the 'A' behind \011 stays a
  // character of its own, where a hexadecimal escape would swallow it.
  EXPECT_NE(source.find("{300, std::string_view(\"one two\\011A\\351\", 10)}"), std::string::npos);
  EXPECT_NE(source.find("\"{\\\\rtf1 \\\"q\\\"\\000\\351}\";"), std::string::npos) << source;
  // The 13 counts the file's bytes, zero byte included, and not the terminator of the generated
  // literal.
  EXPECT_NE(source.find("{\"RichText\", 128, std::string_view(kBytes0, 13)}"), std::string::npos);
}

TEST_F(ResourceCompiler, WritesMenusAcceleratorsAndToolBarsWithTheirCommandIds) {
  ASSERT_EQ(Compile("commands { ID_OPEN 57601 }\n"
                    "menus {\n"
                    "  IDR_MAIN 128 {\n"
                    "    popup \"&File\" { item ID_NEW 32861 \"&New\\tCtrl+N\" separator item ID_OPEN \"&Open\" }\n"
                    "    popup \"&Help\" { popup \"Examples\" { item ID_NONE 32885 \"(none)\" } }\n"
                    "  }\n"
                    "}\n"
                    "accelerators { IDR_MAIN 128 { ctrl shift \"n\" ID_NEW ctrl \"O\" ID_OPEN } }\n"
                    "toolbars { IDR_MAIN 128 { ID_NEW separator ID_OPEN } }\n"),
            0)
      << errors;
  std::string header = platform_test::ReadWholeFile(dir.file("ids.h"));
  EXPECT_NE(header.find("inline constexpr unsigned ID_NEW = 32861;\n"), std::string::npos);
  EXPECT_NE(header.find("inline constexpr unsigned IDR_MAIN = 128;\n"), std::string::npos);
  std::string source = platform_test::ReadWholeFile(dir.file("data.cpp"));
  // The menu tree is flattened into a list in script order: 0 is an item, 1 a separator, 2 opens a
  // popup and 3 closes it. Examples lies inside &Help, so two closing entries end the list.
  // ID_OPEN has no number in the menu and takes 57601 from the commands block.
  EXPECT_NE(source.find("const MenuEntryResource kMenu128[] = {\n"
                        "    {2, 0, \"&File\"},\n"
                        "    {0, 32861, \"&New\\011Ctrl+N\"},\n"
                        "    {1, 0, \"\"},\n"
                        "    {0, 57601, \"&Open\"},\n"
                        "    {3, 0, \"\"},\n"
                        "    {2, 0, \"&Help\"},\n"
                        "    {2, 0, \"Examples\"},\n"
                        "    {0, 32885, \"(none)\"},\n"
                        "    {3, 0, \"\"},\n"
                        "    {3, 0, \"\"},\n"
                        "};"),
            std::string::npos)
      << source;
  // The key "n" is written as the capital's code, 78. The second number adds 1 for ctrl and 2 for
  // shift, so ctrl shift gives 3 and ctrl alone 1.
  EXPECT_NE(source.find("    {78, 3, 32861},\n    {79, 1, 57601},\n"), std::string::npos) << source;
  EXPECT_NE(source.find("const unsigned kToolBar128[] = {32861, 0, 57601};"), std::string::npos) << source;
}

TEST_F(ResourceCompiler, WritesDialogTemplatesWithTheirControlsAndStyleWords) {
  ASSERT_EQ(Compile("dialogs {\n"
                    "  IDD_RUN 138 \"Running\" 0 0 186 60 {\n"
                    "    static IDC_TEXT 1000 \"Run 1\" 7 7 120 8 \"left\"\n"
                    "    custom IDC_BAR 1001 msctls_progress32 \"\" 7 20 172 10 \"border\"\n"
                    "    button IDCANCEL 2 \"Stop\" 68 38 50 14 \"default tabstop\"\n"
                    "  }\n"
                    "  IDD_EMPTY 139 \"Shown\" 1 2 3 4 visible { }\n"
                    "}\n"),
            0)
      << errors;
  std::string source = platform_test::ReadWholeFile(dir.file("data.cpp"));
  EXPECT_NE(source.find("const DialogControlResource kDialog138[] = {\n"
                        "    {2, 1000, \"\", \"Run 1\", 7, 7, 120, 8, \"left\"},\n"
                        "    {5, 1001, \"msctls_progress32\", \"\", 7, 20, 172, 10, \"border\"},\n"
                        "    {0, 2, \"\", \"Stop\", 68, 38, 50, 14, \"default tabstop\"},\n"
                        "};"),
            std::string::npos)
      << source;
  // The number before the control table is 1 only for a dialog marked visible, and the last one
  // counts the controls. A dialog without controls gets nullptr and 0, since C++ has no empty
  // array to point at.
  EXPECT_NE(source.find("    {138, \"Running\", 0, 0, 186, 60, 0, kDialog138, 3},\n"
                        "    {139, \"Shown\", 1, 2, 3, 4, 1, nullptr, 0},\n"),
            std::string::npos)
      << source;
  EXPECT_NE(platform_test::ReadWholeFile(dir.file("ids.h")).find("IDC_BAR = 1001;"), std::string::npos);
}

TEST_F(ResourceCompiler, ReportsErrorsWithFileAndLine) {
  struct Case {
    const char* script;
    const char* error;  // after "test.rsc:"
  };
  const Case cases[] = {
      {"strings {\n A 1 \"x\"\n B 1 \"y\"\n}\n", "3: string 1 is given twice"},
      {"strings { A 1 \"x\" }\ncommands {\n A 2\n}\n", "3: A is 2 here but 1 elsewhere"},
      {"\nwidgets { }\n", "2: unknown block kind 'widgets'"},
      {"menus {\n M 128 { item NEW \"&New\" }\n}\n", "2: 'NEW' has no number yet"},
      {"menus {\n M 128 { entry A 1 \"x\" }\n}\n", "2: 'item', 'popup' or 'separator' expected"},
      {"accelerators {\n T 128 {\n ctrl \"Nx\" A 1 }\n}\n", "3: an accelerator key is one character"},
      {"toolbars { T 1 { A 5 } }\ntoolbars { T 1 { A } }\n", "2: tool bar 1 is given twice"},
      {"dialogs {\n D 5 \"x\" 0 0 1 1 {\n slider S 7 \"\" 0 0 1 1 \"\" } }\n", "3: unknown control kind 'slider'"},
      {"strings {\n A 1 \"\\q\"\n}\n", "2: unknown escape \\q"},
      {"strings {\n A 1 \"\\x4\"\n}\n", "2: \\x needs two hexadecimal digits"},
      {"strings {\n A 1 \"open\n}\n", "2: unterminated string"},
      {"strings {\n A \"x\"\n}\n", "2: a number expected"},
      {"strings {\n A 70000 \"x\"\n}\n", "2: string id 70000 is out of range 1..65535"},
      {"strings {\n A 12z \"x\"\n}\n", "2: bad number '12z'"},
      {"strings { A 1 \"x\"\n", "2: a name expected"},
      {"rich_text {\n H 151 \"missing.rtf\"\n}\n", "2: cannot read"},
      {"strings { A 1 \"x\" } @", "1: unexpected character '@'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    EXPECT_EQ(Compile(c.script), 1);
    std::string expected = dir.file("test.rsc") + ":" + c.error;
    // Only the start is compared, so a case may give just the fixed beginning of a message. It
    // also makes the expected error the first thing printed.
    EXPECT_EQ(errors.substr(0, expected.size()), expected) << errors;
  }
}

}  // namespace
