// hstreambuf: the block's first size, its doubling, detaching and freeing.
#include "desktop/document/editor/clipboard_stream.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// Checks how hstreambuf collects stream output in a global memory block: the block's size as it
// grows, and who frees it. The growth cases pair a byte count with a block size: 4096 bytes still
// fit the first block, 4097 need 8192 and 8193 need 16384.
struct GrowthCase {
    std::size_t bytes;
    std::size_t blockSize;
};

class HStreamBufGrowth : public testing::TestWithParam<GrowthCase> {};

TEST_P(HStreamBufGrowth, BlockGrowsOnlyWhenFull) {
    const GrowthCase c = GetParam();
    hstreambuf buf;
    std::ostream out(&buf);
    std::string text;
    // The pattern repeats every 26 bytes, which does not divide 4096, so data shifted by a whole
    // block would not match.
    for (std::size_t i = 0; i < c.bytes; ++i) text += static_cast<char>('a' + i % 26);
    out << text;
    out.flush();
    ASSERT_TRUE(out.good());
    EXPECT_EQ(buf.Written(), c.bytes);
    sys::HGlobal h = buf.Detach();
    ASSERT_TRUE(h);
    EXPECT_EQ(sys::GlobalSize(h), c.blockSize);
    EXPECT_EQ(sys::GlobalLockCount(h), 0u);
    {
        // The inner scope ends the lock before the block is freed.
        sys::GlobalLocked bytes(h);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.bytes()), c.bytes), text);
    }
    EXPECT_FALSE(sys::GlobalFree(h));
}

INSTANTIATE_TEST_SUITE_P(Sizes, HStreamBufGrowth,
                         testing::Values(GrowthCase{1, 4096}, GrowthCase{4096, 4096},
                                         GrowthCase{4097, 8192}, GrowthCase{8193, 16384}));

TEST(HStreamBuf, NothingWrittenHasNoBlock) {
    hstreambuf buf;
    EXPECT_FALSE(buf.Handle());
    EXPECT_FALSE(buf.Detach());
    EXPECT_EQ(buf.Written(), 0u);
}

TEST(HStreamBuf, DestructionFreesTheBlockUnlessDetached) {
    sys::HGlobal kept;
    {
        hstreambuf buf;
        std::ostream out(&buf);
        out << "x";
        // Handle only looks at the block and leaves it with the buffer, unlike Detach below, which
        // passes it to the caller.
        kept = buf.Handle();
        ASSERT_TRUE(kept);
    }
    EXPECT_EQ(sys::GlobalSize(kept), 0u);  // stale: freed with the buffer
    sys::HGlobal detached;
    {
        hstreambuf buf;
        std::ostream out(&buf);
        out << "y";
        detached = buf.Detach();
        out << "z";  // a new block, freed with the buffer
    }
    EXPECT_EQ(sys::GlobalSize(detached), hstreambuf::kFirstBlockSize);
    sys::GlobalFree(detached);
}

}  // namespace
