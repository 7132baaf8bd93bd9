// Frames per second of whole-frame encodes through the public API.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

#include "kelzi.h"

namespace {

struct Format {
  uint32_t id, width, height, componentType, depth;
};

// A picture with gradients, texture, edges and a little noise.
std::vector<uint8_t> picture(size_t pitch, size_t lines, bool words) {
  std::vector<uint8_t> r(pitch * lines);
  uint32_t seed = 12345;
  for (size_t y = 0; y < lines; ++y) {
    for (size_t x = 0; x < pitch; ++x) {
      seed = seed * 1664525u + 1013904223u;
      const double v = 0.3 + 0.3 * static_cast<double>(x) / static_cast<double>(pitch) +
                       0.15 * std::sin(static_cast<double>(x) * 0.21) * std::cos(static_cast<double>(y) * 0.13) +
                       (((x / 97) + (y / 61)) % 2 ? 0.12 : 0.0) + (seed >> 24) / 6400.0;
      r[y * pitch + x] = words && x % 2 == 0 ? static_cast<uint8_t>(seed >> 16) : static_cast<uint8_t>(16 + v * 200);
    }
  }
  return r;
}

void encodeFrames(benchmark::State& state, Format f, bool allThreads) {
  KEL_Initialize();
  const uint32_t threads = allThreads ? std::max(1u, std::min(48u, std::thread::hardware_concurrency())) : 1;
  CompressedParams c{};
  UncompressedParams u{};
  EncodeOperationParams e{};
  if (f.id >= 1270) {
    KEL_MakeCompressedParamsRI(&c, f.id, f.width, f.height, 1, 1, 1, f.depth, 0, 0, 0, 0, 0, 0, 0);
  } else {
    KEL_MakeCompressedParamsHD(&c, f.id, 0);
  }
  KEL_MakeUncompressedParams(&u, f.componentType, 0, 1, 0x1, 64, 0, 0, 0, 0);
  KEL_MakeEncodeOperationParams(&e, threads);
  KelEncoder* handle = nullptr;
  if (KEL_CreateEncoder(&c, &u, &e, &handle) != 0) {
    state.SkipWithError("encoder refused the format");
    return;
  }
  const uint32_t inBytes = KEL_GetUncompressedBufferSize(&c, &u, 1);
  const uint32_t pitch = KEL_GetRowBytes(f.width, &u);
  const auto input = picture(pitch, inBytes / pitch, f.componentType != 1);
  std::vector<uint8_t> output(KEL_GetCompressedBufferSize(&c));
  uint32_t written = 0;
  for (auto _ : state) {
    if (KEL_EncodeFrame(handle, input.data(), output.data(), inBytes, static_cast<uint32_t>(output.size()),
                        &written) != 0) {
      state.SkipWithError("encode failed");
      break;
    }
    benchmark::DoNotOptimize(output.data());
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["threads"] = threads;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * inBytes);
  KEL_DeleteEncoder(handle);
}

const Format k1235{1235, 1920, 1080, 4, 10};
const Format k1237{1237, 1920, 1080, 1, 8};
const Format k1253{1253, 1920, 1080, 1, 8};
const Format k1271{1271, 3840, 2160, 4, 10};

}  // namespace

BENCHMARK_CAPTURE(encodeFrames, id1235_1080_1thread, k1235, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(encodeFrames, id1235_1080_allThreads, k1235, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(encodeFrames, id1237_1080_1thread, k1237, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(encodeFrames, id1237_1080_allThreads, k1237, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(encodeFrames, id1253_1080_1thread, k1253, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(encodeFrames, id1253_1080_allThreads, k1253, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(encodeFrames, id1271_2160_1thread, k1271, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(encodeFrames, id1271_2160_allThreads, k1271, true)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
