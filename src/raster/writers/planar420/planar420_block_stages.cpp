#include "raster/writers/planar420/planar420_block_stages.h"

#include <algorithm>
#include <cstring>

#include "raster/writers/common/macroblock_row_walker.h"

namespace kelzi {

namespace {

constexpr size_t kColourSamples = 6 * 64;
constexpr size_t kAlphaSamples = 4 * 64;

inline uint8_t byteOf(uint32_t v, bool clamp) {
  const uint32_t y = (v + 32) >> 6;
  return static_cast<uint8_t>(clamp ? std::clamp<uint32_t>(y, 1, 254) : std::min<uint32_t>(y, 255));
}

// The stages leave 0..16383; a larger value saturates instead of wrapping.
inline uint16_t wordOf(uint32_t v, bool clamp, uint32_t high) {
  const uint32_t w = std::min<uint32_t>(v, 16383) * 4;
  return static_cast<uint16_t>(clamp ? std::clamp<uint32_t>(w, 0x0100, high) : w);
}

}  // namespace

Planar420BlockStage::Planar420BlockStage(uint32_t sampleBytes, uint32_t significantBits, bool clamp, bool dual)
    : sampleBytes_(sampleBytes == 2 ? 2 : 1),
      significantBits_(significantBits == 12 ? 12 : 10),
      clamp_(clamp),
      dual_(dual) {
  outputSampleBytes = static_cast<uint8_t>(sampleBytes_);
}

int32_t Planar420BlockStage::scaleRefusal() const {
  if (scale != 1 && scale != 2 && scale != 4) return kConvLayoutUnsupported;
  if (scale != 1 && (sampleBytes_ == 2 || dual_)) return kConvPathUnsupported;
  return kConvOk;
}

int32_t Planar420BlockStage::init(const RasterConversionParams& params) {
  const int32_t status = BlockStage::init(params);
  if (status != kConvOk) return status;
  if (const int32_t refused = scaleRefusal(); refused != kConvOk) {
    initialised = 0;
    return refused;
  }
  return kConvOk;
}

void Planar420BlockStage::store(const uint16_t* src, uint32_t n, bool alphaPlane, uint8_t* dst) const {
  const bool clamp = clamp_ && !alphaPlane;
  if (sampleBytes_ == 1) {
    for (uint32_t i = 0; i < n; ++i) dst[i] = byteOf(src[i], clamp);
    return;
  }
  const uint32_t high = 0xFF00u - (1u << (16 - significantBits_));
  for (uint32_t i = 0; i < n; ++i) {
    const uint16_t w = alphaPlane ? wordOf(src[i], false, 0) : wordOf(src[i], clamp, high);
    dst[2 * i] = static_cast<uint8_t>(w);
    dst[2 * i + 1] = static_cast<uint8_t>(w >> 8);
  }
}

void Planar420BlockStage::writeLumaLine(const uint16_t* macroblocks, size_t perMacroblock, const uint16_t* offsets,
                                        uint32_t rowStart, uint32_t blockPair, const BlockBandExtent& e,
                                        bool alphaPlane, uint8_t* line) const {
  const uint32_t s = scale == 2 || scale == 4 ? scale : 1;
  const uint32_t half = 8 / s;  // samples of one block row
  for (uint32_t m = 0, column = 0; column < e.lumaColumns; ++m, column += 2 * half) {
    const uint16_t* mb = macroblocks + m * perMacroblock;
    const uint32_t n = std::min(2 * half, e.lumaColumns - column);
    const uint16_t* left = mb + 8 * offsets[blockPair] + rowStart;
    const uint16_t* right = mb + 8 * offsets[blockPair + 1] + rowStart;
    store(left, std::min(n, half), alphaPlane, line + size_t{column} * sampleBytes_);
    if (n > half) store(right, n - half, alphaPlane, line + size_t{column + half} * sampleBytes_);
  }
}

int32_t Planar420BlockStage::writeBlocks(const uint16_t* colourMacroblocks, const uint16_t* alphaMacroblocks,
                                         uint8_t* lumaLine, uint8_t* cbLine, uint8_t* crLine, uint8_t* alphaLine,
                                         uint32_t width, const ConvertOptions* options) {
  if (!initialised) return kConvNotInitialised;
  if (const int32_t refused = scaleRefusal(); refused != kConvOk) return kConvPathUnsupported;
  if (colourMacroblocks == nullptr || lumaLine == nullptr || cbLine == nullptr || crLine == nullptr)
    return kConvNullBuffer;
  if (dual_ && (alphaMacroblocks == nullptr || alphaLine == nullptr)) return kConvNullBuffer;
  elementsPerPixel = static_cast<uint8_t>(sampleBytes_);
  const BlockBandExtent e = bandExtent(width, options);
  const bool framePicture = progressive != 0;
  const uint32_t s = scale == 2 || scale == 4 ? scale : 1;

  // Luma (and alpha) line r: from the upper blocks' row r, then from the lower
  // blocks' rows 0, 1, ... Chroma line k from row k of the Cb and Cr blocks.
  for (uint32_t r = 0; r < e.lumaLines; ++r) {
    const bool upper = r < e.upperLines;
    const uint32_t row = upper ? r : r - e.upperLines;
    const uint32_t start = s == 1 ? 8 * row : reducedRowStart(s, framePicture, row);
    const uint32_t pair = upper ? 0 : 2;
    writeLumaLine(colourMacroblocks, kColourSamples, blockOffset + kBlockLumaUpperLeft, start, pair, e, false,
                  lumaLine + r * e.lumaPitch);
  }
  for (uint32_t k = 0; k < e.chromaLines; ++k) {
    const uint32_t start = s == 1 ? 8 * k : reducedRowStart(s, framePicture, k);
    const uint32_t half = 8 / s;
    for (uint32_t m = 0, column = 0; column < e.chromaColumns; ++m, column += half) {
      const uint16_t* mb = colourMacroblocks + m * kColourSamples;
      const uint32_t n = std::min(half, e.chromaColumns - column);
      const size_t at = size_t{column} * sampleBytes_;
      store(mb + 8 * blockOffset[kBlock420Cb] + start, n, false, cbLine + k * e.chromaPitch + at);
      store(mb + 8 * blockOffset[kBlock420Cr] + start, n, false, crLine + k * e.chromaPitch + at);
    }
  }
  if (dual_) {
    for (uint32_t r = 0; r < e.lumaLines; ++r) {
      const bool upper = r < e.upperLines;
      const uint32_t row = upper ? r : r - e.upperLines;
      writeLumaLine(alphaMacroblocks, kAlphaSamples, blockOffset + kBlockAlphaFirst, 8 * row, upper ? 0 : 2, e, true,
                    alphaLine + r * e.lumaPitch);
    }
  }
  return kConvOk;
}

}  // namespace kelzi
