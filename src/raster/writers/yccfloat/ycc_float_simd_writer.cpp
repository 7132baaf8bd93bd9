#include "raster/writers/yccfloat/ycc_float_simd_writer.h"

#include <new>

#include "raster/kernels/float_scale.h"

namespace kelzi {

void FloatOutput::write(const Ycc422WriterBase& w, const MacroblockRowPlan& plan, const uint16_t* macroblocks,
                        uint8_t* raster, const ConvertOptions*, ColourStep colourStep) {
  const FloatKernel kernel = w.kernelTable().scaleFloat;
  const bool chromaFirst = w.colourLayout == 2;
  auto pack = [&](const MacroblockSegment& s, uint8_t* out) {
    kernel(s.luma, s.cb, s.cr, s.pixels, reinterpret_cast<float*>(out), chromaFirst);
  };
  OnePlaneSink<decltype(pack)> sink{pack, 8};
  walkMacroblockRow(w, plan, macroblocks, raster, colourStep, sink);
}

RasterWriter* createYccFloatSimdWriter() { return new (std::nothrow) YccFloatSimdWriter(); }
RasterWriter* createYccFloatSimdPlanarWriter() { return new (std::nothrow) YccFloatSimdPlanarWriter(); }
RasterWriter* createYccFloatSimdFromRgbWriter() { return new (std::nothrow) YccFloatSimdFromRgbWriter(); }

}  // namespace kelzi
