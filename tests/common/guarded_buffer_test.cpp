#include "common/guarded_buffer.h"

#include "common/checked_line_buffer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace kelzi {
namespace {

// The block layout: tag at the block start, count byte just before the usable
// start, usable start 16-aligned and 17 to 32 bytes into the block.
TEST(GuardedBuffer, LayoutOfBothKinds) {
  for (GuardedKind kind : {GuardedKind::Heap, GuardedKind::Object}) {
    std::vector<void*> blocks;
    for (size_t bytes : {0u, 1u, 15u, 16u, 17u, 1000u, 4096u, 100001u}) {
      uint8_t* p = static_cast<uint8_t*>(allocateGuardedBlock(bytes, kind));
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
      const uint8_t count = p[-1];
      ASSERT_LE(count, 15);
      const uint8_t* block = p - count - 17;
      EXPECT_EQ(std::memcmp(block, kind == GuardedKind::Heap ? "MALC" : "NEW ", 4), 0);
      std::memset(p, 0xA5, bytes);  // the usable bytes are writable (ASan checks)
      blocks.push_back(p);
    }
    for (void* p : blocks) releaseGuardedBlock(p);
  }
}

TEST(GuardedBuffer, ReleaseClearsPointerAndLengthButNotTheWord) {
  GuardedBuffer b;
  b.pointer = allocateGuardedBlock(64, GuardedKind::Object);
  b.word = 77;
  b.length = 64;
  EXPECT_EQ(releaseGuardedBuffer(b), 0);
  EXPECT_EQ(b.pointer, nullptr);
  EXPECT_EQ(b.length, 0u);
  EXPECT_EQ(b.word, 77u);

  GuardedBuffer empty;
  empty.length = 5;
  empty.word = 3;
  EXPECT_EQ(releaseGuardedBuffer(empty), 0);
  EXPECT_EQ(empty.length, 0u);
  EXPECT_EQ(empty.word, 3u);
}

// A block whose tag was damaged is not handed to any allocator (which would
// corrupt the heap); the descriptor is cleared all the same.
TEST(GuardedBuffer, UnknownTagReleasesNothing) {
  uint8_t* p = static_cast<uint8_t*>(allocateGuardedBlock(32));
  uint8_t* block = p - p[-1] - 17;
  std::memcpy(block, "XXXX", 4);
  GuardedBuffer b{p, 0, 32};
  EXPECT_EQ(releaseGuardedBuffer(b), 0);
  EXPECT_EQ(b.pointer, nullptr);
  EXPECT_EQ(b.length, 0u);
  std::free(block);  // the test still owns the block
}

TEST(GuardedBuffer, ReserveGrowsOnlyWhenNeeded) {
  GuardedBuffer b;
  ASSERT_TRUE(reserveGuardedBuffer(b, 100, 2));
  void* first = b.pointer;
  EXPECT_EQ(b.length, 100u);
  std::memset(first, 0, 200);
  ASSERT_TRUE(reserveGuardedBuffer(b, 60, 2));
  EXPECT_EQ(b.pointer, first);
  EXPECT_EQ(b.length, 100u);
  ASSERT_TRUE(reserveGuardedBuffer(b, 1000, 2));
  EXPECT_EQ(b.length, 1000u);
  std::memset(b.pointer, 0, 2000);
  EXPECT_FALSE(reserveGuardedBuffer(b, SIZE_MAX / 2, 4));
  EXPECT_EQ(b.pointer, nullptr);
  releaseGuardedBuffer(b);
}

// Both owners release their block themselves (the sanitizer build reports a
// block left behind); a move hands the block over and leaves the source empty.
TEST(GuardedBuffer, OwnersReleaseTheirBlocksAndMovesHandThemOver) {
  GuardedBuffer a;
  ASSERT_TRUE(reserveGuardedBuffer(a, 64, 2));
  void* block = a.pointer;
  a.word = 9;
  GuardedBuffer b(std::move(a));
  EXPECT_EQ(b.pointer, block);
  EXPECT_EQ(b.length, 64u);
  EXPECT_EQ(b.word, 9u);
  EXPECT_EQ(a.pointer, nullptr);
  EXPECT_EQ(a.length, 0u);
  GuardedBuffer c;
  ASSERT_TRUE(reserveGuardedBuffer(c, 8, 1));
  c = std::move(b);  // c's own block is released first
  EXPECT_EQ(c.pointer, block);
  EXPECT_EQ(b.pointer, nullptr);

  CheckedLineBuffer line;
  ASSERT_TRUE(line.reserve(100));
  uint8_t* first = line.data();
  EXPECT_EQ(reinterpret_cast<uintptr_t>(first) % 16, 0u);
  std::memset(first, 0x5A, 100);
  ASSERT_TRUE(line.reserve(40));  // large enough: kept, contents too
  EXPECT_EQ(line.data(), first);
  EXPECT_EQ(line.size(), 100u);
  EXPECT_EQ(first[99], 0x5A);
  ASSERT_TRUE(line.reserve(1000));
  EXPECT_EQ(line.size(), 1000u);
  std::memset(line.data(), 0, 1000);
  CheckedLineBuffer moved(std::move(line));
  EXPECT_EQ(line.data(), nullptr);
  EXPECT_EQ(moved.size(), 1000u);
}

}  // namespace
}  // namespace kelzi
