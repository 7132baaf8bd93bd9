// Compressed frames of any content through KEL_DecodeFrame, on small frames of
// every resolution-independent coding form, so that an input takes a fraction
// of a millisecond and a short run reaches deep into the decoder. Fixed-size
// IDs code 720- or 1080-line frames only: they are fuzzed through the row
// decoder and the frame driver targets, on small inputs.
//
// Input: byte 0 picks the format the decoder is configured for (ID, size,
// chroma form, depth, alpha); byte 1 picks the raster layout among those the
// format accepts, the thread count, trailer checking and a padded row pitch;
// byte 2 picks the decode scale. The rest is the frame. The raster sits
// between guard bytes: any write outside it aborts, and any read outside the
// frame or write outside the allocation is an address-sanitizer report. One
// more byte-0 value decodes the way a player does: a decoder made from what
// KEL_GetInfoFromCompressedFrame reads in the frame's own header.
//
// With KELZI_FUZZ_WRITE_SEEDS=<directory> the target writes one encoded frame
// of every format it can encode there, in the input form above, and exits.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "kelzi.h"

namespace {

struct Format {
  uint32_t id, width, height, bitDepth;
  uint32_t colourModel;  // 1 YCbCr, 2 RGB-coded
  uint32_t chroma;       // 1 4:2:2, 4 4:2:0 (1270 is 4:4:4 whatever it says)
  uint32_t crc;
  uint32_t alpha;        // 0 none, 1 transform-coded, 2 lossless; alpha formats decode it
  uint32_t variable;     // variable-size frames (lossless alpha needs them)
};

// Appended only: a corpus input's first byte names its format by index. A
// format the decoder refuses in every layout stays in the table, inert, and
// comes alive when the decoder learns it.
constexpr Format kFormats[] = {
    {1271, 256, 120, 10, 1, 1, 0, 0, 0}, {1271, 256, 120, 12, 1, 1, 1, 0, 0}, {1271, 256, 120, 10, 1, 4, 0, 0, 0},
    {1272, 256, 120, 8, 1, 1, 0, 0, 0},  {1272, 262, 121, 8, 1, 1, 1, 0, 0},  {1272, 256, 120, 8, 1, 4, 0, 0, 0},
    {1273, 256, 120, 8, 1, 1, 1, 0, 1},  {1273, 256, 120, 8, 1, 4, 0, 0, 0},  {1274, 256, 120, 8, 1, 1, 0, 0, 0},
    {1274, 298, 123, 8, 1, 1, 1, 0, 1},  {1274, 256, 120, 8, 1, 4, 1, 0, 0},  {1270, 256, 120, 10, 1, 1, 0, 0, 0},
    {1270, 256, 120, 12, 2, 1, 1, 0, 0}, {1270, 256, 120, 10, 2, 1, 0, 1, 0}, {1270, 256, 120, 10, 2, 1, 0, 2, 1},
    {1270, 256, 120, 10, 1, 1, 0, 1, 0}, {1270, 263, 125, 12, 1, 1, 1, 2, 1}, {1271, 254, 118, 12, 1, 4, 1, 0, 0},
    {1273, 258, 122, 10, 1, 4, 0, 1, 0},
};
constexpr size_t kFormatCount = sizeof(kFormats) / sizeof(kFormats[0]);

struct Layout {
  uint32_t componentType, rasterColourModel, colourLayout, frameLayout;
};

// Candidate rasters; each format keeps those its decoder accepts. Appended
// only, like the formats: a format's inputs pick among its accepted layouts.
constexpr Layout kLayouts[] = {
    {1, 1, 0x1, 64},      {1, 1, 0x2, 64},      {4, 1, 0x1, 64},       {4, 1, 0x2, 64},       {1024, 1, 0x2, 64},
    {0x20000, 1, 0x1, 64}, {1, 2, 0x8, 64},      {1, 2, 0x4, 64},       {1, 2, 0x40, 64},      {1, 2, 0x80, 64},
    {4, 2, 0x4, 64},      {0x20000, 2, 0x4, 64}, {16, 2, 0x40, 64},     {1, 1, 0x1, 1},        {1, 1, 0x2, 8},
    {4, 1, 0x1, 4},       {1, 1, 0x20000, 64},  {4, 1, 0x20000, 64},   {1, 1, 0x100000, 64},  {1, 1, 0x2000, 64},
    {4, 1, 0x2000, 64},   {1, 1, 0x80000, 64},  {4, 1, 0x80000, 64},   {1, 1, 0x40000, 64},   {4, 1, 0x40000, 64},
    {0x20000, 1, 0x20000, 64}, {4, 1, 0x100000, 64}, {0x20000, 1, 0x100000, 64},
};
constexpr size_t kLayoutCount = sizeof(kLayouts) / sizeof(kLayouts[0]);
constexpr uint32_t kThreadCounts[] = {1, 2, 3, 8};
constexpr uint32_t kScales[] = {1, 2, 4, 1};
constexpr size_t kPrefix = 3;
constexpr size_t kGuard = 64;
constexpr uint8_t kGuardByte = 0xA5;

struct FormatState {
  CompressedParams compressed{};
  std::vector<size_t> layouts;  // accepted indices into kLayouts
  KelDecoder* handle = nullptr;
  size_t layout = SIZE_MAX;     // what the handle is configured for
  uint32_t threads = 0, scale = 0;
  bool verify = false;
  bool padded = false;
  uint32_t outputBytes = 0;
};

std::vector<FormatState> formats;

// The handles are deleted at exit, before the formats go, as a host would:
// the leak check at the end of a run then finds nothing of them.
struct HandleRelease {
  ~HandleRelease() {
    for (FormatState& s : formats) {
      if (s.handle) KEL_DeleteDecoder(s.handle);
      s.handle = nullptr;
    }
  }
} handleRelease;

CompressedParams compressedParams(const Format& f) {
  CompressedParams c{};
  KEL_MakeCompressedParamsRI(&c, f.id, f.width, f.height, 1, f.colourModel, f.chroma, f.bitDepth, 0, 0, f.crc,
                             f.variable, f.alpha != 0, f.alpha == 2, 0);
  return c;
}

UncompressedParams uncompressedParams(const CompressedParams& c, size_t layout, bool padded) {
  const Layout& l = kLayouts[layout];
  UncompressedParams u{};
  KEL_MakeUncompressedParams(&u, l.componentType, 0, l.rasterColourModel, l.colourLayout, l.frameLayout, 0, 0, 0, 0);
  if (padded) u.rowBytes = KEL_GetRowBytes(c.width ? c.width : 1920, &u) + 36;
  return u;
}

DecodeOperationParams operationParams(const Format& f, uint32_t scale, uint32_t threads, bool verifyTrailer) {
  DecodeOperationParams d{};
  KEL_MakeDecodeOperationParams(&d, scale, threads, verifyTrailer, f.alpha != 0);
  return d;
}

void makeFormats() {
  KEL_Initialize();
  const bool verbose = std::getenv("KELZI_FUZZ_VERBOSE") != nullptr;
  for (const Format& f : kFormats) {
    FormatState s;
    s.compressed = compressedParams(f);
    const DecodeOperationParams d = operationParams(f, 1, 1, false);
    for (size_t l = 0; l < kLayoutCount; ++l) {
      const UncompressedParams u = uncompressedParams(s.compressed, l, false);
      KelDecoder* probe = nullptr;
      if (KEL_CreateDecoder(&s.compressed, &u, &d, &probe) == 0) s.layouts.push_back(l);
      KEL_DeleteDecoder(probe);
    }
    if (verbose) {
      std::fprintf(stderr, "format %zu (%u %ux%u chroma %u alpha %u):", formats.size(), f.id, f.width, f.height,
                   f.chroma, f.alpha);
      for (size_t l : s.layouts) std::fprintf(stderr, " %zu", l);
      std::fprintf(stderr, s.layouts.empty() ? " refused in every layout: inert\n" : "\n");
    }
    formats.push_back(std::move(s));
  }
}

// Configures the format's handle for the layout, scale, thread count, trailer
// check and pitch; false when the decoder refuses (a padded pitch or a scale
// some layout cannot take).
bool configure(size_t index, size_t layout, uint32_t scale, uint32_t threads, bool verify, bool padded) {
  FormatState& s = formats[index];
  if (s.handle && s.layout == layout && s.scale == scale && s.threads == threads && s.verify == verify &&
      s.padded == padded) {
    return true;
  }
  const UncompressedParams u = uncompressedParams(s.compressed, layout, padded);
  const DecodeOperationParams d = operationParams(kFormats[index], scale, threads, verify);
  const int32_t status = s.handle ? KEL_ConfigureDecoder(&s.compressed, &u, &d, s.handle)
                                  : KEL_CreateDecoder(&s.compressed, &u, &d, &s.handle);
  s.layout = status == 0 ? layout : SIZE_MAX;
  s.scale = scale;
  s.threads = threads;
  s.verify = verify;
  s.padded = padded;
  if (status != 0) return false;
  s.outputBytes = KEL_GetUncompressedBufferSize(&s.compressed, &u, scale);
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
void decodeAsHeaderSays(const uint8_t* frame, size_t frameBytes, uint8_t options, uint32_t scale) {
  CompressedParams c{};
  c.size = 60;
  uint32_t scanCode = 0;
  if (KEL_GetInfoFromCompressedFrame(frame, static_cast<uint32_t>(frameBytes), &c, &scanCode) != 0) return;
  if (uint64_t{c.width} * c.height > 512 * 256) return;
  if (c.compressionId < 1270) return;  // fixed IDs are 720- or 1080-line frames
  const UncompressedParams u = uncompressedParams(c, options % kLayoutCount, (options & 0x80) != 0);
  DecodeOperationParams d{};
  KEL_MakeDecodeOperationParams(&d, scale, 1 + ((options >> 4) & 1), c.crcEnabled, (options >> 6) & 1);
  KelDecoder* handle = nullptr;
  if (KEL_CreateDecoder(&c, &u, &d, &handle) != 0) return;
  const uint32_t rasterBytes = KEL_GetUncompressedBufferSize(&c, &u, scale);
  if (rasterBytes != 0 && rasterBytes <= (64u << 20)) decodeGuarded(handle, frame, frameBytes, rasterBytes);
  KEL_DeleteDecoder(handle);
}

// A smooth picture with some texture, so that every coefficient band is used.
void fillPicture(std::vector<uint8_t>& raster, uint32_t seed) {
  uint32_t state = seed * 2654435761u + 1;
  for (size_t i = 0; i < raster.size(); ++i) {
    state = state * 1664525u + 1013904223u;
    raster[i] = static_cast<uint8_t>((i * 7 / 3 + (i >> 9) * 5) + ((state >> 24) & 31));
  }
}

// One encoded frame of every format the encoder takes, in the input form.
void writeSeeds(const char* directory) {
  for (size_t index = 0; index < kFormatCount; ++index) {
    const Format& f = kFormats[index];
    const FormatState& s = formats[index];
    for (size_t pick = 0; pick < s.layouts.size(); ++pick) {
      const UncompressedParams u = uncompressedParams(s.compressed, s.layouts[pick], false);
      EncodeOperationParams e{};
      KEL_MakeEncodeOperationParams(&e, 1);
      KelEncoder* encoder = nullptr;
      if (KEL_CreateEncoder(&s.compressed, &u, &e, &encoder) != 0) continue;
      std::vector<uint8_t> raster(KEL_GetUncompressedBufferSize(&s.compressed, &u, 1));
      fillPicture(raster, static_cast<uint32_t>(index));
      std::vector<uint8_t> frame(KEL_GetCompressedBufferSize(&s.compressed));
      uint32_t written = 0;
      const int32_t status = KEL_EncodeFrame(encoder, raster.data(), frame.data(), static_cast<uint32_t>(raster.size()),
                                             static_cast<uint32_t>(frame.size()), &written);
      KEL_DeleteEncoder(encoder);
      if (status != 0 || written == 0) continue;
      frame.resize(written);
      const uint8_t prefix[kPrefix] = {static_cast<uint8_t>(index), static_cast<uint8_t>(pick | (f.crc ? 0x40 : 0)), 0};
      const std::string path = std::string(directory) + "/format-" + std::to_string(index) + "-" +
                               std::to_string(f.id) + ".bin";
      if (FILE* out = std::fopen(path.c_str(), "wb")) {
        std::fwrite(prefix, 1, kPrefix, out);
        std::fwrite(frame.data(), 1, frame.size(), out);
        std::fclose(out);
      }
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  makeFormats();
  if (const char* directory = std::getenv("KELZI_FUZZ_WRITE_SEEDS")) {
    writeSeeds(directory);
    std::exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kPrefix || size > (1u << 20) + kPrefix) return 0;
  const size_t index = data[0] % (kFormatCount + 1);
  const uint8_t options = data[1];
  const uint32_t scale = kScales[data[2] & 3];
  const size_t frameBytes = size - kPrefix;
  // An exact-size copy: any read past the frame is an address-sanitizer report.
  std::unique_ptr<uint8_t[]> frame(new uint8_t[frameBytes ? frameBytes : 1]);
  if (frameBytes) std::memcpy(frame.get(), data + kPrefix, frameBytes);
  if (index == kFormatCount) {
    decodeAsHeaderSays(frame.get(), frameBytes, options, scale);
    return 0;
  }
  const FormatState& s = formats[index];
  if (s.layouts.empty()) return 0;
  const size_t layout = s.layouts[(options & 15) % s.layouts.size()];
  const uint32_t threads = kThreadCounts[(options >> 4) & 3];
  if (!configure(index, layout, scale, threads, (options & 0x40) != 0, (options & 0x80) != 0)) return 0;
  decodeGuarded(s.handle, frame.get(), frameBytes, s.outputBytes);
  return 0;
}
