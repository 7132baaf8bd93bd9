// Writer-side RGB kernels: the YCbCr to RGB group kernel, the byte and word
// pixel packers, the 16-bit pixel stores and the reduced-scale tile writers.
// Exact bytes inside guard bytes and the rules' fixed values (tests/kernel_check
// runs the SIMD forms against their scalar twins).
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "raster/kernels/rgb16_pixel_stores.h"
#include "raster/kernels/rgb_coded_tiles.h"
#include "raster/kernels/rgb_pixel_pack.h"
#include "raster/kernels/writer_kernel_table.h"
#include "raster/kernels/ycc_to_rgb.h"
#include "support/macroblock_rows.h"
#include "cpu/cpu_features.h"

namespace kelzi {
namespace {

// Value the destination holds before a kernel runs. The tile tests also look for it inside the
// body, where it shows that a skipped row or the gap between rows was left alone.
constexpr uint8_t kGuard = test::GuardedRaster::kUntouched;

// A destination of `bytes` bytes between guard bytes, starting at an odd
// address so that no store may assume alignment.
struct Guarded : test::GuardedRaster {
  explicit Guarded(size_t bytes) : GuardedRaster(bytes, 1) {}
  std::vector<uint8_t> body() const { return bytes(); }
};

// Random words with runs of the extremes 0, 0xFFFF and values near the
// rounding and saturation edges.
std::vector<uint16_t> words(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  static constexpr uint16_t kEdges[] = {0, 1, 23, 24, 87, 88, 127, 128, 16319, 16320, 16383, 16384,
                                        32767, 32768, 65279, 65280, 65407, 65408, 65527, 65528, 65535};
  std::vector<uint16_t> v(n);
  for (size_t i = 0; i < n; ++i) {
    // One draw gives both the choice and the value: when its low two bits are zero, about one time
    // in four, the bits above them pick an edge; otherwise bits 8 to 23 become the word. The same
    // seed repeats the same words.
    const uint32_t r = rng();
    v[i] = (r & 3) == 0 ? kEdges[(r >> 2) % std::size(kEdges)] : static_cast<uint16_t>(r >> 8);
  }
  return v;
}

uint32_t cpuMask() {
  initCpuFeatures();
  return getCpuFeatureMask();
}

TEST(RgbWriterKernels, YccToRgbInterpolatesTermsWithinTheGroup) {
  // Chroma steps from sample to sample: odd pixels take the floor-mean of the
  // neighbouring terms, pixel 15 the last term alone; grey gives R = G = B = Y.
  YccGroup in;
  for (int i = 0; i < 16; ++i) in.luma[i] = 128 * 256;
  for (int i = 0; i < 8; ++i) {
    // With Cb zero, the red values checked below depend on luma and the Cr term alone. Cr runs
    // from -3001 to 3999, so terms of both signs are covered.
    in.cb[i] = 0;
    in.cr[i] = static_cast<int16_t>(i * 1000 - 3001);
  }
  RgbGroup out;
  const InverseMatrix& m = kYccToRgbCoefficients601;
  yccToRgbGroupScalar(m, in, out);
  // Luma is raised by 14 bits to the scale of the term, and 8192 is half of 1 << 14, so the last
  // shift rounds to nearest.
  auto red = [&](int32_t term) { return ((128 * 256 << 14) + term + 8192) >> 14; };
  for (int p = 0; p < 16; ++p) {
    const int j = p / 2;
    // The products are averaged, not the finished red values. Pixel 1 takes half the sum of the
    // terms for Cr -3001 and -2001, pixel 2 the term for -2001 alone, and pixel 15 has no cr[8] to
    // pair with.
    const int32_t t = (p % 2 == 0 || j == 7) ? m.red * in.cr[j]
                                             : (m.red * in.cr[j] + m.red * in.cr[j + 1]) >> 1;
    EXPECT_EQ(red(t), out.red[p]) << p;
  }
  for (int i = 0; i < 8; ++i) in.cr[i] = 0;
  yccToRgbGroupScalar(m, in, out);
  // Both chroma inputs are zero now, so (32768 * 16384 + 8192) >> 14 gives back exactly 32768; the
  // check allows no rounding drift.
  for (int p = 0; p < 16; ++p) {
    EXPECT_EQ(128 * 256, out.red[p]);
    EXPECT_EQ(128 * 256, out.green[p]);
    EXPECT_EQ(128 * 256, out.blue[p]);
  }
}

TEST(RgbWriterKernels, NarrowingAndWideningValues) {
  struct ByteCase {
    uint16_t v;
    ByteNarrowing n;
    uint8_t unclamped, clamped;
  };
  // The CodedSample rows fit two roundings, (v + 8) >> 4 and then (code + 2) >> 2: 87 gives 5 and
  // then 1, 88 gives 6 and then 2, although 88 / 64 is below 1.5. From 65528 the first sum passes
  // 16 bits and the result falls to 0. Rounded turns at half of 256 and saturates instead. Clamped
  // bytes stay within 1 to 254.
  const ByteCase bytes[] = {
      {0, ByteNarrowing::CodedSample, 0, 1},        {87, ByteNarrowing::CodedSample, 1, 1},
      {88, ByteNarrowing::CodedSample, 2, 2},       {64 * 200, ByteNarrowing::CodedSample, 200, 200},
      {16383, ByteNarrowing::CodedSample, 255, 254}, {65527, ByteNarrowing::CodedSample, 255, 254},
      {65528, ByteNarrowing::CodedSample, 0, 1},    {65535, ByteNarrowing::CodedSample, 0, 1},
      {51328, ByteNarrowing::Rounded, 201, 201},    {51327, ByteNarrowing::Rounded, 200, 200},
      {127, ByteNarrowing::Rounded, 0, 1},          {65535, ByteNarrowing::Rounded, 255, 254},
  };
  for (const ByteCase& c : bytes) {
    EXPECT_EQ(c.unclamped, narrowToByte(c.v, c.n, false)) << c.v;
    EXPECT_EQ(c.clamped, narrowToByte(c.v, c.n, true)) << c.v;
  }
  struct WordCase {
    uint16_t v;
    WordWidening w;
    uint16_t unclamped, clamped;
  };
  // Full white must reach 65535, so the byte value is repeated in the low half: 16 * 256 becomes
  // 0x1010 and the coded sample 64 becomes 0x0101. Clamping keeps words within 0x0100 to 0xFEFF.
  // The two coded forms differ above 14 bits: 16384 already wraps to 256 in CodedSample, while
  // 20000 still saturates in CodedSample10.
  const WordCase wordCases[] = {
      {16 * 256, WordWidening::Rounded, 4112, 4112},   {255 * 256, WordWidening::Rounded, 65535, 65279},
      {0, WordWidening::Rounded, 0, 256},              {65535, WordWidening::Rounded, 65535, 65279},
      {16320, WordWidening::CodedSample10, 65535, 65279}, {32768, WordWidening::CodedSample10, 0, 256},
      {20000, WordWidening::CodedSample10, 65535, 65279}, {16383, WordWidening::CodedSample, 65535, 65279},
      {16384, WordWidening::CodedSample, 256, 256},    {64, WordWidening::CodedSample, 257, 257},
      {0, WordWidening::CodedSample, 0, 256},
  };
  for (const WordCase& c : wordCases) {
    EXPECT_EQ(c.unclamped, widenToWord(c.v, c.w, false)) << c.v;
    EXPECT_EQ(c.clamped, widenToWord(c.v, c.w, true)) << c.v;
  }
}

TEST(RgbWriterKernels, BytePackerChannelOrder) {
  // Each channel narrows to a different byte, so a swapped pair shows. Alpha 0 is the telling
  // value, since a clamped colour of 0 would come out as 1.
  const uint16_t r[1] = {64 * 10}, g[1] = {64 * 20}, b[1] = {64 * 30}, a[1] = {0};
  struct Case {
    PixelOrder order;
    std::vector<uint8_t> opaque, withAlpha;
  };
  const Case cases[] = {
      {PixelOrder::Argb, {255, 10, 20, 30}, {0, 10, 20, 30}},
      {PixelOrder::Bgra, {30, 20, 10, 255}, {30, 20, 10, 0}},
      {PixelOrder::Rgb, {10, 20, 30}, {10, 20, 30}},
      {PixelOrder::Bgr, {30, 20, 10}, {30, 20, 10}},
  };
  for (const Case& c : cases) {
    // Alpha narrows like colour but is never limited, even when clamped.
    const BytePackFormat f{c.order, ByteNarrowing::CodedSample, true};
    uint8_t out[4] = {};
    // A null alpha pointer means opaque: the four-byte orders get 255, which is above the colour
    // limit of 254.
    packBytesScalar(r, g, b, nullptr, 1, f, out);
    EXPECT_EQ(c.opaque, std::vector<uint8_t>(out, out + c.opaque.size()));
    packBytesScalar(r, g, b, a, 1, f, out);
    EXPECT_EQ(c.withAlpha, std::vector<uint8_t>(out, out + c.withAlpha.size()));
  }
}

// Copies the bytes instead of reading through a word pointer, because the guarded bodies start at
// an odd address.
std::vector<uint16_t> wordsAt(const uint8_t* p, size_t n) {
  std::vector<uint16_t> w(n);
  std::memcpy(w.data(), p, 2 * n);
  return w;
}

TEST(RgbWriterKernels, PixelStores) {
  const uint32_t mask = cpuMask();
  // Single-pixel stores: (1, 2, 3) in both orders, only 8 bytes change.
  Guarded last(8), first(8);
  // Arguments are red, green, blue. Alpha last also reverses the colours to blue, green, red,
  // while alpha first keeps them in argument order; both write an opaque 65535.
  storePixel16AlphaLast(reinterpret_cast<uint16_t*>(last.data()), 1, 2, 3);
  storePixel16AlphaFirst(reinterpret_cast<uint16_t*>(first.data()), 1, 2, 3);
  EXPECT_TRUE(last.guardsIntact() && first.guardsIntact());
  EXPECT_EQ((std::vector<uint16_t>{3, 2, 1, 65535}), wordsAt(last.data(), 4));
  EXPECT_EQ((std::vector<uint16_t>{65535, 1, 2, 3}), wordsAt(first.data(), 4));

  // Block stores: alpha taken as given (pixel i and 8 + i share it), the two
  // halves independent, SSE2 identical to scalar.
  for (uint32_t seed = 0; seed < 50; ++seed) {
    // The 56 words are seven runs of eight: red, green and blue of pixels 0 to 7, the same three
    // for pixels 8 to 15, then one shared alpha run at 48.
    const std::vector<uint16_t> v = words(56, seed);
    const uint16_t* c = v.data();
    for (bool alphaLast : {true, false}) {
      Guarded x(128), y(128);
      auto* dx = reinterpret_cast<uint16_t*>(x.data());
      auto* dy = reinterpret_cast<uint16_t*>(y.data());
      if (alphaLast) {
        interleave4x16AlphaLastScalar(dx, c, c + 8, c + 16, c + 24, c + 32, c + 40, c + 48);
        if (mask & kCpuSse2) interleave4x16AlphaLastSse2(dy, c, c + 8, c + 16, c + 24, c + 32, c + 40, c + 48);
      } else {
        interleave4x16AlphaFirstScalar(dx, c, c + 8, c + 16, c + 24, c + 32, c + 40, c + 48);
        if (mask & kCpuSse2) interleave4x16AlphaFirstSse2(dy, c, c + 8, c + 16, c + 24, c + 32, c + 40, c + 48);
      }
      ASSERT_TRUE(x.guardsIntact() && y.guardsIntact());
      // Without SSE2 the second buffer was never written, so comparing the two would fail for no
      // reason.
      if (mask & kCpuSse2) {
        ASSERT_EQ(x.body(), y.body());
      }
      const std::vector<uint16_t> px = wordsAt(x.data(), 64);
      for (int i = 0; i < 16; ++i) {
        // Pixel 11 has k = 3 and h = 1: red comes from c[27], green from c[35], blue from c[43],
        // and alpha from c[51], the same word that pixel 3 uses.
        const int k = i % 8, h = i / 8;
        const uint16_t red = c[24 * h + k], green = c[24 * h + 8 + k], blue = c[24 * h + 16 + k];
        const uint16_t alpha = c[48 + k];
        const std::vector<uint16_t> want = alphaLast ? std::vector<uint16_t>{blue, green, red, alpha}
                                                     : std::vector<uint16_t>{alpha, red, green, blue};
        ASSERT_EQ(want, std::vector<uint16_t>(px.begin() + 4 * i, px.begin() + 4 * i + 4)) << i;
      }
    }
  }
}

// A macroblock half's blocks for the tile writers: block k at offset 8 k, the
// value of sample s of block k is 64 * (k * 16 + s) + 16 (byte k * 16 + s).
std::vector<uint16_t> tileBlocks() {
  // The extra 16 is less than half a byte step, so narrowing returns the intended byte. The tests
  // read only samples 0 to 7 of a block, so the step of 16 between blocks keeps every expected
  // byte distinct.
  std::vector<uint16_t> s(8 * 64);
  for (size_t k = 0; k < 8; ++k)
    for (size_t i = 0; i < 64; ++i) s[k * 64 + i] = static_cast<uint16_t>(64 * ((k * 16 + i) & 0xFF) + 16);
  return s;
}

// Offsets count units of eight samples, so 48 is sample 384, the start of block 6. Each pair holds
// the left and right tile of red, green, blue and alpha in turn.
constexpr TileBlockOffsets kTileOffsets{0, 8, 16, 24, 32, 40, 48, 56};

TEST(RgbWriterKernels, TileRowsBytes) {
  const std::vector<uint16_t> blocks = tileBlocks();
  auto byteOf = [](int block, int sample) { return static_cast<uint8_t>(block * 16 + sample); };
  struct Case {
    bool half;
    uint32_t layout;
  };
  for (const Case c : {Case{true, 4}, Case{true, 8}, Case{true, 64}, Case{true, 128}, Case{false, 4},
                       Case{false, 8}, Case{false, 64}, Case{false, 128}}) {
    for (bool second : {false, true})
      for (bool alpha : {false, true}) {
        // Two tiles lie side by side, so a row has 8 pixels at half scale and 4 otherwise.
        const int tile = c.half ? 4 : 2, pixels = 2 * tile;
        const int bpp = c.layout == 4 || c.layout == 8 ? 4 : 3;
        const uint32_t stride = 100;
        // The body ends with the last pixel of the second row, so a store running past that pixel
        // hits the guard.
        Guarded out(stride + pixels * bpp);
        const TileRowsFormat f{c.layout, stride, second, alpha, false, writerKernelsFor(cpuMask()).packBytes};
        // Alpha tiles are blocks 6 and 7 of the same buffer.
        const TileBlockOffsets& o = kTileOffsets;
        if (c.half) {
          // The alpha blocks are passed even when the alpha flag is off; the 255 expected then
          // proves that the flag decides, not the pointer.
          interleaveHalfScaleRows(f, o, out.data(), blocks.data(), blocks.data());
        } else {
          interleaveBlockPixels(f, o, out.data(), blocks.data(), blocks.data());
        }
        ASSERT_TRUE(out.guardsIntact());
        const std::vector<uint8_t> got = out.body();
        for (int row = 0; row < 2; ++row)
          for (int x = 0; x < pixels; ++x) {
            // At half scale, row 1 and x 5 give side 1 and sample 5: red is 1 * 16 + 5 = 21, green
            // 53, blue 85 and alpha 117.
            const int side = x / tile, s = row * tile + x % tile;
            const uint8_t red = byteOf(0 + side, s), green = byteOf(2 + side, s), blue = byteOf(4 + side, s);
            const uint8_t a = alpha ? byteOf(6 + side, s) : 255;
            std::vector<uint8_t> want;
            switch (c.layout) {
              case 4: want = {a, red, green, blue}; break;
              case 8: want = {blue, green, red, a}; break;
              case 64: want = {red, green, blue}; break;
              default: want = {blue, green, red}; break;
            }
            // With the second row switched off, its pixels must keep the fill value.
            if (row == 1 && !second) want.assign(bpp, kGuard);
            const size_t at = row * stride + x * bpp;
            ASSERT_EQ(want, std::vector<uint8_t>(got.begin() + at, got.begin() + at + bpp))
                << c.half << " layout " << c.layout << " row " << row << " x " << x;
          }
        // Nothing between the rows.
        for (size_t i = pixels * bpp; i < stride; ++i) ASSERT_EQ(kGuard, got[i]);
      }
  }
  // An unknown colour layout writes nothing.
  Guarded none(64);
  interleaveHalfScaleRows({2048, 32, true, false, false, packBytesScalar}, kTileOffsets, none.data(),
                          blocks.data(), nullptr);
  EXPECT_EQ(std::vector<uint8_t>(64, kGuard), none.body());
}

TEST(RgbWriterKernels, TileRowsClampColourNotAlpha) {
  std::vector<uint16_t> blocks(8 * 64, 0);
  // Even blocks feed the left tile and odd blocks the right, so pixels 0 to 3 are black and 4 to 7
  // white. Blocks 6 and 7 stay zero as alpha, which must remain 0 even when clamping lifts black
  // to 1.
  for (size_t i = 0; i < 64 * 6; ++i) blocks[i] = (i / 64) % 2 ? 16383 : 0;
  for (bool clamp : {false, true}) {
    Guarded out(32);
    interleaveHalfScaleRows({8, 32, false, true, clamp, packBytesScalar}, kTileOffsets, out.data(),
                            blocks.data(), blocks.data());
    const std::vector<uint8_t> got = out.body();
    for (int x = 0; x < 8; ++x) {
      const uint8_t v = x < 4 ? (clamp ? 1 : 0) : (clamp ? 254 : 255);
      EXPECT_EQ((std::vector<uint8_t>{v, v, v, 0}), std::vector<uint8_t>(got.begin() + 4 * x, got.begin() + 4 * x + 4));
    }
  }
}

}  // namespace
}  // namespace kelzi
