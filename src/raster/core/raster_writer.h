// Decoder-side writer base: converts decoded macroblocks (or resampled planar
// lines) into an application raster.
#pragma once

#include <cstdint>

#include "common/checked_line_buffer.h"
#include "raster/core/block_geometry.h"
#include "raster/core/convert_options.h"
#include "raster/core/raster_converter.h"

namespace kelzi {

// Input of writeMacroblocks: macroblocks one after another, each a run of 8x8
// blocks of unsigned 16-bit samples on the 14-bit scale (a 10-bit code v is
// v * 16), 128 bytes per block; block position i of a macroblock starts
// 16 * blockOffset[i] bytes into it. A 4:2:2 macroblock holds 8 blocks, a 4:4:4
// macroblock 12.
//
// Results of every operation (ConverterStatus): 0 done; -1 not initialised;
// -2 null buffer; -3 frame layout not supported; -4 allocation failed. The
// "not served" results 3, 12 and -8 (isNotServed) mean that nothing was written
// and the case must not count as done.
class RasterWriter : public RasterConverter, public BlockGeometry {
 public:
  RasterWriter() = default;
  ~RasterWriter() override;

  // Slot 1. Configures, sizes the three line buffers (luma width + 80 bytes, Cb
  // and Cr 2 * (width / 2) + 80 bytes each) and marks the writer initialised.
  // On any failure (levels refused, -4 allocation) the writer is not initialised.
  virtual int32_t init(const RasterConversionParams& params);

  // Slot 2: macroblockCount macroblocks into the raster at `raster`. `reserved`
  // is passed as 0 by the band jobs. Base: -1 before init, else 0 (nothing done).
  virtual int32_t writeMacroblocks(const uint16_t* macroblocks, uint8_t* raster, uint32_t reserved,
                                   uint32_t macroblockCount, const ConvertOptions* options);
  // Slot 3: exact-width conversion of pixelCount pixels, alpha blocks included
  // (four 8x8 blocks per macroblock at alphaMacroblocks). Base: -8.
  virtual int32_t writeMacroblocksOther(const uint16_t* macroblocks, const uint16_t* alphaMacroblocks,
                                        uint8_t* raster, uint32_t pixelCount,
                                        const ConvertOptions* options);
  // Slot 4: unused by the library. Base: 0.
  virtual int32_t writeReserved(const void* first, const void* second, uint8_t* raster,
                                uint32_t count, const ConvertOptions* options);
  // Slot 5: lineCount lines of three planes (luma `width` samples, each chroma
  // plane width / 2) from a line resampler; the 16-bit resamplers pass 16-bit
  // samples, the 8-bit ones 8-bit samples. `raster` is the destination row,
  // `firstLine` the row index within the band. Base: 0.
  virtual int32_t writePlanarLines(const void* luma, const void* cb, const void* cr, uint8_t* raster,
                                   uint32_t firstLine, uint32_t lineCount,
                                   const ConvertOptions* options);
  // Slot 6: 8-bit luma lines and interleaved 8-bit chroma lines. Base: 0.
  virtual int32_t writeLines8(const uint8_t* luma, const uint8_t* chroma, uint8_t* raster,
                              uint32_t reserved, uint32_t lineCount, const ConvertOptions* options);

  // Fills rowStride, fieldOffset and the BlockGeometry members for one call.
  int32_t computeBlockGeometry(const ConvertOptions* options, uint8_t elementBytes);

  // Component positions within a pixel group, set by the classes.
  uint16_t componentSlot[8] = {};

  // Working lines, 16-byte aligned, with 80 spare bytes for kernel over-reads
  // (views of the owned buffers below; null until init has sized them).
  uint8_t* lumaLine = nullptr;
  uint8_t* cbLine = nullptr;
  uint8_t* crLine = nullptr;

 private:
  CheckedLineBuffer lumaLineBuffer_;
  CheckedLineBuffer cbLineBuffer_;
  CheckedLineBuffer crLineBuffer_;
};

}  // namespace kelzi
