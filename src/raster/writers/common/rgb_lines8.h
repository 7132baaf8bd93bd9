// The 8-bit line path (writeLines8) of the RGB(A) writer families: lines of
// 8-bit luma and interleaved Cb, Cr bytes (4:2:2, or 4:2:0 placed by the
// shared line planner) through one of the nine line matrices into RGB(A)
// pixels, exactly `width` of them per row. The walk, the chroma lines and
// their means are the 8-bit line walker's; each family brings its colour
// arithmetic (the Q13 line kernel with its luma gain, or the basic classes'
// 16.16 matrices) and its store of the channel values.
#pragma once

#include <algorithm>
#include <cstdint>

#include "common/checked_line_buffer.h"
#include "common/converter_status.h"
#include "raster/core/convert_options.h"
#include "raster/core/raster_writer.h"
#include "raster/kernels/colour_matrices.h"
#include "raster/kernels/writer_kernel_table.h"
#include "raster/writers/common/lines8_walker.h"

namespace kelzi {

// The colour arithmetic of the 8-bit line rows: the Q13 line kernel of the
// writer table, channel values on the 16-bit scale. A family's colour step is
// any type with
//   using Channel;  // the channel values' type
//   void operator()(const PlanarLines10& line, uint32_t width, Channel* red, Channel* green,
//                   Channel* blue) const;
// that turns one row of 8-bit samples (in words, as the walker hands them:
// `width` luma samples, (width + 1) / 2 Cb and Cr) into `width` values of
// each channel.
struct Q13LineColour {
  using Channel = uint16_t;
  Ycc8LineToRgbFn convert;
  const LineMatrixQ13& matrix;
  uint32_t lumaGain;
  void operator()(const PlanarLines10& line, uint32_t width, uint16_t* red, uint16_t* green, uint16_t* blue) const {
    convert(matrix, lumaGain, line.luma, line.cb, line.cr, width, red, green, blue);
  }
};

// One writeLines8 call. Rows lie rasterRowBytes apart (pixelBytes * width when
// 0), times lineStep (at least 1). In order: the checks of checkLines8Call
// (-1, -2, 12, -2), then 3 when `layoutServed` is false or the writer is set
// up at half or quarter size (the rows are full-size lines, which a reduced
// raster has no room for), -4 when the working
// lines cannot be had (all before anything is written), else 0 with every row
// written. The rows are walked by runLines8 (with `rows`), each converted by
// `colour`, then `store(red, green, blue, width, row)` writes one row of
// channel values.
template <class Colour, class Store>
int32_t runRgbLines8With(const RasterWriter& w, const Colour& colour, WidenLine8Fn widen, uint32_t pixelBytes,
                         bool layoutServed, const uint8_t* luma, const uint8_t* chroma, uint8_t* raster,
                         uint32_t lineCount, const ConvertOptions* options, Store&& store, Lines8Rows rows = {}) {
  using Channel = typename Colour::Channel;
  if (const int32_t s = checkLines8Call(w, luma, chroma, chroma, raster, options); s != kConvOk) return s;
  if (!layoutServed || w.scale > 1) return kConvPathUnsupported;
  const uint32_t width = w.width;
  const int64_t pitch = w.rasterRowBytes ? int64_t{w.rasterRowBytes} : int64_t{pixelBytes} * width;
  const int64_t rowStep = pitch * std::max<int64_t>(options ? options->lineStep : 0, 1);
  const size_t channelWords = (size_t{width} + 7) / 8 * 8;
  CheckedLineBuffer channels;
  if (lineCount != 0 && !channels.allocate(3 * sizeof(Channel) * channelWords + 16)) return kConvAllocFailed;
  Channel* red = channels.as<Channel>();
  Channel* green = red + channelWords;
  Channel* blue = green + channelWords;
  return runLines8(
      w, luma, chroma, raster, lineCount, options, rowStep, ColourStep{}, widen, 0,
      [&](const PlanarLines10& line, uint8_t* row) {
        colour(line, width, red, green, blue);
        store(red, green, blue, width, row);
        return kConvOk;
      },
      rows);
}

// The Q13 form: `store` takes channel values 0..65535. `matrix`: the family's
// row of the line matrices (lineMatrixQ13 of the writer's codedColourStep
// unless the family has a table of its own).
template <class Store>
int32_t runRgbLines8(const RasterWriter& w, const WriterKernels& kernels, const LineMatrixQ13& matrix,
                     uint32_t lumaGain, uint32_t pixelBytes, bool layoutServed, const uint8_t* luma,
                     const uint8_t* chroma, uint8_t* raster, uint32_t lineCount, const ConvertOptions* options,
                     Store&& store) {
  return runRgbLines8With(w, Q13LineColour{kernels.ycc8LineToRgb, matrix, lumaGain}, kernels.widenLine8, pixelBytes,
                          layoutServed, luma, chroma, raster, lineCount, options, store);
}

template <class Store>
int32_t runRgbLines8(const RasterWriter& w, const WriterKernels& kernels, uint32_t lumaGain, uint32_t pixelBytes,
                     bool layoutServed, const uint8_t* luma, const uint8_t* chroma, uint8_t* raster,
                     uint32_t lineCount, const ConvertOptions* options, Store&& store) {
  return runRgbLines8(w, kernels, lineMatrixQ13(w.codedColourStep), lumaGain, pixelBytes, layoutServed, luma, chroma,
                      raster, lineCount, options, store);
}

}  // namespace kelzi
