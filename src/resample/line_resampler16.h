// The 16-bit line resampler classes: the encoder narrows raster-width planar
// bands to the coded width, full-scale decoding widens decoded rows and hands
// each widened row to the raster writer's writePlanarLines. LineResampler16
// runs the portable kernels, LineResampler16Simd the SSE2 ones; both share the
// line driver.
#pragma once

#include <cstddef>

#include "resample/kernels/resample_kernel_table.h"
#include "resample/line_resampler.h"

namespace kelzi {

class LineResampler16 : public LineResampler {
 public:
  // Returns 0; 1 for a null source or band, a null writer (widening) or
  // destination (narrowing), or a band whose rows leave the band buffers
  // (rows [firstRow, firstRow + rowCount) must lie in [0, bandLines)); 3 when
  // not configured, or configured with widths the kernels or the work lines
  // cannot serve; otherwise the first non-zero writePlanarLines status.
  int32_t processLines(const void* source, void* destination, RasterWriter* writer,
                       const ResampleBand* band) override;

  int32_t upsampleLine(int16_t* source, int16_t* destination, int32_t component, const PolyphaseTable* table,
                       int32_t selector) override;
  int32_t upsampleLine8(uint8_t* source, uint8_t* destination, int32_t component, const PolyphaseTable* table,
                        int32_t selector) override;
  int32_t downsampleLine(int16_t* source, int16_t* destination, int32_t component, const PolyphaseTable* table,
                         int32_t selector) override;
  int32_t resampleLine8(const uint8_t* source, uint8_t* destination, int32_t component,
                        const PolyphaseTable* table, int32_t selector) override;
  int32_t downsampleLine8x4(const uint8_t* source, uint8_t* destination, int32_t component,
                            const PolyphaseTable* table, int32_t selector) override;
  int32_t upsampleLine8x4(const uint8_t* source, uint8_t* destination, int32_t component,
                          const PolyphaseTable* table, int32_t selector) override;
  int32_t downsampleLine8x2(const uint8_t* source, uint8_t* destination, int32_t component,
                            const PolyphaseTable* table, int32_t selector) override;
  int32_t upsampleLine8x2(const uint8_t* source, uint8_t* destination, int32_t component,
                          const PolyphaseTable* table, int32_t selector) override;

  // Byte offsets of the three widening work lines in the aligned work area
  // (luma, first chroma, second chroma), 16-byte aligned for even widths.
  size_t workLineOffset(int plane) const;

 protected:
  // Whether the configured widths fit the kernels' outputs and the work lines.
  bool geometryServed() const;
  int32_t narrowBand(const int16_t* source, int16_t* destination, const ResampleBand& band);
  int32_t widenBand(int16_t* source, RasterWriter* writer, const ResampleBand& band);

  // The scalar forms of the resampler's table.
  const ResampleKernels* portable_ = &ResampleKernelTables::forMask(0);
};

// SSE2 kernels for the tables in service, dispatched on the table selector
// (1 and 3: 4 : 3 widening / 3 : 4 narrowing; 2: 3 : 2 / 2 : 3; any other
// selector: nothing is touched). The uncalled 8-bit kernels keep their
// dispatch and run the portable arithmetic.
class LineResampler16Simd : public LineResampler16 {
 public:
  int32_t upsampleLine(int16_t* source, int16_t* destination, int32_t component, const PolyphaseTable* table,
                       int32_t selector) override;
  int32_t upsampleLine8(uint8_t* source, uint8_t* destination, int32_t component, const PolyphaseTable* table,
                        int32_t selector) override;
  int32_t downsampleLine(int16_t* source, int16_t* destination, int32_t component, const PolyphaseTable* table,
                         int32_t selector) override;
  int32_t resampleLine8(const uint8_t* source, uint8_t* destination, int32_t component,
                        const PolyphaseTable* table, int32_t selector) override;
  int32_t downsampleLine8x4(const uint8_t* source, uint8_t* destination, int32_t component,
                            const PolyphaseTable* table, int32_t selector) override;
  int32_t upsampleLine8x4(const uint8_t* source, uint8_t* destination, int32_t component,
                          const PolyphaseTable* table, int32_t selector) override;

 private:
  // The vector forms of the resampler's table (SSE2 and above).
  static const ResampleKernels& vectorKernels();
  const ResampleKernels* vector_ = &vectorKernels();
};

}  // namespace kelzi
