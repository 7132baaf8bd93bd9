/*
 * Converts luma and chroma samples through a pair kernel that takes two luma samples with one
 * sample of each chroma plane. The macroblock form finds its rows through blockOffset, while the
 * line forms share rematrixLine and differ in mask, chroma offset, upper limit or kernel table.
 * Both copy samples into small local arrays, convert them there and write them back to the same
 * positions, which lets source and destination be one buffer.
 */
#include "raster/core/colour_matrix.h"

#include <algorithm>

#include "raster/kernels/writer_kernel_table.h"

namespace kelzi {

namespace {

// Chroma position that pairs with luma pair i of a macroblock row (luma A
// samples 0-7 are pairs 0-3, luma B pairs 4-7); the reduced blocks of scales 2
// and 4 hold several block rows in one run of 8 samples.
constexpr uint8_t kPairChroma1[8] = {0, 1, 2, 3, 4, 5, 6, 7};
// With two block rows of 4 in a run, luma A's pairs 2 and 3 lie on the second row and so take
// chroma 4 and 5, while luma B starts at chroma 2.
constexpr uint8_t kPairChroma2[8] = {0, 1, 4, 5, 2, 3, 6, 7};
constexpr uint8_t kPairChroma4[8] = {0, 2, 4, 5, 1, 3, 6, 7};

// Must stay even, so that x / 2 is exact and each group's chroma starts where the previous one
// stopped.
constexpr uint32_t kLineGroup = 64;  // luma samples converted per step of the line forms

using PairsFn = void (*)(const ColourStepCoefficients&, uint16_t*, uint16_t*, uint16_t*, uint32_t,
                         int32_t, int32_t);

// Shared body of the line forms: 16-bit lines (values in bits 0 to 11) and
// 8-bit lines, converted in steps of kLineGroup luma samples, never past the
// line's width.
template <typename Sample>
void rematrixLine(const RasterConverter& c, const Sample* lumaIn, const Sample* cbIn,
                  const Sample* crIn, Sample* lumaOut, Sample* cbOut, Sample* crOut, PairsFn pairsFn,
                  uint16_t valueMask, int32_t offset, int32_t maxValue) {
  const ColourStepCoefficients& k = colourStepFor(c.outputColourCode);
  const uint32_t width = c.width;
  alignas(16) uint16_t y[kLineGroup];
  alignas(16) uint16_t cb[kLineGroup / 2];
  alignas(16) uint16_t cr[kLineGroup / 2];
  auto store = [](uint16_t v) { return static_cast<Sample>(v); };
  for (uint32_t x = 0; x < width; x += kLineGroup) {
    const uint32_t n = std::min(kLineGroup, width - x);
    // With width 67 the second group has n 3 and one pair, leaving y[2] without chroma.
    const uint32_t pairs = n / 2;
    for (uint32_t i = 0; i < n; ++i) y[i] = lumaIn[x + i] & valueMask;
    for (uint32_t i = 0; i < pairs; ++i) {
      cb[i] = cbIn[x / 2 + i] & valueMask;
      cr[i] = crIn[x / 2 + i] & valueMask;
    }
    // The three arrays are converted in place, and maxValue bounds the results, so the narrowing
    // in store loses nothing on 8-bit lines.
    pairsFn(k, y, cb, cr, pairs, offset, maxValue);
    // An odd last luma sample has no chroma of its own: it is only limited.
    if (n & 1) y[n - 1] = static_cast<uint16_t>(std::min<int32_t>(y[n - 1], maxValue));
    std::transform(y, y + n, lumaOut + x, store);
    std::transform(cb, cb + pairs, cbOut + x / 2, store);
    std::transform(cr, cr + pairs, crOut + x / 2, store);
  }
}

}  // namespace

void rematrixMacroblocks(const RasterConverter& c, const uint16_t* source, uint16_t* destination,
                         uint16_t count, const ConvertOptions* options) {
  if (source == nullptr || destination == nullptr || count == 0) return;
  const bool fieldMode = options != nullptr && options->fieldMode != 0;
  const bool halvedRows = c.progressive == 1 || fieldMode;
  uint32_t rows = 0;
  const uint8_t* pairChroma = kPairChroma1;
  switch (c.scale) {
    case 1: rows = 16; break;
    case 2: rows = halvedRows ? 4 : 8; pairChroma = kPairChroma2; break;
    case 4: rows = halvedRows ? 2 : 4; pairChroma = kPairChroma4; break;
    default: return;
  }
  const bool upperOnly = c.blockLayout == 2 || c.blockLayout == 8;
  const size_t macroblockSamples = upperOnly ? 256 : 512;
  // With upper blocks only, half the rows remain, 8 at scale 1, and secondHalf below stays false.
  if (upperOnly) rows /= 2;
  const ColourStepCoefficients& k = colourStepFor(c.outputColourCode);

  for (uint32_t m = 0; m < count; ++m) {
    const size_t base = m * macroblockSamples;
    for (uint32_t row = 0; row < rows; ++row) {
      // The lower half restarts at its own blocks: at scale 1, row 8 becomes r 0 with e 1.
      const bool secondHalf = !upperOnly && row >= rows / 2;
      const uint32_t r = secondHalf ? row - rows / 2 : row;
      // Luma A, luma B, Cb, Cr of this half (entries 0/2, 1/3, 4/5, 6/7).
      const int e = secondHalf ? 1 : 0;
      // blockOffset counts runs of 8 samples, hence the factor 8. The luma entries alternate left
      // and right, so the lower half is 2 further on, while each chroma plane has its two entries
      // side by side.
      const size_t lumaA = base + 8 * (size_t{c.blockOffset[kBlockLumaUpperLeft + 2 * e]} + r);
      const size_t lumaB = base + 8 * (size_t{c.blockOffset[kBlockLumaUpperRight + 2 * e]} + r);
      const size_t cbRow = base + 8 * (size_t{c.blockOffset[kBlockCbUpper + e]} + r);
      const size_t crRow = base + 8 * (size_t{c.blockOffset[kBlockCrUpper + e]} + r);
      alignas(16) uint16_t y[16];
      alignas(16) uint16_t cb[8];
      alignas(16) uint16_t cr[8];
      for (int i = 0; i < 8; ++i) {
        // The value sits above four low bits that are dropped here and come back as zero; a sample
        // of 0x2007 is read as 512, the offset passed to the kernel.
        y[i] = source[lumaA + i] >> 4;
        y[8 + i] = source[lumaB + i] >> 4;
        cb[i] = source[cbRow + pairChroma[i]] >> 4;
        cr[i] = source[crRow + pairChroma[i]] >> 4;
      }
      writerKernels().colourStepPairs(k, y, cb, cr, 8, 512, 1023);
      for (int i = 0; i < 8; ++i) {
        destination[lumaA + i] = static_cast<uint16_t>(y[i] << 4);
        destination[lumaB + i] = static_cast<uint16_t>(y[8 + i] << 4);
        destination[cbRow + pairChroma[i]] = static_cast<uint16_t>(cb[i] << 4);
        destination[crRow + pairChroma[i]] = static_cast<uint16_t>(cr[i] << 4);
      }
    }
  }
}

void rematrixPlanarLines16(const RasterConverter& c, const uint16_t* lumaIn, const uint16_t* cbIn,
                           const uint16_t* crIn, uint16_t* lumaOut, uint16_t* cbOut,
                           uint16_t* crOut) {
  if (!lumaIn || !cbIn || !crIn || !lumaOut || !cbOut || !crOut) return;
  rematrixLine(c, lumaIn, cbIn, crIn, lumaOut, cbOut, crOut, writerKernels().colourStepPairs, 0x0FFF, 512, 1023);
}

int32_t rematrixPlanarLines16Scalar(const RasterConverter& c, const uint16_t* lumaIn,
                                    const uint16_t* cbIn, const uint16_t* crIn, uint16_t* lumaOut,
                                    uint16_t* cbOut, uint16_t* crOut) {
  if (!lumaIn || !cbIn || !crIn || !lumaOut || !cbOut || !crOut) return 1;
  // forMask(0) names the kernel table explicitly instead of taking writerKernels(); the mask,
  // offset and limit match rematrixPlanarLines16.
  rematrixLine(c, lumaIn, cbIn, crIn, lumaOut, cbOut, crOut, WriterKernelTables::forMask(0).colourStepPairs, 0x0FFF, 512,
               1023);
  return 0;
}

void rematrixPlanarLines8(const RasterConverter& c, const uint8_t* lumaIn, const uint8_t* cbIn,
                          const uint8_t* crIn, uint8_t* lumaOut, uint8_t* cbOut, uint8_t* crOut) {
  if (!lumaIn || !cbIn || !crIn || !lumaOut || !cbOut || !crOut) return;
  rematrixLine(c, lumaIn, cbIn, crIn, lumaOut, cbOut, crOut, writerKernels().colourStepPairs, 0x00FF, 128, 255);
}

}  // namespace kelzi
