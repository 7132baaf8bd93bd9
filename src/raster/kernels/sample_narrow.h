// Narrowing of samples on the 14-bit macroblock scale to 8-bit codes, the
// output of the 4:2:0 block stages into 8-bit planes: y = (v + 32) >> 6,
// limited to 1..254 (clamped) or to 255. Exactly `n` samples are read and `n`
// bytes written; the SSE2 form gives its scalar twin's bytes for every input.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kelzi {

using NarrowSamples8Fn = void (*)(const uint16_t* src, uint8_t* dst, size_t n, bool clamp);
void narrowSamples8Scalar(const uint16_t* src, uint8_t* dst, size_t n, bool clamp);
void narrowSamples8Sse2(const uint16_t* src, uint8_t* dst, size_t n, bool clamp);

// One sample by the rule (the scalar form and the SIMD tails).
inline uint8_t narrowSample8(uint16_t v, bool clamp) {
  const uint32_t y = (uint32_t{v} + 32) >> 6;
  if (clamp) return static_cast<uint8_t>(y < 1 ? 1 : y > 254 ? 254 : y);
  return static_cast<uint8_t>(y > 255 ? 255 : y);
}

}  // namespace kelzi
