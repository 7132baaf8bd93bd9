// The one quantisation rule of the encoder. The bit-cost measurement, the
// exact bit counts of the quantiser selection and the entropy coder all use
// these functions, so that the sizes measured are the sizes written.
//
// A coefficient c at quantiser index q (scale 2^q) becomes the level
//   (high 16 bits of 4|c| * W) >> q
// where W is the position's reciprocal weight shifted right by 2 and
// saturated to 16 bits. Magnitudes are held below 8192 so that 4|c| stays a
// positive 16-bit value, and levels above what the escape index can carry are
// clamped to the largest codable level.
#pragma once

#include <algorithm>
#include <cstdint>

namespace kelzi {

constexpr unsigned kMaxQuantIndex = 10;     // indices 0..10, scale 2^q
constexpr unsigned kQuantIndexCount = 11;

// A reciprocal weight (as the encoder handle builds it) as the 16-bit factor
// of the quantisation rule.
inline int16_t quantWeight(uint32_t reciprocal) {
  const uint32_t w = reciprocal >> 2;
  return static_cast<int16_t>(std::min<uint32_t>(w, 32767));
}

// The weighted magnitude of a coefficient: the level at index 0 before the
// clamp.
inline uint32_t weightedMagnitude(int16_t coefficient, int16_t weight) {
  int32_t a = coefficient < 0 ? -int32_t{coefficient} : int32_t{coefficient};
  a = std::min(a, 8191);
  const int32_t product = 4 * a * int32_t{weight};
  return product <= 0 ? 0u : static_cast<uint32_t>(product >> 16);
}

// Largest level that the escape form can carry: 64 per value of the
// (codedDepth - 4)-bit index.
inline uint32_t maxCodableLevel(uint32_t codedDepth) { return uint32_t{64} << (codedDepth - 4); }

inline uint32_t quantisedLevel(uint32_t magnitude, unsigned q, uint32_t maxLevel) {
  return std::min(magnitude >> q, maxLevel);
}

// Largest DC difference the DC code table holds for a coded depth.
inline int32_t maxDcDifference(uint32_t codedDepth) { return codedDepth == 8 ? 2047 : 8191; }

// The DC difference coded for `dc` against the running predictor, clamped to
// what the code table holds; the predictor follows what a decoder rebuilds.
inline int32_t nextDcDifference(int16_t dc, int32_t& predictor, int32_t maxDifference) {
  int32_t d = int32_t{dc} - predictor;
  d = std::clamp(d, -maxDifference, maxDifference);
  predictor += d;
  return d;
}

}  // namespace kelzi
