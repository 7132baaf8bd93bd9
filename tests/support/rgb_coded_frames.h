// Frames of the resolution-independent RGB-coded ID (1270) for public decode
// tests, built through the frame encoder from a picture's R, G, B codes (the
// encoder reads no raster for that ID), optionally with a transform-coded
// alpha plane.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "kelzi.h"
#include "support/round_trip_frames.h"

namespace kelzi::test {

struct RgbCodedFrame {
  CompressedParams c{};
  std::vector<uint8_t> frame;
  int32_t status = 0;
};

// 10-bit alpha code of pixel (x, y).
using AlphaCodes = std::function<uint16_t(uint32_t x, uint32_t y)>;

// One 10-bit 4:4:4 frame of `rgb` (10-bit R, G, B codes, any size), every
// macroblock coded from its components; with `alpha`, an alpha plane coded by
// transform.
RgbCodedFrame encodeRgbCodedFrame(const CodePlanes& rgb, const AlphaCodes& alpha = {});

}  // namespace kelzi::test
