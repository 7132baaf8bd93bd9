// The split 10-bit YCbCr 4:2:2 writer family (component type 64): every 10-bit
// sample is stored as its top eight bits in a high-byte plane (an ordinary
// 8-bit 4:2:2 raster, colour layout 1: Y Cb Y Cr; 2: Cb Y Cr Y) and its two
// low bits in a remainder plane a quarter of the pitch wide, four samples per
// byte in the same order, first sample in bits 0-1. The caller passes the
// band's first line of each plane in ConvertOptions (highPlane, lowPlane; the
// raster argument is only tested for null); the second field lies the same
// offset further in both planes, counted over one field of both planes. Halved
// chroma (forms 8 and 32) is doubled first. The clamped variants limit every
// sample to the codes 4..1019.
#pragma once

#include <cstdint>

#include "raster/writers/common/ycc_macroblock_writer.h"

namespace kelzi {

struct Split10Output {
  static constexpr uint8_t kElementBytes = 1;
  static constexpr bool kTwoPlanes = true;
  static constexpr bool kDoublesHalvedChroma = true;
  static constexpr int32_t kExactWidthRefusal = kConvSamplingUnsupported;
  static int32_t checkBuffers(const ConvertOptions* options);
  static void write(const Ycc422WriterBase& writer, const MacroblockRowPlan& plan, const uint16_t* macroblocks,
                    uint8_t* raster, const ConvertOptions* options, ColourStep colourStep);
};

class Ycc10SplitSimdWriter : public YccMacroblockWriter<Split10Output> {
 public:
  using YccMacroblockWriter::YccMacroblockWriter;
};

// Fed by the 16-bit line resampler (planar-line path not offered yet).
class Ycc10SplitSimdPlanarWriter : public WithPlanarHelper<Ycc10SplitSimdWriter> {
 public:
  using WithPlanarHelper::WithPlanarHelper;
};

// RGB-coded 4:4:4 macroblocks (macroblock path not offered yet).
class Ycc10SplitSimdFromRgbWriter : public RgbCodedYccWriterShell {
 public:
  using RgbCodedYccWriterShell::RgbCodedYccWriterShell;
};

// Creators: clampFlag clear gives the unclamped variant at any simdLevel; set,
// the clamped variant for simdLevel 3 or 4 and null otherwise.
RasterWriter* createYcc10SplitSimdWriter(uint32_t simdLevel, bool clampFlag);
RasterWriter* createYcc10SplitSimdPlanarWriter(uint32_t simdLevel, bool clampFlag);
RasterWriter* createYcc10SplitSimdFromRgbWriter(uint32_t simdLevel, bool clampFlag);

}  // namespace kelzi
