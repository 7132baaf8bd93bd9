// Line kernels of the 16-bit resampler classes: worked values, the SSE2 forms
// against the portable ones, selector dispatch and line bounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "resample/kernels/polyphase_kernels.h"
#include "resample/line_resampler16.h"

namespace kelzi {
namespace {

template <class T>
std::vector<T> runs(std::initializer_list<std::pair<int, int>> parts) {
  // Each part is a count and a value, so {3, 512}, {3, 912} makes a line of six samples with a
  // step in the middle.
  std::vector<T> v;
  for (auto [count, value] : parts) v.insert(v.end(), size_t(count), static_cast<T>(value));
  return v;
}

// A resampler of either class whose luma lines are n samples long.
template <class Resampler>
struct Kernels {
  // The kernels take the line length from inWidth and the ratio from the table given to each call,
  // so equal widths are enough here whatever ratio is tested. With offsetBinary off, widening
  // reads its samples as already signed.
  explicit Kernels(int32_t n, bool offsetBinary = true) {
    ResamplerConfig c;
    c.mode = 1;
    c.inWidth = n;
    c.outWidth = n;
    c.bandLines = 1;
    c.offsetBinary = offsetBinary ? 1 : 0;
    EXPECT_EQ(r.configure(c), 0);
  }
  Resampler r;
};

// Output line with guard samples after `count` outputs.
template <class T>
struct Guarded {
  // The 16 samples after the outputs hold 0x5A, and a write past the line shows as a changed
  // guard. In the initialisers count means the parameter, so data may be built before the member
  // count is set.
  explicit Guarded(size_t count) : data(count + 16, static_cast<T>(0x5A)), count(count) {}
  T* get() { return data.data(); }
  std::vector<T> outputs() const { return {data.begin(), data.begin() + long(count)}; }
  bool guardsIntact() const {
    return std::all_of(data.begin() + long(count), data.end(), [](T v) { return v == static_cast<T>(0x5A); });
  }
  std::vector<T> data;
  size_t count;
};

template <class T>
std::vector<int> prefix(const std::vector<T>& v, size_t n) {
  // Converts to int, so one kind of expected list serves 8-bit and 16-bit lines. The length is
  // capped at the line's own, so a line that is too short fails the comparison instead of being
  // read past its end.
  return {v.begin(), v.begin() + long(std::min(n, v.size()))};
}

TEST(LineKernels, WideningWorkedValues) {
  struct Case {
    const char* name;
    std::vector<int16_t> source;
    bool offsetBinary;
    // The expected lists below may be left empty, in which case that comparison is skipped.
    bool portableOnly;  // a line too short for the comparison with the SIMD class
    std::vector<int> outputs;       // first outputs
    std::vector<int> conditioned;   // first source samples after the call
  };
  // Conditioning subtracts 512, rounds to a multiple of 4 with halves away from zero, and clamps
  // to -508 and 508. So 600 becomes 88, 513 becomes 0, 514 becomes 4, 510 becomes -4, and 1023
  // becomes 508. Signed input skips the subtraction, but the outputs get 512 added either way,
  // which is why both step cases expect the same values.
  const Case cases[] = {
      {"constant", runs<int16_t>({{48, 600}}), true, false, std::vector<int>(64, 600), {88, 88, 88}},
      {"step, short line", runs<int16_t>({{3, 512}, {3, 912}}), true, true, {512, 528, 464, 600, 912, 936, 896, 920}, {}},
      {"step", runs<int16_t>({{3, 512}, {45, 912}}), true, false, {512, 528, 464, 600, 912, 936, 896, 920}, {}},
      {"step, signed input", runs<int16_t>({{3, 0}, {45, 400}}), false, false, {512, 528, 464, 600, 912, 936, 896, 920}, {}},
      {"rounding", {513, 514, 515, 511, 510, 509}, true, true, {512, 516, 516, 516, 512, 508, 508, 508},
       {0, 4, 4, 0, -4, -4}},
      {"clamps", {0, 1, 4, 5, 1019, 1023, 1030, -5}, true, true, {}, {-508, -508, -508, -508, 508, 508, 508, -508}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t n = int32_t(c.source.size());
    const size_t count = size_t(polyphaseOutputCount(kW43, n));
    Kernels<LineResampler16> portable(n, c.offsetBinary);
    std::vector<int16_t> source = c.source;
    // Its value, 4660, lies far above the clamp, so conditioning one sample too many would change
    // it.
    source.push_back(0x1234);  // the sample after the line stays untouched
    Guarded<int16_t> out(count);
    ASSERT_EQ(portable.r.upsampleLine(source.data(), out.get(), 1, &kW43, 1), 0);
    EXPECT_EQ(source[size_t(n)], 0x1234);
    EXPECT_TRUE(out.guardsIntact());
    if (!c.outputs.empty()) {
      EXPECT_EQ(prefix(out.outputs(), c.outputs.size()), c.outputs);
    }
    if (!c.conditioned.empty()) {
      EXPECT_EQ(prefix(source, c.conditioned.size()), c.conditioned);
    }
    // The output range is narrower than 10 bits and holds for all the cases, including those
    // without listed outputs.
    for (int16_t v : out.outputs()) {
      EXPECT_GE(v, 4);
      EXPECT_LE(v, 1016);
    }
    if (c.portableOnly) continue;
    Kernels<LineResampler16Simd> simd(n, c.offsetBinary);
    // The portable call has rewritten its source, so the SIMD class starts from a fresh copy.
    std::vector<int16_t> simdSource = c.source;
    Guarded<int16_t> simdOut(count);
    ASSERT_EQ(simd.r.upsampleLine(simdSource.data(), simdOut.get(), 1, &kW43, 1), 0);
    EXPECT_EQ(simdOut.outputs(), out.outputs());
  }
}

TEST(LineKernels, NarrowingWorkedValues) {
  struct Case {
    const char* name;
    const PolyphaseTable* table;
    int32_t selector;
    std::vector<int16_t> source;
    std::vector<int> outputs;
    std::vector<int> conditioned;
  };
  // Output m of the 3:4 narrowing sits at input 4m / 3, so input 16 falls exactly on output 12.
  // That output takes 400 * 0.75 = 300, and the other outputs round to 0.
  std::vector<int16_t> impulse(32, 0);
  impulse[16] = 400;
  std::vector<int16_t> first(32, 0), last(32, 0);
  // The line's end samples are repeated beyond it. So a lone first sample also counts for the
  // positions before the line and gives 352 instead of the 300 an inner sample gives.
  first[0] = 400;
  last[31] = 400;
  // Narrowing keeps its samples signed. The source is clamped to -508 and 508 but the output stops
  // at 507, so a line of 600 is conditioned to 508 and comes out as 507. The extremes of int16_t
  // meet the same limits without wrapping. Rounding works as in widening: 2 becomes 4, -6 becomes
  // -8.
  const Case cases[] = {
      {"constant", &kN34, 1, runs<int16_t>({{32, 400}}), std::vector<int>(24, 400), {400}},
      {"above range", &kN34, 1, runs<int16_t>({{32, 600}}), std::vector<int>(24, 507), std::vector<int>(32, 508)},
      {"below range", &kN34, 1, runs<int16_t>({{32, -600}}), std::vector<int>(24, -508), {-508}},
      {"extremes", &kN34, 1, runs<int16_t>({{16, 32767}, {16, -32768}}), {507, 507, 507}, {508, 508}},
      {"step", &kN34, 1, runs<int16_t>({{16, 0}, {16, 400}}),
       {0, 0, 0, 0, 0, 0, 0, 0, 0, -4, 8, -16, 352, 416, 392, 404, 400, 400, 400, 400, 400, 400, 400, 400}, {}},
      {"2:3 step", &kN23Luma, 2, runs<int16_t>({{15, 0}, {15, 400}}),
       {0, 0, 0, 0, 0, 0, 4, -4, 8, -20, 332, 420, 392, 404, 396, 400, 400, 400, 400, 400}, {}},
      {"first sample", &kN34, 1, first, {352, -16, 8, -4, 0, 0, 0}, {}},
      {"impulse", &kN34, 1, impulse, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 300, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {}},
      {"rounding", &kN34, 1, {1, 2, 3, -1, -2, -3, 6, -6}, {}, {0, 4, 4, 0, -4, -4, 8, -8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t n = int32_t(c.source.size());
    const size_t count = size_t(polyphaseOutputCount(*c.table, n));
    // offsetBinary is on here, yet a constant 400 stays 400: narrowing does not apply the flag.
    Kernels<LineResampler16> portable(n);
    Kernels<LineResampler16Simd> simd(n);
    std::vector<int16_t> a = c.source, b = c.source;
    Guarded<int16_t> outA(count), outB(count);
    ASSERT_EQ(portable.r.downsampleLine(a.data(), outA.get(), 1, c.table, c.selector), 0);
    ASSERT_EQ(simd.r.downsampleLine(b.data(), outB.get(), 1, c.table, c.selector), 0);
    if (!c.outputs.empty()) {
      EXPECT_EQ(prefix(outA.outputs(), c.outputs.size()), c.outputs);
    }
    if (!c.conditioned.empty()) {
      EXPECT_EQ(prefix(a, c.conditioned.size()), c.conditioned);
    }
    EXPECT_EQ(outB.outputs(), outA.outputs());
    // The rewritten source is part of the contract, so both classes must leave the same
    // conditioned samples behind.
    EXPECT_EQ(b, a);
    EXPECT_TRUE(outA.guardsIntact());
    EXPECT_TRUE(outB.guardsIntact());
  }
  // The last sample's edge, read from the end of the line.
  Kernels<LineResampler16> portable(32);
  std::vector<int16_t> out(24);
  portable.r.downsampleLine(last.data(), out.data(), 1, &kN34, 1);
  // Output 23 sits at input 30.67, just before the last sample, so that sample and its repeats
  // beyond the line make up 256 of the 400.
  EXPECT_EQ(std::vector<int>(out.end() - 6, out.end()), (std::vector<int>{-4, 4, -12, 20, -44, 256}));
}

TEST(LineKernels, EightBitResamplingWorkedValues) {
  struct Case {
    const char* name;
    const PolyphaseTable* table;
    std::vector<uint8_t> source;
    std::vector<int> outputs;
  };
  auto repeat = [](int value, int count) { return std::vector<int>(size_t(count), value); };
  auto join = [](std::initializer_list<std::vector<int>> parts) {
    std::vector<int> v;
    for (const auto& p : parts) v.insert(v.end(), p.begin(), p.end());
    return v;
  };
  // The base code 128 is the zero level, and 228 corresponds to 4 * 228 - 512 = 400 in the 16-bit
  // arithmetic. These lines therefore match the impulse and first-sample cases of the 16-bit
  // narrowing test.
  std::vector<uint8_t> impulse(32, 128), first(32, 128);
  impulse[16] = 228;
  first[0] = 228;
  // Outputs are the 16-bit results divided by 4 around 128: 300 gives 128 + 75 = 203, and the
  // step's 352 gives 216. Code 0 becomes -512, is clamped to -508 and returns as 1. Code 255
  // becomes 508, is limited to 507 and rounds back to 255.
  const Case cases[] = {
      {"128", &kN34, runs<uint8_t>({{32, 128}}), repeat(128, 24)},
      {"2", &kN34, runs<uint8_t>({{32, 2}}), repeat(2, 24)},
      {"254", &kN34, runs<uint8_t>({{32, 254}}), repeat(254, 24)},
      {"255", &kN34, runs<uint8_t>({{32, 255}}), repeat(255, 24)},
      {"0 converts like 1", &kN34, runs<uint8_t>({{32, 0}}), repeat(1, 24)},
      {"step", &kN34, runs<uint8_t>({{16, 128}, {16, 228}}),
       join({repeat(128, 9), {127, 130, 124, 216, 232, 226, 229}, repeat(228, 8)})},
      {"step from 28", &kN34, runs<uint8_t>({{16, 28}, {16, 228}}),
       join({repeat(28, 7), {27, 29, 26, 31, 20, 203, 236, 225, 230, 227, 229}, repeat(228, 6)})},
      {"impulse", &kN34, impulse, join({repeat(128, 12), {203}, repeat(128, 11)})},
      {"first sample", &kN34, first, join({{216, 124, 130, 127}, repeat(128, 20)})},
      {"2:3", &kN23Luma, runs<uint8_t>({{15, 128}, {15, 228}}),
       join({repeat(128, 6), {129, 127, 130, 123, 211, 233, 226, 229, 227}, repeat(228, 5)})},
      {"1:4", &kN14, runs<uint8_t>({{16, 128}, {16, 228}}), {128, 128, 128, 134, 186, 228, 228, 228}},
      {"4:3 widening", &kW43, runs<uint8_t>({{12, 128}, {12, 228}}),
       join({repeat(128, 11), {127, 128, 132, 116, 150, 228, 234, 224, 230}, repeat(228, 12)})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t n = int32_t(c.source.size());
    Kernels<LineResampler16> portable(n);
    Guarded<uint8_t> out(c.outputs.size());
    // Selector 1 goes with all the tables here, so the portable class takes its weights from the
    // table and not from the selector. The source is const, because this kernel does not write its
    // conditioned samples back.
    ASSERT_EQ(portable.r.resampleLine8(c.source.data(), out.get(), 1, c.table, 1), 0);
    EXPECT_EQ(prefix(out.outputs(), c.outputs.size()), c.outputs);
    EXPECT_TRUE(out.guardsIntact());
    // The SIMD class: built-in 3 : 4 weights under selector 1, the walk under 2.
    const int32_t selector = c.table == &kN34 ? 1 : 2;
    Kernels<LineResampler16Simd> simd(n);
    Guarded<uint8_t> simdOut(c.outputs.size());
    ASSERT_EQ(simd.r.resampleLine8(c.source.data(), simdOut.get(), 1, c.table, selector), 0);
    EXPECT_EQ(simdOut.outputs(), out.outputs());
  }
  // 2 : 3 of a line that is not a multiple of 3: 427 periods.
  EXPECT_EQ(polyphaseOutputCount(kN23Luma, 1280), 854);
  // Whole periods need no rounding: 1920 / 4 = 480 periods of 3 outputs make 1440.
  EXPECT_EQ(polyphaseOutputCount(kN34, 1920), 1440);
  EXPECT_EQ(polyphaseOutputCount(kN34, 640), 480);
  EXPECT_EQ(polyphaseOutputCount(kW43, 960), 1280);
}

TEST(LineKernels, FixedRatioEightBitWorkedValues) {
  struct Case {
    const char* name;
    int kernel;  // 0 down x2, 1 up x2, 2 down x4, 3 up x4
    std::vector<uint8_t> source;
    std::vector<int> outputs;
  };
  // These kernels keep the full 8-bit range, so 0 stays 0 and 255 stays 255. In the x2 pulse,
  // output 2i sits on sample i: output 3 lies halfway between 0 and 255 and gives 128, and the
  // outputs mirror around output 7, the middle of the pulse.
  const Case cases[] = {
      {"down x2 step", 0, runs<uint8_t>({{8, 0}, {8, 255}}), {0, 0, 0, 21, 171, 254, 255, 255}},
      {"down x2 constant", 0, runs<uint8_t>({{16, 100}}), std::vector<int>(8, 100)},
      {"up x2 pulse", 1, {0, 0, 255, 255, 255, 255, 0, 0},
       {0, 0, 22, 128, 233, 255, 255, 255, 255, 255, 233, 128, 22, 0, 0, 0}},
      {"up x2 constant", 1, runs<uint8_t>({{8, 200}}), std::vector<int>(16, 200)},
      {"down x4 step", 2, runs<uint8_t>({{16, 0}, {16, 255}}), {0, 0, 0, 15, 147, 254, 255, 255}},
      {"up x4 step", 3, {0, 0, 255, 255}, {0, 0, 0, 0, 11, 61, 128, 194, 244, 255, 255, 255, 255, 255, 255, 255}},
      {"up x4 constant", 3, runs<uint8_t>({{8, 77}}), std::vector<int>(32, 77)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t n = int32_t(c.source.size());
    Kernels<LineResampler16> portable(n);
    Kernels<LineResampler16Simd> simd(n);
    Guarded<uint8_t> a(c.outputs.size()), b(c.outputs.size());
    // Base class pointers let one switch run the same call on both classes, each writing to its
    // own guarded line.
    LineResampler16* forms[] = {&portable.r, &simd.r};
    Guarded<uint8_t>* outs[] = {&a, &b};
    for (int f = 0; f < 2; ++f) {
      LineResampler16& r = *forms[f];
      uint8_t* out = outs[f]->get();
      switch (c.kernel) {
        // The x2 kernels get a null table and so must not read it; the x4 kernels are given
        // theirs.
        case 0: r.downsampleLine8x2(c.source.data(), out, 1, nullptr, 1); break;
        case 1: r.upsampleLine8x2(c.source.data(), out, 1, nullptr, 1); break;
        case 2: r.downsampleLine8x4(c.source.data(), out, 1, &kN14, 4); break;
        default: r.upsampleLine8x4(c.source.data(), out, 1, &kW41, 4); break;
      }
      EXPECT_TRUE(outs[f]->guardsIntact());
    }
    EXPECT_EQ(prefix(a.outputs(), c.outputs.size()), c.outputs);
    EXPECT_EQ(b.outputs(), a.outputs());
  }
}

// The SSE2 kernels against the portable ones over the widths in service and
// odd ones, random and extreme inputs: identical outputs and rewritten sources,
// nothing written past either line.
TEST(LineKernels, SimdMatchesPortable) {
  // A fixed seed gives the same lines on each run, so a failure can be repeated.
  std::mt19937 rng(15);
  // The widths 50, 7, 3 and 1 leave remainders after whole vectors or are shorter than one, which
  // exercises the handling of line ends.
  const int32_t widths[] = {1920, 1440, 1280, 960, 720, 640, 480, 48, 50, 7, 3, 1};
  struct Form {
    int kind;  // 0 widening, 1 narrowing, 2 8-bit resampling
    const PolyphaseTable* table;
    int32_t selector;
  };
  // The same 4:3 table is run under selectors 1 and 3, since the SIMD class chooses its path by
  // selector and both must agree with the portable result.
  const Form forms[] = {{0, &kW43, 1}, {0, &kW43, 3}, {0, &kW32Luma, 2}, {1, &kN34, 1},
                        {1, &kN23Luma, 2}, {2, &kN34, 3}};
  for (const Form& form : forms) {
    for (int32_t n : widths) {
      for (int pattern = 0; pattern < 3; ++pattern) {
        SCOPED_TRACE(testing::Message() << "kind " << form.kind << " selector " << form.selector << " n " << n
                                        << " pattern " << pattern);
        // The 8 samples after the line are filled as well, so that a kernel which conditions too
        // far changes them.
        std::vector<int16_t> words(size_t(n) + 8);
        std::vector<uint8_t> bytes(size_t(n) + 8);
        for (int32_t i = 0; i < n + 8; ++i) {
          const uint32_t x = rng();
          // Pattern 1 covers -40 to 1059, which crosses both ends of the 10-bit range and so
          // reaches both clamps of offset binary input.
          words[size_t(i)] = pattern == 0   ? int16_t(x)                              // anything
                             : pattern == 1 ? int16_t(int32_t(x % 1100) - 40)          // around the range
                                            : int16_t((x & 1) ? 32767 : -32768);       // extremes
          bytes[size_t(i)] = pattern == 2 ? uint8_t((x & 1) ? 255 : 0) : uint8_t(x);
        }
        const size_t count = size_t(polyphaseOutputCount(*form.table, n));
        Kernels<LineResampler16> portable(n);
        Kernels<LineResampler16Simd> simd(n);
        // The 8-bit kernel leaves its source alone, so both classes can read the same bytes. The
        // 16-bit forms below need a copy each.
        if (form.kind == 2) {
          Guarded<uint8_t> a(count), b(count);
          portable.r.resampleLine8(bytes.data(), a.get(), 1, form.table, form.selector);
          simd.r.resampleLine8(bytes.data(), b.get(), 1, form.table, form.selector);
          EXPECT_EQ(b.outputs(), a.outputs());
          EXPECT_TRUE(a.guardsIntact() && b.guardsIntact());
          continue;
        }
        std::vector<int16_t> sa = words, sb = words;
        Guarded<int16_t> a(count), b(count);
        if (form.kind == 0) {
          portable.r.upsampleLine(sa.data(), a.get(), 1, form.table, form.selector);
          simd.r.upsampleLine(sb.data(), b.get(), 1, form.table, form.selector);
        } else {
          portable.r.downsampleLine(sa.data(), a.get(), 1, form.table, form.selector);
          simd.r.downsampleLine(sb.data(), b.get(), 1, form.table, form.selector);
        }
        EXPECT_EQ(b.outputs(), a.outputs());
        EXPECT_EQ(sb, sa);  // conditioned alike, the samples after the line untouched
        EXPECT_TRUE(std::equal(sa.begin() + n, sa.end(), words.begin() + n));
        EXPECT_TRUE(a.guardsIntact() && b.guardsIntact());
      }
    }
  }
}

TEST(LineKernels, ChromaLinesTakeHalfTheInputWidth) {
  // An odd width shows the rounding of the chroma length: 1921 / 2 = 960 samples, which widen to
  // 960 * 4 / 3 = 1280.
  Kernels<LineResampler16Simd> simd(1921);
  std::vector<int16_t> a(960, 40), b(960, 40);
  std::vector<int16_t> outA(1280 + 8, 7), outB(1280 + 8, 7);
  simd.r.upsampleLine(a.data(), outA.data(), 2, &kW43, 1);
  simd.r.upsampleLine(b.data(), outB.data(), 3, &kW43, 1);
  EXPECT_EQ(outA, outB);
  // 40 - 512 = -472 is a multiple of 4 and within the clamp, so the constant comes back unchanged.
  EXPECT_TRUE(std::all_of(outA.begin(), outA.begin() + 1280, [](int16_t v) { return v == 40; }));
  EXPECT_EQ(outA[1280], 7);  // 960 inputs give 1280 outputs, no more
}

TEST(LineKernels, SimdSelectorsOutsideTheServedSetTouchNothing) {
  Kernels<LineResampler16Simd> simd(48);
  // A selector that is not served still returns 0, so the status does not tell a caller that no
  // output was made. The untouched source also shows that conditioning is skipped.
  for (int32_t selector : {0, 4, 5}) {
    SCOPED_TRACE(selector);
    std::vector<int16_t> source(48, 700), out(64, 9);
    std::vector<uint8_t> bytes(48, 200), out8(256, 9);
    EXPECT_EQ(simd.r.upsampleLine(source.data(), out.data(), 1, &kW41, selector), 0);
    EXPECT_EQ(simd.r.downsampleLine(source.data(), out.data(), 1, &kN14, selector), 0);
    EXPECT_EQ(simd.r.resampleLine8(bytes.data(), out8.data(), 1, &kN14, selector), 0);
    EXPECT_EQ(simd.r.upsampleLine8(bytes.data(), out8.data(), 1, &kW41, selector), 0);
    EXPECT_EQ(source, std::vector<int16_t>(48, 700));
    EXPECT_EQ(out, std::vector<int16_t>(64, 9));
    EXPECT_EQ(bytes, std::vector<uint8_t>(48, 200));
    EXPECT_EQ(out8, std::vector<uint8_t>(256, 9));
  }
}

TEST(LineKernels, EightBitWideningConditionsItsSource) {
  // Codes go through the 16-bit arithmetic: a constant line reproduces itself,
  // 0 becomes 1 and 255 stays 255, as in the 8-bit resampling kernel.
  for (uint8_t v : {0, 1, 128, 254, 255}) {
    SCOPED_TRACE(int(v));
    Kernels<LineResampler16> portable(48);
    Kernels<LineResampler16Simd> simd(48);
    // This kernel, unlike resampleLine8, writes the conditioned codes back to its source, so each
    // class gets its own line.
    std::vector<uint8_t> a(48, v), b(48, v);
    Guarded<uint8_t> outA(64), outB(64);
    portable.r.upsampleLine8(a.data(), outA.get(), 1, &kW43, 1);
    simd.r.upsampleLine8(b.data(), outB.get(), 1, &kW43, 1);
    // Code 0 becomes -512, is clamped to -508 and converts back to (512 - 508) / 4 = 1. The source
    // is rewritten to the same code.
    const int expected = v == 0 ? 1 : v;
    EXPECT_EQ(outA.outputs(), std::vector<uint8_t>(64, uint8_t(expected)));
    EXPECT_EQ(a, std::vector<uint8_t>(48, uint8_t(expected)));
    EXPECT_EQ(outB.outputs(), outA.outputs());
    EXPECT_TRUE(outA.guardsIntact());
  }
}

}  // namespace
}  // namespace kelzi
