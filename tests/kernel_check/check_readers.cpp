// The readers' line kernel table.
#include <cstring>

#include "kernel_check/kernel_check.h"
#include "kernel_check/line_outputs.h"
#include "raster/kernels/reader_kernel_table.h"

namespace kelzi::check {
namespace {

const bool kArea = addArea<ReaderKernelTables>("reader");

int depthOf(Rng& rng) { return static_cast<int>(rng.pick({8, 10, 12})); }

ScaledWordLevels levelsOf(Rng& rng) {
  const int32_t pairs[3][2] = {{4096, 60160}, {0, 65535}, {1000, 50001}};
  const auto& p = pairs[rng.range(0, 2)];
  return {static_cast<int16_t>((p[1] - p[0]) >> 1), p[0] - 32768};
}

// Interleaved 4:2:2: `pairBytes` bytes a pixel pair; `words` kernels read
// 16-bit words with a mask and a word form.
Check<Ycc422LineKernel> yccCheck(size_t pairBytes, bool alpha, bool words) {
  return [=](Ycc422LineKernel ref, Ycc422LineKernel test, Rng& rng, const Mode& mode, int repeat) {
    const int depth = depthOf(rng);
    Ycc422Format fmt{limitsFor(depth, rng), static_cast<uint8_t>(depth), rng.coin(), 0xFFC0, WordForm::kTruncating};
    if (words) {
      fmt.wordMask = rng.coin() ? 0xFFC0 : 0xFFF0;
      fmt.wordForm = rng.pick({WordForm::kTruncating, WordForm::kRounding, WordForm::kSaturating});
    }
    const size_t pairs = rng.count(mode, 70, 960);
    // Exactly the bytes read: an over-read leaves the allocation.
    const std::vector<uint8_t> src = rng.bytes(pairs * pairBytes, mode);
    LineTwins out(2 * pairs, pairs, alpha, rng);
    eachSide(ref, test, repeat, [&](Ycc422LineKernel f, int s) { f(src.data(), pairs, fmt, out.out(s)); });
    return out.diff(params("pairs", pairs, "depth", depth, "chromaFirst", fmt.chromaFirst, "mask",
                           unsigned{fmt.wordMask}, "form", int(fmt.wordForm)));
  };
}

const bool kYcc8 = add<ReaderKernelTables>("reader", "ycc8Line", &ReaderKernels::ycc8Line, yccCheck(4, false, false));
const bool kYcc8Alpha = add<ReaderKernelTables>("reader", "ycc8AlphaLine", &ReaderKernels::ycc8AlphaLine,
                                                yccCheck(6, true, false));
const bool kYcc16 = add<ReaderKernelTables>("reader", "ycc16Line", &ReaderKernels::ycc16Line, yccCheck(8, false, true));
const bool kYcc16Alpha = add<ReaderKernelTables>("reader", "ycc16AlphaLine", &ReaderKernels::ycc16AlphaLine,
                                                 yccCheck(12, true, true));

// A random range-scaled format: depth, limits, every code form, the precise
// rule a third of the time, and levels with factors on both sides of 32767
// (`level` points at the black, white and excursion levels chosen).
RangeUnpackFormat randomRangeFormat(Rng& rng, int& depth, const int32_t*& level) {
  static constexpr int32_t kLevels[4][3] = {
      {4096, 60160, 28672}, {0, 65535, 65535}, {1000, 50001, 2}, {30000, 30003, 40000}};
  depth = depthOf(rng);
  RangeUnpackFormat fmt;
  fmt.limits = limitsFor(depth, rng);
  fmt.bitDepth = static_cast<uint8_t>(depth);
  fmt.form = rng.pick({RangeCodeForm::kHalfUp, RangeCodeForm::kTruncate, RangeCodeForm::kTenBitsFirst});
  fmt.precise = rng.range(0, 3) == 0;
  level = kLevels[rng.range(0, 3)];
  const int32_t* v = level;
  fmt.levels = RangeLevels{(v[1] - v[0]) >> 1, v[0] - 32768, (v[2] + 1) >> 1, v[1] - v[0], v[0], v[2]};
  return fmt;
}

// Range-scaled 4:2:2 pairs: Cb Y Cr Y in both pair orders, or Cb Y A Cr Y A
// with alpha read or not and bit 0 dropped or kept; the precise rule too.
Check<RangeUnpackKernel> rangePairCheck(bool alphaPairs) {
  return [=](RangeUnpackKernel ref, RangeUnpackKernel test, Rng& rng, const Mode& mode, int repeat) {
    int depth;
    const int32_t* v;
    RangeUnpackFormat fmt = randomRangeFormat(rng, depth, v);
    if (alphaPairs)
      fmt.clearLowBit = rng.coin();
    else
      fmt.chromaFirst = rng.coin();
    const size_t pairs = rng.count(mode, 70, 960);
    // Exactly the bytes read: an over-read leaves the allocation.
    const std::vector<uint8_t> src = rng.bytes(pairs * (alphaPairs ? 12 : 8), mode);
    LineTwins out(2 * pairs, pairs, alphaPairs && rng.coin(), rng);
    eachSide(ref, test, repeat, [&](RangeUnpackKernel f, int s) { f(src.data(), pairs, fmt, out.out(s)); });
    return out.diff(params("pairs", pairs, "depth", depth, "form", int(fmt.form), "precise", fmt.precise,
                           "chromaFirst", fmt.chromaFirst, "clearLowBit", fmt.clearLowBit, "alpha", out.alpha,
                           "black", v[0], "white", v[1], "excursion", v[2]));
  };
}

const bool kRange422 =
    add<ReaderKernelTables>("reader", "range422Line", &ReaderKernels::range422Line, rangePairCheck(false));
const bool kRange422Alpha =
    add<ReaderKernelTables>("reader", "range422AlphaLine", &ReaderKernels::range422AlphaLine, rangePairCheck(true));

// Range-scaled 4:4:4 pixels: three or four samples, the readers' sample
// orders, alpha read or not, bit 0 dropped or kept, the precise rule too.
Check<RangeUnpackKernel> range444Check() {
  return [](RangeUnpackKernel ref, RangeUnpackKernel test, Rng& rng, const Mode& mode, int repeat) {
    int depth;
    const int32_t* v;
    RangeUnpackFormat fmt = randomRangeFormat(rng, depth, v);
    fmt.clearLowBit = rng.coin();
    // Samples, luma, Cb, Cr, alpha: the 4:4:4 layouts the readers serve.
    const uint8_t layouts[6][5] = {{3, 0, 1, 2, 0}, {3, 2, 1, 0, 0}, {4, 1, 2, 3, 0},
                                   {4, 2, 1, 0, 3}, {4, 0, 1, 2, 3}, {4, 3, 2, 1, 0}};
    const auto& o = layouts[rng.range(0, 5)];
    fmt.samplesPerPixel = o[0];
    std::memcpy(fmt.componentSample, o + 1, 3);
    fmt.alphaSample = o[4];
    const size_t pixels = rng.count(mode, 70, 1920);
    // Exactly the bytes read: an over-read leaves the allocation.
    const std::vector<uint8_t> src = rng.bytes(pixels * 2 * o[0], mode);
    LineTwins out(pixels, pixels, o[0] == 4 && rng.coin(), rng);
    eachSide(ref, test, repeat, [&](RangeUnpackKernel f, int s) { f(src.data(), pixels, fmt, out.out(s)); });
    return out.diff(params("pixels", pixels, "depth", depth, "form", int(fmt.form), "precise", fmt.precise,
                           "samples", int(o[0]), "clearLowBit", fmt.clearLowBit, "alpha", out.alpha, "black", v[0],
                           "white", v[1], "excursion", v[2]));
  };
}

const bool kRange444 =
    add<ReaderKernelTables>("reader", "range444Line", &ReaderKernels::range444Line, range444Check());

// Float 4:2:2 pairs: random bit patterns (NaN, infinities, huge and tiny
// values) mixed with in-range samples whose words fall exactly on halves, so
// ties, saturation and NaN all meet.
Check<FloatUnpackKernel> floatCheck() {
  return [](FloatUnpackKernel ref, FloatUnpackKernel test, Rng& rng, const Mode& mode, int repeat) {
    const int depth = depthOf(rng);
    const FloatUnpackFormat fmt{limitsFor(depth, rng), static_cast<uint8_t>(depth), rng.coin()};
    const size_t pairs = rng.count(mode, 70, 960);
    std::vector<uint8_t> src = rng.bytes(pairs * 16, mode);
    for (size_t i = 0; i < 4 * pairs; ++i) {
      if (mode.extreme || rng.range(0, 3) == 0) continue;
      // Multiples of 1/512 and 1/8192 make whole and half products.
      const float x = rng.coin() ? static_cast<float>(rng.range(-600, 600)) / 512.0f
                                 : static_cast<float>(rng.range(-5000, 5000)) / 8192.0f;
      std::memcpy(src.data() + 4 * i, &x, 4);
    }
    LineTwins out(2 * pairs, pairs, false, rng);
    eachSide(ref, test, repeat, [&](FloatUnpackKernel f, int s) { f(src.data(), pairs, fmt, out.out(s)); });
    return out.diff(params("pairs", pairs, "depth", depth, "chromaFirst", fmt.chromaFirst));
  };
}

const bool kFloat = add<ReaderKernelTables>("reader", "floatYccLine", &ReaderKernels::floatYccLine, floatCheck());

// Split 10-bit lines from an even first pixel, odd pixel counts too.
Check<Split10UnpackKernel> splitCheck() {
  return [](Split10UnpackKernel ref, Split10UnpackKernel test, Rng& rng, const Mode& mode, int repeat) {
    const int depth = depthOf(rng);
    const Split10UnpackFormat fmt{limitsFor(depth, rng), static_cast<uint8_t>(depth), rng.coin()};
    const size_t first = 2 * size_t(rng.range(0, 20));
    const size_t pixels = rng.count(mode, 70, 1920);
    // Exactly the bytes read: an over-read leaves the allocation.
    const std::vector<uint8_t> high = rng.bytes(2 * (first + pixels), mode);
    const std::vector<uint8_t> low = rng.bytes((2 * (first + pixels) + 3) / 4, mode);
    LineTwins out(pixels, (pixels + 1) / 2, false, rng);
    eachSide(ref, test, repeat, [&](Split10UnpackKernel f, int s) {
      f(high.data(), low.data(), first, pixels, fmt, out.out(s));
    });
    return out.diff(params("pixels", pixels, "first", first, "depth", depth, "chromaFirst", fmt.chromaFirst));
  };
}

const bool kSplit10 = add<ReaderKernelTables>("reader", "split10Line", &ReaderKernels::split10Line, splitCheck());

// Four-channel RGB(A) through the forward matrix.
Check<RgbToYccKernel> matrixCheck(size_t pixelBytes, bool scaled) {
  return [=](RgbToYccKernel ref, RgbToYccKernel test, Rng& rng, const Mode& mode, int repeat) {
    const int depth = depthOf(rng);
    const RgbToYccFormat fmt{limitsFor(depth, rng), static_cast<uint8_t>(depth), rng.coin(), rng.coin(), rng.coin(),
                             scaled ? levelsOf(rng) : ScaledWordLevels{}};
    const size_t pixels = rng.count(mode, 70, 1920);
    const std::vector<uint8_t> src = rng.bytes(pixels * pixelBytes, mode);
    LineTwins out(pixels, (pixels + 1) / 2, rng.coin(), rng);
    eachSide(ref, test, repeat, [&](RgbToYccKernel f, int s) { f(src.data(), pixels, fmt, out.out(s)); });
    return out.diff(params("pixels", pixels, "depth", depth, "alphaFirst", fmt.alphaFirst, "bt601", fmt.bt601,
                           "filter", fmt.chromaFilter, "alpha", out.alpha));
  };
}

const bool kRgb8 = add<ReaderKernelTables>("reader", "rgb8ToYcc", &ReaderKernels::rgb8ToYcc, matrixCheck(4, false));
const bool kRgb16 = add<ReaderKernelTables>("reader", "rgb16ToYcc", &ReaderKernels::rgb16ToYcc, matrixCheck(8, false));
const bool kRgb10 =
    add<ReaderKernelTables>("reader", "rgb10in16ToYcc", &ReaderKernels::rgb10in16ToYcc, matrixCheck(8, false));
const bool kRgbScaled =
    add<ReaderKernelTables>("reader", "rgbScaled16ToYcc", &ReaderKernels::rgbScaled16ToYcc, matrixCheck(8, true));

// RGB-coded lines: three or four samples a pixel, component order and alpha
// position as the readers set them; word kernels masked (with or without the
// rounding term) or range-scaled.
Check<RgbCodedKernel> codedCheck(size_t sampleBytes, bool words) {
  return [=](RgbCodedKernel ref, RgbCodedKernel test, Rng& rng, const Mode& mode, int repeat) {
    const int depth = depthOf(rng);
    const int samples = rng.coin() ? 4 : 3;
    RgbCodedFormat fmt;
    fmt.limits = limitsFor(depth, rng);
    fmt.bitDepth = static_cast<uint8_t>(depth);
    fmt.samplesPerPixel = static_cast<uint8_t>(samples);
    const uint8_t orders[2][3] = {{1, static_cast<uint8_t>(samples == 4 ? 3 : 0), 2},
                                  {static_cast<uint8_t>(samples - 1), 1, 0}};
    std::memcpy(fmt.componentSample, orders[rng.range(0, 1)], 3);
    fmt.alphaSample = static_cast<uint8_t>(samples == 4 && rng.coin() ? 3 : 0);
    if (words) {
      fmt.scaledWords = rng.coin();
      fmt.wordMask = rng.coin() ? 0xFFF0 : 0xFFC0;
      fmt.roundTerm = rng.coin() ? static_cast<uint16_t>(1 << (15 - depth)) : 0;
      fmt.levels = levelsOf(rng);
    }
    const size_t pixels = rng.count(mode, 70, 1920);
    const std::vector<uint8_t> src = rng.bytes(pixels * samples * sampleBytes, mode);
    LineTwins out(pixels, pixels, samples == 4, rng);
    eachSide(ref, test, repeat, [&](RgbCodedKernel f, int s) { f(src.data(), pixels, fmt, out.out(s)); });
    return out.diff(params("pixels", pixels, "depth", depth, "samples", samples, "scaled", fmt.scaledWords, "mask",
                           unsigned{fmt.wordMask}, "round", unsigned{fmt.roundTerm}));
  };
}

const bool kCoded8 = add<ReaderKernelTables>("reader", "rgb8Coded", &ReaderKernels::rgb8Coded, codedCheck(1, false));
const bool kCoded16 = add<ReaderKernelTables>("reader", "rgb16Coded", &ReaderKernels::rgb16Coded, codedCheck(2, false));
const bool kCodedWords =
    add<ReaderKernelTables>("reader", "rgbWordsCoded", &ReaderKernels::rgbWordsCoded, codedCheck(2, true));

// Planar lines: bytes or masked words at every depth, limits with and without
// a level shift (alpha is read with the whole range).
Check<PlaneUnpackKernel> planeCheck(size_t sampleBytes) {
  return [=](PlaneUnpackKernel ref, PlaneUnpackKernel test, Rng& rng, const Mode& mode, int repeat) {
    const int depth = depthOf(rng);
    const SampleLimits l = limitsFor(depth, rng);
    PlaneUnpackFormat fmt;
    fmt.bitDepth = static_cast<uint8_t>(depth);
    fmt.wordMask = rng.coin() ? 0xFFF0 : 0xFFC0;
    fmt.lower = l.lumaMin;
    fmt.upper = l.lumaMax;
    fmt.levelShift = l.levelShift;
    const size_t samples = rng.count(mode, 70, 1920);
    const std::vector<uint8_t> src = rng.bytes(samples * sampleBytes, mode);
    // Off the 16-byte alignment by whole samples only (int16_t stores).
    Twin out(samples * 2, rng, 2 * static_cast<size_t>(rng.range(0, 7)));
    eachSide(ref, test, repeat, [&](PlaneUnpackKernel f, int s) { f(src.data(), samples, fmt, out.as<int16_t>(s)); });
    return out.diff(params("samples", samples, "depth", depth, "mask", unsigned{fmt.wordMask}, "lower",
                           int{fmt.lower}, "upper", int{fmt.upper}).c_str());
  };
}

const bool kPlane8 = add<ReaderKernelTables>("reader", "plane8Line", &ReaderKernels::plane8Line, planeCheck(1));
const bool kPlane16 = add<ReaderKernelTables>("reader", "plane16Line", &ReaderKernels::plane16Line, planeCheck(2));

}  // namespace
}  // namespace kelzi::check
