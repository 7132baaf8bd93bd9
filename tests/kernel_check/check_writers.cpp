// The writers' pixel kernel table.
#include <cstring>

#include "kernel_check/kernel_check.h"
#include "raster/core/range_scale_rules.h"
#include "raster/core/raster_converter.h"
#include "raster/kernels/colour_matrices.h"
#include "raster/kernels/writer_kernel_table.h"

namespace kelzi::check {
namespace {

// Has to stay above the add calls: the definitions in this file are initialised in order, and each
// of those calls names the "writer" area.
const bool kArea = addArea<WriterKernelTables>("writer");

// Samples of decoded macroblocks and lines: any 16-bit word, a quarter of them
// at the edges of the 14-bit scale and of the rounding and wrap points.
std::vector<uint16_t> samples(Rng& rng, size_t n, const Mode& mode) {
  // Several edges come as neighbours, such as 63 and 64 or 65279 and 65280, so a comparison or a
  // rounding term that is off by one gives a different result. 0x7FFF and 0x8000 lie on either
  // side of the sign change when a kernel treats the words as signed.
  return rng.mixed<uint16_t>(n, mode, {0, 1, 63, 64, 0x3FFF, 0x4000, 0x7FDF, 0x7FE0, 0x7FFF, 0x8000, 16319, 16320,
                                       15040, 65279, 65280, 65535});
}

// Planar 4:2:2 input: `pixels` luma samples, (pixels + 1) / 2 of each chroma.
struct Planar {
  // An odd width still has a chroma sample for its last pixel: 5 luma samples go with 3 of cb and
  // 3 of cr.
  Planar(Rng& rng, size_t pixels, const Mode& mode)
      : luma(samples(rng, pixels, mode)), cb(samples(rng, (pixels + 1) / 2, mode)),
        cr(samples(rng, (pixels + 1) / 2, mode)) {}
  // Members are initialised in this order whatever the constructor's list says, so it also fixes
  // the order of the random draws: luma, then cb, then cr.
  std::vector<uint16_t> luma, cb, cr;
};

// A byte offset for an output that need not start on a 16-byte boundary. It can be odd, so it
// suits only kernels that store through a byte pointer; those that get a uint16_t, int16_t or
// float pointer are tested without it.
size_t misalignment(Rng& rng) { return static_cast<size_t>(rng.range(0, 15)); }

// Levels of a configured converter (black, white, chroma excursion).
void configureLevels(RasterConverter& c, Rng& rng) {
  // Black lies below white in each row, but the distance varies widely: 65535 in the second row, 3
  // in the fourth and 300 in the last. The narrow spans lead to large scale factors, the wide ones
  // to small factors.
  const uint16_t levels[5][3] = {
      {4096, 60160, 28672}, {0, 65535, 32768}, {8192, 57344, 16384}, {100, 103, 2}, {30000, 30300, 7}};
  const auto& l = levels[rng.range(0, 4)];
  RasterConversionParams p;
  p.blackLevel = l[0];
  p.whiteLevel = l[1];
  p.chromaExcursion = l[2];
  // The scale rules are later derived from the converter, so it has to be configured before
  // rangeScaleRuleOf or chromaRangeScaleRuleOf is called on it.
  c.configure(p);
}

const bool kColourStep = add<WriterKernelTables>(
    "writer", "colourStepPairs", &WriterKernels::colourStepPairs,
    Check<ColourStepPairsFn>([](ColourStepPairsFn ref, ColourStepPairsFn test, Rng& rng, const Mode& mode,
                                int repeat) {
      const uint32_t code = rng.pick({4u, 8u, 1u});
      const bool ten = rng.coin();
      // The offset is half the number of codes, 512 of 1024 or 128 of 256, and maxValue is the
      // highest code. Both must belong to the same depth as `top` below.
      const int32_t offset = ten ? 512 : 128, maxValue = ten ? 1023 : 255;
      // With ten bits the samples reach 4095, well past maxValue at 1023, so inputs above the
      // limit are covered. With eight bits the top sample equals maxValue.
      const int64_t top = ten ? 0x0FFF : 0x00FF;  // the samples the callers pass
      const size_t pairs = rng.count(mode, 40, 960);
      // The kernel changes all three planes in place, so each is a Twin filled with the input.
      // Luma has two samples for each one of cb and cr.
      Twin luma(rng.values<uint16_t>(2 * pairs, mode, 0, top), rng), cb(rng.values<uint16_t>(pairs, mode, 0, top), rng),
          cr(rng.values<uint16_t>(pairs, mode, 0, top), rng);
      eachSide(ref, test, repeat, [&](ColourStepPairsFn f, int s) {
        f(colourStepFor(code), luma.as<uint16_t>(s), cb.as<uint16_t>(s), cr.as<uint16_t>(s),
          static_cast<uint32_t>(pairs), offset, maxValue);
      });
      const std::string p = params("pairs", pairs, "code", code, "max", maxValue);
      // Each plane is compared under its own label, so a message shows whether luma, cb or cr went
      // wrong.
      return firstDiff({luma.diff(("luma " + p).c_str()), cb.diff(("cb " + p).c_str()), cr.diff(("cr " + p).c_str())});
    }));

const bool kYccToRgb = add<WriterKernelTables>(
    "writer", "yccToRgbGroup", &WriterKernels::yccToRgbGroup,
    Check<YccToRgbKernel>([](YccToRgbKernel ref, YccToRgbKernel test, Rng& rng, const Mode& mode, int repeat) {
      const bool bt601 = rng.coin();
      const size_t groups = rng.count(mode, 8, 120);
      std::vector<YccGroup> in(groups);
      for (YccGroup& g : in) {
        // One group needs 32 words: 0 to 15 are luma, 16 to 23 are cb and 24 to 31 are cr.
        const std::vector<uint16_t> w = samples(rng, 32, mode);
        for (int i = 0; i < 16; ++i) g.luma[i] = w[i];
        for (int i = 0; i < 8; ++i) {
          // The chroma fields are signed, so words from 0x8000 up become negative: 0xFFFF is
          // stored as -1 and 0x8000 as -32768.
          g.cb[i] = static_cast<int16_t>(w[16 + i]);
          g.cr[i] = static_cast<int16_t>(w[24 + i]);
        }
      }
      Twin out(sizeof(RgbGroup) * groups, rng);
      eachSide(ref, test, repeat, [&](YccToRgbKernel f, int s) {
        // The kernel converts one group a call. The output is an array of RgbGroup, so group g of
        // the input always lands in element g.
        for (size_t g = 0; g < groups; ++g) f(inverseMatrix(bt601), in[g], out.as<RgbGroup>(s)[g]);
      });
      return out.diff(params("groups", groups, "bt601", bt601).c_str());
    }));

const bool kYcc8ToRgb16 = add<WriterKernelTables>(
    "writer", "ycc8ToRgb16Group", &WriterKernels::ycc8ToRgb16Group,
    Check<Ycc8ToRgb16Kernel>([](Ycc8ToRgb16Kernel ref, Ycc8ToRgb16Kernel test, Rng& rng, const Mode& mode,
                                int repeat) {
      const bool bt601 = rng.coin();
      const size_t groups = rng.count(mode, 8, 120);
      std::vector<Ycc8Group> in(groups);
      for (Ycc8Group& g : in) {
        // Mostly 8-bit samples; any word now and then (only its low byte counts).
        const std::vector<uint16_t> w = rng.coin() ? rng.mixed<uint16_t>(32, mode, {0, 1, 127, 128, 129, 254, 255})
                                                   : samples(rng, 32, mode);
        // The toss is made for each luma sample, so words with and without a high byte mix within
        // one group. That shows whether a kernel lets the high byte leak into its result.
        for (int i = 0; i < 16; ++i) g.luma[i] = w[i] & (rng.coin() ? 0xFF : 0xFFFF);
        for (int i = 0; i < 8; ++i) {
          // cb is cut to its low byte here, while cr below keeps the whole word and so carries
          // high bytes whenever the source words have them.
          g.cb[i] = w[16 + i] & 0xFF;
          g.cr[i] = w[24 + i];
        }
      }
      Twin out(sizeof(RgbGroup) * groups, rng);
      eachSide(ref, test, repeat, [&](Ycc8ToRgb16Kernel f, int s) {
        for (size_t g = 0; g < groups; ++g) f(inverseMatrix(bt601), in[g], out.as<RgbGroup>(s)[g]);
      });
      return out.diff(params("groups", groups, "bt601", bt601).c_str());
    }));

// One macroblock line (or a reduced one, or any short run) of RGB-coded
// samples through the forward matrix, with the edges of the 14-bit scale and
// wrapping words.
const bool kRgbCodedToYcc = add<WriterKernelTables>(
    "writer", "rgbCodedToYcc", &WriterKernels::rgbCodedToYcc,
    Check<RgbCodedToYccFn>([](RgbCodedToYccFn ref, RgbCodedToYccFn test, Rng& rng, const Mode& mode, int repeat) {
      const bool bt601 = rng.coin();
      // The fixed widths are multiples of four; the fourth choice adds any width from 1 to 40, odd
      // ones included, which reaches the leftover pixels after the last full vector. That random
      // width is drawn even when another entry is picked, because the list is built first.
      const uint32_t pixels = rng.pick({16u, 8u, 4u, static_cast<uint32_t>(rng.range(1, 40))});
      const std::vector<uint16_t> r = samples(rng, pixels, mode), g = samples(rng, pixels, mode),
                                  b = samples(rng, pixels, mode);
      // Rounded up so that an odd last pixel has chroma: 5 pixels give 3 samples of cb and 3 of
      // cr, 6 bytes each, next to 10 bytes of luma.
      const size_t chroma = (pixels + 1) / 2;
      Twin y(2 * size_t{pixels}, rng), cb(2 * chroma, rng),
          cr(2 * chroma, rng);
      eachSide(ref, test, repeat, [&](RgbCodedToYccFn f, int s) {
        // r, g and b are constant and shared by both sides; only the three output planes exist
        // once for each side.
        f(forwardMatrix(bt601), r.data(), g.data(), b.data(), pixels, y.as<uint16_t>(s), cb.as<uint16_t>(s),
          cr.as<uint16_t>(s));
      });
      const std::string p = params("pixels", pixels, "bt601", bt601);
      return firstDiff({y.diff(("y " + p).c_str()), cb.diff(("cb " + p).c_str()), cr.diff(("cr " + p).c_str())});
    }));

const bool kMacroblockLine = add<WriterKernelTables>(
    "writer", "macroblockLineToRgb", &WriterKernels::macroblockLineToRgb,
    Check<MacroblockLineToRgbKernel>([](MacroblockLineToRgbKernel ref, MacroblockLineToRgbKernel test, Rng& rng,
                                        const Mode& mode, int repeat) {
      const bool bt601 = rng.coin();
      const size_t lines = rng.count(mode, 8, 120);
      // Each line uses 32 words of its own, which the loop below hands over as four runs of eight,
      // starting at words 0, 8, 16 and 24.
      const std::vector<uint16_t> in = samples(rng, 32 * lines, mode);
      Twin out(sizeof(RgbGroup) * lines, rng);
      eachSide(ref, test, repeat, [&](MacroblockLineToRgbKernel f, int s) {
        for (size_t l = 0; l < lines; ++l) {
          const uint16_t* p = in.data() + 32 * l;
          // One call fills one RgbGroup. For l = 2 the runs start at words 64, 72, 80 and 88, and
          // the result goes to the third group.
          f(inverseMatrix(bt601), p, p + 8, p + 16, p + 24, out.as<RgbGroup>(s)[l]);
        }
      });
      return out.diff(params("lines", lines, "bt601", bt601).c_str());
    }));

// Planar 4:2:2 to interleaved bytes or words (`bytesPerPixel`), with the
// clamp and chroma-first flags and a rule argument.
template <class Fn, class Call>
std::string planarCheck(Fn ref, Fn test, Rng& rng, const Mode& mode, int repeat, size_t bytesPerPixel, Call call) {
  // The width may be odd. Planar then holds one more chroma sample than there are whole pairs, and
  // the output is still sized by pixels.
  const size_t pixels = rng.count(mode, 130, 1920);
  const Planar in(rng, pixels, mode);
  const bool clamp = rng.coin(), chromaFirst = rng.coin();
  // Sizes of 2 and 4 bytes get no offset, and no random number is spent on one. One of the callers
  // turns the byte pointer into a uint16_t pointer, which an odd offset would leave misaligned.
  Twin out(bytesPerPixel * pixels, rng, bytesPerPixel == 2 || bytesPerPixel == 4 ? 0 : misalignment(rng));
  // `call` puts the arguments in the order its kernel wants. Both sides get the same input and
  // flags, so the kernel is the only thing that differs.
  eachSide(ref, test, repeat, [&](Fn f, int s) { call(f, in, static_cast<uint32_t>(pixels), out.body(s), clamp, chromaFirst); });
  return out.diff(params("pixels", pixels, "clamp", clamp, "chromaFirst", chromaFirst).c_str());
}

const bool kPackYcc8 = add<WriterKernelTables>(
    "writer", "packYcc8", &WriterKernels::packYcc8,
    Check<PackYcc8Fn>([](PackYcc8Fn ref, PackYcc8Fn test, Rng& rng, const Mode& mode, int repeat) {
      // Two bytes a pixel: each pair of pixels stores two luma bytes and one byte each of cb and
      // cr.
      return planarCheck(ref, test, rng, mode, repeat, 2,
                         [](PackYcc8Fn f, const Planar& in, uint32_t n, uint8_t* out, bool clamp, bool first) {
                           f(in.luma.data(), in.cb.data(), in.cr.data(), out, n, clamp, first);
                         });
    }));

const bool kPackYcc16 = add<WriterKernelTables>(
    "writer", "packYcc16", &WriterKernels::packYcc16,
    Check<PackYcc16Fn>([](PackYcc16Fn ref, PackYcc16Fn test, Rng& rng, const Mode& mode, int repeat) {
      // Drawn before planarCheck makes its own draws and captured by value, so both sides pack at
      // the same depth.
      const uint8_t depth = rng.coin() ? 10 : 12;
      return planarCheck(ref, test, rng, mode, repeat, 4,
                         [depth](PackYcc16Fn f, const Planar& in, uint32_t n, uint8_t* out, bool clamp, bool first) {
                           // The braces build the kernel's format argument from the clamp flag and
                           // the depth; their order has to follow the fields of that type.
                           f(in.luma.data(), in.cb.data(), in.cr.data(), out, n, {clamp, depth}, first);
                         });
    }));

// Whole macroblocks of one line straight from a macroblock row: any starts
// inside the 512-sample macroblock that leave eight samples each.
template <class Fn, class Call>
std::string macroblockLineCheck(Fn ref, Fn test, Rng& rng, const Mode& mode, int repeat, size_t bytesPerPixel,
                                Call call) {
  const size_t count = rng.count(mode, 12, 120);
  // A macroblock takes up 512 samples, so the row is `count` of them end to end.
  const std::vector<uint16_t> rows = samples(rng, 512 * count, mode);
  // 504 is the last start that leaves eight samples inside the macroblock: 504 + 8 = 512. A higher
  // start would read into the next macroblock, and past the end of `rows` in the last one.
  auto start = [&] { return static_cast<uint32_t>(rng.range(0, 504)); };
  // The four starts are drawn independently, so they may overlap or even be equal. That does no
  // harm, because the rows are only read.
  const MacroblockLineOffsets at{start(), start(), start(), start()};
  const bool clamp = rng.coin(), chromaFirst = rng.coin();
  // A macroblock gives 16 pixels of the line: 32 bytes at 2 bytes a pixel, 64 at 4. Only the byte
  // format starts at a random offset; the word format keeps the default alignment.
  Twin out(16 * bytesPerPixel * count, rng, bytesPerPixel == 2 ? misalignment(rng) : 0);
  eachSide(ref, test, repeat, [&](Fn f, int s) {
    call(f, rows.data(), at, static_cast<uint32_t>(count), out.body(s), clamp, chromaFirst);
  });
  return out.diff(params("macroblocks", count, "clamp", clamp, "chromaFirst", chromaFirst).c_str());
}

const bool kPackYcc8Macroblocks = add<WriterKernelTables>(
    "writer", "packYcc8Macroblocks", &WriterKernels::packYcc8Macroblocks,
    Check<PackYcc8MacroblocksFn>([](PackYcc8MacroblocksFn ref, PackYcc8MacroblocksFn test, Rng& rng, const Mode& mode,
                                    int repeat) {
      // 2 is the number of bytes a pixel, which also selects the randomly offset output in
      // macroblockLineCheck.
      return macroblockLineCheck(ref, test, rng, mode, repeat, 2,
                                 [](PackYcc8MacroblocksFn f, const uint16_t* rows, MacroblockLineOffsets at,
                                    uint32_t n, uint8_t* out, bool clamp, bool first) { f(rows, at, n, out, clamp, first); });
    }));

const bool kPackYcc16Macroblocks = add<WriterKernelTables>(
    "writer", "packYcc16Macroblocks", &WriterKernels::packYcc16Macroblocks,
    Check<PackYcc16MacroblocksFn>([](PackYcc16MacroblocksFn ref, PackYcc16MacroblocksFn test, Rng& rng,
                                     const Mode& mode, int repeat) {
      // Chosen once for the whole check and captured by value, so the reference and the tested
      // kernel work at the same depth.
      const uint8_t depth = rng.coin() ? 10 : 12;
      return macroblockLineCheck(ref, test, rng, mode, repeat, 4,
                                 [depth](PackYcc16MacroblocksFn f, const uint16_t* rows, MacroblockLineOffsets at,
                                         uint32_t n, uint8_t* out, bool clamp, bool first) {
                                   f(rows, at, n, out, {clamp, depth}, first);
                                 });
    }));

const bool kPackedCodes10 = add<WriterKernelTables>(
    "writer", "packedCodes10", &WriterKernels::packedCodes10,
    Check<PackedCodes10Fn>([](PackedCodes10Fn ref, PackedCodes10Fn test, Rng& rng, const Mode& mode, int repeat) {
      // The kernel has no chroma-first argument, so the last parameter of the lambda stays
      // unnamed. planarCheck still draws the flag and prints it, but it has no effect on this
      // output.
      return planarCheck(ref, test, rng, mode, repeat, 4,
                         [](PackedCodes10Fn f, const Planar& in, uint32_t n, uint8_t* out, bool clamp, bool) {
                           // The 4 bytes a pixel are two 16-bit words. The cast relies on
                           // planarCheck giving this size no byte offset.
                           f(in.luma.data(), in.cb.data(), in.cr.data(), reinterpret_cast<uint16_t*>(out), n, clamp);
                         });
    }));

// Lines from the 16-bit line resampler: 10-bit codes mostly, some words far
// outside.
Check<PackPlanar10Fn> planar10Check(size_t bytesPerPixel) {
  // Serves both packers below, which share a signature and differ only in the bytes they store for
  // a pixel.
  return [bytesPerPixel](PackPlanar10Fn ref, PackPlanar10Fn test, Rng& rng, const Mode& mode, int repeat) {
    const size_t pixels = rng.count(mode, 130, 1920);
    auto line = [&](size_t n) {
      std::vector<uint16_t> v(n);
      for (uint16_t& s : v) {
        // One draw of 32 bits supplies both the kind of sample, from its low two bits, and the
        // value. x = 4098 leaves 2 modulo 4 and becomes 4098 % 1030 = 1008; x = 0x80000005 leaves
        // 1 and becomes 65534 + 1 = 65535.
        const uint32_t x = rng.bits();
        // The ordinary samples run to 1029, a little past the highest 10-bit code of 1023, and
        // 65534 and 65535 are -2 and -1 when read as signed words. Both kinds of slight overshoot
        // are therefore frequent, apart from the arbitrary words.
        s = mode.extreme ? rng.pick<uint16_t>({0, 1023, 1029, 65534, 65535})
            : x % 4 == 0 ? uint16_t(x >> 16)
            : x % 4 == 1 ? uint16_t(65534 + (x >> 31))
                         : uint16_t(x % 1030);
      }
      return v;
    };
    const std::vector<uint16_t> y = line(pixels), cb = line((pixels + 1) / 2), cr = line((pixels + 1) / 2);
    const bool clamp = rng.coin(), chromaFirst = rng.coin();
    // The packers store through a byte pointer, so the line may start at any of the 16 offsets,
    // even for 16-bit output.
    Twin out(bytesPerPixel * pixels, rng, misalignment(rng));
    eachSide(ref, test, repeat, [&](PackPlanar10Fn f, int s) {
      f(y.data(), cb.data(), cr.data(), out.body(s), static_cast<uint32_t>(pixels), clamp, chromaFirst);
    });
    return out.diff(params("pixels", pixels, "clamp", clamp, "chromaFirst", chromaFirst).c_str());
  };
}

// The argument is the size of a pixel in the output: 2 bytes here, 4 for the 16-bit form below.
const bool kPlanar8 =
    add<WriterKernelTables>("writer", "packPlanar10To8", &WriterKernels::packPlanar10To8, planar10Check(2));
const bool kPlanar16 =
    add<WriterKernelTables>("writer", "packPlanar10To16", &WriterKernels::packPlanar10To16, planar10Check(4));

// 8-bit lines of any bytes, any width (odd ones included), shifts 0 to 8.
const bool kWidenLine8 = add<WriterKernelTables>(
    "writer", "widenLine8", &WriterKernels::widenLine8,
    Check<WidenLine8Fn>([](WidenLine8Fn ref, WidenLine8Fn test, Rng& rng, const Mode& mode, int repeat) {
      const size_t pixels = rng.count(mode, 130, 1920);
      const size_t pairs = (pixels + 1) / 2;
      // Chroma comes as one line of two bytes a pair. For 5 pixels there are 3 pairs and so 6
      // chroma bytes, the last pair belonging to a single pixel.
      std::vector<uint8_t> luma(pixels), cbCr(2 * pairs);
      for (uint8_t& b : luma) b = static_cast<uint8_t>(mode.extreme ? rng.pick<uint8_t>({0, 1, 127, 128, 255}) : rng.bits());
      for (uint8_t& b : cbCr) b = static_cast<uint8_t>(mode.extreme ? rng.pick<uint8_t>({0, 1, 127, 128, 255}) : rng.bits());
      const uint32_t shift = static_cast<uint32_t>(rng.range(0, 8));
      // One buffer holds all three planes, in words: 5 pixels need 5 + 3 + 3 = 11 words, or 22
      // bytes.
      Twin out(2 * (pixels + 2 * pairs), rng);
      eachSide(ref, test, repeat, [&](WidenLine8Fn f, int s) {
        uint16_t* y = out.as<uint16_t>(s);
        // The planes follow each other without a gap; for 5 pixels they start at words 0, 5 and 8.
        // The order of these pointers has to match the size computed above.
        f(luma.data(), cbCr.data(), y, y + pixels, y + pixels + pairs, static_cast<uint32_t>(pixels), shift);
      });
      return out.diff(params("pixels", pixels, "shift", shift).c_str());
    }));

// 8-bit lines (samples 0..255 in words) of any width, odd ones included,
// every matrix row and both luma gains.
const bool kYcc8LineToRgb = add<WriterKernelTables>(
    "writer", "ycc8LineToRgb", &WriterKernels::ycc8LineToRgb,
    Check<Ycc8LineToRgbFn>([](Ycc8LineToRgbFn ref, Ycc8LineToRgbFn test, Rng& rng, const Mode& mode, int repeat) {
      const size_t pixels = rng.count(mode, 130, 1920);
      const size_t pairs = (pixels + 1) / 2;
      const std::vector<uint16_t> y = rng.values<uint16_t>(pixels, mode, 0, 255),
                                  cb = rng.values<uint16_t>(pairs, mode, 0, 255),
                                  cr = rng.values<uint16_t>(pairs, mode, 0, 255);
      // Both ends are included, so nine rows can be asked for, 0 to 8; lineMatrixQ13 has to accept
      // each of them.
      const uint32_t row = static_cast<uint32_t>(rng.range(0, 8));
      const uint32_t gain = rng.pick({256u, 257u});
      // Three planes of 16-bit samples, 6 bytes a pixel in all. Below they start at r, r + pixels
      // and r + 2 * pixels.
      Twin out(6 * pixels, rng);
      eachSide(ref, test, repeat, [&](Ycc8LineToRgbFn f, int s) {
        uint16_t* r = out.as<uint16_t>(s);
        f(lineMatrixQ13(row), gain, y.data(), cb.data(), cr.data(), static_cast<uint32_t>(pixels), r, r + pixels,
          r + 2 * pixels);
      });
      return out.diff(params("pixels", pixels, "row", row, "gain", gain).c_str());
    }));

const bool kPackLine10 = add<WriterKernelTables>(
    "writer", "packLine10", &WriterKernels::packLine10,
    Check<PackLine10Fn>([](PackLine10Fn ref, PackLine10Fn test, Rng& rng, const Mode& mode, int repeat) {
      const int32_t pixels = static_cast<int32_t>(rng.count(mode, 100, 1920));
      // Rounded up to whole groups of 24 pixels: 24 pixels make one group, 25 make two.
      const size_t groups = (static_cast<size_t>(pixels) + 23) / 24;
      // The input is padded to whole groups as well, so a kernel that reads a full group for a
      // partly used one stays inside the vector. 25 pixels give 96 words.
      const std::vector<uint16_t> in = samples(rng, 48 * groups, mode);
      // A group fills 64 bytes, or 16 words of 32 bits. Sizing by groups leaves room for the whole
      // last group even when only some of its pixels are wanted.
      Twin out(64 * groups, rng);
      eachSide(ref, test, repeat, [&](PackLine10Fn f, int s) { f(in.data(), out.as<uint32_t>(s), pixels); });
      return out.diff(params("pixels", pixels).c_str());
    }));

const bool kSplit10 = add<WriterKernelTables>(
    "writer", "packSplit10", &WriterKernels::packSplit10,
    Check<Split10Kernel>([](Split10Kernel ref, Split10Kernel test, Rng& rng, const Mode& mode, int repeat) {
      const uint32_t pixels = static_cast<uint32_t>(rng.count(mode, 130, 1920));
      const Planar in(rng, pixels, mode);
      const Split10Format fmt{rng.coin(), rng.coin()};
      // Room for every remainder byte, or one byte short of it.
      const uint32_t lowBytes = rng.coin() ? (pixels + 1) / 2 : (pixels / 2 > 0 ? (pixels - 1) / 2 : 0u);
      // `low` has exactly the size passed to the kernel: 4 or 3 bytes for 8 pixels, 1 or 0 for a
      // single one. The test on pixels / 2 above keeps a width of zero from wrapping around in
      // pixels - 1. The two outputs get separate offsets, so their alignments differ.
      Twin high(2 * pixels, rng, misalignment(rng)), low(lowBytes, rng, misalignment(rng));
      eachSide(ref, test, repeat, [&](Split10Kernel f, int s) {
        f(in.luma.data(), in.cb.data(), in.cr.data(), pixels, high.body(s), low.body(s), lowBytes, fmt);
      });
      const std::string p = params("pixels", pixels, "lowBytes", lowBytes, "chromaFirst", fmt.chromaFirst, "clamp",
                                   fmt.clamp);
      // The two outputs are compared separately, which tells an error in the high bytes from one
      // in the remainders.
      return firstDiff({high.diff(("high " + p).c_str()), low.diff(("low " + p).c_str())});
    }));

const bool kFloat = add<WriterKernelTables>(
    "writer", "scaleFloat", &WriterKernels::scaleFloat,
    Check<FloatKernel>([](FloatKernel ref, FloatKernel test, Rng& rng, const Mode& mode, int repeat) {
      const uint32_t pixels = static_cast<uint32_t>(rng.count(mode, 130, 1920));
      const Planar in(rng, pixels, mode);
      const bool chromaFirst = rng.coin();
      // Two floats a pixel, 8 bytes: one for luma and one for the chroma sample that goes with it.
      // The multiplication is done in size_t.
      Twin out(8 * size_t{pixels}, rng);
      eachSide(ref, test, repeat, [&](FloatKernel f, int s) {
        f(in.luma.data(), in.cb.data(), in.cr.data(), pixels, out.as<float>(s), chromaFirst);
      });
      return out.diff(params("pixels", pixels, "chromaFirst", chromaFirst).c_str());
    }));

const bool kRangeScale = add<WriterKernelTables>(
    "writer", "rangeScaleWords", &WriterKernels::rangeScaleWords,
    Check<RangeScaleKernel>([](RangeScaleKernel ref, RangeScaleKernel test, Rng& rng, const Mode& mode, int repeat) {
      RasterConverter c;
      configureLevels(c, rng);
      // The shift goes into the rule and not to the kernel directly, so both values run through
      // the same kernel code with different constants.
      const uint8_t shift = rng.coin() ? 2 : 0;
      const bool clamp = rng.coin();
      // One kernel serves luma and chroma; only the constants in the rule tell them apart. Both
      // kinds of rule are therefore tried on the same sort of input.
      const RangeScaleRule rule = rng.coin() ? rangeScaleRuleOf(c, shift, clamp) : chromaRangeScaleRuleOf(c, shift, clamp);
      const size_t n = rng.count(mode, 200, 1920);
      const std::vector<uint16_t> in = samples(rng, n, mode);
      Twin out(2 * n, rng);
      // The rule is computed once, outside the kernels, so a difference can come only from how
      // they apply it.
      eachSide(ref, test, repeat, [&](RangeScaleKernel f, int s) { f(in.data(), out.as<int16_t>(s), n, rule); });
      return out.diff(params("n", n, "black", unsigned{c.blackLevel}, "white", unsigned{c.whiteLevel}, "shift",
                             unsigned{shift}, "clamp", clamp).c_str());
    }));

const bool kYccRange = add<WriterKernelTables>(
    "writer", "scaleYccRange", &WriterKernels::scaleYccRange,
    Check<YccRangeScaleKernel>([](YccRangeScaleKernel ref, YccRangeScaleKernel test, Rng& rng, const Mode& mode,
                                  int repeat) {
      RasterConverter c;
      configureLevels(c, rng);
      const bool clamp = rng.coin();
      // Luma and chroma rules come from one converter and share the clamp flag, so they describe
      // the same levels. The shift is 0 for both, and the final toss is the format's last field.
      const YccRangeScaleFormat fmt{rangeScaleRuleOf(c, 0, clamp), chromaRangeScaleRuleOf(c, 0, clamp), rng.coin()};
      const uint32_t pixels = static_cast<uint32_t>(rng.count(mode, 130, 1920));
      const Planar in(rng, pixels, mode);
      // Two 16-bit words a pixel, 4 bytes: its luma and one chroma word.
      Twin out(4 * size_t{pixels}, rng);
      eachSide(ref, test, repeat, [&](YccRangeScaleKernel f, int s) {
        f(in.luma.data(), in.cb.data(), in.cr.data(), pixels, out.as<int16_t>(s), fmt);
      });
      return out.diff(params("pixels", pixels, "black", unsigned{c.blackLevel}, "clamp", clamp).c_str());
    }));

const bool kTopCode = add<WriterKernelTables>(
    "writer", "topCodeWords", &WriterKernels::topCodeWords,
    Check<TopCodeKernel>([](TopCodeKernel ref, TopCodeKernel test, Rng& rng, const Mode& mode, int repeat) {
      // Two rules are derived from a depth and the third is written out by hand with 0xFFC0, a
      // value whose low six bits are clear. The message gives the index, so rule 2 is the
      // handwritten one.
      const TopCodeRule rules[3] = {deepCodeRule(10), deepCodeRule(12), TopCodeRule{0, 0, 0xFFC0}};
      const int which = static_cast<int>(rng.range(0, 2));
      const size_t n = rng.count(mode, 200, 1920);
      const std::vector<uint16_t> in = samples(rng, n, mode);
      Twin out(2 * n, rng);
      eachSide(ref, test, repeat, [&](TopCodeKernel f, int s) { f(in.data(), out.as<uint16_t>(s), n, rules[which]); });
      return out.diff(params("n", n, "rule", which).c_str());
    }));

const bool kClamp = add<WriterKernelTables>(
    "writer", "clampWords", &WriterKernels::clampWords,
    Check<ClampWordsKernel>([](ClampWordsKernel ref, ClampWordsKernel test, Rng& rng, const Mode& mode, int repeat) {
      // These are the limits for half of the runs; the other half replaces both with random ones.
      uint16_t low = 0x0100, high = rng.coin() ? 0xFEC0 : 0xFEFF;
      if (rng.coin()) {
        low = static_cast<uint16_t>(rng.bits());
        // Drawn from `low` upwards, so the limits are never reversed. They can be equal: a low of
        // 65535 leaves only 65535 for high, and the range is then a single value.
        high = static_cast<uint16_t>(rng.range(low, 65535));
      }
      const size_t n = rng.count(mode, 200, 1920);
      // The kernel clamps in place, so the Twin starts with the samples and is also the result
      // that is compared.
      Twin words(samples(rng, n, mode), rng);
      eachSide(ref, test, repeat, [&](ClampWordsKernel f, int s) { f(words.as<uint16_t>(s), n, low, high); });
      return words.diff(params("n", n, "low", unsigned{low}, "high", unsigned{high}).c_str());
    }));

const bool kNarrow8 = add<WriterKernelTables>(
    "writer", "narrowSamples8", &WriterKernels::narrowSamples8,
    Check<NarrowSamples8Fn>([](NarrowSamples8Fn ref, NarrowSamples8Fn test, Rng& rng, const Mode& mode, int repeat) {
      const bool clamp = rng.coin();
      const size_t n = rng.count(mode, 200, 1920);
      const std::vector<uint16_t> in = samples(rng, n, mode);
      // One byte a sample, starting at offset 0 or 1, so both even and odd output addresses are
      // met.
      Twin out(n, rng, rng.range(0, 1));
      eachSide(ref, test, repeat, [&](NarrowSamples8Fn f, int s) { f(in.data(), out.as<uint8_t>(s), n, clamp); });
      return out.diff(params("n", n, "clamp", clamp).c_str());
    }));

// Shared by the byte and word packers. It mixes orders of four and three channels, so the output
// size must come from channelsOf and not from a fixed number.
PixelOrder orderOf(Rng& rng) { return rng.pick({PixelOrder::Argb, PixelOrder::Bgra, PixelOrder::Rgb, PixelOrder::Bgr}); }

const bool kPackBytes = add<WriterKernelTables>(
    "writer", "packBytes", &WriterKernels::packBytes,
    Check<BytePackKernel>([](BytePackKernel ref, BytePackKernel test, Rng& rng, const Mode& mode, int repeat) {
      // The format is named f here, which is why the lambda below calls its kernel k.
      const BytePackFormat f{orderOf(rng), rng.coin() ? ByteNarrowing::Rounded : ByteNarrowing::CodedSample,
                             rng.coin()};
      // Tossed independently of the order, so a four-channel order also runs without an alpha line
      // and a three-channel order with one. Kernels have to accept a null pointer for alpha.
      const bool alpha = rng.coin();
      const size_t n = rng.count(mode, 100, 1920);
      const std::vector<uint16_t> r = samples(rng, n, mode), g = samples(rng, n, mode), b = samples(rng, n, mode),
                                  a = samples(rng, n, mode);
      // One byte a channel: 10 pixels take 40 bytes in a four-channel order and 30 in a
      // three-channel one.
      Twin out(n * channelsOf(f.order), rng, misalignment(rng));
      eachSide(ref, test, repeat, [&](BytePackKernel k, int s) {
        k(r.data(), g.data(), b.data(), alpha ? a.data() : nullptr, n, f, out.body(s));
      });
      return out.diff(params("pixels", n, "order", int(f.order), "narrowing", int(f.narrowing), "clamp", f.clamp,
                             "alpha", alpha).c_str());
    }));

const bool kPackWords = add<WriterKernelTables>(
    "writer", "packWords", &WriterKernels::packWords,
    Check<WordPackKernel>([](WordPackKernel ref, WordPackKernel test, Rng& rng, const Mode& mode, int repeat) {
      // The widening is one of three forms here, and this kernel takes no alpha line, whatever the
      // order.
      const WordPackFormat f{orderOf(rng),
                             rng.pick({WordWidening::Rounded, WordWidening::CodedSample, WordWidening::CodedSample10}),
                             rng.coin()};
      const size_t n = rng.count(mode, 100, 1920);
      const std::vector<uint16_t> r = samples(rng, n, mode), g = samples(rng, n, mode), b = samples(rng, n, mode);
      // Two bytes a channel, so 10 pixels take 80 or 60 bytes. The offset can be odd, so the
      // kernel must not assume that its 16-bit stores are aligned.
      Twin out(2 * n * channelsOf(f.order), rng, misalignment(rng));
      eachSide(ref, test, repeat, [&](WordPackKernel k, int s) { k(r.data(), g.data(), b.data(), n, f, out.body(s)); });
      return out.diff(params("pixels", n, "order", int(f.order), "widening", int(f.widening), "clamp", f.clamp).c_str());
    }));

const bool kPixelWords = add<WriterKernelTables>(
    "writer", "storePixelWords", &WriterKernels::storePixelWords,
    Check<PixelStoreKernel>([](PixelStoreKernel ref, PixelStoreKernel test, Rng& rng, const Mode& mode, int repeat) {
      const uint32_t layout = rng.pick({4u, 8u, 64u, 128u, 2048u, 4096u});
      PixelWordOrder order;
      // Fills `order` through a reference. It has to run before the output is allocated, because
      // order.words sets the size of a pixel.
      pixelWordOrderOf(layout, order);
      const bool alphaLine = rng.coin();
      const size_t n = rng.count(mode, 100, 1920);
      const std::vector<uint16_t> r = samples(rng, n, mode), g = samples(rng, n, mode), b = samples(rng, n, mode),
                                  a = samples(rng, n, mode);
      // The alpha line is null in about half of the runs. The random word after it is passed in
      // either case, so a kernel that mixes up the two sources gives a different result.
      const PixelChannels in{r.data(), g.data(), b.data(), alphaLine ? a.data() : nullptr,
                             static_cast<uint16_t>(rng.bits())};
      // order.words counts 16-bit words a pixel: with 4 words, 10 pixels take 80 bytes, and with 3
      // they take 60.
      Twin out(2 * n * order.words, rng, misalignment(rng));
      eachSide(ref, test, repeat, [&](PixelStoreKernel k, int s) { k(order, in, out.body(s), n); });
      return out.diff(params("pixels", n, "layout", layout, "alphaLine", alphaLine).c_str());
    }));

// Shared by the two interleavers below, which take the same arguments and differ in where they put
// alpha.
Check<Interleave4x16Kernel> interleaveCheck() {
  return [](Interleave4x16Kernel ref, Interleave4x16Kernel test, Rng& rng, const Mode& mode, int repeat) {
    const size_t blocks = rng.count(mode, 6, 120);
    // A block reads seven runs of eight words, 56 in all, and fills 64 words, which are the 128
    // bytes reserved for it in `out`.
    const std::vector<uint16_t> in = samples(rng, 56 * blocks, mode);
    Twin out(128 * blocks, rng);
    eachSide(ref, test, repeat, [&](Interleave4x16Kernel k, int s) {
      for (size_t i = 0; i < blocks; ++i) {
        const uint16_t* c = in.data() + 56 * i;
        // The output pointer moves by 64 words and the input by 56. Block 1 therefore starts at
        // word 64 of the output and reads its seven runs from word 56 up to word 111.
        k(out.as<uint16_t>(s) + 64 * i, c, c + 8, c + 16, c + 24, c + 32, c + 40, c + 48);
      }
    });
    return out.diff(params("blocks", blocks).c_str());
  };
}

const bool kInterleaveLast = add<WriterKernelTables>("writer", "interleave4x16AlphaLast",
                                                     &WriterKernels::interleave4x16AlphaLast, interleaveCheck());
const bool kInterleaveFirst = add<WriterKernelTables>("writer", "interleave4x16AlphaFirst",
                                                      &WriterKernels::interleave4x16AlphaFirst, interleaveCheck());

}  // namespace
}  // namespace kelzi::check
