// Raster words of the 10/12-bit-in-16 and range-scaled 16-bit RGB(A) rasters
// taken to the 16-bit level scale u (0 black of the code range, 65535 top),
// shared by the RGB-coded and the forward-matrix readers.
//   masked words:  u = v AND mask (0xFFC0: 10 significant bits, 0xFFF0: 12)
//   range-scaled colour: u = clamp(((x * h + 4096) >> 13) + B, 0, 65535), x the
//     signed word (0 black, 16384 white), h = (W - B) >> 1, B the black level
//   range-scaled alpha:  u = clamp(4 a, 0, 65535) (0 transparent, 16384 opaque)
#pragma once

#include <cstdint>

namespace kelzi {

// The two levels of a range-scaled raster as the conversion uses them.
struct ScaledWordLevels {
  int16_t halfRange = 0;  // h, a signed 16-bit factor
  int32_t blackBias = 0;  // B - 32768
};

inline uint16_t scaledColourWord(int16_t x, const ScaledWordLevels& lv) {
  const int32_t q = ((x * static_cast<int32_t>(lv.halfRange) + 4096) >> 13) + lv.blackBias;
  const int32_t s = q < -32768 ? -32768 : (q > 32767 ? 32767 : q);
  return static_cast<uint16_t>(s + 32768);
}

inline uint16_t scaledAlphaWord(int16_t a) {
  const int32_t u = 4 * static_cast<int32_t>(a);
  return static_cast<uint16_t>(u < 0 ? 0 : (u > 65535 ? 65535 : u));
}

inline int16_t rasterWord(const uint8_t* p) {
  return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
}

}  // namespace kelzi
