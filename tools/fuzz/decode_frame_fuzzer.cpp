// Compressed frames of any content through KEL_DecodeFrame. The first input
// byte picks the format the decoder is configured for (resolution-independent
// IDs of several sizes and depths, alpha, variable size and fixed IDs with one
// or two fields); the second picks the raster layout among those the format
// accepts, the thread count, trailer checking and a padded row pitch. The raster sits between
// guard bytes: any write outside it aborts, and any read outside the frame or
// write outside the allocation is an address-sanitizer report. One more
// first-byte value decodes the way a player does: a decoder made from what
// KEL_GetInfoFromCompressedFrame reads in the frame's own header.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "kelzi.h"

namespace {

struct Format {
  uint32_t id, width, height, bitDepth;
  uint32_t crc;    // an HD format's CRC option (for the decoder, whether the ID may carry one)
  uint32_t alpha;  // 0 none, 1 transform-coded, 2 lossless; alpha formats decode it
};

// Appended only: a seed's first byte names its format by index.
constexpr Format kFormats[] = {
    {1271, 256, 120, 10, 0, 0}, {1273, 256, 128, 8, 1, 0},  {1274, 272, 120, 8, 0, 0},
    {1270, 256, 128, 10, 0, 2}, {1270, 256, 128, 10, 0, 1}, {1271, 256, 120, 12, 1, 0},
    {1272, 274, 130, 8, 0, 0},  {1272, 262, 121, 8, 0, 0},  {1274, 298, 123, 8, 1, 0},
    {1253, 0, 0, 0, 1, 0},      {1252, 0, 0, 0, 0, 0},      {1242, 0, 0, 0, 1, 0},
};
constexpr size_t kFormatCount = sizeof(kFormats) / sizeof(kFormats[0]);

struct Layout {
  uint32_t componentType, rasterColourModel, colourLayout, frameLayout;
};

// Candidate rasters; each format keeps those its decoder accepts.
constexpr Layout kLayouts[] = {
    {1, 1, 0x1, 64},     {1, 1, 0x2, 64},      {4, 1, 0x1, 64},    {4, 1, 0x2, 64},
    {1024, 1, 0x2, 64},  {0x20000, 1, 0x1, 64}, {1, 2, 0x8, 64},    {1, 2, 0x4, 64},
    {1, 2, 0x40, 64},    {1, 2, 0x80, 64},     {4, 2, 0x4, 64},    {0x20000, 2, 0x4, 64},
    {16, 2, 0x40, 64},   {1, 1, 0x1, 1},       {1, 1, 0x2, 8},     {4, 1, 0x1, 4},
};
constexpr uint32_t kThreadCounts[] = {1, 2, 4};
constexpr size_t kGuard = 64;
constexpr uint8_t kGuardByte = 0xA5;

struct FormatState {
  CompressedParams compressed{};
  std::vector<size_t> layouts;  // accepted indices into kLayouts
  KelDecoder* handle = nullptr;
  size_t layout = SIZE_MAX;     // what the handle is configured for
  uint32_t threads = 0;
  bool verify = false;
  bool padded = false;
  uint32_t outputBytes = 0;
};

std::vector<FormatState> formats;

CompressedParams compressedParams(const Format& f) {
  CompressedParams c{};
  if (f.width == 0) {
    KEL_MakeCompressedParamsHD(&c, f.id, f.crc);
    c.colourTag = 1;
    c.colourModel = 1;
  } else {
    const bool rgb = f.id == 1270;
    KEL_MakeCompressedParamsRI(&c, f.id, f.width, f.height, 1, rgb ? 2 : 1, 1, f.bitDepth, 0, 0, f.crc, 1, f.alpha != 0, f.alpha == 2, 0);
  }
  return c;
}

UncompressedParams uncompressedParams(const CompressedParams& c, size_t layout, bool padded) {
  const Layout& l = kLayouts[layout];
  UncompressedParams u{};
  KEL_MakeUncompressedParams(&u, l.componentType, 0, l.rasterColourModel, l.colourLayout, l.frameLayout, 0, 0, 0, 0);
  if (padded) u.rowBytes = KEL_GetRowBytes(c.width ? c.width : 1920, &u) + 36;
  return u;
}

DecodeOperationParams operationParams(const Format& f, uint32_t threads, bool verifyTrailer) {
  DecodeOperationParams d{};
  KEL_MakeDecodeOperationParams(&d, 1, threads, verifyTrailer, f.alpha != 0);
  return d;
}

void makeFormats() {
  KEL_Initialize();
  for (const Format& f : kFormats) {
    FormatState s;
    s.compressed = compressedParams(f);
    const DecodeOperationParams d = operationParams(f, 1, false);
    for (size_t l = 0; l < sizeof(kLayouts) / sizeof(kLayouts[0]); ++l) {
      const UncompressedParams u = uncompressedParams(s.compressed, l, false);
      KelDecoder* probe = nullptr;
      if (KEL_CreateDecoder(&s.compressed, &u, &d, &probe) == 0) s.layouts.push_back(l);
      KEL_DeleteDecoder(probe);
    }
    if (s.layouts.empty()) {
      std::fprintf(stderr, "format %u %ux%u: no raster layout accepted\n", f.id, f.width, f.height);
      std::abort();
    }
    if (std::getenv("KELZI_FUZZ_VERBOSE")) {
      std::fprintf(stderr, "format %zu (%u):", formats.size(), f.id);
      for (size_t l : s.layouts) std::fprintf(stderr, " %zu", l);
      std::fprintf(stderr, "\n");
    }
    formats.push_back(std::move(s));
  }
}

// Configures the format's handle for the layout, thread count, trailer check
// and pitch;
// false when the decoder refuses (a padded pitch some layout cannot take).
bool configure(size_t index, size_t layout, uint32_t threads, bool verify, bool padded) {
  FormatState& s = formats[index];
  if (s.handle && s.layout == layout && s.threads == threads && s.verify == verify && s.padded == padded) return true;
  const UncompressedParams u = uncompressedParams(s.compressed, layout, padded);
  const DecodeOperationParams d = operationParams(kFormats[index], threads, verify);
  const int32_t status = s.handle ? KEL_ConfigureDecoder(&s.compressed, &u, &d, s.handle)
                                  : KEL_CreateDecoder(&s.compressed, &u, &d, &s.handle);
  s.layout = status == 0 ? layout : SIZE_MAX;
  s.threads = threads;
  s.verify = verify;
  s.padded = padded;
  if (status != 0) return false;
  s.outputBytes = KEL_GetUncompressedBufferSize(&s.compressed, &u, 1);
  return s.outputBytes != 0;
}

bool guardsIntact(const uint8_t* buffer, size_t rasterBytes) {
  for (size_t i = 0; i < kGuard; ++i) {
    if (buffer[i] != kGuardByte || buffer[kGuard + rasterBytes + i] != kGuardByte) return false;
  }
  return true;
}

// Decodes into a guarded raster; aborts on a positive status or a write
// outside the raster.
void decodeGuarded(KelDecoder* handle, const uint8_t* frame, size_t frameBytes, uint32_t rasterBytes) {
  std::unique_ptr<uint8_t[]> output(new uint8_t[rasterBytes + 2 * kGuard]);
  std::memset(output.get(), kGuardByte, kGuard);
  std::memset(output.get() + kGuard + rasterBytes, kGuardByte, kGuard);
  const int32_t status =
      KEL_DecodeFrame(handle, frame, output.get() + kGuard, static_cast<uint32_t>(frameBytes), rasterBytes);
  if (std::getenv("KELZI_FUZZ_VERBOSE")) std::fprintf(stderr, "status %d\n", status);
  if (status > 0) std::abort();
  if (!guardsIntact(output.get(), rasterBytes)) {
    std::fprintf(stderr, "write outside the raster\n");
    std::abort();
  }
}

// A decoder for whatever the frame's header names (kept small so that an
// input stays quick), into the layout the options byte picks.
void decodeAsHeaderSays(const uint8_t* frame, size_t frameBytes, uint8_t options) {
  CompressedParams c{};
  c.size = 60;
  uint32_t scanCode = 0;
  if (KEL_GetInfoFromCompressedFrame(frame, static_cast<uint32_t>(frameBytes), &c, &scanCode) != 0) return;
  if (uint64_t{c.width} * c.height > 512 * 256) return;
  if (c.compressionId < 1270 && frameBytes < 188416) return;  // fixed IDs are 1080- or 720-line frames
  const UncompressedParams u = uncompressedParams(c, options % (sizeof(kLayouts) / sizeof(kLayouts[0])), (options & 0x80) != 0);
  DecodeOperationParams d{};
  KEL_MakeDecodeOperationParams(&d, 1, 1 + ((options >> 4) & 1), c.crcEnabled, (options >> 6) & 1);
  KelDecoder* handle = nullptr;
  if (KEL_CreateDecoder(&c, &u, &d, &handle) != 0) return;
  const uint32_t rasterBytes = KEL_GetUncompressedBufferSize(&c, &u, 1);
  if (rasterBytes != 0 && rasterBytes <= (64u << 20)) decodeGuarded(handle, frame, frameBytes, rasterBytes);
  KEL_DeleteDecoder(handle);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  makeFormats();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > (1u << 20) + 2) return 0;
  const size_t index = data[0] % (kFormatCount + 1);
  const uint8_t options = data[1];
  const size_t frameBytes = size - 2;
  std::unique_ptr<uint8_t[]> frame(new uint8_t[frameBytes ? frameBytes : 1]);
  if (frameBytes) std::memcpy(frame.get(), data + 2, frameBytes);
  if (index == kFormatCount) {
    decodeAsHeaderSays(frame.get(), frameBytes, options);
    return 0;
  }
  const FormatState& s = formats[index];
  const size_t layout = s.layouts[(options & 15) % s.layouts.size()];
  const uint32_t threads = kThreadCounts[((options >> 4) & 3) % 3];
  if (!configure(index, layout, threads, (options & 0x40) != 0, (options & 0x80) != 0)) return 0;
  decodeGuarded(s.handle, frame.get(), frameBytes, s.outputBytes);
  return 0;
}
