// Block stages: write six-block (4:2:0) macroblocks straight into planar
// rasters, used instead of a RasterWriter for such pictures.
#pragma once

#include <cstdint>

#include "raster/core/convert_options.h"
#include "raster/core/raster_converter.h"

namespace kelzi {

// What one macroblock row of a block stage covers in its planes at the
// stage's scale: output lines and columns of luma (and alpha) and of each
// colour-difference plane, and the bytes from a plane's first line of the row
// to the end of its last (a caller checks them against its buffer).
struct BlockBandExtent {
  uint32_t lumaLines = 0, chromaLines = 0;      // lines written
  uint32_t upperLines = 0;                      // of the luma lines, those from the upper blocks
  uint32_t wholeMacroblocks = 0;                // macroblocks written in full
  uint32_t lumaColumns = 0, chromaColumns = 0;  // columns written
  uint64_t lumaBytes = 0, chromaBytes = 0;      // extent of a row in a luma-pitch and a chroma-pitch plane
  uint64_t lumaPitch = 0, chromaPitch = 0;      // line distances used
};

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

  // The geometry every block stage shares, at the configured scale, for a row
  // of `width` pixels (full resolution). A row covers 8 lines of the upper blocks and 8 of the lower ones
  // (on the picture's last row, options->lastRowPartial, only those above its
  // bottom edge), 16 columns per macroblock and the columns of a partial last
  // one below the width; at half and quarter size each count is divided by the
  // scale and taken down to an even number. Chroma covers half of each.
  BlockBandExtent bandExtent(uint32_t width, const ConvertOptions* options) const;

  uint8_t outputSampleBytes = 1;  // bytes of one output sample, set by each class
};

}  // namespace kelzi
