/*
 * Splits placed 4:2:2 macroblock rows into a high-byte plane and a remainder plane, and creates
 * the writer variants. The shared walker places the segments and a sink packs each into both
 * planes. The plane addresses are read from the options without a test while writing, so
 * checkBuffers has to succeed before write is called.
 */
#include "raster/writers/ycc10split/ycc10_split_simd_writer.h"

#include <algorithm>

#include "raster/kernels/split10_pack.h"
#include "raster/writers/ycc10split/split10_rows.h"

namespace kelzi {

int32_t Split10Output::checkBuffers(const ConvertOptions* options) {
  const bool planes = options != nullptr && options->highPlane != nullptr && options->lowPlane != nullptr;
  return planes ? kConvOk : kConvNullBuffer;
}

void Split10Output::write(const Ycc422WriterBase& w, const MacroblockRowPlan& plan, const uint16_t* macroblocks,
                          uint8_t*, const ConvertOptions* options, ColourStep colourStep) {
  Split10Sink sink{plan,
                   options->highPlane,
                   options->lowPlane,
                   w.fieldOffset,
                   split10LowRowBytes(w),
                   w.kernelTable().packSplit10,
                   {w.colourLayout == 2, w.clamped()}};
  // The walker gets the high plane as its raster, since the raster argument is ignored here; the
  // sink derives the remainder position from the plan and both plane addresses.
  w.walkRow(plan, macroblocks, options->highPlane, colourStep, sink);
}

RasterWriter* createYcc10SplitSimdWriter(uint32_t simdLevel, bool clampFlag) {
  return makeVariantWriter<Ycc10SplitSimdWriter>(simdLevel, clampFlag);
}

RasterWriter* createYcc10SplitSimdPlanarWriter(uint32_t simdLevel, bool clampFlag) {
  return makeVariantWriter<Ycc10SplitSimdPlanarWriter>(simdLevel, clampFlag);
}

RasterWriter* createYcc10SplitSimdFromRgbWriter(uint32_t simdLevel, bool clampFlag) {
  return makeVariantWriter<Ycc10SplitSimdFromRgbWriter>(simdLevel, clampFlag);
}

}  // namespace kelzi
