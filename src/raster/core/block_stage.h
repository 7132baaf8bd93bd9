// Block stages: write six-block (4:2:0) macroblocks straight into planar
// rasters, used instead of a RasterWriter for such pictures.
#pragma once

#include <cstdint>

#include "raster/core/convert_options.h"
#include "raster/core/raster_converter.h"

namespace kelzi {

class BlockStage : public RasterConverter {
 public:
  BlockStage() = default;
  ~BlockStage() override = default;

  // Slot 1: configures and marks the stage initialised; allocates nothing.
  // Returns 0, or kConvInvalidLevels (not initialised) when the levels are refused.
  virtual int32_t init(const RasterConversionParams& params);

  // Slot 2: one macroblock row. colourMacroblocks: six blocks (768 bytes) per
  // macroblock; alphaMacroblocks: four blocks (512 bytes) per macroblock; the
  // four line pointers are the row's first luma, Cb, Cr and alpha lines; width in
  // pixels at full resolution. Results as for the writers.
  virtual int32_t writeBlocks(const uint16_t* colourMacroblocks, const uint16_t* alphaMacroblocks,
                              uint8_t* lumaLine, uint8_t* cbLine, uint8_t* crLine,
                              uint8_t* alphaLine, uint32_t width, const ConvertOptions* options) = 0;
};

}  // namespace kelzi
