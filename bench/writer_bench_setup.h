// What the raster-writer benchmarks share: random macroblock samples, the
// conversion params of one 1920-pixel, 1080-line raster, and the timed loop
// that writes one macroblock row (16 lines) per iteration.
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "raster/core/convert_options.h"
#include "raster/core/raster_conversion_params.h"
#include "raster/core/raster_writer.h"

namespace kelzi::bench {

constexpr uint16_t kWidth = 1920;

// Samples below 0x4000, from a fixed seed so every run sees the same row.
inline std::vector<uint16_t> randomSamples(size_t n) {
  std::mt19937 rng(1);
  std::vector<uint16_t> v(n);
  for (auto& s : v) s = static_cast<uint16_t>(rng() % 0x4000);
  return v;
}

// A full-scale kWidth x 1080 raster in the handles' block order.
inline RasterConversionParams rowParams(uint32_t formatCode, uint32_t frameLayout, uint32_t colourLayout) {
  RasterConversionParams p;
  p.formatCode = formatCode;
  p.frameLayout = frameLayout;
  p.colourLayout = colourLayout;
  p.scale = 1;
  p.width = kWidth;
  p.height = 1080;
  p.blockLayout = 7;
  return p;
}

// The public default levels, for the writers that scale to them.
inline RasterConversionParams withDefaultLevels(RasterConversionParams p) {
  p.blackLevel = kDefaultBlackLevel;
  p.whiteLevel = kDefaultWhiteLevel;
  p.chromaExcursion = kDefaultChromaExcursion;
  return p;
}

// Writes one macroblock row of mbs into raster per iteration: the whole
// macroblocks, or the exact-width call when exact is set.
inline void timeRow(benchmark::State& state, RasterWriter& w, const std::vector<uint16_t>& mbs, uint8_t* raster,
                    bool exact, ConvertOptions& o) {
  for (auto _ : state) {
    const int32_t s = exact ? w.writeMacroblocksOther(mbs.data(), nullptr, raster, kWidth, &o)
                            : w.writeMacroblocks(mbs.data(), raster, 0, kWidth / 16, &o);
    benchmark::DoNotOptimize(s);
    benchmark::ClobberMemory();
  }
}

}  // namespace kelzi::bench
