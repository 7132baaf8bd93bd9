/*
 * Turns one row of 4:2:0 macroblocks into plane lines. writeBlocks works out which block row feeds
 * each output line, writeLumaLine and writeChromaLine gather that row from 16 macroblocks at a
 * time into a stack buffer, and store converts the buffer with the kernels bound in the
 * constructor. init must have succeeded before writeBlocks is called.
 */
#include "raster/writers/planar420/planar420_block_stages.h"

#include <algorithm>
#include <cstring>

#include "raster/kernels/code_words.h"
#include "raster/writers/common/macroblock_row_walker.h"
#include "raster/writers/common/writer_variant.h"

namespace kelzi {

namespace {

// Strides between macroblocks, in samples: colour macroblock m starts at m x 384, alpha macroblock
// m at m x 256.
constexpr size_t kColourSamples = 6 * 64;
constexpr size_t kAlphaSamples = 4 * 64;
// Macroblocks of one line converted by one kernel call.
constexpr uint32_t kChunkMacroblocks = 16;

}  // namespace

// Out-of-range arguments fall back silently: any sampleBytes but 2 becomes 1, any significantBits
// but 12 becomes 10.
Planar420BlockStage::Planar420BlockStage(uint32_t sampleBytes, uint32_t significantBits, bool clamp, bool dual,
                                         uint32_t simdLevel)
    : sampleBytes_(sampleBytes == 2 ? 2 : 1),
      significantBits_(significantBits == 12 ? 12 : 10),
      clamp_(clamp),
      dual_(dual),
      kernels_(&writerKernelsOf(anyLevelWriterVariant(simdLevel, clamp))) {
  outputSampleBytes = static_cast<uint8_t>(sampleBytes_);
}

// The order decides the status: scale 3 gives kConvLayoutUnsupported in every class, scale 2 gives
// kConvPathUnsupported only for 16-bit or dual stages.
int32_t Planar420BlockStage::scaleRefusal() const {
  if (scale != 1 && scale != 2 && scale != 4) return kConvLayoutUnsupported;
  if (scale != 1 && (sampleBytes_ == 2 || dual_)) return kConvPathUnsupported;
  return kConvOk;
}

int32_t Planar420BlockStage::init(const RasterConversionParams& params) {
  const int32_t status = BlockStage::init(params);
  if (status != kConvOk) return status;
  if (const int32_t refused = scaleRefusal(); refused != kConvOk) {
    // Clears the flag that writeBlocks tests first, so a refused stage answers
    // kConvNotInitialised.
    initialised = 0;
    return refused;
  }
  return kConvOk;
}

// n must not exceed 256, the size of the words buffer; both line writers keep to this by their
// chunk size.
void Planar420BlockStage::store(const uint16_t* src, uint32_t n, bool alphaPlane, uint8_t* dst) const {
  const bool clamp = clamp_ && !alphaPlane;
  if (sampleBytes_ == 1) {
    kernels_->narrowSamples8(src, dst, n, clamp);
    return;
  }
  // Words v x 4 (saturating), limited to 0x0100..0xFF00 - 2^(16 - d) when clamped.
  uint16_t words[kChunkMacroblocks * 16];
  kernels_->topCodeWords(src, words, n, TopCodeRule{2, 0, 0xFFFF});
  // The upper limit is the largest allowed code at the top of the word: 10 bits give 0xFF00 - 0x40
  // = 0xFEC0 (code 1019), 12 bits give 0xFF00 - 0x10 = 0xFEF0 (code 4079).
  if (clamp) kernels_->clampWords(words, n, 0x0100, static_cast<uint16_t>(0xFF00u - (1u << (16 - significantBits_))));
  for (uint32_t i = 0; i < n; ++i) {
    // Storing byte by byte fixes little-endian order on any host and needs no alignment of dst.
    dst[2 * i] = static_cast<uint8_t>(words[i]);
    dst[2 * i + 1] = static_cast<uint8_t>(words[i] >> 8);
  }
}

void Planar420BlockStage::writeLumaLine(const uint16_t* macroblocks, size_t perMacroblock, const uint16_t* offsets,
                                        uint32_t rowStart, uint32_t blockPair, const BlockBandExtent& e,
                                        bool alphaPlane, uint8_t* line) const {
  const uint32_t s = scale == 2 || scale == 4 ? scale : 1;
  const uint32_t half = 8 / s;  // samples of one block row
  uint16_t samples[kChunkMacroblocks * 16];
  for (uint32_t m0 = 0; m0 * 2 * half < e.lumaColumns; m0 += kChunkMacroblocks) {
    const uint32_t first = m0 * 2 * half;
    // At scale 1 a line of 300 columns takes two chunks: 256 samples from 16 macroblocks, then 44
    // from three.
    const uint32_t n = std::min(kChunkMacroblocks * 2 * half, e.lumaColumns - first);
    for (uint32_t k = 0; k * 2 * half < n; ++k) {
      const uint16_t* mb = macroblocks + (m0 + k) * perMacroblock;
      // Offsets count in units of eight samples. A partly used last macroblock is still copied
      // whole, so it must be readable; store then writes only n samples.
      std::memcpy(samples + k * 2 * half, mb + 8 * offsets[blockPair] + rowStart, half * sizeof(uint16_t));
      std::memcpy(samples + k * 2 * half + half, mb + 8 * offsets[blockPair + 1] + rowStart, half * sizeof(uint16_t));
    }
    store(samples, n, alphaPlane, line + size_t{first} * sampleBytes_);
  }
}

void Planar420BlockStage::writeChromaLine(const uint16_t* macroblocks, uint32_t block, uint32_t rowStart,
                                          const BlockBandExtent& e, uint8_t* line) const {
  // One block per macroblock here, so each gives 8, 4 or 2 samples at scale 1, 2 or 4.
  const uint32_t s = scale == 2 || scale == 4 ? scale : 1;
  const uint32_t half = 8 / s;
  uint16_t samples[kChunkMacroblocks * 8];
  for (uint32_t m0 = 0; m0 * half < e.chromaColumns; m0 += kChunkMacroblocks) {
    const uint32_t first = m0 * half;
    const uint32_t n = std::min(kChunkMacroblocks * half, e.chromaColumns - first);
    for (uint32_t k = 0; k * half < n; ++k) {
      const uint16_t* mb = macroblocks + (m0 + k) * kColourSamples;
      std::memcpy(samples + k * half, mb + 8 * blockOffset[block] + rowStart, half * sizeof(uint16_t));
    }
    store(samples, n, false, line + size_t{first} * sampleBytes_);
  }
}

int32_t Planar420BlockStage::writeBlocks(const uint16_t* colourMacroblocks, const uint16_t* alphaMacroblocks,
                                         uint8_t* lumaLine, uint8_t* cbLine, uint8_t* crLine, uint8_t* alphaLine,
                                         uint32_t width, const ConvertOptions* options) {
  if (!initialised) return kConvNotInitialised;
  // Checks scale again at call time, reporting either refusal as kConvPathUnsupported.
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
    writeChromaLine(colourMacroblocks, kBlock420Cb, start, e, cbLine + k * e.chromaPitch);
    writeChromaLine(colourMacroblocks, kBlock420Cr, start, e, crLine + k * e.chromaPitch);
  }
  if (dual_) {
    for (uint32_t r = 0; r < e.lumaLines; ++r) {
      const bool upper = r < e.upperLines;
      const uint32_t row = upper ? r : r - e.upperLines;
      // 8 * row needs no reduced form, since scaleRefusal has already limited dual stages to scale
      // 1.
      writeLumaLine(alphaMacroblocks, kAlphaSamples, blockOffset + kBlockAlphaFirst, 8 * row, upper ? 0 : 2, e, true,
                    alphaLine + r * e.lumaPitch);
    }
  }
  return kConvOk;
}

}  // namespace kelzi
