// Test helpers of the RGB(A) writers: synthetic RGB-coded 4:4:4 macroblock rows
// addressed by picture position, the raster description of a writer test, and
// a per-pixel reference of the YCbCr to RGB conversion written from its rules
// (independent of the kernels).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "raster/core/convert_options.h"
#include "raster/core/raster_conversion_params.h"
#include "raster/core/raster_writer.h"
#include "support/macroblock_rows.h"
#include "cpu/cpu_features.h"

namespace kelzi::test {

// `count` RGB-coded macroblocks (twelve 128-byte blocks of block layout 7:
// upper half R left, R right, G left, G right, B left, B right, then the lower
// half) at picture scale `scale`; at scale 2 and 4 each block holds its 4x4 or
// 2x2 tile at its start.
class RgbCodedRow {
 public:
  RgbCodedRow(uint32_t count, uint32_t scale)
      : count_(count), n_(8 / scale), samples_(size_t{count} * 768 + 8, 0) {}

  const uint16_t* data() const { return samples_.data(); }
  uint32_t lines() const { return 2 * n_; }
  uint32_t pixels() const { return 2 * n_ * count_; }

  // Sample of component c (0 red, 1 green, 2 blue) of pixel x on line `line`.
  uint16_t& sample(uint32_t c, uint32_t x, uint32_t line) {
    const uint32_t mb = x / (2 * n_), xi = x % (2 * n_);
    const uint32_t block = (line < n_ ? 0 : 6) + 2 * c + (xi >= n_ ? 1 : 0);
    return samples_[size_t{mb} * 768 + block * 64 + (line % n_) * n_ + xi % n_];
  }

  // Every sample of every block random below `limit`.
  void fillRandom(uint32_t seed, uint32_t limit = 0x10000) {
    std::mt19937 rng(seed);
    for (size_t i = 0; i < size_t{count_} * 768; ++i) samples_[i] = static_cast<uint16_t>(rng() % limit);
  }

 private:
  uint32_t count_;
  uint32_t n_;
  std::vector<uint16_t> samples_;
};

// A writer from `make()`, initialised with `params`. With `scalar` it is built on
// a processor without SIMD, so that it binds the scalar kernels.
template <class Make>
std::unique_ptr<RasterWriter> buildWriter(Make make, const RasterConversionParams& params,
                                          bool scalar) {
  initCpuFeatures();
  if (scalar) setCpuFeatureOverride(0);
  std::unique_ptr<RasterWriter> w(make());
  if (scalar) clearCpuFeatureOverride();
  EXPECT_EQ(kConvOk, w->init(params));
  return w;
}

// Writes one row of macroblocks covering `width` pixels into `raster`: through
// the exact-width call when `exact`, else as whole macroblocks. `partial` marks
// the row cut by the raster's bottom edge. Returns the writer's status.
inline int32_t writeRow(RasterWriter& w, const uint16_t* macroblocks, uint8_t* raster, uint32_t width,
                        bool exact, bool partial = false) {
  ConvertOptions o{};
  o.lastRowPartial = partial ? 1 : 0;
  return exact ? w.writeMacroblocksOther(macroblocks, nullptr, raster, width, &o)
               : w.writeMacroblocks(macroblocks, raster, 0, (width + 15) / 16, &o);
}

// The description a decoder gives its writer: block layout 7, frame pictures.
inline RasterConversionParams writerParams(uint32_t formatCode, uint32_t width, uint32_t height,
                                           uint32_t colourLayout, uint32_t frameLayout,
                                           uint32_t scale, uint32_t rowBytes) {
  RasterConversionParams p;
  p.formatCode = formatCode;
  p.frameLayout = frameLayout;
  p.colourLayout = colourLayout;
  p.scale = scale;
  p.width = static_cast<uint16_t>(width);
  p.height = static_cast<uint16_t>(height);
  p.mbColumns = static_cast<uint16_t>((width + 15) / 16);
  p.mbRows = static_cast<uint16_t>((height + 15) / 16);
  p.padLines = static_cast<uint16_t>(16 * p.mbRows - height);
  p.progressive = 1;
  p.blockLayout = 7;
  p.outputColourCode = 2;
  p.rowBytes = rowBytes;
  p.rasterRowBytes = rowBytes;
  return p;
}

// Red, green and blue on the 16-bit scale (0..65535) of pixel p (0-15) of one
// macroblock line: luma samples y[16], chroma samples cb[8], cr[8] on the
// 14-bit macroblock scale.
struct Rgb16 {
  uint32_t r, g, b;
};

inline Rgb16 referenceYccToRgb(bool bt601, const uint16_t* y, const uint16_t* cb, const uint16_t* cr,
                               int p) {
  const int64_t kr = bt601 ? 22458 : 25226, kgb = bt601 ? 5512 : 3001, kgr = bt601 ? 11439 : 7499,
                kb = bt601 ? 28384 : 29724;
  auto centred = [](uint16_t s) { return static_cast<int64_t>(static_cast<int16_t>(static_cast<uint16_t>(4 * s - 32768))); };
  auto term = [&](auto f) {
    const int j = p / 2;
    if (p % 2 == 0 || j == 7) return f(j);
    const int64_t sum = f(j) + f(j + 1);
    return sum >= 0 ? sum / 2 : -((-sum + 1) / 2);  // rounded down
  };
  const int64_t tr = term([&](int j) { return kr * centred(cr[j]); });
  const int64_t tg = term([&](int j) { return kgb * centred(cb[j]) + kgr * centred(cr[j]); });
  const int64_t tb = term([&](int j) { return kb * centred(cb[j]); });
  const int64_t luma = int64_t{static_cast<uint16_t>(4 * y[p])} * 16384;
  auto finish = [](int64_t v) {
    v = (v + 8192) >= 0 ? (v + 8192) / 16384 : -((-(v + 8192) + 16383) / 16384);
    return static_cast<uint32_t>(v < 0 ? 0 : (v > 65535 ? 65535 : v));
  };
  return {finish(luma + tr), finish(luma - tg), finish(luma + tb)};
}

// The expected raster of one 4:2:2 macroblock row written to consecutive rows
// of `pitch` bytes: `place(Rgb16, uint8_t* pixel)` stores one pixel of
// `pixelBytes` bytes; every other byte keeps GuardedRaster::kUntouched.
template <class Place>
std::vector<uint8_t> expectedYccImage(MacroblockRow& row, bool bt601, uint32_t width, uint32_t lines,
                                      uint32_t pitch, size_t bytes, uint32_t pixelBytes, Place place) {
  std::vector<uint8_t> image(bytes, GuardedRaster::kUntouched);
  for (uint32_t line = 0; line < lines; ++line)
    for (uint32_t x = 0; x < width; ++x) {
      const uint32_t mb = x / 16;
      uint16_t y[16], cb[8], cr[8];
      for (uint32_t i = 0; i < 16; ++i) y[i] = row.luma(mb * 16 + i, line);
      for (uint32_t j = 0; j < 8; ++j) {
        cb[j] = row.cb(mb * 8 + j, line);
        cr[j] = row.cr(mb * 8 + j, line);
      }
      place(referenceYccToRgb(bt601, y, cb, cr, static_cast<int>(x % 16)),
            &image[size_t{line} * pitch + size_t{x} * pixelBytes]);
    }
  return image;
}

}  // namespace kelzi::test
