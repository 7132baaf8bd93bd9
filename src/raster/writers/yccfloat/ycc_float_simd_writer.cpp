/*
 * Turns 4:2:2 samples into interleaved 32-bit floats by two routes that share the scaleFloat
 * kernel. Decoded macroblock rows are walked segment by segment through FloatOutput::write, while
 * 8-bit lines are widened by runLines8 and then stored a whole line at a time. The creators at the
 * end hand out the family's writers.
 */
#include "raster/writers/yccfloat/ycc_float_simd_writer.h"

#include <algorithm>
#include <new>

#include "raster/kernels/float_scale.h"
#include "raster/writers/common/lines8_walker.h"

namespace kelzi {

void FloatOutput::write(const Ycc422WriterBase& w, const MacroblockRowPlan& plan, const uint16_t* macroblocks,
                        uint8_t* raster, const ConvertOptions*, ColourStep colourStep) {
  const FloatKernel kernel = w.kernelTable().scaleFloat;
  const bool chromaFirst = w.colourLayout == 2;
  auto pack = [&](const MacroblockSegment& s, uint8_t* out) {
    kernel(s.luma, s.cb, s.cr, s.pixels, reinterpret_cast<float*>(out), chromaFirst);
  };
  // Two 4-byte floats per pixel make the 8 bytes given to the sink, so 16 pixels take 128.
  OnePlaneSink<decltype(pack)> sink{pack, 8};
  w.walkRow(plan, macroblocks, raster, colourStep, sink);
}

int32_t YccFloatSimdWriter::writeLines8(const uint8_t* luma, const uint8_t* chroma, uint8_t* raster, uint32_t,
                                        uint32_t lineCount, const ConvertOptions* options) {
  const int64_t pitch = rasterRowBytes ? int64_t{rasterRowBytes} : 8 * int64_t{width};
  // Null options and a lineStep of 0 both mean adjacent rows; width 720 without row bytes and a
  // lineStep of 2 puts rows 11520 bytes apart.
  const int64_t rowStep = pitch * std::max<int64_t>(options ? options->lineStep : 0, 1);
  const FloatKernel kernel = kernelTable().scaleFloat;
  const bool chromaFirst = colourLayout != 1;
  // v * 64 on the 14-bit scale is 256 * v on the 16-bit one.
  return runLines8(*this, luma, chroma, raster, lineCount, options, rowStep, colourStep(), kernelTable().widenLine8,
                   6, [&](const PlanarLines10& line, uint8_t* row) {
                     kernel(line.luma, line.cb, line.cr, width, reinterpret_cast<float*>(row), chromaFirst);
                     return kConvOk;
                   });
}

RasterWriter* createYccFloatSimdWriter() { return new (std::nothrow) YccFloatSimdWriter(); }
RasterWriter* createYccFloatSimdPlanarWriter() { return new (std::nothrow) YccFloatSimdPlanarWriter(); }
RasterWriter* createYccFloatSimdFromRgbWriter() { return new (std::nothrow) YccFloatSimdFromRgbWriter(); }

}  // namespace kelzi
