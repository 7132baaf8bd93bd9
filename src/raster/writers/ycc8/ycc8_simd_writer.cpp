/*
 * Packs rows of macroblocks into 8-bit 4:2:2 pixels. Both macroblock entry points check the call
 * and meet in writeRow, which gives runMacroblockRow a sink that stores segments or whole
 * macroblocks through the kernels. The init methods also prepare the halved-chroma scratch that
 * writeMacroblocks may use, so they must succeed before rows are written.
 */
#include "raster/writers/ycc8/ycc8_simd_writer.h"

#include <algorithm>
#include <new>

#include "raster/kernels/ycc422_kernels.h"

namespace kelzi {

namespace {

// Two bytes per pixel at the segment's pixel position.
struct Ycc8Sink {
  PackYcc8Fn pack;
  PackYcc8MacroblocksFn packMacroblocks;
  bool clamp;
  bool chromaFirst;
  void beginLine(uint8_t*) {}
  void segment(uint8_t* line, const MacroblockSegment& s) {
    // A segment at pixel 16 starts at byte 32 of the line; widening x to size_t first keeps the
    // doubling from wrapping in 32 bits.
    pack(s.luma, s.cb, s.cr, line + 2 * size_t{s.x}, s.pixels, clamp, chromaFirst);
  }
  void wholeMacroblocks(uint8_t* line, uint32_t x, const uint16_t* mb, const SegmentSources& at, uint32_t count) {
    packMacroblocks(mb, macroblockLineOffsets(at), count, line + 2 * size_t{x}, clamp, chromaFirst);
  }
  void endLine(uint8_t*) {}
};

}  // namespace

int32_t Ycc8SimdWriter::writeRow(const uint16_t* macroblocks, uint8_t* raster,
                                 uint32_t fullScalePixels, const ConvertOptions* options) {
  if (colourLayout != 1 && colourLayout != 2) return kConvPathUnsupported;
  elementsPerPixel = 2;
  Ycc8Sink sink{kernelTable().packYcc8, kernelTable().packYcc8Macroblocks, clamped(), colourLayout == 2};
  return runMacroblockRow(macroblocks, raster, scaledLinePixels(*this, fullScalePixels), options, 1,
                          sink);
}

int32_t Ycc8SimdWriter::writeMacroblocks(const uint16_t* macroblocks, uint8_t* raster, uint32_t,
                                         uint32_t macroblockCount, const ConvertOptions* options) {
  if (const int32_t s = checkMacroblockCall(*this, macroblocks, raster); s != kConvOk) return s;
  if (HalvedChromaScratch::applies(*this)) {
    if (const int32_t s = HalvedChromaScratch::check(*this); s != kConvOk) return s;
    // From here on the doubled blocks stand in for the caller's, so writeRow needs no separate
    // path for halved chroma.
    macroblocks = halvedChroma_.doubled(*this, macroblocks, macroblockCount, options);
  }
  // The product is taken in 64 bits because a large count times 16 could wrap. With width 100, 7
  // macroblocks give min(112, 100) = 100 pixels; the result never exceeds width, so the narrowing
  // cast loses nothing.
  const uint64_t pixels = std::min<uint64_t>(uint64_t{macroblockCount} * 16, width);
  return writeRow(macroblocks, raster, static_cast<uint32_t>(pixels), options);
}

int32_t Ycc8SimdWriter::writeMacroblocksOther(const uint16_t* macroblocks, const uint16_t*,
                                              uint8_t* raster, uint32_t pixelCount,
                                              const ConvertOptions* options) {
  if (const int32_t s = checkMacroblockCall(*this, macroblocks, raster); s != kConvOk) return s;
  if (formatCode != 1) return kConvSamplingUnsupported;
  // pixelCount is passed on without the limit to width that writeMacroblocks applies.
  return writeRow(macroblocks, raster, pixelCount, options);
}

int32_t Ycc8SimdWriter::init(const RasterConversionParams& params) {
  int32_t status = Ycc422WriterBase::init(params);
  if (status == kConvOk) status = halvedChroma_.prepare(*this);
  // The base init may have succeeded before the scratch failed, so the flag is cleared to keep a
  // half-prepared writer from being used.
  if (status != kConvOk) initialised = 0;
  return status;
}

int32_t Ycc8SimdPlanarWriter::init(const RasterConversionParams& params) {
  // Cleared first and set again only after all three steps succeed, so a failed second init also
  // leaves the writer refusing planar lines. The returned status is that of the first step to
  // fail.
  initialised = 0;
  int32_t status = configure(params);
  if (status == kConvOk) status = planarHelper.configure(params);
  if (status == kConvOk) status = halvedChroma_.prepare(*this);
  if (status == kConvOk) initialised = 1;
  return status;
}

RasterWriter* createYcc8SimdWriter(uint32_t simdLevel, bool clampFlag) {
  return new (std::nothrow) Ycc8SimdWriter(anyLevelWriterVariant(simdLevel, clampFlag));
}

RasterWriter* createYcc8SimdPlanarWriter(uint32_t simdLevel, bool clampFlag) {
  return makeVariantWriter<Ycc8SimdPlanarWriter>(simdLevel, clampFlag);
}

RasterWriter* createYcc8SimdAltWriter(uint32_t simdLevel, bool clampFlag) {
  return makeVariantWriter<Ycc8SimdAltWriter>(simdLevel, clampFlag);
}

RasterWriter* createYcc8SimdFromRgbWriter(uint32_t simdLevel, bool clampFlag) {
  return makeVariantWriter<Ycc8SimdFromRgbWriter>(simdLevel, clampFlag);
}

}  // namespace kelzi
