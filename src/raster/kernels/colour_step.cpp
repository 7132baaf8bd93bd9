/*
 * Picks the coefficients of a BT.601/BT.709 conversion and applies them to pixel pairs in place,
 * one value at a time. The SSE2 form uses this loop for its remaining pairs, so the rounding here
 * binds both.
 */
#include "raster/kernels/colour_step.h"

#include <algorithm>

namespace kelzi {

namespace {

// Coefficients are positive and fit int16_t; the direction lies in the sign alone.
constexpr ColourStepCoefficients kBt601To709 = {{15145, 27255}, {4886, 30046}, {19674, 6639}, 1};
constexpr ColourStepCoefficients kBt709To601 = {{13017, 25126}, {2660, 29007}, {18993, 4352}, -1};
constexpr ColourStepCoefficients kNoStep = {{0, 0}, {0, 0}, {0, 0}, 0};

inline uint16_t limit(int32_t v, int32_t maxValue) {
  return static_cast<uint16_t>(std::clamp(v, 0, maxValue));
}

}  // namespace

const ColourStepCoefficients& colourStepFor(uint32_t colourCode) {
  if (colourCode == 8) return kBt601To709;
  if (colourCode == 4) return kBt709To601;
  return kNoStep;
}

void colourStepPairsScalar(const ColourStepCoefficients& k, uint16_t* luma, uint16_t* cb,
                           uint16_t* cr, uint32_t pairs, int32_t offset, int32_t maxValue) {
  for (uint32_t i = 0; i < pairs; ++i) {
    // Both differences are taken before cb[i] or cr[i] is written, since all three corrections
    // need the old chroma. With BT.601 to BT.709 and offset 512, cb 612 and cr 512 lower both
    // lumas by 12 and give cb 614 and cr 520.
    const int32_t dcb = int32_t{cb[i]} - offset;
    const int32_t dcr = int32_t{cr[i]} - offset;
    const int32_t dy = (k.luma[0] * dcb + k.luma[1] * dcr + 65536) >> 17;
    const int32_t dCb = (k.cb[0] * dcb + k.cb[1] * dcr + 131072) >> 18;
    const int32_t dCr = (k.cr[0] * dcb + k.cr[1] * dcr + 131072) >> 18;
    luma[2 * i] = limit(int32_t{luma[2 * i]} - k.sign * dy, maxValue);
    luma[2 * i + 1] = limit(int32_t{luma[2 * i + 1]} - k.sign * dy, maxValue);
    cb[i] = limit(int32_t{cb[i]} + k.sign * dCb, maxValue);
    cr[i] = limit(int32_t{cr[i]} + k.sign * dCr, maxValue);
  }
}

}  // namespace kelzi
