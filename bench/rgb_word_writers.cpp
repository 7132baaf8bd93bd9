// Decoder-side writers to 16-bit-word RGB(A) rasters: one 1920-pixel macroblock
// row (16 lines) per iteration through each class, on every SIMD kernel,
// those up to SSE4.1, or their scalar twins. Reports raster bytes per second.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "raster/writers/rgb10in16/rgb10in16_writers.h"
#include "raster/writers/rgb10in16/rgb_deep_writers.h"
#include "raster/writers/rgb_scaled16/rgb_scaled16_from_rgb_writer.h"
#include "raster/writers/rgb_scaled16/rgb_scaled16_writers.h"
#include "cpu/cpu_features.h"
#include "cpu/kernel_dispatch.h"
#include "writer_bench_setup.h"

namespace {

using namespace kelzi;
using namespace kelzi::bench;

void writerRow(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  // 0: scalar, 1: every form, 2: the forms up to SSE4.1.
  const int64_t forms = state.range(1);
  const bool simd = forms != 0;
  initCpuFeatures();
  if (forms != 1) setCpuFeatureOverride(forms == 0 ? 0 : capKernelMask(getCpuFeatureMask(), KernelIsa::kSse41));
  std::unique_ptr<RasterWriter> w(kind == 0   ? static_cast<RasterWriter*>(createRgb10in16SimdWriter(4, true))
                                  : kind == 1 ? static_cast<RasterWriter*>(createRgbScaled16SimdWriter(4, true))
                                  : kind == 2 ? static_cast<RasterWriter*>(createRgbDeepSimdFromRgbWriter(4, true, 10))
                                              : static_cast<RasterWriter*>(createRgbScaled16SimdFromRgbWriter(4, true)));
  w->init(withDefaultLevels(rowParams(kind < 2 ? 1 : 2, 1, 8)));
  const auto mbs = randomSamples(size_t{kWidth / 16} * (kind < 2 ? 512 : 768));
  std::vector<uint8_t> raster(size_t{kWidth} * 8 * 16);
  ConvertOptions o{};
  timeRow(state, *w, mbs, raster.data(), false, o);
  clearCpuFeatureOverride();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * raster.size()));
  const char* names[] = {"10-in-16", "range-scaled", "deep from RGB", "range-scaled from RGB"};
  state.SetLabel(std::string(names[kind]) + (!simd ? " scalar" : forms == 2 ? " SIMD up to SSE4.1" : " SIMD"));
}
BENCHMARK(writerRow)->ArgsProduct({{0, 1, 2, 3}, {0, 1, 2}});

}  // namespace

BENCHMARK_MAIN();
