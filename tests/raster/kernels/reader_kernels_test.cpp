// Reader kernels: the conversions' fixed values (tests/kernel_check runs the
// SIMD forms against their scalar twins).
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "raster/kernels/packed10_unpack.h"
#include "raster/kernels/rgb_coded_unpack.h"
#include "raster/kernels/rgb_to_ycc.h"
#include "raster/kernels/ycc422_unpack.h"
#include "cpu/cpu_features.h"

namespace kelzi {
namespace {

// Output lines with room for `n` pixels.
struct Lines {
  explicit Lines(size_t n) : y(n, -1), c1(n, -1), c2(n, -1), a(n, -1) {}
  LineOutput out(bool alpha = true) { return {y.data(), c1.data(), c2.data(), alpha ? a.data() : nullptr}; }
  bool operator==(const Lines& o) const { return y == o.y && c1 == o.c1 && c2 == o.c2 && a == o.a; }
  std::vector<int16_t> y, c1, c2, a;
};

TEST(ReaderKernels, WordFormsGiveTheirCodes) {
  struct Case {
    uint16_t word, mask;
    int depth;
    WordForm form;
    int32_t code;
  };
  const Case cases[] = {
      {0x3AC0, 0xFFC0, 10, WordForm::kTruncating, 235},
      {0xFFFF, 0xFFC0, 10, WordForm::kTruncating, 1023},
      {0xFFF0, 0xFFF0, 12, WordForm::kTruncating, 4095},
      {0x0010, 0xFFF0, 12, WordForm::kTruncating, 1},
      {0x0030, 0xFFF0, 10, WordForm::kTruncating, 0},
      {0x0030, 0xFFF0, 10, WordForm::kRounding, 1},
      {0x0030, 0xFFF0, 10, WordForm::kSaturating, 1},
      {0xFF80, 0xFFC0, 8, WordForm::kTruncating, 256},
      {0xFF80, 0xFFC0, 8, WordForm::kRounding, 256},
      {0xFFF0, 0xFFF0, 10, WordForm::kRounding, 1024},
      {0xFFF0, 0xFFF0, 10, WordForm::kSaturating, 1023},
  };
  for (const Case& c : cases) {
    Ycc422Format f;
    f.wordMask = c.mask;
    f.bitDepth = static_cast<uint8_t>(c.depth);
    f.wordForm = c.form;
    EXPECT_EQ(wordToCode(c.word, f), c.code) << std::hex << c.word;
  }
}

TEST(ReaderKernels, ForwardMatrixWorkedValues) {
  struct Case {
    uint16_t b, g, r;
    bool sixteen, bt601;
    int depth;
    int16_t y, cb, cr;  // stored samples, open limits, level shift applied
  };
  const Case cases[] = {
      {128, 128, 128, false, true, 8, 0, 0, 0},
      {5, 100, 20, false, true, 8, -63, -35, -33},
      {50, 100, 200, false, true, 8, 124 - 128, 85 - 128, 183 - 128},
      {50, 100, 200, false, false, 8, 118 - 128, 91 - 128, 181 - 128},
      {255, 255, 255, false, true, 10, 1020 - 512, 0, 0},
      {65535, 65535, 65535, true, true, 8, 255 - 128, 0, 0},
      {32768, 32768, 32768, true, false, 8, 0, 0, 0},
      {60160, 60160, 60160, true, true, 10, 936 - 512, 0, 0},
      {1000, 1000, 1000, true, true, 10, 16 - 512, 0, 0},
  };
  for (const Case& c : cases) {
    const int16_t top = static_cast<int16_t>((1 << c.depth) - 1);
    const RgbToYccFormat fmt{{0, top, 0, top, static_cast<int16_t>(1 << (c.depth - 1))},
                             static_cast<uint8_t>(c.depth), false, c.bt601, false, {}};
    // Two equal B G R A pixels.
    std::vector<uint8_t> px;
    for (int i = 0; i < 2; ++i)
      for (uint16_t v : {c.b, c.g, c.r, uint16_t{0}}) {
        px.push_back(static_cast<uint8_t>(v));
        if (c.sixteen) px.push_back(static_cast<uint8_t>(v >> 8));
      }
    Lines l(2);
    (c.sixteen ? rgb16ToYccLineScalar : rgb8ToYccLineScalar)(px.data(), 2, fmt, l.out(false));
    EXPECT_EQ(l.y[0], c.y) << c.b << "," << c.g << "," << c.r;
    EXPECT_EQ(l.c1[0], c.cb) << c.b << "," << c.g << "," << c.r;
    EXPECT_EQ(l.c2[0], c.cr) << c.b << "," << c.g << "," << c.r;
  }
  // The luma rows sum to 16384 and the chroma rows to 0.
  for (bool bt601 : {false, true}) {
    const ForwardMatrix& m = forwardMatrix(bt601);
    EXPECT_EQ(m.kR + m.kG + m.kB, 16384);
    EXPECT_EQ(m.bB - m.bG - m.bR, 0);
    EXPECT_EQ(m.rR - m.rG - m.rB, 0);
  }
}

TEST(ReaderKernels, ChromaFilterStaysInsideItsGroup) {
  // One brighter pixel on a grey line; the filter spreads its chroma to the
  // even neighbours of its own 16-pixel group only.
  const RgbToYccFormat fmt{{-32768, 32767, -32768, 32767, 0}, 8, false, true, true, {}};
  auto chromaWith = [&](int bright) {
    std::vector<uint8_t> px(32 * 4, 100);
    if (bright >= 0) px[4 * bright] = 250;  // blue channel
    Lines l(32);
    rgb8ToYccLineScalar(px.data(), 32, fmt, l.out(false));
    return l.c1;
  };
  const std::vector<int16_t> flat = chromaWith(-1);
  auto diff = [&](int bright, int x) { return chromaWith(bright)[x / 2] - flat[x / 2]; };
  EXPECT_GT(diff(15, 14), 0);  // a quarter reaches pixel 14
  EXPECT_EQ(diff(15, 16), 0);  // nothing crosses into the next group
  EXPECT_GT(diff(16, 16), diff(17, 16));  // a group's first pixel replicates itself
  EXPECT_EQ(diff(2, 0), 0);
}

TEST(ReaderKernels, RgbCodedValues) {
  EXPECT_EQ(rgb8CodedValue(0, 10) - 512, -512);
  EXPECT_EQ(rgb8CodedValue(128, 10) - 512, 0);
  EXPECT_EQ(rgb8CodedValue(255, 10) - 512, 508);
  EXPECT_EQ(rgb8CodedValue(255, 12) - 2048, 2032);
  EXPECT_EQ(rgb8CodedValue(255, 8) - 128, 127);
  for (auto [v, stored] : {std::pair{0, -512}, {63, -511}, {32768, -2}, {65535, 508}})
    EXPECT_EQ(rgb16CodedValue(static_cast<uint16_t>(v), 10) - 512, stored) << v;
  // 8-bit v and 16-bit v * 257 give the same code at every depth.
  for (int depth : {8, 10, 12})
    for (int v = 0; v < 256; ++v)
      ASSERT_EQ(rgb16CodedValue(static_cast<uint16_t>(v * 257), depth), rgb8CodedValue(static_cast<uint8_t>(v), depth));
  // Words with 10 or 12 significant bits: the low bits never count, the rounded
  // code saturates at the top value.
  struct Word {
    uint16_t v, mask;
    int depth, centred;
  };
  for (const Word& w : {Word{0xFFFF, 0xFFC0, 10, 511}, {0xFFC0, 0xFFC0, 10, 511}, {0x0040, 0xFFC0, 10, -511},
                        {0x007F, 0xFFC0, 10, -511}, {0x0040, 0xFFC0, 8, -128}, {0x0080, 0xFFC0, 8, -127},
                        {0xFFC0, 0xFFC0, 12, 2044}, {0x0010, 0xFFF0, 12, -2047}, {0xFFF0, 0xFFF0, 8, 127},
                        {0xFFFF, 0xFFF0, 10, 511}, {0x0030, 0xFFF0, 10, -511}})
    EXPECT_EQ(rgbWordCodedValue(w.v, w.mask, w.depth) - (1 << (w.depth - 1)), w.centred)
        << std::hex << w.v << " mask " << w.mask << std::dec << " depth " << w.depth;
}

TEST(ReaderKernels, PackedUnpackingFollowsGroupsAndPhases) {
  // A line of 12 pixels (two groups) whose fields count up 1, 2, 3, ...; bits
  // 30-31 set everywhere must change nothing.
  std::vector<uint8_t> line(32);
  for (int w = 0; w < 8; ++w) {
    const uint32_t word = (3u * w + 1) | ((3u * w + 2) << 10) | ((3u * w + 3) << 20) | 0xC0000000u;
    std::memcpy(&line[4 * w], &word, 4);
  }
  const Packed10Format fmt{{0, 1023, 0, 1023, 0}, 10};
  Lines l(12);
  unpackYcc10Line(line.data(), 0, 6, fmt, l.out(false));
  // Pair k: fields 4k+1 (Cb), 4k+2 (Y), 4k+3 (Cr), 4k+4 (Y).
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(l.c1[k], 4 * k + 1);
    EXPECT_EQ(l.y[2 * k], 4 * k + 2);
    EXPECT_EQ(l.c2[k], 4 * k + 3);
    EXPECT_EQ(l.y[2 * k + 1], 4 * k + 4);
  }
  // Starting at pixel 2 (phase 10) and 4 (phase 20) gives the same pairs.
  for (size_t first : {size_t{2}, size_t{4}, size_t{8}}) {
    Lines m(12);
    unpackYcc10Line(line.data(), first, 2, fmt, m.out(false));
    EXPECT_EQ(m.c1[0], l.c1[first / 2]) << first;
    EXPECT_EQ(m.y[3], l.y[first + 3]) << first;
  }
  // Phases returned after 2, 4 and 6 pixels.
  Lines n(6);
  EXPECT_EQ(unpackYcc10Pixels(line.data(), 0, 2, fmt, n.out(false)), 10);
  EXPECT_EQ(unpackYcc10Pixels(line.data(), 0, 4, fmt, n.out(false)), 20);
  EXPECT_EQ(unpackYcc10Pixels(line.data(), 0, 6, fmt, n.out(false)), 0);
  // Depth 8 rounds half up; 12 scales up.
  EXPECT_EQ(packed10Code(1, 8), 0);
  EXPECT_EQ(packed10Code(2, 8), 1);
  EXPECT_EQ(packed10Code(1023, 8), 256);
  EXPECT_EQ(packed10Code(1023, 12), 4092);
  EXPECT_EQ(packed10RowBytes(1920), 5120u);
  EXPECT_EQ(packed10RowBytes(1922), 5136u);
}

// Range-scaled levels as the converter derives them from black B and white W.
ScaledWordLevels scaledLevels(int32_t black, int32_t white) {
  return {static_cast<int16_t>((white - black) >> 1), black - 32768};
}

TEST(ReaderKernels, WordSamplesGiveTheirCodes) {
  // RGB-coded: one grey B G R A pixel with alpha, open limits, stored samples.
  struct Coded {
    int16_t word;
    uint16_t mask;  // 0: range-scaled with black 4096 and white 60160
    bool round;
    int depth;
    int16_t colour, alpha;
  };
  const Coded coded[] = {
      {-1, 0xFFC0, true, 10, 511, 511},          // 0xFFFF
      {0x0040, 0xFFC0, true, 10, -511, -511},
      {-64, 0xFFC0, true, 10, 511, 511},         // 0xFFC0: the low bits change nothing
      {0x0040, 0xFFC0, true, 8, -128, -128},
      {0x0080, 0xFFC0, true, 8, -127, -127},
      {-64, 0xFFC0, true, 12, 2044, 2044},       // 10 bits coded at 12: times 4
      {0x0010, 0xFFF0, true, 12, -2047, -2047},
      {-16, 0xFFF0, true, 8, 127, 127},          // 0xFFF0: the saturating round
      {-16, 0xFFF0, false, 8, 127, 127},
      {0x0030, 0xFFF0, false, 10, -512, -512},   // truncating
      {0x0030, 0xFFF0, true, 10, -511, -511},    // rounding
      {0, 0, false, 12, -1792, -2048},
      {0, 0, false, 10, -448, -512},
      {16384, 0, false, 12, 1712, 2047},
      {16384, 0, false, 10, 428, 511},
      {-32768, 0, false, 12, -2048, -2048},
      {32767, 0, false, 10, 511, 511},
      {-1, 0, false, 12, -1793, -2048},
  };
  for (const Coded& c : coded) {
    RgbCodedFormat fmt;
    fmt.bitDepth = static_cast<uint8_t>(c.depth);
    fmt.limits = {0, static_cast<int16_t>((1 << c.depth) - 1), 0, static_cast<int16_t>((1 << c.depth) - 1),
                  static_cast<int16_t>(1 << (c.depth - 1))};
    fmt.scaledWords = c.mask == 0;
    fmt.wordMask = c.mask;
    fmt.roundTerm = c.round ? static_cast<uint16_t>(1 << (15 - c.depth)) : 0;
    fmt.levels = scaledLevels(4096, 60160);
    std::vector<uint8_t> px;
    for (int i = 0; i < 4; ++i) {
      px.push_back(static_cast<uint8_t>(c.word));
      px.push_back(static_cast<uint8_t>(static_cast<uint16_t>(c.word) >> 8));
    }
    Lines l(1);
    rgbWordsCodedLineScalar(px.data(), 1, fmt, l.out());
    EXPECT_EQ(l.y[0], c.colour) << c.word << " mask " << c.mask << " depth " << c.depth;
    EXPECT_EQ(l.c1[0], c.colour) << c.word;
    EXPECT_EQ(l.a[0], c.alpha) << c.word << " mask " << c.mask << " depth " << c.depth;
  }

  // Forward matrix, grey pixels: the scaled luma before the clamp at 10 and 8 bits.
  struct Grey {
    int16_t word;
    bool scaled;
    int32_t black, white;
    int32_t s10, s8;
  };
  const Grey grey[] = {
      {-1, false, 0, 0, 1023, 256},  {-64, false, 0, 0, 1023, 256}, {-256, false, 0, 0, 1020, 255},
      {-5376, false, 0, 0, 940, 235}, {0x1000, false, 0, 0, 64, 16}, {-32768, false, 0, 0, 512, 128},
      {-32768 + 63, false, 0, 0, 512, 128}, {0x3FFF, false, 0, 0, 255, 64},
      {0, true, 4096, 60160, 64, 16}, {16384, true, 4096, 60160, 940, 235},
      {8192, true, 4096, 60160, 502, 126}, {-1000, true, 4096, 60160, 11, 3},
      {-32768, true, 4096, 60160, 0, 0}, {32767, true, 4096, 60160, 1024, 256},
      {16384, true, 0, 65535, 1024, 256}, {8192, true, 0, 65535, 512, 128},
      {16384, true, 1000, 50001, 781, 195},
  };
  for (const Grey& g : grey)
    for (int depth : {10, 8}) {
      const RgbToYccFormat fmt{{-32768, 32767, -32768, 32767, 0}, static_cast<uint8_t>(depth), false, true,
                               false, scaledLevels(g.black, g.white)};
      std::vector<uint8_t> px;
      for (int i = 0; i < 8; ++i) {
        px.push_back(static_cast<uint8_t>(g.word));
        px.push_back(static_cast<uint8_t>(static_cast<uint16_t>(g.word) >> 8));
      }
      Lines l(2);
      (g.scaled ? rgbScaled16ToYccLineScalar : rgb10in16ToYccLineScalar)(px.data(), 2, fmt, l.out(false));
      EXPECT_EQ(l.y[0], depth == 10 ? g.s10 : g.s8) << g.word << " depth " << depth;
      EXPECT_EQ(l.c1[0], 1 << (depth - 1)) << g.word;  // grey: neutral chroma
    }

  // BT.601 at 10 bits, open limits: blue at code 940, green and red at code 64,
  // from 10-in-16 words and from range-scaled words with the default levels.
  const RgbToYccFormat fmt{{0, 1023, 0, 1023, 512}, 10, false, true, false, scaledLevels(4096, 60160)};
  const uint16_t tenIn16[8] = {940 << 6, 64 << 6, 64 << 6, 0, 940 << 6, 64 << 6, 64 << 6, 0};
  const uint16_t scaled[8] = {16384, 0, 0, 0, 16384, 0, 0, 0};
  for (const uint16_t* words : {tenIn16, scaled}) {
    uint8_t px[16];
    std::memcpy(px, words, 16);
    Lines l(2);
    (words == scaled ? rgbScaled16ToYccLineScalar : rgb10in16ToYccLineScalar)(px, 2, fmt, l.out(false));
    EXPECT_EQ(l.y[0], -348);
    EXPECT_EQ(l.c1[0], 448);
    EXPECT_EQ(l.c2[0], -73);
  }
}

}  // namespace
}  // namespace kelzi
