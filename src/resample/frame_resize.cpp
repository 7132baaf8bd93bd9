/*
 * Maps a frame of interleaved 16-bit samples onto another size by one of three routes, chosen once
 * the destination is cleared. Growth in either direction pulls one source pixel for each
 * destination pixel, and equal sizes copy the block. Otherwise source pixels are pushed to their
 * destination, where a byte mask tells a first arrival from a later one that must be averaged.
 */
#include "resample/frame_resize.h"

#include <cstring>
#include <new>
#include <vector>

#include "common/converter_status.h"

namespace kelzi {

namespace {

// trunc(i * (to / from)), limited to to - 1.
uint32_t scaledIndex(uint32_t i, uint32_t from, uint32_t to) {
  const double ratio = static_cast<double>(to) / static_cast<double>(from);
  const auto v = static_cast<uint64_t>(static_cast<double>(i) * ratio);
  // The limit must not be 0, or to - 1 would wrap; resizeFrame returns on empty sizes before it
  // maps anything.
  return v >= to ? to - 1 : static_cast<uint32_t>(v);
}

}  // namespace

int32_t resizeFrame(const uint16_t* source, uint16_t* destination, uint32_t, uint32_t destinationBytes,
                    uint32_t ws, uint32_t hs, uint32_t wd, uint32_t hd, uint8_t samplesPerPixel) {
  if (source == nullptr || destination == nullptr) return kConvNullBuffer;
  const size_t c = samplesPerPixel;
  const uint64_t frameBytes = uint64_t{wd} * hd * c * 2;
  if (c == 0 || frameBytes > destinationBytes) return kConvLayoutUnsupported;
  std::memset(destination, 0, destinationBytes);
  if (ws == 0 || hs == 0 || wd == 0 || hd == 0) return kConvOk;

  // One growing side is enough: from 4x4 to 8x2 the rows picked are 0 and 2, and rows 1 and 3 are
  // dropped, not averaged.
  if (ws < wd || hs < hd) {
    for (uint32_t y = 0; y < hd; ++y) {
      const uint32_t sy = scaledIndex(y, hd, hs);
      for (uint32_t x = 0; x < wd; ++x) {
        const uint32_t sx = scaledIndex(x, wd, ws);
        std::memcpy(destination + (size_t{y} * wd + x) * c, source + (size_t{sy} * ws + sx) * c, 2 * c);
      }
    }
    return kConvOk;
  }
  if (ws == wd && hs == hd) {
    std::memcpy(destination, source, frameBytes);
    return kConvOk;
  }
  // Which destination pixels hold a value: a pixel of zero samples counts as
  // one like any other.
  std::vector<uint8_t> filled;
  try {
    filled.assign(size_t{wd} * hd, 0);
  } catch (const std::bad_alloc&) {
    return kConvAllocFailed;
  }
  for (uint32_t y = 0; y < hs; ++y) {
    const uint32_t dy = scaledIndex(y, hs, hd);
    for (uint32_t x = 0; x < ws; ++x) {
      const size_t d = size_t{dy} * wd + scaledIndex(x, ws, wd);
      const uint16_t* from = source + (size_t{y} * ws + x) * c;
      uint16_t* to = destination + d * c;
      if (!filled[d]) {
        std::memcpy(to, from, 2 * c);
        filled[d] = 1;
        continue;
      }
      // Later arrivals weigh more: 10, 20, 40 give 15, then 27. The 32-bit sum keeps the carry
      // until the shift.
      for (size_t k = 0; k < c; ++k) to[k] = static_cast<uint16_t>((uint32_t{to[k]} + from[k]) >> 1);
    }
  }
  return kConvOk;
}

}  // namespace kelzi
