// The generator's code array: bytes written into its room and counted in
// survive every growth, insertions open zeros in place, and a cut keeps the
// bytes before it.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "x86/code_bytes.h"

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

}  // namespace
