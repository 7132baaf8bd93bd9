/*
 * Packs 4:2:2 macroblock rows into 16-bit words, two a pixel. Both public entry points check the
 * call and the chroma form, settle the pixel count and pass it to writeRow, which refuses
 * unsupported scales and layouts and hands a sink to the shared row walker. They differ in the
 * tail: writeMacroblocksOther asks for rounding in partial macroblocks, writeMacroblocks does not.
 * The creators test the bit depth before building a variant.
 */
#include "raster/writers/ycc16/ycc16_simd_writer.h"

#include <algorithm>

#include "raster/kernels/ycc422_kernels.h"

namespace kelzi {

namespace {

// Four bytes per pixel at the segment's pixel position.
struct Ycc16Sink {
  PackYcc16Fn pack;
  PackYcc16MacroblocksFn packMacroblocks;
  Ycc16WordRule rule;
  bool chromaFirst;
  bool roundedTail;
  void beginLine(uint8_t*) {}
  void segment(uint8_t* line, const MacroblockSegment& s) {
    // x counts pixels, so x = 16 starts 64 bytes into the line; widening x first keeps the product
    // from wrapping at 32 bits where size_t is wider.
    uint8_t* out = line + 4 * size_t{s.x};
    // Only a partial segment is rounded, and only when the caller asked for it; whole macroblocks
    // keep the plain rule, so the two kinds can differ in their low bits within one line.
    if (roundedTail && !s.whole) {
      packYcc16RoundedScalar(s.luma, s.cb, s.cr, out, s.pixels, rule, chromaFirst);
    } else {
      pack(s.luma, s.cb, s.cr, out, s.pixels, rule, chromaFirst);
    }
  }
  // Packs a run straight from the macroblock buffer using line offsets. No rounding choice is
  // needed, as the run holds whole macroblocks only.
  void wholeMacroblocks(uint8_t* line, uint32_t x, const uint16_t* mb, const SegmentSources& at, uint32_t count) {
    packMacroblocks(mb, macroblockLineOffsets(at), count, line + 4 * size_t{x}, rule, chromaFirst);
  }
  void endLine(uint8_t*) {}
};

}  // namespace

int32_t Ycc16SimdWriter::writeRow(const uint16_t* macroblocks, uint8_t* raster, uint32_t pixels,
                                  const ConvertOptions* options, bool roundedTail) {
  if (scale != 1) return kConvPathUnsupported;
  if (colourLayout != 1 && colourLayout != 2) return kConvPathUnsupported;
  // A member of the writer, not a local: it stays changed after the call, even when
  // runMacroblockRow returns an error.
  elementsPerPixel = 2;
  Ycc16Sink sink{kernelTable().packYcc16, kernelTable().packYcc16Macroblocks, {clamped(), wordBits}, colourLayout == 2, roundedTail};
  return runMacroblockRow(macroblocks, raster, scaledLinePixels(*this, pixels), options, 2, sink);
}

int32_t Ycc16SimdWriter::writeMacroblocks(const uint16_t* macroblocks, uint8_t* raster, uint32_t,
                                          uint32_t macroblockCount, const ConvertOptions* options) {
  if (const int32_t s = checkMacroblockCall(*this, macroblocks, raster); s != kConvOk) return s;
  if (formatCode == 8 || formatCode == 32) return kConvSamplingUnsupported;
  // The product is taken in 64 bits, since 0x10000000 macroblocks would give 0 in 32. Limiting it
  // to width also makes the later cast exact: 46 macroblocks at width 725 give 725, not 736.
  const uint64_t pixels = std::min<uint64_t>(uint64_t{macroblockCount} * 16, width);
  return writeRow(macroblocks, raster, static_cast<uint32_t>(pixels), options, false);
}

int32_t Ycc16SimdWriter::writeMacroblocksOther(const uint16_t* macroblocks, const uint16_t*,
                                               uint8_t* raster, uint32_t pixelCount,
                                               const ConvertOptions* options) {
  if (const int32_t s = checkMacroblockCall(*this, macroblocks, raster); s != kConvOk) return s;
  // Stricter than writeMacroblocks, which turns away only the halved-chroma codes 8 and 32.
  if (formatCode != 1) return kConvSamplingUnsupported;
  return writeRow(macroblocks, raster, pixelCount, options, true);
}

namespace {

bool validDepth(uint32_t bitDepth) { return bitDepth == 10 || bitDepth == 12; }

}  // namespace

RasterWriter* createYcc16SimdWriter(uint32_t simdLevel, bool clampFlag, uint32_t bitDepth) {
  // Tested before the cast to eight bits, because a depth of 266 would otherwise arrive as 10.
  if (!validDepth(bitDepth)) return nullptr;
  return makeVariantWriter<Ycc16SimdWriter>(simdLevel, clampFlag, static_cast<uint8_t>(bitDepth));
}

RasterWriter* createYcc16SimdPlanarWriter(uint32_t simdLevel, bool clampFlag) {
  // Takes no depth because the planar class fixes it at 10 in its constructor.
  return makeVariantWriter<Ycc16SimdPlanarWriter>(simdLevel, clampFlag);
}

RasterWriter* createYcc16SimdFromRgbWriter(uint32_t simdLevel, bool clampFlag, uint32_t bitDepth) {
  if (!validDepth(bitDepth)) return nullptr;
  return makeVariantWriter<Ycc16SimdFromRgbWriter>(simdLevel, clampFlag, static_cast<uint8_t>(bitDepth));
}

RasterWriter* createYcc16SimdAltWriter(uint32_t simdLevel, bool clampFlag, uint32_t bitDepth) {
  if (!validDepth(bitDepth)) return nullptr;
  return makeVariantWriter<Ycc16SimdAltWriter>(simdLevel, clampFlag, static_cast<uint8_t>(bitDepth));
}

}  // namespace kelzi
