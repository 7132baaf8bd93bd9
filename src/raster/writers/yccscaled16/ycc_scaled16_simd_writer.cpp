/*
 * Stores 4:2:2 samples as interleaved signed 16-bit words through the scaleYccRange kernel, whose
 * format holds a luma rule, a chroma rule and a chroma-first flag. Macroblock rows build that
 * format with the variant's clamping, whereas the two 8-bit line methods share lines8Format, which
 * leaves clamping out. The creators at the end fix the variant when the object is made.
 */
#include "raster/writers/yccscaled16/ycc_scaled16_simd_writer.h"

#include <algorithm>
#include <new>

#include "raster/core/range_scale_rules.h"
#include "raster/kernels/ycc_range_scale.h"
#include "raster/writers/common/lines8_walker.h"

namespace kelzi {

void RangeScaled16Output::write(const Ycc422WriterBase& w, const MacroblockRowPlan& plan,
                                const uint16_t* macroblocks, uint8_t* raster, const ConvertOptions*,
                                ColourStep colourStep) {
  const YccRangeScaleKernel kernel = w.kernelTable().scaleYccRange;
  // Limiting is part of the rules here, so decoded samples reach the kernel without a separate
  // clamp pass.
  const YccRangeScaleFormat format{rangeScaleRuleOf(w, 0, w.clamped()), chromaRangeScaleRuleOf(w, 0, w.clamped()),
                                   w.colourLayout == 2};
  auto pack = [&](const MacroblockSegment& s, uint8_t* out) {
    kernel(s.luma, s.cb, s.cr, s.pixels, reinterpret_cast<int16_t*>(out), format);
  };
  OnePlaneSink<decltype(pack)> sink{pack, 4};
  w.walkRow(plan, macroblocks, raster, colourStep, sink);
}

// Clamping stays off even in a clamped writer: bytes times 64 span 0..16320, so without a colour
// step limits of 64..16319 could alter only bytes 0 and 255. Any layout other than 1 counts as
// chroma first.
YccRangeScaleFormat YccScaled16SimdWriter::lines8Format() const {
  return {rangeScaleRuleOf(*this, 0, false), chromaRangeScaleRuleOf(*this, 0, false), colourLayout != 1};
}

int32_t YccScaled16SimdWriter::writeLines8(const uint8_t* luma, const uint8_t* chroma, uint8_t* raster, uint32_t,
                                           uint32_t lineCount, const ConvertOptions* options) {
  const int64_t pitch = rasterRowBytes ? int64_t{rasterRowBytes} : 4 * int64_t{width};
  // At least one row, also for null options: width 720 without row bytes gives 2880 bytes, and a
  // lineStep of 2 makes it 5760.
  const int64_t rowStep = pitch * std::max<int64_t>(options ? options->lineStep : 0, 1);
  const YccRangeScaleKernel kernel = kernelTable().scaleYccRange;
  const YccRangeScaleFormat format = lines8Format();
  return runLines8(*this, luma, chroma, raster, lineCount, options, rowStep, colourStep(), kernelTable().widenLine8,
                   6, [&](const PlanarLines10& line, uint8_t* row) {
                     kernel(line.luma, line.cb, line.cr, width, reinterpret_cast<int16_t*>(row), format);
                     return kConvOk;
                   });
}

// The fixed false keeps luma first, so colour() yields Y Cb Y Cr words whatever the writer's
// colourLayout.
RangeScaled16AlphaRule::RangeScaled16AlphaRule(const YccScaled16SimdWriter& w)
    : kernel(w.kernelTable().scaleYccRange),
      format{rangeScaleRuleOf(w, 0, w.clamped()), chromaRangeScaleRuleOf(w, 0, w.clamped()), false} {}

int32_t YccScaled16SimdWriter::writePlanarLines(const void* luma, const void* cb, const void* cr, uint8_t* raster,
                                                uint32_t firstLine, uint32_t lineCount,
                                                const ConvertOptions* options) {
  // The planes are stored in the family's two pixel-pair orders only, as its
  // macroblock and 10-bit planar paths store them.
  if (const int32_t s = checkLines8Call(*this, luma, cb, cr, raster, options); s != kConvOk) return s;
  // lines8Format would treat any layout but 1 as chroma first, so the others are refused before a
  // row is written.
  if (colourLayout != 1 && colourLayout != 2) return kConvPathUnsupported;
  const int64_t pitch = rasterRowBytes ? int64_t{rasterRowBytes} : 4 * int64_t{width};
  const YccRangeScaleKernel kernel = kernelTable().scaleYccRange;
  const YccRangeScaleFormat format = lines8Format();
  // The plain pitch goes in, unlike the step writeLines8 passes, which already includes lineStep;
  // multiplying here as well would apply lineStep twice.
  return runPlanarLines8(*this, luma, cb, cr, raster, firstLine, lineCount, options, pitch, colourStep(), 6,
                         [&](const PlanarLines10& line, uint8_t* row) {
                           kernel(line.luma, line.cb, line.cr, width, reinterpret_cast<int16_t*>(row), format);
                           return kConvOk;
                         });
}

RasterWriter* createYccScaled16SimdWriter(uint32_t simdLevel, bool clampFlag) {
  return makeVariantWriter<YccScaled16SimdWriter>(simdLevel, clampFlag);
}

RasterWriter* createYccScaled16SimdPlanarWriter(uint32_t simdLevel, bool clampFlag) {
  return makeVariantWriter<YccScaled16SimdPlanarWriter>(simdLevel, clampFlag);
}

RasterWriter* createYccScaled16SimdAltWriter(uint32_t simdLevel, bool clampFlag) {
  return makeVariantWriter<YccScaled16SimdAltWriter>(simdLevel, clampFlag);
}

RasterWriter* createYccScaled16SimdFromRgbWriter(uint32_t simdLevel, bool clampFlag) {
  return makeVariantWriter<YccScaled16SimdFromRgbWriter>(simdLevel, clampFlag);
}

}  // namespace kelzi
