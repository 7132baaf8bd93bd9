// Frames per second of KEL_DecodeFrame on 1920x1080 frames (1235, 1237, 1253)
// and 3840x2160 frames (1271), at one thread and at all threads. Frames are
// encoded once from a synthetic picture and decoded into interleaved YCbCr
// 4:2:2 (8-bit samples, or 16-bit words for the 10-bit IDs).
#include <benchmark/benchmark.h>

#include <cmath>
#include <thread>
#include <vector>

#include "kelzi.h"
#include "tables/compression_records.h"

namespace {

struct Prepared {
  CompressedParams c{};
  UncompressedParams u{};
  std::vector<uint8_t> frame;
  uint32_t rasterBytes = 0;
};

Prepared prepare(uint32_t id, uint32_t width, uint32_t height) {
  KEL_Initialize();
  Prepared p;
  const kelzi::CompressionIdRecord* r = kelzi::findCompressionRecord(id);
  if (id >= 1270) {
    KEL_MakeCompressedParamsRI(&p.c, id, width, height, 1, 1, 1, r->bitDepth, 0, 0, 0, 0, 0, 0, 0);
  } else {
    KEL_MakeCompressedParamsHD(&p.c, id, 0);
  }
  const bool words = r->bitDepth == 10;
  KEL_MakeUncompressedParams(&p.u, words ? 4 : 1, 0, 1, 0x1, 64, 0, 0, 0, 0);
  EncodeOperationParams e{};
  KEL_MakeEncodeOperationParams(&e, 8);
  KelEncoder* enc = nullptr;
  if (KEL_CreateEncoder(&p.c, &p.u, &e, &enc) != 0) return p;
  p.rasterBytes = KEL_GetUncompressedBufferSize(&p.c, &p.u, 1);
  std::vector<uint8_t> raster(p.rasterBytes);
  for (size_t k = 0; k + 2 <= raster.size(); k += 2) {
    const double v = 0.4 + 0.3 * std::sin(double(k % 7680) * 0.004) * std::cos(double(k / 7680) * 0.03);
    if (words) {
      const uint16_t w = static_cast<uint16_t>(uint16_t(64 + v * 876) << 6);
      raster[k] = static_cast<uint8_t>(w);
      raster[k + 1] = static_cast<uint8_t>(w >> 8);
    } else {
      raster[k] = raster[k + 1] = static_cast<uint8_t>(16 + v * 219);
    }
  }
  p.frame.resize(KEL_GetCompressedBufferSize(&p.c));
  uint32_t written = 0;
  if (KEL_EncodeFrame(enc, raster.data(), p.frame.data(), p.rasterBytes, uint32_t(p.frame.size()), &written) != 0)
    p.frame.clear();
  KEL_DeleteEncoder(enc);
  return p;
}

KelDecoder* makeDecoder(const Prepared& p, uint32_t threads) {
  DecodeOperationParams d{};
  KEL_MakeDecodeOperationParams(&d, 1, threads, 0, 0);
  KelDecoder* h = nullptr;
  return KEL_CreateDecoder(&p.c, &p.u, &d, &h) == 0 ? h : nullptr;
}

void decodeFrames(benchmark::State& state, uint32_t id, uint32_t width, uint32_t height) {
  const uint32_t threads =
      state.range(0) == 0 ? std::max(1u, std::min(32u, std::thread::hardware_concurrency())) : 1u;
  static std::vector<std::pair<uint32_t, Prepared>> cache;
  const Prepared* p = nullptr;
  for (auto& [key, value] : cache)
    if (key == id) p = &value;
  if (!p) {
    cache.emplace_back(id, prepare(id, width, height));
    p = &cache.back().second;
  }
  KelDecoder* h = p->frame.empty() ? nullptr : makeDecoder(*p, threads);
  if (!h) {
    state.SkipWithError("no decoder for this format");
    return;
  }
  std::vector<uint8_t> raster(p->rasterBytes + 16);
  uint8_t* out = raster.data() + (16 - reinterpret_cast<uintptr_t>(raster.data()) % 16) % 16;
  for (auto _ : state) {
    if (KEL_DecodeFrame(h, p->frame.data(), out, uint32_t(p->frame.size()), p->rasterBytes) != 0) {
      state.SkipWithError("decode failed");
      break;
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["threads"] = threads;
  KEL_DeleteDecoder(h);
}

}  // namespace

// Argument 1: one thread; 0: all threads.
BENCHMARK_CAPTURE(decodeFrames, id1235_1080p, 1235u, 0u, 0u)->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decodeFrames, id1237_1080p, 1237u, 0u, 0u)->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decodeFrames, id1253_1080p, 1253u, 0u, 0u)->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decodeFrames, id1271_2160p, 1271u, 3840u, 2160u)->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
