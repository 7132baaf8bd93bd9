// What the planar-line paths of the YCbCr writers share for 10-bit planar
// input (the 16-bit line resampler's rows): the optional colour-matrix step on
// a copy of the lines (the caller's lines are never rewritten) and the line
// pointers of a call.
#pragma once

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "raster/core/convert_options.h"
#include "raster/kernels/code_words.h"
#include "common/converter_status.h"
#include "raster/core/raster_converter.h"
#include "common/checked_line_buffer.h"
#include "raster/writers/common/line_chroma_plan.h"
#include "raster/writers/common/planar_line_placement.h"

namespace kelzi {

// Three planar lines of W luma and W / 2 chroma samples.
struct PlanarLines10 {
  const uint16_t* luma = nullptr;
  const uint16_t* cb = nullptr;
  const uint16_t* cr = nullptr;
  // 4:2:0 rows of a call that keeps the two chroma lines apart (see
  // runPlanarLines10): the second line of a two-line mean, else null.
  const uint16_t* cbNext = nullptr;
  const uint16_t* crNext = nullptr;
};

// Line i of planes whose lines follow each other (W and W / 2 samples apart).
inline PlanarLines10 planarLine(const PlanarLines10& first, uint32_t width, uint32_t i) {
  return {first.luma + size_t(width) * i, first.cb + size_t(width / 2) * i, first.cr + size_t(width / 2) * i};
}

// The colour-matrix step into three owned copies, configured by `helper`
// (its width and output colour code).
class PlanarMatrixStep {
 public:
  // False when the copies cannot be had.
  bool prepare(uint32_t width);
  // The line re-expressed in the other matrix (results 0..1023), in the copies.
  PlanarLines10 convert(const RasterConverter& helper, const PlanarLines10& line);

  uint16_t* luma() const { return luma_.as<uint16_t>(); }
  uint16_t* cb() const { return cb_.as<uint16_t>(); }
  uint16_t* cr() const { return cr_.as<uint16_t>(); }

 private:
  uint32_t width_ = 0;
  CheckedLineBuffer luma_, cb_, cr_;
};

// 10-bit planar lines put on the 14-bit scale of decoded macroblock samples
// (v << 4, kept to 16 bits), so that the families' macroblock kernels convert
// them; the clamped variants first limit every value to the legal codes
// 4..1019 (unsigned, so a word of 32768 or more gives 1019) with the variant's
// clamp kernel. The caller's lines are never rewritten.
class Planar10Widening {
 public:
  // False when the copies cannot be had.
  bool prepare(uint32_t width);
  // `clamp` null: no limit.
  PlanarLines10 widen(const PlanarLines10& line, ClampWordsKernel clamp);

 private:
  uint32_t width_ = 0;
  CheckedLineBuffer luma_, cb_, cr_;
};


// Where a row of a planar-line call lies: its byte offset within its field area
// (the whole offset from the call's raster address when the rows are
// consecutive), and whether that area is the second one.
struct PlanarRowPlace {
  int64_t rowOffset = 0;
  bool secondArea = false;
};

// One planar-line call of a writer for 10-bit lines: the entry checks, the
// placement and the row plan, with `writeRow(line, rowAddress)` converting one
// raster row (exactly `width` pixels). In order: -1 not initialised; -2 a null
// line or raster; -3 a multi-line call on a layout not served; 12 a chroma form
// other than 1 (4:2:2) and 256 (4:2:0); 3 when `rowsServed` is false (nothing
// to store, e.g. a colour layout the class does not write); -2 a 4:2:0 call
// without options.
//
// 4:2:2 (formatCode 1): line i of the call (planes of `width` and `width` / 2
// samples per line, lines following each other) goes where planPlanarLines puts
// it. 4:2:0 (formatCode 256): one field of line-interleaved planes: field row r
// (r < 2 * (lineCount / 2)) takes luma line 2r and goes r * lineStep rows (at
// least 1) below `raster`; its chroma is field chroma line j (plane line 2j) or
// the rounded-up mean of two: with chromaPhase clear row 2j takes line j and
// row 2j + 1 the mean of j and j + 1 (line j alone for the last row when
// lastBand); with chromaPhase set row 2j + 1 takes line j and row 2j the mean
// of j - 1 and j (line 0 alone for row 0 when firstBand). Without lastBand /
// firstBand the caller keeps the chroma line after / before the call readable.
// With averageChroma clear a row of two chroma lines gets the first in cb/cr
// and the second in cbNext/crNext instead of their mean (a class whose mean is
// taken on another scale). A writeRow that also takes a `const PlanarRowPlace&`
// is handed each row's place too (a raster whose second field lies at an
// offset of its own).
template <class WriteRow>
int32_t runPlanarLines10(const RasterConverter& w, const void* luma, const void* cb, const void* cr,
                         uint8_t* raster, uint32_t firstLine, uint32_t lineCount, const ConvertOptions* options,
                         int64_t pitch, bool rowsServed, WriteRow&& writeRow, bool averageChroma = true) {
  if (!w.initialised) return kConvNotInitialised;
  if (luma == nullptr || cb == nullptr || cr == nullptr || raster == nullptr) return kConvNullBuffer;
  PlanarLinePlacement placement;
  if (!planPlanarLines(w.frameLayout, lineCount, pitch, firstLine, w.height, w.fieldGap, placement))
    return kConvLayoutUnsupported;
  if (w.formatCode != 1 && w.formatCode != 256) return kConvSamplingUnsupported;
  if (!rowsServed) return kConvPathUnsupported;
  const uint32_t width = w.width;
  const PlanarLines10 first{static_cast<const uint16_t*>(luma), static_cast<const uint16_t*>(cb),
                            static_cast<const uint16_t*>(cr)};
  auto write = [&](const PlanarLines10& line, uint8_t* row, const PlanarRowPlace& place) -> int32_t {
    if constexpr (std::is_invocable_v<WriteRow&, const PlanarLines10&, uint8_t*, const PlanarRowPlace&>) {
      return writeRow(line, row, place);
    } else {
      return writeRow(line, row);
    }
  };
  if (w.formatCode == 1) {
    for (uint32_t i = 0; i < lineCount; ++i) {
      const PlanarRowPlace place{placement.rowOffsetOf(i), placement.inSecondArea(i)};
      const int32_t s = write(planarLine(first, width, i), raster + placement.offsetOf(i), place);
      if (s != 0) return s;
    }
    return kConvOk;
  }
  if (options == nullptr) return kConvNullBuffer;
  const uint32_t pairs = lineCount / 2;
  if (pairs == 0) return kConvOk;
  const int64_t rowStep = pitch * std::max<int64_t>(options->lineStep, 1);
  const size_t chroma = width / 2;
  auto chromaLine = [&](int64_t j, const uint16_t* plane) { return plane + 2 * j * int64_t(chroma); };
  std::vector<uint16_t> averaged(averageChroma ? 2 * chroma : 0);
  // Whole row pairs of one field: the shared plan's pair cases.
  ConvertOptions pairOptions = *options;
  pairOptions.chromaPerLine = 0;
  const LineChromaPlan plan(true, pairOptions, 2 * pairs);
  for (uint32_t row = 0; row < 2 * pairs; ++row) {
    const RowChroma c = plan.chromaOf(row);
    const int64_t a = c.first, b = c.second;  // the chroma lines of the row (one line when equal)
    PlanarLines10 line{first.luma + size_t(2 * row) * width, chromaLine(a, first.cb), chromaLine(a, first.cr)};
    if (a != b && !averageChroma) {
      line.cbNext = chromaLine(b, first.cb);
      line.crNext = chromaLine(b, first.cr);
    } else if (a != b) {
      const uint16_t* cb2 = chromaLine(b, first.cb);
      const uint16_t* cr2 = chromaLine(b, first.cr);
      for (size_t x = 0; x < chroma; ++x) {
        averaged[x] = static_cast<uint16_t>((line.cb[x] + cb2[x] + 1) >> 1);
        averaged[chroma + x] = static_cast<uint16_t>((line.cr[x] + cr2[x] + 1) >> 1);
      }
      line.cb = averaged.data();
      line.cr = averaged.data() + chroma;
    }
    const PlanarRowPlace place{int64_t{row} * rowStep, false};
    const int32_t s = write(line, raster + place.rowOffset, place);
    if (s != 0) return s;
  }
  return kConvOk;
}

// A writer class that puts 10-bit planar lines on the 14-bit scale: its
// widening copies are had at init (-4 when they cannot be; the writer then
// stays uninitialised), so no call allocates.
template <class Base>
class WithPlanar10Widening : public Base {
 public:
  using Base::Base;
  int32_t init(const RasterConversionParams& params) override {
    int32_t status = Base::init(params);
    if (status == kConvOk && !widening_.prepare(this->width)) status = kConvAllocFailed;
    if (status != kConvOk) this->initialised = 0;
    return status;
  }

 protected:
  // One planar-line call of a class that writes the colour layouts 1 and 2
  // from samples on the 14-bit scale (the base's planarHelper carries the
  // colour step): each line goes through the colour step on a copy when
  // colourConvert is set, is widened (limited by `clamp` first when it is not
  // null) and reaches writeRow(widened line, row address). -4 when the colour
  // step's copies cannot be had; otherwise the statuses of runPlanarLines10.
  template <class WriteRow>
  int32_t runWidenedPlanarLines(const void* luma, const void* cb, const void* cr, uint8_t* raster,
                                uint32_t firstLine, uint32_t lineCount, const ConvertOptions* options, int64_t pitch,
                                ClampWordsKernel clamp, WriteRow&& writeRow) {
    // The copies follow the configured width, so any width is served.
    PlanarMatrixStep matrix;
    if (this->initialised && this->colourConvert && !matrix.prepare(this->width)) return kConvAllocFailed;
    return runPlanarLines10(*this, luma, cb, cr, raster, firstLine, lineCount, options, pitch,
                            this->colourLayout == 1 || this->colourLayout == 2,
                            [&](PlanarLines10 line, uint8_t* row) {
                              if (this->colourConvert) line = matrix.convert(this->planarHelper, line);
                              return writeRow(widening_.widen(line, clamp), row);
                            });
  }

  Planar10Widening widening_;
};

}  // namespace kelzi
