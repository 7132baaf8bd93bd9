// The planar 4:2:0 line readers against a per-sample model: every sample of
// the band's macroblocks (the four luma blocks, Cb, Cr and the alpha blocks)
// from the planes' codes, at every coded depth, from 8-bit and 16-bit planes
// with 10 and 12-bit codes, whole and partial macroblocks, full and cut last
// bands; plus the stated values of single samples.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "raster/core/convert_options.h"
#include "raster/factory/converter_factory.h"
#include "raster/readers/planar420_readers.h"
#include "support/reader_params.h"

namespace kelzi {
namespace {

// Planes of one band and their pitches. Pitches and the offset given to at() are in bytes, while x
// counts samples; 16-bit samples are stored low byte first. Alpha shares the luma pitch.
struct Planes {
  uint32_t width = 0, lines = 0, sampleBytes = 1, lumaPitch = 0, chromaPitch = 0;
  std::vector<uint8_t> y, cb, cr, a;
  uint32_t at(const std::vector<uint8_t>& p, size_t offset) const {
    return sampleBytes == 1 ? p[offset] : uint32_t{p[offset]} | uint32_t{p[offset + 1]} << 8;
  }
  uint32_t luma(uint32_t x, uint32_t r) const { return at(y, size_t{r} * lumaPitch + x * sampleBytes); }
  uint32_t alpha(uint32_t x, uint32_t r) const { return at(a, size_t{r} * lumaPitch + x * sampleBytes); }
  uint32_t chroma(const std::vector<uint8_t>& p, uint32_t x, uint32_t r) const {
    return at(p, size_t{r} * chromaPitch + x * sampleBytes);
  }
};

// Planes of one band with padded pitches, filled with a mix of extremes and
// random codes (bytes, or any 16-bit word).
Planes makePlanes(uint32_t width, uint32_t sampleBytes, uint32_t seed) {
  // Always 16 luma and 8 chroma lines, even when the test treats the band as cut. The lines past
  // the cut then hold real codes, and a reader that takes them instead of writing zeros is caught.
  Planes p;
  p.width = width;
  p.lines = 16;
  p.sampleBytes = sampleBytes;
  // The extra bytes make the pitch differ from the row width, so a reader that steps by width
  // instead of pitch drifts from the second line on.
  p.lumaPitch = width * sampleBytes + 6;
  p.chromaPitch = width / 2 * sampleBytes + 4;
  // A fixed generator with unsigned wrap-around, so a failing case repeats exactly. The lambda
  // holds h by reference and the sequence runs on from plane to plane, which gives the planes
  // different contents and exposes a swap of Cb and Cr.
  uint32_t h = seed * 2654435761u + 1;
  auto fill = [&](std::vector<uint8_t>& v, size_t n) {
    v.resize(n);
    for (auto& b : v) {
      h = h * 1103515245u + 12345u;
      // Two of the eight values of k force a byte of 0x00 or 0xFF, about a quarter of all bytes,
      // so the limits are met often. In 16-bit planes the bytes are drawn separately, so bits
      // below the 10 or 12-bit code are set as well.
      const uint32_t k = (h >> 16) % 8;
      b = k == 0 ? 0x00 : k == 1 ? 0xFF : static_cast<uint8_t>(h >> 24);
    }
  };
  fill(p.y, size_t{p.lumaPitch} * 16);
  fill(p.a, size_t{p.lumaPitch} * 16);
  fill(p.cb, size_t{p.chromaPitch} * 8);
  fill(p.cr, size_t{p.chromaPitch} * 8);
  return p;
}

// The model: a code at depth d, limited (colour) or not (alpha), less 2^(d-1).
int16_t model(uint32_t v, uint32_t sampleBytes, bool twelve, int d, bool limited) {
  int32_t code;
  if (sampleBytes == 1) {
    code = int32_t(v) << (d - 8);
  } else {
    // The low six or four bits are cleared before rounding, so stray bits there cannot change the
    // code.
    const int32_t m = int32_t(v & (twelve ? 0xFFF0u : 0xFFC0u));
    // The sum is capped before the shift. Word 0xFFF0 at depth 10 gives 65520 + 32 = 65552, which
    // would shift to 1024, one past the largest code; capped at 65535 it gives 1023.
    code = std::min(m + (1 << (15 - d)), 65535) >> (16 - d);
  }
  // The limits are 1 to 254 at depth 8, 4 to 1019 at depth 10 and 16 to 4079 at depth 12. Alpha
  // skips this step and can reach both ends of the code range.
  if (limited) code = std::clamp(code, 1 << (d - 8), (255 << (d - 8)) - 1);
  return static_cast<int16_t>(code - (1 << (d - 1)));
}

// The factory is local and gone on return, so the reader handed back has to work without it. The
// basic path is switched off, and the component type follows from the sample size and the 10 or
// 12-bit choice.
std::unique_ptr<LineReader> makeReader(uint32_t sampleBytes, bool twelve, bool alpha) {
  ConverterFactory factory;
  factory.setBasicPath(false);
  const uint32_t type = sampleBytes == 1 ? kComponent8Bit : twelve ? kComponent12In16 : kComponent10In16;
  return std::unique_ptr<LineReader>(factory.createLineReader(type, 0, 0, 256, alpha));
}

// The picture is 32 - missing lines high and the band read is its second one, with 16 - missing
// lines present. Widths 20, 2 and 30 end inside a macroblock. Places outside the picture must hold
// 0, which is mid-scale after the level shift.
TEST(Planar420Readers, EverySampleOfTheBandFollowsTheModel) {
  struct Form {
    uint32_t sampleBytes;
    bool twelve;
  };
  for (const Form form : {Form{1, false}, Form{2, false}, Form{2, true}})
    for (int depth : {8, 10, 12})
      for (bool alpha : {false, true})
        for (uint32_t width : {16u, 20u, 32u, 48u, 2u, 30u})
          for (uint32_t missing : {0u, 4u, 10u}) {
            SCOPED_TRACE(testing::Message() << "bytes " << form.sampleBytes << " twelve " << form.twelve << " depth "
                                            << depth << " alpha " << alpha << " width " << width << " missing "
                                            << missing);
            const Planes planes = makePlanes(width, form.sampleBytes, width * 31 + missing + depth);
            std::unique_ptr<LineReader> reader = makeReader(form.sampleBytes, form.twelve, alpha);
            ASSERT_NE(reader, nullptr);
            RasterConversionParams p = readerParams(static_cast<uint16_t>(width), static_cast<uint16_t>(32 - missing),
                                                    static_cast<uint8_t>(depth));
            p.formatCode = 256;
            p.rowBytes = planes.lumaPitch;
            p.planeRowBytes = planes.chromaPitch;
            ASSERT_EQ(reader->init(p), 0);
            const uint32_t mbs = (width + 15) / 16;
            // Exactly the band's buffers, a guard after each, stale values inside.
            const size_t colourSamples = size_t{mbs} * 384, alphaSamples = size_t{mbs} * 256;
            // The filler 0x5A5A serves twice: inside the macroblocks it shows a sample that was
            // never written, and in the eight extra samples it shows a write past the end.
            std::vector<int16_t> mb(colourSamples + 8, 0x5A5A), am(alphaSamples + 8, 0x5A5A);
            ConvertOptions options{};
            options.lastRowPartial = 1;  // the second band of a 32 - missing line picture
            ASSERT_EQ(reader->readLines(planes.y.data(), planes.cb.data(), planes.cr.data(),
                                        alpha ? planes.a.data() : nullptr, mb.data(), alpha ? am.data() : nullptr,
                                        width, &options),
                      0);
            const uint32_t lines = 16 - missing;
            for (uint32_t m = 0; m < mbs; ++m)
              for (uint32_t r = 0; r < 16; ++r)
                for (uint32_t x = 0; x < 16; ++x) {
                  const uint32_t px = 16 * m + x;
                  // Blocks 0 and 1 are the upper pair, 2 and 3 the lower. Row 9, x 10 is in block
                  // 3 at row 1, column 2, hence offset 192 + 8 + 2 = 202 in its macroblock.
                  const size_t block = (r < 8 ? 0 : 2) + (x < 8 ? 0 : 1);
                  const size_t at = size_t{m} * 384 + block * 64 + (r % 8) * 8 + x % 8;
                  const bool present = r < lines && px < width;
                  const int16_t want = present ? model(planes.luma(px, r), form.sampleBytes, form.twelve, depth, true) : 0;
                  ASSERT_EQ(mb[at], want) << "luma mb " << m << " row " << r << " x " << x;
                  if (alpha) {
                    const size_t aat = size_t{m} * 256 + block * 64 + (r % 8) * 8 + x % 8;
                    const int16_t aw = present ? model(planes.alpha(px, r), form.sampleBytes, form.twelve, depth, false) : 0;
                    ASSERT_EQ(am[aat], aw) << "alpha mb " << m << " row " << r << " x " << x;
                  }
                  // The first 8 x 8 positions double as chroma positions. For width 20 the second
                  // macroblock has chroma columns 8 and 9 present and zeros after them; with 10
                  // lines cut, 3 chroma rows remain.
                  if (r < 8 && x < 8) {
                    const uint32_t cx = 8 * m + x;
                    const bool cPresent = r < lines / 2 && cx < width / 2;
                    const int16_t wb = cPresent ? model(planes.chroma(planes.cb, cx, r), form.sampleBytes, form.twelve, depth, true) : 0;
                    const int16_t wr = cPresent ? model(planes.chroma(planes.cr, cx, r), form.sampleBytes, form.twelve, depth, true) : 0;
                    ASSERT_EQ(mb[size_t{m} * 384 + 256 + r * 8 + x], wb) << "cb mb " << m << " row " << r << " x " << x;
                    ASSERT_EQ(mb[size_t{m} * 384 + 320 + r * 8 + x], wr) << "cr mb " << m << " row " << r << " x " << x;
                  }
                }
            for (size_t k = 0; k < 8; ++k) {
              ASSERT_EQ(mb[colourSamples + k], 0x5A5A) << "written past the macroblocks";
              ASSERT_EQ(am[alphaSamples + k], 0x5A5A) << "written past the alpha macroblocks";
            }
          }
}

// Fixed numbers that do not pass through model(), so an error shared by the model and the readers
// would still show.
TEST(Planar420Readers, StatedSamplesAndRefusals) {
  struct Case {
    uint32_t sampleBytes;
    bool twelve;
    int depth;
    uint32_t value;
    int16_t luma, alpha;
  };
  // 8-bit 0, 255, 128 at 10 bits; word 0x8000 and 0xFFC0 with 10-bit codes;
  // 0xFFF0 with 12-bit codes saturates before the shift; alpha is not limited.
  const Case cases[] = {{1, false, 10, 0, -508, -512},      {1, false, 10, 255, 507, 508},
                        {1, false, 10, 128, 0, 0},          {2, false, 10, 0x8000, 0, 0},
                        {2, false, 10, 0xFFC0, 507, 511},   {2, true, 10, 0xFFF0, 507, 511},
                        {1, false, 8, 0, -127, -128},       {1, false, 12, 255, 2031, 2032}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.sampleBytes << " " << k.twelve << " " << k.depth << " " << k.value);
    // makePlanes is used for its sizes and pitches; the loop below overwrites the contents,
    // padding included, with one value.
    Planes planes = makePlanes(16, k.sampleBytes, 1);
    for (auto* plane : {&planes.y, &planes.cb, &planes.cr, &planes.a})
      for (size_t i = 0; i < plane->size(); i += k.sampleBytes) {
        (*plane)[i] = static_cast<uint8_t>(k.value);
        if (k.sampleBytes == 2) (*plane)[i + 1] = static_cast<uint8_t>(k.value >> 8);
      }
    std::unique_ptr<LineReader> reader = makeReader(k.sampleBytes, k.twelve, true);
    RasterConversionParams p = readerParams(16, 16, static_cast<uint8_t>(k.depth));
    p.rowBytes = planes.lumaPitch;
    p.planeRowBytes = planes.chromaPitch;
    ASSERT_EQ(reader->init(p), 0);
    std::vector<int16_t> mb(384), am(256);
    ASSERT_EQ(reader->readLines(planes.y.data(), planes.cb.data(), planes.cr.data(), planes.a.data(), mb.data(),
                                am.data(), 16, nullptr),
              0);
    EXPECT_EQ(mb[0], k.luma);
    // Sample 383 is the last one of Cr. It is compared with the luma value because luma and chroma
    // have the same limits and level shift.
    EXPECT_EQ(mb[383], k.luma);
    EXPECT_EQ(am[255], k.alpha);
    // Refusals come before anything is read.
    EXPECT_EQ(reader->readLines(planes.y.data(), planes.cb.data(), planes.cr.data(), nullptr, mb.data(), am.data(),
                                16, nullptr),
              kConvNullBuffer);
    EXPECT_EQ(reader->readLines(planes.y.data(), nullptr, planes.cr.data(), planes.a.data(), mb.data(), am.data(), 16,
                                nullptr),
              kConvNullBuffer);
  }
  std::unique_ptr<LineReader> fresh = makeReader(1, false, false);
  // 64 bytes are far fewer than the 256 a 16 x 16 luma band needs, so the refusal has to come
  // before the plane is read. The pointers the call needs are valid, which leaves the absent init
  // as the reason.
  std::vector<uint8_t> plane(64);
  std::vector<int16_t> mb(384);
  EXPECT_EQ(fresh->readLines(plane.data(), plane.data(), plane.data(), nullptr, mb.data(), nullptr, 16, nullptr),
            kConvNotInitialised);
}

}  // namespace
}  // namespace kelzi
