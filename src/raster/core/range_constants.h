// The block of fifteen 16-byte range-scaling vectors that configure() derives
// from the black, white and chroma levels. Range-scaled writers and readers load
// the vectors directly in their SIMD kernels and read lane 0 in their scalar twins.
#pragma once

#include <cstdint>

namespace kelzi {

struct alignas(16) RangeConstants {
  uint16_t halfRange[8];       // 0: lumaRange / 2 (low 16 bits)
  int32_t blackBias[4];        // 1: blackLevel - 32768
  int32_t halfExcursion[4];    // 2: (chromaExcursion + 1) / 2
  uint16_t lumaScale[8];       // 3
  uint16_t lumaScaleLow[8];    // 4
  uint16_t blackQuarter[8];    // 5
  int32_t lumaRound[4];        // 6
  uint16_t chromaScale[8];     // 7
  uint16_t chromaScaleLow[8];  // 8
  uint16_t chromaCentre[8];    // 9: 8192, chroma centre on the 14-bit sample scale
  int32_t chromaRound[4];      // 10
  int16_t lumaMin[8];          // 11: scaled luma of the lowest legal 14-bit code (64)
  int16_t lumaMax[8];          // 12: scaled luma of the highest legal code (16319)
  int16_t chromaMin[8];        // 13: scaled chroma of -8128 around the centre
  int16_t chromaMax[8];        // 14: scaled chroma of +8127 around the centre
};
static_assert(sizeof(RangeConstants) == 240, "fifteen 16-byte vectors");

}  // namespace kelzi
