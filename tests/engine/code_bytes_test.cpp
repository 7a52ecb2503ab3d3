// The generator's code array: bytes written into its room and counted in
// survive every growth, insertions open zeros in place, and a cut keeps the
// bytes before it; a large array's pages become the executable block.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "x86/code_bytes.h"
#include "x86/codebuf.h"
#include "x86/unwind.h"

namespace {

// Appends n bytes counting up from `from`, `step` at a time through the
// room, as the encoder does (it asks for room for its longest encoding).
void append_counting(code_bytes& code, std::vector<uint8_t>& expected, int n, int from, int step = 3) {
    for (int k = 0; k < n; k += step) {
        uint8_t* room = code.room(size_t(step));
        const int length = n - k < step ? n - k : step;
        for (int j = 0; j < length; ++j) {
            room[j] = static_cast<uint8_t>(from + k + j);
            expected.push_back(room[j]);
        }
        code.added(size_t(length));
    }
}

TEST(CodeBytes, GrowthKeepsTheBytesWritten) {
    for (const size_t reserved : {size_t(0), size_t(10), size_t(4096)}) {
        code_bytes code;
        code.reserve(reserved);
        std::vector<uint8_t> expected;
        append_counting(code, expected, 100000, 7);  // many doublings past any reservation
        EXPECT_EQ(std::vector<uint8_t>(code), expected) << reserved;
    }
}

TEST(CodeBytes, InsertionCutAndClear) {
    struct Case {
        const char* name;
        int before;  // bytes appended first, into a reservation of exactly that many
        size_t at;   // where zeros open
        size_t zeros;
    };
    for (const Case& c : std::vector<Case>{{"in the middle", 50, 20, 4},
                                           {"at the start", 50, 0, 3},
                                           {"at the end", 50, 50, 4},
                                           {"one byte", 1, 0, 1}}) {
        // The reservation is full: the insertion has to grow the array.
        code_bytes code;
        code.reserve(size_t(c.before));
        std::vector<uint8_t> expected;
        append_counting(code, expected, c.before, 1, 1);
        ASSERT_EQ(code.capacity(), code.size()) << c.name;
        code.insert_zeros(c.at, c.zeros);
        expected.insert(expected.begin() + long(c.at), c.zeros, 0);
        EXPECT_EQ(std::vector<uint8_t>(code), expected) << c.name;

        code.cut(c.at + 1);
        expected.resize(c.at + 1);
        EXPECT_EQ(std::vector<uint8_t>(code), expected) << c.name;
        append_counting(code, expected, 5, 200);  // appends after a cut follow what was kept
        EXPECT_EQ(std::vector<uint8_t>(code), expected) << c.name;

        code.clear();
        EXPECT_TRUE(code.empty()) << c.name;
        EXPECT_EQ(std::vector<uint8_t>(code), std::vector<uint8_t>()) << c.name;
    }
}

TEST(CodeBytes, LargeArrayKeepsItsBytesOnItsOwnPages) {
    // Heap bytes moved into the mapping, appends across several stretches of
    // filled pages, then past the mapping's end (remapped), an insertion and
    // a cut: the bytes are those written.
    code_bytes code;
    std::vector<uint8_t> expected;
    append_counting(code, expected, 1000, 3);
    EXPECT_FALSE(code.mapped());
    code.reserve(code_bytes::LARGE);
    EXPECT_TRUE(code.mapped());
    EXPECT_EQ(std::vector<uint8_t>(code), expected);
    append_counting(code, expected, 5 << 20, 11, 7);
    EXPECT_EQ(std::vector<uint8_t>(code), expected);
    append_counting(code, expected, int(code_bytes::LARGE), 5, 8);
    EXPECT_GE(code.capacity(), code_bytes::LARGE);
    code.insert_zeros(10, 3);
    expected.insert(expected.begin() + 10, 3, 0);
    code.cut(code.size() - 100);
    expected.resize(expected.size() - 100);
    EXPECT_EQ(std::vector<uint8_t>(code), expected);
}

int routine_result(const codebuf& buf) { return buf.function<int (*)()>()(); }

TEST(CodeBytes, LargeArrayBecomesTheBlock) {
    // mov eax, [rip + pool]; ret; the field still relative to the end of the
    // code, as the generator leaves it, and then bytes cut off behind the
    // code, which the block must not show.
    const std::vector<uint8_t> routine = {0x8B, 0x05, 0xFA, 0xFF, 0xFF, 0xFF, 0xC3};
    code_bytes code;
    code.reserve(code_bytes::LARGE);
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(code.mapped()) << round;
        uint8_t* room = code.room(routine.size() + 4);
        std::copy(routine.begin(), routine.end(), room);
        std::fill(room + routine.size(), room + routine.size() + 4, 0xCC);
        code.added(routine.size() + 4);
        code.cut(routine.size());
        const codebuf buf(code, {uint64_t(42 + round)}, {2}, unwind_info());
        // The pages moved: the array is empty and maps as much room again
        // at its next growth, for the next routine.
        EXPECT_TRUE(code.empty()) << round;
        EXPECT_FALSE(code.mapped()) << round;
        ASSERT_EQ(buf.code_size(), routine.size());
        EXPECT_EQ(buf.pool_size(), 8u);
        EXPECT_EQ(routine_result(buf), 42 + round) << round;
        EXPECT_EQ(std::vector<uint8_t>(buf.bytes(), buf.bytes() + 2), std::vector<uint8_t>(routine.begin(), routine.begin() + 2));
        // The pool follows the code directly.
        EXPECT_EQ(buf.bytes()[routine.size()], 42 + round) << round;
        code.room(1);
    }
}

}  // namespace
