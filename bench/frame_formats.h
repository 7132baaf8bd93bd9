// What the whole-frame benchmarks (encode, decode_frames) share: one format per
// compression ID with records for interleaved YCbCr 4:2:2 rasters (and RGB(A)
// rasters for a few IDs), a synthetic picture, thread counts and the
// frame-rate counters.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "kelzi.h"
#include "test_picture.h"
#include "tables/compression_id_catalogue.h"
#include "tables/compression_records.h"

namespace kelzi::bench {

// Picture size of the resolution-independent IDs.
constexpr uint32_t kRiWidth = 3840, kRiHeight = 2160;

struct FrameFormat {
  CompressedParams c{};
  UncompressedParams u{};
  uint32_t width = 0, height = 0;  // raster
  uint32_t rasterBytes = 0, rowBytes = 0;
};

// The raster a format is read from and written to: interleaved YCbCr 4:2:2
// (every ID), or RGB pixels of 8-bit B G R A bytes, B G R A words with 10
// significant bits or 16-bit R G B words (the colour readers' and writers'
// paths).
enum class RasterForm { kYcc422, kBgra8, kBgra10in16, kRgb16 };

struct RgbRasterCase {
  uint32_t id;
  RasterForm form;
  const char* name;
};

// The IDs benchmarked from RGB rasters besides their YCbCr one.
inline constexpr RgbRasterCase kRgbRasterCases[] = {{1235, RasterForm::kBgra10in16, "bgra10"},
                                                    {1237, RasterForm::kBgra8, "bgra8"},
                                                    {1256, RasterForm::kRgb16, "rgb16"}};

// Interleaved Y0 Cb Y1 Cr: bytes for 8-bit IDs, 16-bit words with 10
// significant bits for the others; both fields line by line for interlaced IDs.
// An RGB form takes its own samples; a 4:4:4 (RGB-coded) ID is then tagged as such.
inline FrameFormat frameFormat(uint32_t id, RasterForm form = RasterForm::kYcc422) {
  FrameFormat f;
  const CompressionIdRecord* r = findCompressionRecord(id);
  if (isResolutionIndependentId(id)) {
    KEL_MakeCompressedParamsRI(&f.c, id, kRiWidth, kRiHeight, 1, 1, 1, r->bitDepth, 0, 0, 0, 0, 0, 0, 0);
  } else {
    KEL_MakeCompressedParamsHD(&f.c, id, 0);
  }
  const uint32_t frameLayout = r->frameCoded ? 64 : 1;
  switch (form) {
    case RasterForm::kYcc422:
      KEL_MakeUncompressedParams(&f.u, r->bitDepth == 8 ? 1 : 4, 0, 1, 0x1, frameLayout, 0, 0, 0, 0);
      break;
    case RasterForm::kBgra8:
    case RasterForm::kBgra10in16:
      KEL_MakeUncompressedParams(&f.u, form == RasterForm::kBgra8 ? 1 : 4, 0, 2, 0x8, frameLayout, 0, 0, 0, 0);
      break;
    case RasterForm::kRgb16:
      KEL_MakeUncompressedParams(&f.u, 16, 0, 2, 0x40, frameLayout, 0, 0, 0, 0);
      break;
  }
  if (form != RasterForm::kYcc422 && r->chromaSampling == 3) {
    f.c.colourTag = 1;
    f.c.colourModel = 2;
  }
  if (KEL_GetRasterSize(&f.c, &f.u, 1, &f.width, &f.height) == 0) {
    f.rasterBytes = KEL_GetUncompressedBufferSize(&f.c, &f.u, 1);
    f.rowBytes = KEL_GetRowBytes(f.width, &f.u);
  }
  return f;
}

// The benchmarks' picture in the raster's sample form.
inline std::vector<uint8_t> framePicture(const FrameFormat& f) {
  return testPicture(f.rasterBytes, f.rowBytes, f.u.componentType != 1);
}

// Threads of the "all threads" runs: every processor, at most the library's 48.
inline uint32_t allThreads() { return std::clamp(std::thread::hardware_concurrency(), 1u, 48u); }

// Frames and megapixels per second, and the thread count.
inline void setFrameCounters(benchmark::State& state, const FrameFormat& f, uint32_t threads) {
  const double frames = static_cast<double>(state.iterations());
  state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
  state.counters["Mpix/s"] = benchmark::Counter(frames * f.width * f.height / 1e6, benchmark::Counter::kIsRate);
  // Megabytes (10^6 bytes) of uncompressed raster per second.
  state.counters["MB/s"] = benchmark::Counter(frames * f.rasterBytes / 1e6, benchmark::Counter::kIsRate);
  state.counters["threads"] = threads;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * f.rasterBytes);
}

// Registers `run(state, id, form, threads)` for every compression ID (YCbCr
// raster) and every RGB raster case at one thread, at eight and fourteen (where
// the machine has more, for the scaling at common counts) and at all threads,
// named <prefix>/id<N>/threads:<T> and <prefix>/id<N>/<raster>/threads:<T>.
template <class Run>
void registerPerIdAndThreads(const char* prefix, Run run) {
  std::vector<uint32_t> counts = {1u};
  if (allThreads() > 8) counts.push_back(8u);
  if (allThreads() > 14) counts.push_back(14u);
  if (allThreads() > 1) counts.push_back(allThreads());
  auto add = [&](uint32_t id, RasterForm form, const std::string& raster) {
    for (const uint32_t threads : counts) {
      const std::string name =
          std::string(prefix) + "/id" + std::to_string(id) + raster + "/threads:" + std::to_string(threads);
      benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& state) { run(state, id, form, threads); })
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
    }
  };
  for (const uint32_t id : AcceptedCompressionIds) add(id, RasterForm::kYcc422, "");
  for (const RgbRasterCase& c : kRgbRasterCases) add(c.id, c.form, std::string("/") + c.name);
}

}  // namespace kelzi::bench
