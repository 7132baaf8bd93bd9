/*
 * Turns rows of decoded macroblocks into lines of 32-bit words with three codes each. A call is
 * checked, its macroblocks are swapped for a chroma-doubled scratch copy where the format asks for
 * it, and the row walker then feeds a sink that collects one line of codes and packs it when the
 * line ends. init must have succeeded first, because it sizes both scratch buffers. Those buffers
 * belong to the object, so two calls must not run on one writer at the same time.
 */
#include "raster/writers/ycc10packed/ycc10_packed_simd_writer.h"

#include <algorithm>
#include <new>

#include "raster/kernels/packed10_packers.h"
#include "raster/kernels/ycc422_kernels.h"

namespace kelzi {

namespace {

// Codes of the line's pixels gathered in raster order, then packed into the
// line's whole padded length at the end of the line.
struct Packed10Sink {
  const WriterKernels& kernels;
  uint16_t* codes;
  uint32_t filled;  // codes of the written pixels: 2 * pixels
  uint32_t padded;  // codes of the padded line: 2 * pixels rounded up to 12
  bool clamp;
  // Clears the padding slots only; the slots before them are left to the line's segments. Sixteen
  // pixels give 32 filled and 36 padded codes, so four are zeroed.
  void beginLine(uint8_t*) { std::fill(codes + filled, codes + padded, uint16_t{0}); }
  void segment(uint8_t*, const MacroblockSegment& s) {
    // Each pixel owns two codes, so a segment at x = 16 starts at code 32, the last slot of word
    // 10. Macroblock edges therefore fall inside words, which is why packing waits for the whole
    // line.
    kernels.packedCodes10(s.luma, s.cb, s.cr, codes + 2 * size_t{s.x}, s.pixels, clamp);
  }
  void endLine(uint8_t* line) { packWords10(kernels.packLine10, codes, reinterpret_cast<uint32_t*>(line), padded / 3); }
};

}  // namespace

int32_t Ycc10PackedSimdWriter::init(const RasterConversionParams& params) {
  int32_t status = Ycc422WriterBase::init(params);
  if (status != kConvOk) return status;
  try {
    // Padding adds at most five pixels, or ten codes, so six spare pixels cover every width.
    codeLine_.assign(2 * (size_t{width} + 6), 0);
  } catch (const std::bad_alloc&) {
    initialised = 0;
    return kConvAllocFailed;
  }
  status = halvedChroma_.prepare(*this);
  if (status != kConvOk) initialised = 0;
  return status;
}

int32_t Ycc10PackedSimdWriter::writeMacroblocks(const uint16_t* macroblocks, uint8_t* raster,
                                                uint32_t, uint32_t macroblockCount,
                                                const ConvertOptions* options) {
  if (const int32_t s = checkMacroblockCall(*this, macroblocks, raster); s != kConvOk) return s;
  // From here on the row is read from the scratch copy, and the check has to pass before the
  // doubling runs.
  if (HalvedChromaScratch::applies(*this)) {
    if (const int32_t s = HalvedChromaScratch::check(*this); s != kConvOk) return s;
    macroblocks = halvedChroma_.doubled(*this, macroblocks, macroblockCount, options);
  }
  // Side-by-side halves would share packed words with the next macroblock.
  if (options != nullptr && options->splitEven != 0) return kConvPathUnsupported;

  // The pitch comes from the full raster width, not from this call's pixels, so a short row keeps
  // the same line spacing as a full one.
  const uint64_t padded = packed10LineBytes(scaledLinePixels(*this, width));
  rasterRowBytes = static_cast<uint32_t>(std::max<uint64_t>(rasterRowBytes, padded));
  elementsPerPixel = 1;
  // The product is formed in 64 bits so that a large macroblock count cannot wrap before it is cut
  // to the width.
  const uint64_t rowPixels = std::min<uint64_t>(uint64_t{macroblockCount} * 16, width);
  const uint32_t pixels = scaledLinePixels(*this, static_cast<uint32_t>(rowPixels));
  Packed10Sink sink{kernelTable(), codeLine_.data(), 2 * pixels,
                    static_cast<uint32_t>(packed10LineBytes(pixels) * 3 / 4), clamped()};
  return runMacroblockRow(macroblocks, raster, pixels, options, 1, sink);
}

int32_t Ycc10PackedSimdWriter::writeMacroblocksOther(const uint16_t* macroblocks, const uint16_t*,
                                                     uint8_t* raster, uint32_t pixelCount,
                                                     const ConvertOptions* options) {
  // Rounds up to whole macroblocks: 1281 pixels become 81 macroblocks, and writeMacroblocks then
  // cuts the row at the raster width.
  const uint32_t count = static_cast<uint32_t>((uint64_t{pixelCount} + 15) / 16);
  return writeMacroblocks(macroblocks, raster, 0xFFFFFFFFu, count, options);
}

RasterWriter* createYcc10PackedSimdWriter(uint32_t simdLevel, bool clampFlag) {
  return makeVariantWriter<Ycc10PackedSimdWriter>(simdLevel, clampFlag);
}

RasterWriter* createYcc10PackedSimdPlanarWriter(uint32_t simdLevel, bool clampFlag) {
  return makeVariantWriter<Ycc10PackedSimdPlanarWriter>(simdLevel, clampFlag);
}

RasterWriter* createYcc10PackedSimdFromRgbWriter(uint32_t simdLevel, bool clampFlag) {
  return makeVariantWriter<Ycc10PackedSimdFromRgbWriter>(simdLevel, clampFlag);
}

}  // namespace kelzi
