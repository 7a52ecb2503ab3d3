// The stream buffer over a FILE*: reading from the end, mixing reads and
// writes, and leaving the FILE* where the stream stopped.
#include "platform/sys/stdio_buf.h"

#include <gtest/gtest.h>
#include <istream>
#include <ostream>
#include <string>
#include <unistd.h>

#include "tests/support/platform/scratch_folder.h"

namespace {

using platform_test::ScratchFolder;
using sys::StdioBuf;

// Drives StdioBuf through standard streams and compares the positions they report with ftello on
// the FILE* below. The buffer only borrows the FILE*: several tests destroy it in an inner block
// and then go on with the same FILE*, which must stand where the stream stopped. The fixture
// writes the starting bytes, opens them in the wanted mode and closes the FILE* in TearDown.
class StdioBufTest : public ::testing::Test {
 protected:
  // Meant for one call per test: a second would replace file, and TearDown closes only the last.
  FILE* openFile(const std::string& bytes, const char* mode) {
    dir.write("f", bytes);
    file = fopen(dir.file("f").c_str(), mode);
    return file;
  }
  void TearDown() override {
    if (file) fclose(file);
  }
  ScratchFolder dir;
  FILE* file = nullptr;
};

TEST_F(StdioBufTest, ReadsTheLastEightBytesAndLeavesTheFileThere) {
  ASSERT_TRUE(openFile("0123456789ABCDEFGHIJ", "rb"));
  {
    StdioBuf buf(file);
    std::istream in(&buf);
    in.seekg(0, std::ios::end);
    EXPECT_EQ(in.tellg(), std::streampos(20));
    // 20 - 8 = 12, the index of 'C'.
    in.seekg(-8, std::ios::end);
    char last[9] = {};
    ASSERT_TRUE(in.read(last, 8));
    EXPECT_STREQ(last, "CDEFGHIJ");
    EXPECT_EQ(in.peek(), std::char_traits<char>::eof());
  }
  // The stream is gone; the FILE* is open, at the end, and still usable.
  EXPECT_EQ(ftello(file), 20);
  rewind(file);
  EXPECT_EQ(getc(file), '0');
}

TEST_F(StdioBufTest, PeekAndSingleCharactersKeepThePositionExact) {
  ASSERT_TRUE(openFile("ab 12\nrest", "rb"));
  {
    StdioBuf buf(file);
    std::istream in(&buf);
    EXPECT_EQ(in.peek(), 'a');
    EXPECT_EQ(ftello(file), 0) << "peeking reads nothing";
    EXPECT_EQ(in.get(), 'a');
    std::string word;
    int number = 0;
    in >> word >> number;
    EXPECT_EQ(word, "b");
    EXPECT_EQ(number, 12);
    // The number ends at the newline, which is looked at but not taken: "ab 12" fills positions 0
    // to 4, so the stream stands at 5.
    EXPECT_EQ(in.tellg(), std::streampos(5));
    in.unget();
    EXPECT_EQ(in.get(), '2');
  }
  EXPECT_EQ(ftello(file), 5);
  EXPECT_EQ(getc(file), '\n');
}

TEST_F(StdioBufTest, WritesThroughAndSwitchesBetweenReadingAndWriting) {
  ASSERT_TRUE(openFile("", "wb+"));
  {
    StdioBuf buf(file);
    std::iostream io(&buf);
    io << "abcdef";
    io.seekg(2);
    EXPECT_EQ(io.get(), 'c');
    io.put('X');  // lands at position 3, after the character just read
    io.seekp(0, std::ios::end);
    io.write("gh", 2);
    io.seekg(0);
    std::string all;
    std::getline(io, all);
    EXPECT_EQ(all, "abcXefgh");
    // There is no newline in the file, so getline stops at its end.
    EXPECT_TRUE(io.eof());
  }
  EXPECT_EQ(ftello(file), 8);
  fflush(file);
  EXPECT_EQ(dir.read("f"), "abcXefgh");
}

TEST_F(StdioBufTest, FlushPushesBufferedBytesToTheFile) {
  ASSERT_TRUE(openFile("", "wb"));
  StdioBuf buf(file);
  std::ostream out(&buf);
  out << "text " << 42;
  // "text 42" is seven characters. ftello also counts bytes still in stdio's buffer, so the stream
  // has handed them all over before the flush.
  EXPECT_EQ(ftello(file), 7);
  out.flush();
  EXPECT_EQ(dir.read("f"), "text 42");
}

TEST(StdioBuf, SeekingAPipeFails) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  FILE* reader = fdopen(fds[0], "rb");
  ASSERT_TRUE(reader);
  ASSERT_EQ(write(fds[1], "xy", 2), 2);
  // With the writing end closed, a read that asks for more than the two bytes ends instead of
  // waiting.
  close(fds[1]);
  StdioBuf buf(reader);
  std::istream in(&buf);
  in.seekg(-1, std::ios::end);
  EXPECT_TRUE(in.fail());
  in.clear();
  // The failed seek must not have consumed anything, so the first byte is still next.
  EXPECT_EQ(in.get(), 'x');
  fclose(reader);
}

}  // namespace
