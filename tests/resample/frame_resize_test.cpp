#include <gtest/gtest.h>

#include <vector>

#include "resample/frame_resize.h"

namespace kelzi {
namespace {

using Frame = std::vector<uint16_t>;

// A destination with guard samples on both sides; returns the frame between.
struct Resized {
  int32_t status;
  Frame frame;
  bool guardsIntact;
};

Resized resize(const Frame& source, uint32_t ws, uint32_t hs, uint32_t wd, uint32_t hd, uint8_t c,
               uint32_t extraBytes = 0) {
  constexpr size_t kGuard = 8;
  constexpr uint16_t kMark = 0xBEEF;
  const size_t samples = size_t{wd} * hd * c + extraBytes / 2;
  Frame storage(samples + 2 * kGuard, kMark);
  const int32_t status = resizeFrame(source.data(), storage.data() + kGuard, 0,
                                     static_cast<uint32_t>(2 * samples), ws, hs, wd, hd, c);
  bool intact = true;
  for (size_t i = 0; i < kGuard; ++i) intact = intact && storage[i] == kMark && storage[kGuard + samples + i] == kMark;
  return {status, Frame(storage.begin() + kGuard, storage.begin() + kGuard + samples), intact};
}

TEST(ResizeFrame, WorkedValuesEnlargingAndReducing) {
  struct Case {
    const char* what;
    Frame source;
    uint32_t ws, hs, wd, hd;
    uint8_t c;
    Frame want;
  };
  const Case cases[] = {
      {"2x1 to 4x1 picks the nearest pixel", {1, 2, 3, 4, 5, 6, 7, 8}, 2, 1, 4, 1, 4,
       {1, 2, 3, 4, 1, 2, 3, 4, 5, 6, 7, 8, 5, 6, 7, 8}},
      {"4x1 to 2x1 averages pairs", {100, 0, 0, 1, 200, 0, 0, 1, 300, 0, 0, 1, 400, 0, 0, 1}, 4, 1, 2, 1, 4,
       {150, 0, 0, 1, 350, 0, 0, 1}},
      {"3x1 to 1x1 is a running average", {40, 1, 1, 1, 80, 1, 1, 1, 120, 1, 1, 1}, 3, 1, 1, 1, 4, {90, 1, 1, 1}},
      {"2x2 to 1x1 folds row by row", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, 2, 2, 1, 1, 4,
       {9, 10, 11, 12}},
      // One direction grows: both are picked.
      {"2x2 to 1x4", {1, 2, 3, 4, 5, 6, 7, 8}, 2, 2, 1, 4, 2, {1, 2, 1, 2, 5, 6, 5, 6}},
      {"equal sizes copy", {7, 8, 9, 10, 11, 12}, 3, 1, 3, 1, 2, {7, 8, 9, 10, 11, 12}},
      // Black counts as a value: 0 then 80 averages to 40, and 120 to 80 (a
      // pixel of zero samples is a filled pixel, not an empty one).
      {"black pixels are averaged", {0, 80, 120}, 3, 1, 1, 1, 1, {80}},
      {"wide pixels keep all their samples", {1, 2, 3, 4, 5, 6, 11, 12, 13, 14, 15, 16}, 2, 1, 4, 1, 6,
       {1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 5, 6, 11, 12, 13, 14, 15, 16, 11, 12, 13, 14, 15, 16}},
      {"a source of width 0 clears the destination", {1, 2, 3, 4}, 0, 1, 2, 1, 4, Frame(8, 0)},
  };
  for (const Case& k : cases) {
    const Resized r = resize(k.source, k.ws, k.hs, k.wd, k.hd, k.c);
    EXPECT_EQ(r.status, 0) << k.what;
    EXPECT_EQ(r.frame, k.want) << k.what;
    EXPECT_TRUE(r.guardsIntact) << k.what;
  }
  // A larger destination buffer is cleared past the frame too.
  const Resized padded = resize({5, 6}, 1, 1, 2, 1, 1, 4);
  EXPECT_EQ(padded.frame, (Frame{5, 5, 0, 0}));
}

TEST(ResizeFrame, RefusesWhatItCannotDoSafely) {
  const Frame source(16, 3);
  Frame destination(8, 0xAAAA);
  // The destination bytes must cover the frame; nothing is written otherwise.
  EXPECT_EQ(resizeFrame(source.data(), destination.data(), 0, 14, 4, 1, 2, 1, 4), -3);
  EXPECT_EQ(destination, Frame(8, 0xAAAA));
  EXPECT_EQ(resizeFrame(source.data(), destination.data(), 0, 16, 4, 1, 2, 1, 0), -3);
  EXPECT_EQ(resizeFrame(nullptr, destination.data(), 0, 16, 4, 1, 2, 1, 4), -2);
  EXPECT_EQ(resizeFrame(source.data(), nullptr, 0, 16, 4, 1, 2, 1, 4), -2);
  EXPECT_EQ(destination, Frame(8, 0xAAAA));
}

}  // namespace
}  // namespace kelzi
