// The BT.601 <-> BT.709 YCbCr colour step: one per-pixel-pair rule shared by
// every container (macroblock rows, 16-bit planar lines, 8-bit lines).
#pragma once

#include <cstddef>
#include <cstdint>

namespace kelzi {

// One conversion direction: for a pixel pair with offset-free chroma dcb, dcr
//   dY  = (luma[0] * dcb + luma[1] * dcr + 2^16) >> 17
//   dCb = (cb[0]   * dcb + cb[1]   * dcr + 2^17) >> 18
//   dCr = (cr[0]   * dcb + cr[1]   * dcr + 2^17) >> 18
// and Y' = Y - sign * dY (both luma samples), Cb' = Cb + sign * dCb,
// Cr' = Cr + sign * dCr, each limited to 0..max.
struct ColourStepCoefficients {
  int16_t luma[2];
  int16_t cb[2];
  int16_t cr[2];
  int16_t sign;  // +1, -1, or 0 (no conversion: samples are only limited)
};

// Colour code 8 (BT.601 samples to BT.709), 4 (BT.709 to BT.601); any other
// code gives the all-zero set.
const ColourStepCoefficients& colourStepFor(uint32_t colourCode);

// True when the code selects a real conversion (4 or 8).
constexpr bool isColourStepCode(uint32_t colourCode) { return colourCode == 4 || colourCode == 8; }

// Converts `pairs` pixel pairs in place: luma[2i], luma[2i+1] share cb[i], cr[i].
// Inputs are plain values from 0 to 4095; `offset` is the chroma centre (512 for
// 10-bit values, 128 for 8-bit ones) and results are limited to 0..maxValue.
using ColourStepPairsFn = void (*)(const ColourStepCoefficients& k, uint16_t* luma, uint16_t* cb, uint16_t* cr,
                                   uint32_t pairs, int32_t offset, int32_t maxValue);
void colourStepPairsScalar(const ColourStepCoefficients& k, uint16_t* luma, uint16_t* cb,
                           uint16_t* cr, uint32_t pairs, int32_t offset, int32_t maxValue);
// SSE2 form (8 pairs a step, scalar rest); same results for every input.
void colourStepPairsSse2(const ColourStepCoefficients& k, uint16_t* luma, uint16_t* cb,
                         uint16_t* cr, uint32_t pairs, int32_t offset, int32_t maxValue);

// The form the library uses (SSE2 is the x86-64 baseline).

// A colour step bound to the kernel form that applies it (the writer's
// table); no step when `coefficients` is null.
struct ColourStep {
  ColourStep() = default;
  ColourStep(std::nullptr_t) {}  // callers without a step pass nullptr
  ColourStep(const ColourStepCoefficients& k, ColourStepPairsFn fn) : coefficients(&k), pairs(fn) {}
  explicit operator bool() const { return coefficients != nullptr; }
  const ColourStepCoefficients* coefficients = nullptr;
  ColourStepPairsFn pairs = nullptr;
};

}  // namespace kelzi
