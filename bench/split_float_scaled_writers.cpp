// Decoder-side split 10-bit, float and range-scaled YCbCr 4:2:2 writers: one
// 1920-pixel macroblock row (16 lines) per iteration through each family, and
// the segment kernels' SIMD forms against their scalar twins. Reports raster
// bytes per second.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "raster/core/range_scale_rules.h"
#include "raster/kernels/float_scale.h"
#include "raster/kernels/split10_pack.h"
#include "raster/kernels/ycc_range_scale.h"
#include "raster/writers/ycc10split/ycc10_split_simd_writer.h"
#include "raster/writers/yccfloat/ycc_float_simd_writer.h"
#include "raster/writers/yccscaled16/ycc_scaled16_simd_writer.h"
#include "cpu/cpu_features.h"
#include "writer_bench_setup.h"

namespace {

using namespace kelzi;
using namespace kelzi::bench;

// Indexed by the first benchmark argument, so the order must match the kind tests in both
// functions below.
const char* kNames[] = {"split 10-bit", "float", "range-scaled 16-bit"};

// Builds the writer that kind selects and times it through timeRow; exact chooses between its two
// write calls there. Setup stays outside the timed loop.
void writerRow(benchmark::State& state) {
  initCpuFeatures();
  const int kind = static_cast<int>(state.range(0));
  const bool exact = state.range(1) != 0;
  std::unique_ptr<RasterWriter> w(kind == 0   ? createYcc10SplitSimdWriter(4, true)
                                  : kind == 1 ? createYccFloatSimdWriter()
                                              : createYccScaled16SimdWriter(4, true));
  w->init(withDefaultLevels(rowParams(1, 1, 1)));
  // 1920 / 16 = 120 macroblocks of 512 samples each (256 luma and 128 for each chroma), 61440 in
  // all.
  const auto mbs = randomSamples(size_t{kWidth / 16} * 512);
  // Bytes per pixel times width, at two samples a pixel: 3840 for the 8-bit high parts, 15360 for
  // floats, 7680 for 16-bit words.
  const size_t pitch = size_t{kind == 0 ? 2u : kind == 1 ? 8u : 4u} * kWidth;
  // The 2-bit remainders need a quarter of the space of the 8-bit high parts, so 16 lines of them
  // fit in four pitches.
  std::vector<uint8_t> raster(pitch * 16), low(pitch * 4);
  ConvertOptions o{};
  o.highPlane = raster.data();
  o.lowPlane = low.data();
  timeRow(state, *w, mbs, raster.data(), exact, o);
  // The low plane is counted for the split format only: 61440 + 15360 = 76800 bytes a row.
  const size_t bytes = raster.size() + (kind == 0 ? low.size() : 0);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.SetLabel(kNames[kind]);
}
BENCHMARK(writerRow)->ArgsProduct({{0, 1, 2}, {0, 1}});

void segmentKernel(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  const bool simd = state.range(1) != 0;
  const auto luma = randomSamples(kWidth), cb = randomSamples(kWidth / 2), cr = randomSamples(kWidth / 2);
  // Sized for the widest output, float: two samples of 4 bytes for each pixel.
  std::vector<uint8_t> out(8 * kWidth), low(kWidth);
  RasterConverter levels;
  levels.configure(withDefaultLevels(RasterConversionParams{}));
  // The rules are derived once, from the configured levels, so the loop times only the kernels.
  const YccRangeScaleFormat range{rangeScaleRuleOf(levels, 0, true), chromaRangeScaleRuleOf(levels, 0, true), false};
  for (auto _ : state) {
    if (kind == 0) {
      (simd ? packSplit10Sse2 : packSplit10Scalar)(luma.data(), cb.data(), cr.data(), kWidth, out.data(),
                                                   low.data(), kWidth / 2, {false, true});
    } else if (kind == 1) {
      (simd ? scaleFloatSse2 : scaleFloatScalar)(luma.data(), cb.data(), cr.data(), kWidth,
                                                 reinterpret_cast<float*>(out.data()), false);
    } else {
      (simd ? scaleYccRangeSse2 : scaleYccRangeScalar)(luma.data(), cb.data(), cr.data(), kWidth,
                                                       reinterpret_cast<int16_t*>(out.data()), range);
    }
    benchmark::ClobberMemory();
  }
  // Counts the 16-bit input samples, 1920 x 2 x 2 = 7680 bytes for every kind, so the rates of the
  // three kinds compare directly.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * 2 * kWidth * sizeof(uint16_t)));
  state.SetLabel(std::string(kNames[kind]) + (simd ? " SIMD" : " scalar"));
}
BENCHMARK(segmentKernel)->ArgsProduct({{0, 1, 2}, {0, 1}});

}  // namespace

BENCHMARK_MAIN();
