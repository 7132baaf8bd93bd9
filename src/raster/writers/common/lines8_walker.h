// The 8-bit line paths (writeLines8) of the YCbCr writer families: one walker
// that places the lines, picks the chroma line (or the two chroma lines whose
// rounded-up mean is taken) of every 4:2:0 line, applies the colour step on a
// copy (the caller's lines are never rewritten) and hands each line, widened
// to 16-bit planar samples, to the family's packer.
#pragma once

#include <algorithm>
#include <cstdint>

#include "common/checked_line_buffer.h"
#include "common/converter_status.h"
#include "raster/core/convert_options.h"
#include "raster/core/raster_converter.h"
#include "raster/kernels/colour_step.h"
#include "raster/kernels/line8_widen.h"
#include "raster/writers/common/line_chroma_plan.h"
#include "raster/writers/common/planar_lines10.h"

namespace kelzi {

// Source layout of a writeLines8 call for a raster `width` pixels wide, with
// W16 = width rounded up to a multiple of 16: luma line n at n * 2 * W16 bytes
// (W16 bytes would be one line; the producer's lines are two apart), chroma
// line n (Cb, Cr byte pairs) at n * 2 * W16, or n * W16 for 4:2:0 lines with
// one chroma line per written line (the plan's packedChroma).
struct Lines8Layout {
  int64_t lumaStride = 0;
  int64_t chromaStride = 0;
};
Lines8Layout lines8Layout(uint32_t width, bool packedChroma);

// The working lines of one call: widened luma and chroma, the second chroma
// line of a mean.
class Lines8Work {
 public:
  bool prepare(uint32_t width);
  uint16_t* luma() const { return buffer_.as<uint16_t>(); }
  uint16_t* cb() const { return luma() + lumaWords_; }
  uint16_t* cr() const { return cb() + chromaWords_; }
  uint16_t* luma2() const { return cr() + chromaWords_; }
  uint16_t* cb2() const { return luma2() + lumaWords_; }
  uint16_t* cr2() const { return cb2() + chromaWords_; }

 private:
  CheckedLineBuffer buffer_;
  size_t lumaWords_ = 0;
  size_t chromaWords_ = 0;
};

// Rows of a reduced-size call: row r is made from line r * sourceStep of the
// call (ceil(lineCount / sourceStep) rows); with secondOfMean a row whose
// chroma would be the mean of two lines takes the second alone. With
// exactMean (and no colour step, shift at least 1) the mean of two chroma
// values a and b is not rounded: it reaches writeRow as (a + b) << (shift - 1).
// With truncatedMean the mean of two chroma lines is (a + b) >> 1.
struct Lines8Rows {
  uint32_t sourceStep = 1;
  bool secondOfMean = false;
  bool exactMean = false;
  bool truncatedMean = false;
};

// The walk shared by the 8-bit line and 8-bit planar-line calls: exactly
// `width` pixels of every row (`rows`; by default one row per line), row r
// written at raster + r * rowStep, its chroma line (or the rounded-up mean of
// two) chosen by the shared LineChromaPlan (4:2:0 when formatCode is 256) for
// the row's line. `fetch(n, chromaLine, y, cb, cr, shift)` widens luma line n and
// chroma line chromaLine of the caller's lines into the working lines (samples
// << shift). The samples reach `writeRow` as 8-bit values shifted left by
// `shift` (after the chroma mean and the colour step, which work on the 8-bit
// values). -4 when the working lines cannot be had (before anything is
// written), else writeRow's first non-zero status.
template <class Fetch, class WriteRow>
int32_t walkLines8(const RasterConverter& w, uint8_t* raster, uint32_t lineCount, const ConvertOptions& o,
                   int64_t rowStep, ColourStep step, uint32_t shift, Fetch&& fetch, WriteRow&& writeRow,
                   Lines8Rows rows = {}) {
  const uint32_t width = w.width;
  const uint32_t pairs = (width + 1) / 2;
  const LineChromaPlan plan(w.formatCode == 256, o, lineCount);
  const uint32_t rowCount = static_cast<uint32_t>((uint64_t{lineCount} + rows.sourceStep - 1) / rows.sourceStep);
  Lines8Work work;
  if (rowCount != 0 && !work.prepare(width)) return kConvAllocFailed;
  for (uint32_t r = 0; r < rowCount; ++r) {
    const uint32_t n = r * rows.sourceStep;
    RowChroma c = plan.chromaOf(n);
    if (rows.secondOfMean) c.first = c.second;
    const bool mean = c.mean();
    // The shift waits for the 8-bit steps (mean, colour step); an exact mean
    // is taken one bit up, where the rounded mean of 2 a and 2 b is a + b.
    const bool exact = mean && rows.exactMean && !step && shift >= 1;
    const uint32_t fetchShift = exact ? 1 : mean || step ? 0 : shift;
    fetch(n, c.first, work.luma(), work.cb(), work.cr(), fetchShift);
    if (mean) {
      fetch(n, c.second, work.luma2(), work.cb2(), work.cr2(), fetchShift);
      const int round = rows.truncatedMean ? 0 : 1;
      for (uint32_t m = 0; m < pairs; ++m) {
        work.cb()[m] = static_cast<uint16_t>((work.cb()[m] + work.cb2()[m] + round) >> 1);
        work.cr()[m] = static_cast<uint16_t>((work.cr()[m] + work.cr2()[m] + round) >> 1);
      }
    }
    if (step) {
      if (width % 2) work.luma()[width] = work.luma()[width - 1];  // the odd last pixel's partner
      step.pairs(*step.coefficients, work.luma(), work.cb(), work.cr(), pairs, 128, 255);
    }
    if (fetchShift != shift) {
      const uint32_t rest = shift - fetchShift;
      for (uint32_t x = 0; x < width; ++x) work.luma()[x] = static_cast<uint16_t>(work.luma()[x] << rest);
      for (uint32_t m = 0; m < pairs; ++m) {
        work.cb()[m] = static_cast<uint16_t>(work.cb()[m] << rest);
        work.cr()[m] = static_cast<uint16_t>(work.cr()[m] << rest);
      }
    }
    const int32_t s = writeRow(PlanarLines10{work.luma(), work.cb(), work.cr()}, raster + int64_t{r} * rowStep);
    if (s != kConvOk) return s;
  }
  return kConvOk;
}

// The checks every 8-bit line call makes first, in order: -1 not initialised;
// -2 a null line or raster; 12 a chroma form other than 1 and 256; -2 a 4:2:0
// call without options. 0 when the call may go on.
int32_t checkLines8Call(const RasterConverter& w, const void* luma, const void* cb, const void* cr,
                        const void* raster, const ConvertOptions* options);

// One writeLines8 call (lines laid out as lines8Layout gives): the checks of
// checkLines8Call, then walkLines8 with `rows`.
template <class WriteRow>
int32_t runLines8(const RasterConverter& w, const uint8_t* luma, const uint8_t* chroma, uint8_t* raster,
                  uint32_t lineCount, const ConvertOptions* options, int64_t rowStep, ColourStep step,
                  WidenLine8Fn widen, uint32_t shift, WriteRow&& writeRow, Lines8Rows rows = {}) {
  if (const int32_t s = checkLines8Call(w, luma, chroma, chroma, raster, options); s != kConvOk) return s;
  const ConvertOptions o = options ? *options : ConvertOptions{};
  const Lines8Layout layout = lines8Layout(w.width, LineChromaPlan(w.formatCode == 256, o, 0).packedChroma());
  const uint32_t width = w.width;
  return walkLines8(
      w, raster, lineCount, o, rowStep, step, shift,
      [&](uint32_t n, int64_t chromaLine, uint16_t* y, uint16_t* cb, uint16_t* cr, uint32_t sh) {
        widen(luma + int64_t{n} * layout.lumaStride, chroma + chromaLine * layout.chromaStride, y, cb, cr, width, sh);
      },
      writeRow, rows);
}

// Planar 8-bit lines (three planes): luma line n at n * lumaStride of
// lines8Layout, Cb and Cr lines at half the interleaved chroma distance.
void widenPlanar8(const uint8_t* luma, const uint8_t* cb, const uint8_t* cr, uint16_t* y, uint16_t* cbOut,
                  uint16_t* crOut, uint32_t width, uint32_t shift);

// One 8-bit planar-line call (three planes: luma line n at n * lumaStride of
// lines8Layout, Cb and Cr lines at half its chroma distance; 4:2:2 planes
// start at plane line firstLine, 4:2:0 planes at line 0): the checks of
// checkLines8Call, then walkLines8 with line n at raster + n * pitch *
// max(lineStep, 1).
template <class WriteRow>
int32_t runPlanarLines8(const RasterConverter& w, const void* lumaPlane, const void* cbPlane, const void* crPlane,
                        uint8_t* raster, uint32_t firstLine, uint32_t lineCount, const ConvertOptions* options,
                        int64_t pitch, ColourStep step, uint32_t shift, WriteRow&& writeRow) {
  if (const int32_t s = checkLines8Call(w, lumaPlane, cbPlane, crPlane, raster, options); s != kConvOk) return s;
  const ConvertOptions o = options ? *options : ConvertOptions{};
  const int64_t rowStep = pitch * std::max<int64_t>(o.lineStep, 1);
  const Lines8Layout layout = lines8Layout(w.width, LineChromaPlan(w.formatCode == 256, o, 0).packedChroma());
  const int64_t chromaStride = layout.chromaStride / 2;
  const uint32_t skip = w.formatCode == 1 ? firstLine : 0;
  const auto* y8 = static_cast<const uint8_t*>(lumaPlane) + int64_t{skip} * layout.lumaStride;
  const auto* cb8 = static_cast<const uint8_t*>(cbPlane) + int64_t{skip} * chromaStride;
  const auto* cr8 = static_cast<const uint8_t*>(crPlane) + int64_t{skip} * chromaStride;
  const uint32_t width = w.width;
  return walkLines8(
      w, raster, lineCount, o, rowStep, step, shift,
      [&](uint32_t n, int64_t chromaLine, uint16_t* y, uint16_t* cb, uint16_t* cr, uint32_t sh) {
        widenPlanar8(y8 + int64_t{n} * layout.lumaStride, cb8 + chromaLine * chromaStride,
                     cr8 + chromaLine * chromaStride, y, cb, cr, width, sh);
      },
      writeRow);
}

}  // namespace kelzi
