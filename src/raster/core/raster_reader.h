// Encoder-side readers: convert an application raster into macroblocks of
// signed 16-bit samples (or planar lines for the line resampler).
#pragma once

#include <cstdint>

#include "raster/core/convert_options.h"
#include "raster/core/raster_converter.h"

namespace kelzi {

// Results as for the writers (ConverterStatus); 3 from one read operation tells
// the caller to use the other. `options` carries lastRowPartial (the row is the
// last of the picture or field), keepUnsigned, squareMacroblock and the band
// pointers; it may be null (read as all zero).
// The read operations, as refusal() names them.
enum class ReadOperation : uint8_t { kMacroblocks, kMacroblocksOther, kPlanarLines };

class RasterReader : public RasterConverter {
 public:
  RasterReader() = default;
  ~RasterReader() override = default;

  // Configures and marks the reader initialised; allocates nothing. Returns 0,
  // or kConvInvalidLevels (not initialised) when the levels are refused.
  int32_t init(const RasterConversionParams& params);

  // Slot 1: one macroblock row of macroblockCount macroblocks from the raster at
  // `raster` into `macroblocks`. Base: -1 before init, else 0.
  virtual int32_t readMacroblocks(const uint8_t* raster, int16_t* macroblocks,
                                  int16_t* alphaMacroblocks, uint32_t macroblockCount,
                                  const ConvertOptions* options);
  // Slot 2: the same for any width (pixelCount pixels), odd heights and alpha
  // (four 8x8 alpha blocks per macroblock). Base: -8.
  virtual int32_t readMacroblocksOther(const uint8_t* raster, int16_t* macroblocks,
                                       int16_t* alphaMacroblocks, uint32_t pixelCount,
                                       const ConvertOptions* options);
  // Slot 3: raster lines firstLine..endLine-1 into the planar buffer `planes`
  // (luma, then Cb, then Cr; sample size by sampleSizeCode). Base: 0.
  virtual int32_t readPlanarLines(const uint8_t* raster, void* planes, uint32_t firstLine,
                                  uint32_t endLine, const ConvertOptions* options);

  // The status with which the operation would refuse every call under the
  // current configuration (not offered, layout, depth, pixel or plane form),
  // or 0: what an owner checks once before it relies on the operation.
  // Base: -1 before init; -8 for readMacroblocksOther; else 0.
  virtual int32_t refusal(ReadOperation operation) const;

  // Per-class option byte (for example 0 for 10-bit, 1 for 12-bit samples).
  uint8_t classOption = 0;
  // Rows of each plane of readPlanarLines' buffer; 0: height + padLines (half
  // the height with the half-height option). Set by an owner that hands one
  // band at a time to the line resampler in band-sized planes.
  uint32_t planeLines = 0;
};

// Two-operation readers of planar (three-plane plus alpha) input.
class LineReader : public RasterConverter {
 public:
  LineReader() = default;
  ~LineReader() override = default;

  int32_t init(const RasterConversionParams& params);

  // Slot 1: one macroblock row from the planes into macroblocks and alpha
  // blocks; width in pixels. Every class supplies it.
  virtual int32_t readLines(const uint8_t* raster, const uint8_t* plane1, const uint8_t* plane2,
                            const uint8_t* plane3, int16_t* macroblocks, int16_t* alphaMacroblocks,
                            uint32_t width, const ConvertOptions* options) = 0;

  uint8_t classOption = 0;
};

}  // namespace kelzi
