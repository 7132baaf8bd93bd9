/*
 * Builds the 10-in-16 words and creates the two writers. wordRule packs the kernels and the
 * variant's clamp flag into a TenBitWords, whose call operator then codes sixteen values of each
 * channel.
 */
#include "raster/writers/rgb10in16/rgb10in16_writers.h"

namespace kelzi {

namespace {

// Both limits have clear low six bits (4 << 6 = 0x0100, 1019 << 6 = 0xFEC0), so a clamped word is
// still a whole 10-bit code.
constexpr uint16_t kLowestWord = 0x0100;   // code 4
constexpr uint16_t kHighestWord = 0xFEC0;  // code 1019
constexpr TopCodeRule kTopTenBits{0, 0, 0xFFC0};

}  // namespace

void TenBitWords::operator()(const RgbGroup& rgb, uint16_t (&words)[3][16]) const {
  const uint16_t* channels[3] = {rgb.red, rgb.green, rgb.blue};
  for (int c = 0; c < 3; ++c) {
    code(channels[c], words[c], 16, kTopTenBits);
    if (clamped) clamp(words[c], 16, kLowestWord, kHighestWord);
  }
}

TenBitWords Rgb10in16SimdWriter::wordRule(const WriterKernels& kernels) const {
  return {kernels.topCodeWords, kernels.clampWords, clamped()};
}

Rgb10in16SimdWriter* createRgb10in16SimdWriter(uint32_t simdLevel, bool clampFlag) {
  return makeVariantWriter<Rgb10in16SimdWriter>(simdLevel, clampFlag);
}

Rgb10in16SimdPlanarWriter* createRgb10in16SimdPlanarWriter(uint32_t simdLevel, bool clampFlag) {
  return makeVariantWriter<Rgb10in16SimdPlanarWriter>(simdLevel, clampFlag);
}

}  // namespace kelzi
