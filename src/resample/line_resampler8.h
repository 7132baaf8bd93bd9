// The 8-bit line resamplers of reduced-size decoding: the three planes of a
// band's rows (8-bit luma and two half-width chroma planes, at the coded width
// divided by the scale) are widened to the raster width divided by the scale,
// one row at a time, and each widened row goes to the writer's
// writePlanarLines (row r to destBase + r * pitch, line count 1, no options).
//
// Band layout: inWidth (W) samples per luma row, bandLines (H) rows per plane;
// luma row r at source + W r, first chroma row r at source + W H + (W / 2) r,
// second chroma row r at source + W H + (W / 2) H + (W / 2) r.
// Pitch: rowBytes when positive, else c * outWidth * b (c 2 for colour codes 4
// and 8, else 4; b 1 for component types 1 and 64, else 2).
#pragma once

#include <cstdint>

#include "resample/kernels/resample_kernel_table.h"
#include "resample/line_resampler.h"

namespace kelzi {

// The reference form: a streaming polyphase filter per plane (a delay line of
// `taps` samples, a phase accumulator stepping by downFactor against
// upFactor, the filterTable8 rows), outputs dropped until taps / 2 samples are
// in (the filter's delay), the line's last sample repeated past its end.
class LineResampler8 : public LineResampler {
 public:
  // 0; 1 for a null source, writer or band; 3 when not configured; -3 when a
  // widened line would not fit the output lines or taps exceed 8 (nothing
  // written); else the first non-zero writePlanarLines status.
  int32_t processLines(const void* source, void* destination, RasterWriter* writer,
                       const ResampleBand* band) override;

  // Per-plane filter state.
  struct PlaneState {
    uint16_t delay[8];
    int32_t phase;
    int32_t remaining;
    const uint8_t* source;
    uint8_t* destination;
    int32_t outputs;
  };
  // One step of a plane: loads while the phase reaches upFactor, then makes
  // the outputs due (once taps / 2 samples are in).
  void filterLine(PlaneState& state, int32_t width) const;

  // The loading step of filterLine on its own: while phase >= up, phase -= up,
  // the n-sample delay line moves one place older, element 0 takes the sample
  // at `source`, remaining drops by 1 and, while samples remain, `source`
  // advances by `step` (so a line's last sample is loaded again past its end).
  // 0; -3 for n outside 1..8 or up below 1, with nothing changed.
  static int32_t loadDelayLine(uint16_t* delay, int32_t n, int32_t up, int32_t& phase, int32_t& remaining,
                               const uint8_t*& source, int32_t step);

 protected:
  // Row pitch of the application raster.
  uint64_t rowPitch() const;
};

// The form in service: fixed line lengths by table selector and scale (mode 1:
// 720 / 360 luma samples, mode 3: 480 / 240, both four-phase T4; mode 2: 960 /
// 480 and any other: 640 / 320, three-phase T3), the first of that many
// samples of each row used, through the fixed-ratio kernel of the kernel table
// (SSE2, or its scalar twin without it). Byte for byte the lines of
// LineResampler8 in every configuration in service. -3 when inWidth is below
// the fixed length.
class LineResampler8Simd : public LineResampler8 {
 public:
  LineResampler8Simd() : kernel_(resampleKernels().widenLine8) {}
  explicit LineResampler8Simd(uint32_t kernelMask) : kernel_(ResampleKernelTables::forMask(kernelMask).widenLine8) {}
  int32_t processLines(const void* source, void* destination, RasterWriter* writer,
                       const ResampleBand* band) override;

  // A fixed 2 : 3 narrowing of one 8-bit line: component 1 reads 1440
  // consecutive samples y, any other component 720 samples at the even byte
  // positions 0, 2, ..., 1438 (one channel of interleaved pairs); 960 or 480
  // outputs, for m below 480 or 240:
  //   destination[2m]     = sat((498 y[3m] + 1499 y[3m+1] + 51 y[3m+2] + 1024) >> 11)
  //   destination[2m + 1] = sat((51 y[3m+1] + 1499 y[3m+2] + 498 y[3m+3] + 1024) >> 11)
  // The sample after the line (y[1440] or y[720]) is the line's last sample:
  // nothing past the line is read. The table and the selector are not read.
  // 0; 1 for a null line.
  int32_t downsampleLine8(uint8_t* source, uint8_t* destination, int32_t component, const PolyphaseTable* table,
                          int32_t selector) override;

 private:
  WidenLine8Fn kernel_;
};

}  // namespace kelzi
