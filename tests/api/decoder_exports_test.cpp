#include <gtest/gtest.h>

#include "common/picture_header.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "api/decoder_handle.h"
#include "api/lifetime.h"
#include "kelzi.h"
#include "tables/compression_id_catalogue.h"
#include "tables/compression_records.h"
#include "cpu/cpu_features.h"

namespace kelzi {
namespace {

// Decoding into interleaved YCbCr 4:2:2 rasters: 8-bit samples, or 16-bit
// words with 10 significant bits for the 10-bit IDs.
class DecoderExports : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(KEL_Initialize(), 0); }
};

struct Records {
  CompressedParams c{};
  UncompressedParams u{};
  DecodeOperationParams d{};
  EncodeOperationParams e{};
};

Records setupFor(uint32_t id, uint32_t width = 0, uint32_t height = 0, uint32_t threads = 4) {
  Records s;
  const CompressionIdRecord* r = findCompressionRecord(id);
  if (id >= 1270) {
    KEL_MakeCompressedParamsRI(&s.c, id, width, height, 1, 1, 1, r->bitDepth, 0, 0, 0, 0, 0, 0, 0);
  } else {
    KEL_MakeCompressedParamsHD(&s.c, id, 0);
  }
  // Keep the coded width of the IDs stored narrower than their raster.
  const uint32_t widthMode = r->fixedRaster && findCompressionIdInfo(id)->width != r->codedWidth ? 4 : 0;
  // 10-bit IDs decode into 16-bit words with 10 significant bits, 8-bit IDs into bytes.
  const uint32_t componentType = r->bitDepth == 10 ? 4 : 1;
  // Two-field IDs: a raster holding both fields line by line.
  const uint32_t frameLayout = findCompressionIdInfo(id)->fieldCount == 2 ? 1 : 64;
  KEL_MakeUncompressedParams(&s.u, componentType, 0, 1, 0x1, frameLayout, widthMode, 0, 0, 0);
  KEL_MakeEncodeOperationParams(&s.e, 4);
  KEL_MakeDecodeOperationParams(&s.d, 1, threads, 1, 0);
  return s;
}

// A picture with smooth gradients, texture, edges and a little noise (or two
// flat levels, one for luma and one for chroma) in the raster's sample form.
std::vector<uint8_t> picture(const Records& s, uint32_t bytes, uint32_t pitch, bool flat, uint32_t seed = 3) {
  std::vector<uint8_t> r(bytes);
  std::mt19937 rng(seed);
  const bool words = s.u.componentType == 4;
  const size_t step = words ? 2 : 1;
  for (size_t i = 0; i + step <= bytes; i += step) {
    const size_t y = i / pitch, x = (i % pitch) / step;
    double v = flat ? (x % 2 ? 0.5 : 0.3)
                    : 0.35 + 0.25 * std::sin(double(x) * 0.05) * std::cos(double(y) * 0.07) +
                          ((x / 64 + y / 48) % 2 ? 0.1 : 0.0) + (rng() % 100) / 4000.0;
    v = std::clamp(v, 0.0, 1.0);
    if (words) {
      const uint16_t w = static_cast<uint16_t>(uint16_t(64 + v * 876.0) << 6);
      r[i] = static_cast<uint8_t>(w);
      r[i + 1] = static_cast<uint8_t>(w >> 8);
    } else {
      r[i] = static_cast<uint8_t>(16 + v * 219.0);
    }
  }
  return r;
}

struct Coded {
  std::vector<uint8_t> source, frame;
  uint32_t rasterBytes = 0, pitch = 0;
};

Coded encode(const Records& s, bool flat) {
  Coded out;
  out.rasterBytes = KEL_GetUncompressedBufferSize(&s.c, &s.u, 1);
  KelEncoder* enc = nullptr;
  EXPECT_EQ(KEL_CreateEncoder(&s.c, &s.u, &s.e, &enc), 0);
  if (!enc) return out;
  const CompressionIdRecord* r = findCompressionRecord(s.c.compressionId);
  const uint32_t width = r->fixedRaster ? (s.u.widthMode == 4 ? r->codedWidth : findCompressionIdInfo(s.c.compressionId)->width)
                                        : s.c.width;
  out.pitch = KEL_GetRowBytes(width, &s.u);
  out.source = picture(s, out.rasterBytes, out.pitch, flat);
  out.frame.assign(KEL_GetCompressedBufferSize(&s.c), 0);
  uint32_t written = 0;
  EXPECT_EQ(KEL_EncodeFrame(enc, out.source.data(), out.frame.data(), out.rasterBytes,
                            static_cast<uint32_t>(out.frame.size()), &written),
            0);
  out.frame.resize(written);
  KEL_DeleteEncoder(enc);
  return out;
}

// Decodes into a buffer with guard bytes on both sides; the guards must stay.
int32_t decode(const Records& s, const std::vector<uint8_t>& frame, std::vector<uint8_t>& raster, uint32_t bytes) {
  KelDecoder* dec = nullptr;
  int32_t status = KEL_CreateDecoder(&s.c, &s.u, &s.d, &dec);
  if (status != 0) return status;
  std::vector<uint8_t> guarded(bytes + 64 + 16, 0xC3);
  uint8_t* out = guarded.data() + 64;  // 16-byte aligned within the vector's block
  out += (16 - reinterpret_cast<uintptr_t>(out) % 16) % 16;
  status = KEL_DecodeFrame(dec, frame.data(), out, static_cast<uint32_t>(frame.size()), bytes);
  KEL_DeleteDecoder(dec);
  for (uint8_t* p = guarded.data(); p < out; ++p) EXPECT_EQ(*p, 0xC3) << "wrote before the raster";
  for (uint8_t* p = out + bytes; p < guarded.data() + guarded.size(); ++p) EXPECT_EQ(*p, 0xC3) << "wrote past it";
  raster.assign(out, out + bytes);
  return status;
}

// PSNR over the samples: bytes, or the 10 significant bits of 16-bit words.
double psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, bool words) {
  double e = 0;
  size_t n = 0;
  const size_t step = words ? 2 : 1;
  for (size_t i = 0; i + step <= a.size(); i += step, ++n) {
    const double x = words ? ((a[i] | (a[i + 1] << 8)) >> 6) : a[i];
    const double y = words ? ((b[i] | (b[i + 1] << 8)) >> 6) : b[i];
    e += (x - y) * (x - y);
  }
  const double peak = words ? 1023.0 : 255.0;
  if (e == 0) return 99;
  return 10 * std::log10(peak * peak * double(n) / e);
}

struct RoundTripCase {
  uint32_t id, width, height;
  double floor;  // measured PSNR less a margin
};

TEST_F(DecoderExports, RoundTripsMeetTheirFloorAndFlatFieldsComeBackExact) {
  // Floors: the PSNR measured on this picture, less 1 dB.
  const std::vector<RoundTripCase> cases = {
      {1235, 0, 0, 45.6},   {1237, 0, 0, 43.6},   {1238, 0, 0, 45.2},  {1250, 0, 0, 46.3},
      {1251, 0, 0, 45.7},   {1252, 0, 0, 44.1},   {1253, 0, 0, 36.8},  {1241, 0, 0, 45.1},
      {1242, 0, 0, 42.8},   {1243, 0, 0, 44.6},   {1244, 0, 0, 44.0},  {1258, 0, 0, 43.8},
      {1259, 0, 0, 43.4},   {1260, 0, 0, 43.3},   {1271, 640, 360, 45.7}, {1272, 640, 360, 45.2}, {1273, 720, 480, 43.5},
      {1274, 1000, 500, 36.0},
  };

  for (const RoundTripCase& c : cases) {
    const Records s = setupFor(c.id, c.width, c.height);
    for (bool flat : {false, true}) {
      const Coded coded = encode(s, flat);
      ASSERT_FALSE(coded.frame.empty()) << c.id;
      std::vector<uint8_t> raster;
      ASSERT_EQ(decode(s, coded.frame, raster, coded.rasterBytes), 0) << c.id;
      const double p = psnr(coded.source, raster, s.u.componentType == 4);
      if (flat) {
        // Exact wherever an 8-line block row lies wholly inside the picture
        // (blocks that reach below it are coded with the centred padding).
        const CompressionIdRecord* r = findCompressionRecord(c.id);
        const uint32_t fields = r->frameCoded ? 1 : 2;
        const uint32_t lines = r->fixedRaster ? r->codedLines : c.height;
        const size_t exactBytes = size_t{(lines / fields) / 8 * 8 * fields} * coded.pitch;
        EXPECT_TRUE(std::equal(raster.begin(), raster.begin() + exactBytes, coded.source.begin()))
            << c.id << " flat field";
      } else {
        EXPECT_GE(p, c.floor) << c.id;
      }
    }
  }
}

// The thread count and the processor's features (portable band job and
// kernels, or the SIMD ones) change nothing in the picture.
TEST_F(DecoderExports, ThreadCountAndProcessorDoNotChangeThePicture) {
  for (uint32_t id : {1237u, 1241u, 1260u}) {
    Records s = setupFor(id);
    const Coded coded = encode(s, false);
    std::vector<uint8_t> reference;
    for (uint32_t threads : {1u, 4u, 15u}) {
      s.d.threadCount = threads;
      std::vector<uint8_t> raster;
      ASSERT_EQ(decode(s, coded.frame, raster, coded.rasterBytes), 0) << threads;
      if (reference.empty()) {
        reference = raster;
      } else {
        EXPECT_TRUE(raster == reference) << id << " with " << threads << " threads";
      }
    }
    // Without SSE3 every raster form is still written, 16-bit words included.
    setCpuFeatureOverride(kCpuMmx | kCpuSse | kCpuSse2);
    std::vector<uint8_t> portable;
    const int32_t status = decode(s, coded.frame, portable, coded.rasterBytes);
    clearCpuFeatureOverride();
    ASSERT_EQ(status, 0);
    EXPECT_TRUE(portable == reference) << id << " on a processor without SSE3";
  }
}

TEST_F(DecoderExports, OneContextPerPoolThread) {
  const std::pair<uint32_t, uint32_t> cases[] = {{0, 1}, {1, 1}, {5, 5}, {100, 32}};
  for (const auto& [requested, contexts] : cases) {
    Records s = setupFor(1237, 0, 0, requested);
    KelDecoder* h = nullptr;
    ASSERT_EQ(KEL_CreateDecoder(&s.c, &s.u, &s.d, &h), 0);
    auto* handle = reinterpret_cast<DecoderHandle*>(h);
    EXPECT_EQ(handle->contextCount(), contexts) << requested;
    // The calling thread is a worker: the pool holds the others.
    EXPECT_EQ(handle->threadPool().threadCount(), contexts - 1) << requested;
    for (uint32_t i = 0; i < contexts; ++i) EXPECT_TRUE(handle->context(i).bandJob) << i;
    // Fewer threads on reconfiguration keep fewer contexts.
    s.d.threadCount = 2;
    ASSERT_EQ(KEL_ConfigureDecoder(&s.c, &s.u, &s.d, h), 0);
    EXPECT_EQ(handle->contextCount(), 2u);
    KEL_DeleteDecoder(h);
  }
}

TEST_F(DecoderExports, CreationChecksInTheirOrder) {
  const Records good = setupFor(1237);
  KelDecoder* h = nullptr;
  struct Case {
    const char* name;
    void (*change)(Records&);
    int32_t status;
  };
  const Case cases[] = {
      {"valid", [](Records&) {}, 0},
      {"compressed size word", [](Records& s) { s.c.size = 59; }, -1010},
      {"operation size word", [](Records& s) { s.d.size = 8; }, -1010},
      {"listed but not accepted", [](Records& s) { s.c.compressionId = 1254; }, -1001},
      {"picture too narrow", [](Records& s) {
         s.c.compressionId = 1272;
         s.c.width = 255;
         s.c.height = 720;
       }, -1005},
      {"reduced size", [](Records& s) {
         s.u.frameLayout = 512;
         s.d.scale = 2;
       }, 0},
      {"reduced size of the profile coded as one picture of two fields", [](Records& s) {
         s.c.compressionId = 1260;
         s.u.frameLayout = 16;
         s.d.scale = 2;
       }, 0},
      {"inter-field gap", [](Records& s) { s.u.interfieldGap = 8; }, -32},
  };
  for (const Case& c : cases) {
    Records s = good;
    c.change(s);
    h = nullptr;
    const int32_t status = KEL_CreateDecoder(&s.c, &s.u, &s.d, &h);
    EXPECT_EQ(status, c.status) << c.name;
    EXPECT_EQ(h != nullptr, status == 0) << c.name;
    KEL_DeleteDecoder(h);
  }
  EXPECT_EQ(KEL_CreateDecoder(&good.c, &good.u, &good.d, nullptr), -1005);
  KEL_DeleteDecoder(nullptr);
}

TEST_F(DecoderExports, FrameCallChecks) {
  const Records s = setupFor(1237, 0, 0, 3);
  const Coded coded = encode(s, false);
  KelDecoder* h = nullptr;
  ASSERT_EQ(KEL_CreateDecoder(&s.c, &s.u, &s.d, &h), 0);
  std::vector<uint8_t> raster(coded.rasterBytes + 32);
  uint8_t* out = raster.data() + (16 - reinterpret_cast<uintptr_t>(raster.data()) % 16) % 16;
  const uint32_t in = static_cast<uint32_t>(coded.frame.size());
  EXPECT_EQ(KEL_DecodeFrame(h, coded.frame.data(), out, in, coded.rasterBytes), 0);
  EXPECT_EQ(KEL_DecodeFrame(h, coded.frame.data(), out, in - 1, coded.rasterBytes), -1005);
  EXPECT_EQ(KEL_DecodeFrame(h, coded.frame.data(), out, in, coded.rasterBytes - 1), -1005);
  EXPECT_EQ(KEL_DecodeFrame(h, coded.frame.data(), out + 1, in, coded.rasterBytes), -20);
  EXPECT_EQ(KEL_DecodeFrame(nullptr, coded.frame.data(), out, in, coded.rasterBytes), -1005);
  EXPECT_EQ(KEL_DecodeFrame(h, nullptr, out, in, coded.rasterBytes), -1005);
  EXPECT_EQ(KEL_DecodeFrame(h, coded.frame.data(), nullptr, in, coded.rasterBytes), -1005);
  // A failed configuration leaves a handle that decodes nothing until the next
  // one succeeds.
  Records bad = s;
  bad.u.interfieldGap = 8;
  EXPECT_EQ(KEL_ConfigureDecoder(&bad.c, &bad.u, &bad.d, h), -32);
  EXPECT_EQ(KEL_DecodeFrame(h, coded.frame.data(), out, in, coded.rasterBytes + 16), -8);
  ASSERT_EQ(KEL_ConfigureDecoder(&s.c, &s.u, &s.d, h), 0);
  EXPECT_EQ(KEL_DecodeFrame(h, coded.frame.data(), out, in, coded.rasterBytes), 0);
  bad = s;
  bad.c.size = 61;  // refused before the records are read
  EXPECT_EQ(KEL_ConfigureDecoder(&bad.c, &bad.u, &bad.d, h), -1010);
  EXPECT_EQ(KEL_DecodeFrame(h, coded.frame.data(), out, in, coded.rasterBytes), -8);
  KEL_DeleteDecoder(h);
}

// Both fields of a two-field frame, each flat at its own level, placed by the
// decoder's frame layout: one field only (16, 32), field after field (4), or
// line by line (1).
TEST_F(DecoderExports, FieldsArePlacedByTheFrameLayout) {
  Records s = setupFor(1241);  // 10-bit words, layout 1
  const uint32_t width = 1920, fieldLines = 540, pitch = KEL_GetRowBytes(width, &s.u);
  const uint16_t levels[2] = {300 << 6, 700 << 6};  // first field, second field
  std::vector<uint8_t> source(size_t{pitch} * 2 * fieldLines);
  for (size_t y = 0; y < 2 * fieldLines; ++y)
    for (size_t i = 0; i < pitch; i += 2) {
      source[y * pitch + i] = uint8_t(levels[y % 2]);
      source[y * pitch + i + 1] = uint8_t(levels[y % 2] >> 8);
    }
  KelEncoder* enc = nullptr;
  ASSERT_EQ(KEL_CreateEncoder(&s.c, &s.u, &s.e, &enc), 0);
  std::vector<uint8_t> frame(KEL_GetCompressedBufferSize(&s.c));
  uint32_t written = 0;
  ASSERT_EQ(KEL_EncodeFrame(enc, source.data(), frame.data(), uint32_t(source.size()), uint32_t(frame.size()), &written), 0);
  KEL_DeleteEncoder(enc);
  struct Case {
    uint32_t frameLayout;
    uint32_t lines;
    int (*fieldOfLine)(uint32_t line);
  };
  const Case cases[] = {
      {1, 1080, [](uint32_t y) { return int(y % 2); }},
      {4, 1080, [](uint32_t y) { return y < 540 ? 0 : 1; }},
      {16, 540, [](uint32_t) { return 0; }},
      {32, 540, [](uint32_t) { return 1; }},
  };
  for (const Case& c : cases) {
    Records d = s;
    d.u.frameLayout = c.frameLayout;
    const uint32_t bytes = KEL_GetUncompressedBufferSize(&d.c, &d.u, 1);
    ASSERT_EQ(bytes, size_t{pitch} * c.lines) << c.frameLayout;
    std::vector<uint8_t> raster;
    ASSERT_EQ(decode(d, frame, raster, bytes), 0) << c.frameLayout;
    for (uint32_t y = 0; y < c.lines; ++y) {
      // The last 4 lines of a field share blocks with the centred padding.
      if ((c.lines == 1080 && c.frameLayout == 1 ? y / 2 : y % 540) >= 536) continue;
      const uint16_t expected = levels[c.fieldOfLine(y)];
      const uint16_t luma = uint16_t(raster[size_t{y} * pitch] | (raster[size_t{y} * pitch + 1] << 8));
      ASSERT_EQ(luma, expected) << "layout " << c.frameLayout << " line " << y;
    }
  }
}


// A reconfiguration applies its own field gap, none included: the handle must
// not keep the gap of the configuration before (its raster would then overrun
// the buffer the new configuration asks for).
TEST_F(DecoderExports, ReconfigurationTakesTheNewFieldGapNoneIncluded) {
  Records gapped = setupFor(1241);
  gapped.u.frameLayout = 4;  // field after field
  gapped.u.interfieldGap = 64;
  Records plain = gapped;
  plain.u.interfieldGap = 0;
  const Coded coded = encode(setupFor(1241), false);
  ASSERT_FALSE(coded.frame.empty());
  std::vector<uint8_t> expected;
  const uint32_t bytes = KEL_GetUncompressedBufferSize(&plain.c, &plain.u, 1);
  ASSERT_EQ(decode(plain, coded.frame, expected, bytes), 0);

  KelDecoder* h = nullptr;
  ASSERT_EQ(KEL_CreateDecoder(&gapped.c, &gapped.u, &gapped.d, &h), 0);
  ASSERT_EQ(KEL_ConfigureDecoder(&plain.c, &plain.u, &plain.d, h), 0);
  std::vector<uint8_t> guarded(bytes + 64 + 16, 0xC3);
  uint8_t* out = guarded.data() + 64;
  out += (16 - reinterpret_cast<uintptr_t>(out) % 16) % 16;
  EXPECT_EQ(KEL_DecodeFrame(h, coded.frame.data(), out, static_cast<uint32_t>(coded.frame.size()), bytes), 0);
  KEL_DeleteDecoder(h);
  EXPECT_TRUE(std::all_of(out + bytes, guarded.data() + guarded.size(), [](uint8_t b) { return b == 0xC3; }));
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), out));
}

// A frame picture widened into a raster of two field areas: with a field
// gap the second area begins the gap later and holds what it holds without
// one; the gap itself is not written.
TEST_F(DecoderExports, ResampledFieldAreasKeepTheFieldGap) {
  const Coded coded = encode(setupFor(1260), false);
  ASSERT_FALSE(coded.frame.empty());
  const uint32_t gap = 4096;
  for (uint32_t componentType : {4u, 64u}) {
    SCOPED_TRACE(componentType);
    Records plain = setupFor(1260);
    plain.u.componentType = componentType;
    plain.u.frameLayout = 4;
    plain.u.widthMode = 0;  // widened to the raster width
    Records gapped = plain;
    gapped.u.interfieldGap = gap;
    const uint32_t plainBytes = KEL_GetUncompressedBufferSize(&plain.c, &plain.u, 1);
    const uint32_t gappedBytes = KEL_GetUncompressedBufferSize(&gapped.c, &gapped.u, 1);
    ASSERT_EQ(gappedBytes, plainBytes + gap);
    std::vector<uint8_t> a, b;
    ASSERT_EQ(decode(plain, coded.frame, a, plainBytes), 0);
    ASSERT_EQ(decode(gapped, coded.frame, b, gappedBytes), 0);
    const size_t area = plainBytes / 2;
    EXPECT_TRUE(std::equal(a.begin(), a.begin() + area, b.begin()));
    EXPECT_TRUE(std::all_of(b.begin() + area, b.begin() + area + gap, [](uint8_t v) { return v == 0xC3; }));
    EXPECT_TRUE(std::equal(a.begin() + area, a.end(), b.begin() + area + gap));
  }
}

// Damaged frames: each returns an error or a picture, never writes outside
// the raster (guard bytes) and never reads outside the frame (exact-size
// copies, checked under the address sanitizer).
TEST_F(DecoderExports, DamagedFramesNeverEscapeTheirBuffers) {
  // 1271 and 1272 are also coded 4:2:0 from planar rasters (1272 with the
  // alpha plane, decoded too).
  for (uint32_t id : {1235u, 1241u, 1271u, 4271u, 4272u}) {
    const bool planar = id > 4000;
    if (planar) id -= 3000;
    Records s = id >= 1270 ? setupFor(id, 640, 360) : setupFor(id);
    if (id == 1271) {
      s.c.variableSize = 1;
    }
    if (planar) {
      const bool alpha = id == 1272;
      s.c.chromaRequest = 4;
      s.c.alpha = alpha ? 1 : 0;
      s.u.colourLayout = alpha ? 0x100000 : 0x20000;
      s.d.decodeAlpha = alpha ? 1 : 0;
    }
    s.d.verifyTrailer = 0;
    const Coded coded = encode(s, false);
    ASSERT_FALSE(coded.frame.empty());
    const uint32_t header = loadBigEndian32(coded.frame.data());
    const uint32_t fieldBytes = id == 1241 ? uint32_t(coded.frame.size() / 2) : uint32_t(coded.frame.size());
    std::vector<std::pair<std::string, std::vector<uint8_t>>> frames;
    auto damaged = [&](const std::string& name, auto change) {
      std::vector<uint8_t> f = coded.frame;
      change(f);
      frames.emplace_back(name, std::move(f));
    };
    for (uint32_t cut : {0u, 44u, 100u, 368u, header, header + 200, fieldBytes - 4, uint32_t(coded.frame.size() - 1)})
      damaged("truncated at " + std::to_string(cut), [&](auto& f) { f.resize(std::min<size_t>(cut, f.size())); });
    damaged("row offset past the field", [&](auto& f) { storeBigEndian32(&f[368 + 8], fieldBytes); });
    damaged("row offset near the end", [&](auto& f) { storeBigEndian32(&f[368 + 8], fieldBytes - header - 8); });
    damaged("row offsets descending", [&](auto& f) { storeBigEndian32(&f[368 + 4], 0x7FFFFFFC); });
    damaged("header size", [&](auto& f) { storeBigEndian32(&f[0], 0xFFFFFFFF); });
    damaged("row count too large", [&](auto& f) { f[364] = f[365] = 0xFF; });
    damaged("no rows", [&](auto& f) { f[364] = f[365] = 0; });
    damaged("field code 3", [&](auto& f) { f[5] = 3; });
    damaged("variable size on a fixed frame", [&](auto& f) { f[5] |= 0xF0; });
    damaged("all-zero rows", [&](auto& f) { std::fill(f.begin() + header, f.begin() + fieldBytes - 4, 0); });
    damaged("all-one rows", [&](auto& f) { std::fill(f.begin() + header, f.begin() + fieldBytes - 4, 0xFF); });
    std::mt19937 rng(id);
    for (int i = 0; i < 12; ++i) {
      damaged("bit flips " + std::to_string(i), [&](auto& f) {
        for (int k = 0; k < 8; ++k) f[header + rng() % (f.size() - header)] ^= uint8_t(1u << (rng() % 8));
      });
    }
    damaged("random bytes", [&](auto& f) {
      for (size_t k = header; k < f.size(); ++k) f[k] = uint8_t(rng());
    });
    for (const auto& [name, frame] : frames) {
      std::vector<uint8_t> exact(frame);  // the decoder sees exactly these bytes
      std::vector<uint8_t> raster;
      // Input shorter than required is refused by the size check unless the
      // decoder takes variable-size input; feed those through that path too.
      Records v = s;
      if (exact.size() < coded.frame.size()) v.c.variableSize = 1;
      const int32_t status = decode(v, exact, raster, coded.rasterBytes);
      EXPECT_LE(status, 0) << id << (planar ? " 4:2:0 " : " ") << name;
    }
  }
}

}  // namespace
}  // namespace kelzi
