// Decoder-side YCbCr 4:2:2 writers: one 1920-pixel macroblock row (16 lines) per
// iteration through each family, and the sample kernels' SSE2 forms against
// their scalar twins. Reports raster bytes per second.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "raster/kernels/ycc422_kernels.h"
#include "raster/writers/ycc10packed/ycc10_packed_simd_writer.h"
#include "raster/writers/ycc16/ycc16_simd_writer.h"
#include "raster/writers/ycc8/ycc8_simd_writer.h"
#include "writer_bench_setup.h"

namespace {

using namespace kelzi;
using namespace kelzi::bench;

// Runs one of three writers, chosen by kind, over the same 120 macroblocks; exact selects which
// write call timeRow makes.
void writerRow(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  const bool exact = state.range(1) != 0;
  std::unique_ptr<RasterWriter> w(kind == 0   ? createYcc8SimdWriter(4, true)
                                  : kind == 1 ? createYcc16SimdWriter(4, true, 10)
                                              : createYcc10PackedSimdWriter(4, true));
  w->init(rowParams(1, 1, 1));
  const auto mbs = randomSamples(size_t{kWidth / 16} * 512);
  // Two samples a pixel take 3840 bytes a line at 8 bits and 7680 in 16-bit words. Packed rows put
  // three samples in each 32-bit word, so their length is no whole multiple of the width and comes
  // from a helper.
  const size_t pitch = kind == 0 ? 2 * kWidth : kind == 1 ? 4 * kWidth : packed10LineBytes(kWidth);
  std::vector<uint8_t> raster(pitch * 16);
  ConvertOptions o{};
  timeRow(state, *w, mbs, raster.data(), exact, o);
  // The rate covers all 16 lines, for example 61440 bytes per iteration for the 8-bit writer.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * raster.size()));
  state.SetLabel(kind == 0 ? "8-bit" : kind == 1 ? "16-bit" : "packed 10-bit");
}
BENCHMARK(writerRow)->ArgsProduct({{0, 1, 2}, {0, 1}});

// Times the 8-bit packing of a single line without the writer around it. Each chroma row has half
// the luma samples, so 1920 + 960 + 960 samples become 3840 output bytes.
void packKernel(benchmark::State& state) {
  const bool simd = state.range(0) != 0;
  const auto luma = randomSamples(kWidth), cb = randomSamples(kWidth / 2), cr = randomSamples(kWidth / 2);
  std::vector<uint8_t> out(2 * kWidth);
  for (auto _ : state) {
    (simd ? packYcc8Sse2 : packYcc8Scalar)(luma.data(), cb.data(), cr.data(), out.data(), kWidth, true, false);
    // Makes the compiler treat the output as read, so the stores of each pass are kept.
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * out.size()));
  state.SetLabel(simd ? "8-bit SSE2" : "8-bit scalar");
}
BENCHMARK(packKernel)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
