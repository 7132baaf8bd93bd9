// The 8-bit line path (writeLines8) of the RGB(A) writer families: lines of
// 8-bit luma and interleaved Cb, Cr bytes (4:2:2, or 4:2:0 placed by the
// shared line planner) through one of the nine Q13 line matrices into RGB(A)
// pixels, exactly `width` of them per row. The walk, the chroma lines and
// their means are the 8-bit line walker's; each family brings its luma gain
// and its store of the 16-bit channel values.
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

// One writeLines8 call. Rows lie rasterRowBytes apart (pixelBytes * width when
// 0), times lineStep (at least 1). In order: the checks of checkLines8Call
// (-1, -2, 12, -2), then 3 when `layoutServed` is false, -4 when the working
// lines cannot be had (all before anything is written), else 0 with every row
// written. `store(red, green, blue, width, row)` writes one row of channel
// values (0..65535 each). `matrix`: the family's row of the line matrices
// (lineMatrixQ13 of the writer's codedColourStep unless the family has a
// table of its own).
template <class Store>
int32_t runRgbLines8(const RasterWriter& w, const WriterKernels& kernels, const LineMatrixQ13& matrix,
                     uint32_t lumaGain, uint32_t pixelBytes, bool layoutServed, const uint8_t* luma,
                     const uint8_t* chroma, uint8_t* raster, uint32_t lineCount, const ConvertOptions* options,
                     Store&& store) {
  if (const int32_t s = checkLines8Call(w, luma, chroma, chroma, raster, options); s != kConvOk) return s;
  if (!layoutServed) return kConvPathUnsupported;
  const uint32_t width = w.width;
  const int64_t pitch = w.rasterRowBytes ? int64_t{w.rasterRowBytes} : int64_t{pixelBytes} * width;
  const int64_t rowStep = pitch * std::max<int64_t>(options ? options->lineStep : 0, 1);
  const size_t channelWords = (size_t{width} + 7) / 8 * 8;
  CheckedLineBuffer channels;
  if (lineCount != 0 && !channels.allocate(3 * 2 * channelWords + 16)) return kConvAllocFailed;
  uint16_t* red = channels.as<uint16_t>();
  uint16_t* green = red + channelWords;
  uint16_t* blue = green + channelWords;
  const Ycc8LineToRgbFn convert = kernels.ycc8LineToRgb;
  return runLines8(w, luma, chroma, raster, lineCount, options, rowStep, ColourStep{}, kernels.widenLine8, 0,
                   [&](const PlanarLines10& line, uint8_t* row) {
                     convert(matrix, lumaGain, line.luma, line.cb, line.cr, width, red, green, blue);
                     store(red, green, blue, width, row);
                     return kConvOk;
                   });
}

template <class Store>
int32_t runRgbLines8(const RasterWriter& w, const WriterKernels& kernels, uint32_t lumaGain, uint32_t pixelBytes,
                     bool layoutServed, const uint8_t* luma, const uint8_t* chroma, uint8_t* raster,
                     uint32_t lineCount, const ConvertOptions* options, Store&& store) {
  return runRgbLines8(w, kernels, lineMatrixQ13(w.codedColourStep), lumaGain, pixelBytes, layoutServed, luma, chroma,
                      raster, lineCount, options, store);
}

}  // namespace kelzi
