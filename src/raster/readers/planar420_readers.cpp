/*
 * Reads one band of separate luma, Cb, Cr and optional alpha planes into 8x8 blocks. readLines
 * checks its pointers before it writes, derives sample formats, pitches and line counts from the
 * reader's settings, and clears the macroblocks that the picture does not fill. The copies must
 * come after that, since they write picture samples alone and leave the rest at 0. convert runs
 * the kernel chosen at construction for the sample size, and blockOffset places each block within
 * its macroblock.
 */
#include "raster/readers/planar420_readers.h"

#include <algorithm>
#include <cstring>

#include "raster/kernels/reader_kernel_table.h"

namespace kelzi {

namespace {

constexpr size_t kMacroblockSamples = 6 * 64;
constexpr size_t kAlphaMacroblockSamples = 4 * 64;

}  // namespace

Planar420Reader::Planar420Reader(uint32_t sampleBytes, bool alpha, uint8_t twelveBitSamples)
    : sampleBytes_(sampleBytes == 2 ? 2 : 1),
      alpha_(alpha),
      kernel_(sampleBytes == 2 ? readerKernels().plane16Line : readerKernels().plane8Line) {
  classOption = twelveBitSamples;
}

void Planar420Reader::convert(const uint8_t* line, uint32_t first, uint32_t count, const PlaneUnpackFormat& fmt,
                              int16_t* out) const {
  if (count != 0) kernel_(line + size_t{first} * sampleBytes_, count, fmt, out);
}

int32_t Planar420Reader::readLines(const uint8_t* lumaPlane, const uint8_t* cbPlane, const uint8_t* crPlane,
                                   const uint8_t* alphaPlane, int16_t* macroblocks, int16_t* alphaMacroblocks,
                                   uint32_t widthInPixels, const ConvertOptions* options) {
  if (!initialised) return kConvNotInitialised;
  if (lumaPlane == nullptr || cbPlane == nullptr || crPlane == nullptr || macroblocks == nullptr)
    return kConvNullBuffer;
  if (alpha_ && (alphaPlane == nullptr || alphaMacroblocks == nullptr)) return kConvNullBuffer;
  elementsPerPixel = static_cast<uint8_t>(sampleBytes_);

  const int depth = bitDepth == 12 ? 12 : bitDepth == 10 ? 10 : 8;
  const int s = depth - 8;
  const int16_t shift = static_cast<int16_t>(1 << (depth - 1));
  PlaneUnpackFormat colour;
  colour.bitDepth = static_cast<uint8_t>(depth);
  colour.wordMask = classOption != 0 ? 0xFFF0 : 0xFFC0;
  colour.lower = static_cast<int16_t>(1 << s);
  colour.upper = static_cast<int16_t>((255 << s) - 1);
  colour.levelShift = shift;
  // Alpha differs from colour in its limits alone: it keeps the full code range, 0 to 1023 at 10
  // bits.
  PlaneUnpackFormat alphaFormat = colour;
  alphaFormat.lower = 0;
  alphaFormat.upper = static_cast<int16_t>((1 << depth) - 1);

  // Pitches of 0 are the planes' own line lengths.
  const size_t lumaPitch = rowBytes != 0 ? rowBytes : size_t{width} * sampleBytes_;
  // A width of 1920 with 16-bit words gives 3840 bytes for a luma line and 960 * 2 = 1920 for a
  // chroma line.
  const size_t chromaPitch = planeRowBytes != 0 ? planeRowBytes : size_t{width} / 2 * sampleBytes_;

  const uint32_t whole = widthInPixels / 16, rest = widthInPixels % 16;
  // For 100 pixels this is 6 whole macroblocks and a seventh with 4 luma and 2 chroma columns.
  const uint32_t macroblockCount = whole + (rest != 0 ? 1 : 0);
  const uint32_t chromaWidth = widthInPixels / 2;
  const bool cut = options != nullptr && options->lastRowPartial != 0 && padLines != 0;
  // With padLines 8, 8 luma and 4 chroma lines are read; the min keeps the unsigned difference
  // from wrapping when padLines exceeds 16.
  const uint32_t lines = cut ? 16 - std::min<uint32_t>(padLines, 16) : 16;
  const uint32_t chromaLines = lines / 2;
  // Rows below the picture and columns past its width read as 0 (and the alpha
  // of such a band too, so nothing of an earlier frame is coded).
  if (cut) {
    // A cut band lacks rows in each macroblock, so the whole output is cleared; otherwise only a
    // partial last macroblock needs it.
    std::memset(macroblocks, 0, size_t{macroblockCount} * kMacroblockSamples * sizeof(int16_t));
    if (alpha_) std::memset(alphaMacroblocks, 0, size_t{macroblockCount} * kAlphaMacroblockSamples * sizeof(int16_t));
  } else if (rest != 0) {
    std::memset(macroblocks + size_t{whole} * kMacroblockSamples, 0, kMacroblockSamples * sizeof(int16_t));
    if (alpha_)
      std::memset(alphaMacroblocks + size_t{whole} * kAlphaMacroblockSamples, 0,
                  kAlphaMacroblockSamples * sizeof(int16_t));
  }

  // Luma-like planes (luma, alpha): row r of macroblock j into its left and
  // right blocks of the upper or lower half.
  const auto readFull = [&](const uint8_t* plane, int16_t* buffer, size_t perMacroblock, const uint16_t* offsets,
                            const PlaneUnpackFormat& fmt) {
    for (uint32_t r = 0; r < lines; ++r) {
      const uint8_t* line = plane + r * lumaPitch;
      const uint32_t half = r < 8 ? 0 : 2, row = r % 8;
      for (uint32_t j = 0; j < macroblockCount; ++j) {
        int16_t* mb = buffer + j * perMacroblock;
        const uint32_t first = 16 * j;
        // first stays below widthInPixels for each j, so the difference cannot wrap. A count of 12
        // splits into 8 samples for the left block and 4 for the right.
        const uint32_t count = std::min<uint32_t>(16, widthInPixels - first);
        convert(line, first, std::min<uint32_t>(count, 8), fmt, mb + 8 * (offsets[half] + row));
        if (count > 8) convert(line, first + 8, count - 8, fmt, mb + 8 * (offsets[half + 1] + row));
      }
    }
  };
  readFull(lumaPlane, macroblocks, kMacroblockSamples, blockOffset + kBlockLumaUpperLeft, colour);
  for (uint32_t c = 0; c < chromaLines; ++c) {
    const uint8_t* cb = cbPlane + c * chromaPitch;
    const uint8_t* cr = crPlane + c * chromaPitch;
    // A width of 17 makes two macroblocks but only 17 / 2 = 8 chroma columns, so the second has no
    // chroma to read and keeps the cleared 0.
    for (uint32_t j = 0; j < macroblockCount && 8 * j < chromaWidth; ++j) {
      int16_t* mb = macroblocks + j * kMacroblockSamples;
      const uint32_t count = std::min<uint32_t>(8, chromaWidth - 8 * j);
      convert(cb, 8 * j, count, colour, mb + 8 * (blockOffset[kBlock420Cb] + c));
      convert(cr, 8 * j, count, colour, mb + 8 * (blockOffset[kBlock420Cr] + c));
    }
  }
  if (alpha_) readFull(alphaPlane, alphaMacroblocks, kAlphaMacroblockSamples, blockOffset + kBlockAlphaFirst, alphaFormat);
  return kConvOk;
}

}  // namespace kelzi
