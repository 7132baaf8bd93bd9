#include "raster/writers/ycc10split/ycc10_split_simd_writer.h"

#include <algorithm>

#include "raster/kernels/split10_pack.h"

namespace kelzi {

namespace {

// Both planes of each planned line: the high-byte line at the line's offset,
// the remainder line at a quarter of its row part plus the same field offset.
struct Split10Sink {
  const MacroblockRowPlan& plan;
  uint8_t* highPlane;
  uint8_t* lowPlane;
  uint64_t fieldOffset;
  uint32_t lowRowBytes;  // remainder bytes a line may hold
  Split10Kernel kernel;
  Split10Format format;
  uint32_t next = 0;
  uint8_t* high = nullptr;
  uint8_t* low = nullptr;

  // The walker visits the planned lines in order.
  void beginLine(uint8_t*) {
    const MacroblockRowPlan::Line& line = plan.lines[next++];
    high = highPlane + line.offset;
    low = lowPlane + line.rowElements / 4 + (line.secondField ? fieldOffset : 0);
  }
  void segment(uint8_t*, const MacroblockSegment& s) {
    const uint32_t first = s.x / 2;
    const uint32_t room = lowRowBytes > first ? lowRowBytes - first : 0;
    kernel(s.luma, s.cb, s.cr, s.pixels, high + 2 * size_t{s.x}, low + first, room, format);
  }
  void endLine(uint8_t*) {}
};

}  // namespace

int32_t Split10Output::checkBuffers(const ConvertOptions* options) {
  const bool planes = options != nullptr && options->highPlane != nullptr && options->lowPlane != nullptr;
  return planes ? kConvOk : kConvNullBuffer;
}

void Split10Output::write(const Ycc422WriterBase& w, const MacroblockRowPlan& plan, const uint16_t* macroblocks,
                          uint8_t*, const ConvertOptions* options, const ColourStepCoefficients* colourStep) {
  Split10Sink sink{plan,
                   options->highPlane,
                   options->lowPlane,
                   w.fieldOffset,
                   static_cast<uint32_t>(std::min<uint64_t>(w.rowStride / 4, UINT32_MAX)),
                   w.kernelTable().packSplit10,
                   {w.colourLayout == 2, w.clamped()}};
  walkMacroblockRow(w, plan, macroblocks, options->highPlane, colourStep, sink);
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
