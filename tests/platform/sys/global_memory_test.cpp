// Global memory blocks: contents across moves, lock counts, and refusal of
// stale and made-up handles.
#include "platform/sys/global_memory.h"

#include <cstring>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

using namespace sys;

// One handle value lives through the whole test while its block goes from 8 to 4096 to 3 bytes;
// the handle returned by each successful reallocation is compared with it.
TEST(GlobalMemory, KeepsBytesAcrossReallocation) {
  HGlobal h = GlobalAlloc(kGlobalMoveable | kGlobalZeroInit, 8);
  ASSERT_TRUE(h);
  EXPECT_EQ(GlobalSize(h), 8u);
  {
    GlobalLocked view(h);
    ASSERT_TRUE(view);
    for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(view.bytes()[i], 0) << i;
    std::memcpy(view.bytes(), "abcdefgh", 8);
    // A locked block grows only when it may move.
    EXPECT_FALSE(GlobalReAlloc(h, 4096, kGlobalFixed));
    EXPECT_EQ(GlobalSize(h), 8u);
    // The growth may move the block, so the view opened before it is not read again; the bytes are
    // checked below through a new one.
    EXPECT_EQ(GlobalReAlloc(h, 4096, kGlobalMoveable | kGlobalZeroInit), h);
  }
  EXPECT_EQ(GlobalLockCount(h), 0u);
  EXPECT_EQ(GlobalSize(h), 4096u);
  {
    GlobalLocked view(h);
    EXPECT_EQ(std::memcmp(view.bytes(), "abcdefgh", 8), 0);
    // Byte 4095 is the last of the added range 8 to 4095, which the zero-init flag of the
    // reallocation has to clear.
    EXPECT_EQ(view.bytes()[4095], 0);
  }
  // The same flag was refused above while a lock was held. With the count back at 0 it is
  // accepted.
  EXPECT_EQ(GlobalReAlloc(h, 3, kGlobalFixed), h);
  EXPECT_EQ(GlobalSize(h), 3u);
  // Success gives back a null handle and failure the handle passed in, so a false result means the
  // block is gone.
  EXPECT_FALSE(GlobalFree(h));
}

TEST(GlobalMemory, StaleAndMadeUpHandlesAreRefused) {
  HGlobal h = GlobalAlloc(kGlobalMoveable, 16);
  ASSERT_TRUE(h);
  HGlobal copy = h;
  EXPECT_FALSE(GlobalFree(h));
  // The slot is reused by the next block, but the old handle stays stale.
  HGlobal next = GlobalAlloc(kGlobalMoveable, 32);
  ASSERT_TRUE(next);
  EXPECT_NE(next, copy);
  // A freed handle, the null handle and an invented number must all be refused alike.
  for (HGlobal bad : {copy, HGlobal{}, HGlobal{0xDEADBEEF00000777ull}}) {
    EXPECT_EQ(GlobalLock(bad), nullptr);
    EXPECT_FALSE(GlobalUnlock(bad));
    EXPECT_EQ(GlobalSize(bad), 0u);
    EXPECT_FALSE(GlobalReAlloc(bad, 64, kGlobalMoveable));
    EXPECT_EQ(GlobalFree(bad), bad) << "a stale handle comes back";
    EXPECT_FALSE(GlobalLocked(bad));
  }
  EXPECT_EQ(GlobalSize(next), 32u) << "refusals leave the live block alone";
  GlobalFree(next);
}

TEST(GlobalMemory, CountsLocksAndAllowsEmptyBlocks) {
  HGlobal h = GlobalAlloc(kGlobalMoveable | kGlobalShare, 0);
  ASSERT_TRUE(h);
  EXPECT_EQ(GlobalSize(h), 0u);
  void* a = GlobalLock(h);
  void* b = GlobalLock(h);
  EXPECT_NE(a, nullptr);
  EXPECT_EQ(a, b);
  EXPECT_EQ(GlobalLockCount(h), 2u);
  EXPECT_TRUE(GlobalUnlock(h));
  EXPECT_TRUE(GlobalUnlock(h));
  EXPECT_FALSE(GlobalUnlock(h)) << "no lock is left to undo";
  EXPECT_EQ(GlobalReAlloc(h, 10, kGlobalFixed), h) << "an unlocked block grows";
  GlobalFree(h);
}

// The threads assert nothing themselves: the test passes when all 4 x 200 rounds finish without a
// crash.
TEST(GlobalMemoryThreads, AllocateAndFreeSafely) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([] {
      for (int i = 0; i < 200; ++i) {
        HGlobal h = GlobalAlloc(kGlobalMoveable, 4);
        // The temporary view lasts until the end of this statement, so its lock is released before
        // the reallocation below.
        GlobalLocked(h).bytes()[0] = 1;
        GlobalReAlloc(h, 64, kGlobalMoveable);
        GlobalFree(h);
      }
    });
  for (auto& th : threads) th.join();
}

}  // namespace
