// The basic-path (first-generation) RGB(A) writer classes, the ones the
// converter factory offers with its basic-path option set. Each family (8-bit,
// 16-bit, 10-in-16, range-scaled 16-bit) is a configuration of the templates
// below by an output policy; the placement is the shared macroblock-row
// walker's (exact width and line count), the arithmetic the basic rules of
// raster/kernels/basic_rgb_rules.h: 10-bit values through the Q14 matrix with
// the second pixel of a pair taking the rounded mean of two chroma samples.
//
// What these classes differ in from the other RGB(A) writers:
//   - YCbCr macroblocks are converted on 10-bit values (sample >> 4) with the
//     chroma mean taken before the matrix, not the matrix terms averaged on
//     the 16-bit scale;
//   - the alpha element of a YCbCr-converted pixel is 0, of an RGB-coded one
//     the family's opaque value;
//   - 8-bit lines (the 8-bit and range-scaled families) go through the 16.16
//     line matrices to 8-bit values, each chroma product of a pair's second
//     pixel halved on its own, the mean of two chroma lines truncated;
//   - there are no clamped variants: rangeMode and simdLevel are not read.
//
// Channel order of the YCbCr classes: four elements per pixel, A R G B for
// colour layout 4 and B G R A for 8; a code that names no raster layout takes
// the operation's default: B G R A in the macroblock and 8-bit line
// operations, A R G B in the planar ones.
//
// Refusals: init refuses (status 3, writer left uninitialised) a colour layout
// the class does not write (YCbCr classes: every known layout but 4 and 8, as
// their pixels are not four elements in either order: three-element RGB, R G B
// A, A B G R and the YCbCr layouts; RGB-coded classes: other than 4, 8, 64,
// 128, or a chroma code that does not match the layout's pixel size) and a
// placement the walker cannot do, so a decoder refuses such a raster at
// configuration instead of failing every row.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "raster/core/raster_writer.h"
#include "raster/kernels/basic_rgb_rules.h"
#include "raster/kernels/colour_matrices.h"
#include "raster/kernels/line8_widen.h"
#include "raster/kernels/pixel_words.h"
#include "raster/writers/common/basic_chroma_expansion.h"
#include "raster/writers/common/basic_range_steps.h"
#include "raster/writers/common/lines8_walker.h"
#include "raster/writers/common/macroblock_row_walker.h"
#include "raster/writers/common/planar_lines10.h"
#include "raster/writers/common/rgb_coded_rows.h"
#include "raster/writers/common/rgb_lines8.h"
#include "raster/writers/common/rgb_macroblock_rows.h"

namespace kelzi {

// Stores one pixel of `order` (elements of type E) at dst.
template <class E>
inline void storeBasicPixel(const PixelWordOrder& order, E r, E g, E b, E a, uint8_t* dst) {
  E pixel[4];
  pixel[order.red] = r;
  pixel[order.green] = g;
  pixel[order.blue] = b;
  if (order.words == 4) pixel[order.alpha] = a;
  std::memcpy(dst, pixel, sizeof(E) * order.words);
}

// The colour step of the basic classes' 8-bit lines: the 16.16 line matrix
// on 8-bit values, 8-bit channel values.
struct BasicLineColour {
  using Channel = uint8_t;
  const LineMatrixQ16& matrix;
  void operator()(const PlanarLines10& line, uint32_t width, uint8_t* r, uint8_t* g, uint8_t* b) const {
    lineToRgb8(matrix, line.luma, line.cb, line.cr, width, r, g, b);
  }
};

// How the basic classes' 8-bit lines take their chroma lines, in the shared
// walker's terms. No band edge is read (every call is its picture's first and
// last band), and the mean of two chroma lines is truncated. 4:2:0 lines
// share a chroma line by row pairs (lines as far apart as the luma lines):
//   - chromaPhase clear: row 2p takes line p, row 2p + 1 the mean of lines p
//     and p + 1 (line p alone for the call's last row);
//   - chromaPhase set: row 2p + 1 takes line p, row 2p the mean of lines p - 1
//     and p (line 0 alone for row 0);
//   - chromaPerLine set: each chroma line repeated on both rows of its pair
//     (row n takes line n / 2), whatever chromaPhase says.
struct BasicLines8Walk {
  bool present = false;
  ConvertOptions arranged{};
  Lines8Rows rows{};
  // The options record the walker reads (null when the caller gave none).
  const ConvertOptions* options() const { return present ? &arranged : nullptr; }
};
BasicLines8Walk basicLines8Walk(const ConvertOptions* options);

// Common init checks of the YCbCr classes: the layout and a trial placement.
int32_t checkBasicYccConfiguration(RasterWriter& w, uint8_t elementBytes, bool preExpands);
// The same for the RGB-coded classes.
int32_t checkBasicRgbCodedConfiguration(RasterWriter& w, uint8_t elementBytes);

// Class A: YCbCr 4:2:2 macroblocks. Out is the family's output policy:
//   using Element;  static constexpr bool kPreExpands;
//   explicit Out(const RasterConverter&);
//   Element ofRgb10(uint32_t v) const;                 // a 10-bit colour value
//   Element ofCodedSample(uint16_t s) const;           // an RGB-coded sample
//   static constexpr Element kCodedAlpha;              // alpha of RGB-coded pixels
//   static constexpr bool kWritesPlanes8;  Element ofByte(uint8_t v) const;  // 8-bit planes
template <class Out>
class BasicRgbYccWriter : public RasterWriter {
 public:
  using Element = typename Out::Element;

  int32_t init(const RasterConversionParams& params) override {
    int32_t status = RasterWriter::init(params);
    if (status == kConvOk) status = checkBasicYccConfiguration(*this, sizeof(Element), Out::kPreExpands);
    if (status == kConvOk && Out::kPreExpands) status = expansion_.prepare(*this);
    if (status != kConvOk) initialised = 0;
    return status;
  }

  int32_t writeMacroblocks(const uint16_t* macroblocks, uint8_t* raster, uint32_t, uint32_t count,
                           const ConvertOptions* options) override {
    if (!initialised) return kConvNotInitialised;
    if (macroblocks == nullptr || raster == nullptr) return kConvNullBuffer;
    PixelWordOrder order;
    if (!fourChannelOrderOf(colourLayout, UnnamedOrder::kBgra, order)) return kConvPathUnsupported;
    elementsPerPixel = 4;
    if (count == 0) return kConvOk;
    const uint16_t* rows = macroblocks;
    if (Out::kPreExpands) rows = expansion_.expanded(*this, macroblocks, count, options);
    MacroblockRowPlan plan;
    const int32_t status = prepareMacroblockRow(*this, options, sizeof(Element),
                                                rgbLinePixels(*this, uint64_t{count} * 16), plan);
    if (status != kConvOk) return status;
    struct Segments {
      const InverseMatrix& matrix;
      const Out out;
      PixelWordOrder order;
      uint32_t rowSamples;
      void beginLine(uint8_t*) {}
      void endLine(uint8_t*) {}
      void segment(uint8_t* line, const MacroblockSegment& s) {
        uint16_t y[16], cb[8], cr[8];
        for (uint32_t i = 0; i < 2 * rowSamples; ++i) y[i] = static_cast<uint16_t>(s.luma[i] >> 4);
        for (uint32_t i = 0; i < rowSamples; ++i) {
          cb[i] = static_cast<uint16_t>(s.cb[i] >> 4);
          cr[i] = static_cast<uint16_t>(s.cr[i] >> 4);
        }
        RgbGroup rgb;
        pairsToRgb10(matrix, y, cb, cr, rowSamples, ChromaMean::Rounded, rgb);
        uint8_t* dst = line + size_t{s.x} * 4 * sizeof(Element);
        for (uint32_t p = 0; p < s.pixels; ++p, dst += 4 * sizeof(Element)) {
          storeBasicPixel<Element>(order, out.ofRgb10(rgb.red[p]), out.ofRgb10(rgb.green[p]),
                                   out.ofRgb10(rgb.blue[p]), Element{0}, dst);
        }
      }
    } segments{inverseMatrix(codedColourFlag != 0), Out(*this), order, plan.rowSamples};
    walkMacroblockRow(*this, plan, rows, raster, nullptr, segments);
    return kConvOk;
  }

  int32_t writeReserved(const void*, const void*, uint8_t*, uint32_t, const ConvertOptions*) override {
    return kConvOk;
  }
  // Three 8-bit planes (the 8-bit and range-scaled families; -8 in the
  // others): lineCount lines at raster + k * pitch (rasterRowBytes or four
  // elements per pixel), each taking the next `width` luma and width / 2
  // chroma bytes of the planes; every pixel through the 8-bit Q14 matrix
  // (limited to 0..255, the lower bound 0 here), odd pixels with the rounded
  // mean of their own and the next chroma except pixels 15 of every 16 and the
  // line's last; Out::ofByte gives the element, alpha 0. -1, -2, 3; 0.
  int32_t writePlanarLines(const void* luma, const void* cb, const void* cr, uint8_t* raster, uint32_t,
                           uint32_t lineCount, const ConvertOptions*) override {
    if constexpr (!Out::kWritesPlanes8) {
      return kConvNotOffered;
    } else {
      if (!initialised) return kConvNotInitialised;
      if (luma == nullptr || cb == nullptr || cr == nullptr || raster == nullptr) return kConvNullBuffer;
      PixelWordOrder order;
      if (!fourChannelOrderOf(colourLayout, UnnamedOrder::kArgb, order)) return kConvPathUnsupported;
      const uint32_t w = width, n = w / 2;
      const uint64_t pitch = rasterRowBytes ? uint64_t{rasterRowBytes} : uint64_t{4 * sizeof(Element)} * w;
      const InverseMatrix& m = inverseMatrix(codedColourFlag != 0);
      const Out out(*this);
      const auto* y = static_cast<const uint8_t*>(luma);
      const auto* u = static_cast<const uint8_t*>(cb);
      const auto* v = static_cast<const uint8_t*>(cr);
      for (uint32_t k = 0; k < lineCount; ++k, y += w, u += n, v += n) {
        uint8_t* dst = raster + k * pitch;
        for (uint32_t p = 0; p < w; ++p, dst += 4 * sizeof(Element)) {
          const uint32_t c = n ? std::min(p / 2, n - 1) : 0;
          const bool own = p % 2 == 0 || p % 16 == 15 || p + 1 == w;
          const uint32_t next = own || n == 0 ? c : std::min(c + 1, n - 1);
          const int32_t ub = n == 0 ? 128 : own ? u[c] : (u[c] + u[next] + 1) >> 1;
          const int32_t vr = n == 0 ? 128 : own ? v[c] : (v[c] + v[next] + 1) >> 1;
          uint8_t r, g, b;
          rgb8OfPixel(m, y[p], ub, vr, r, g, b);
          storeBasicPixel<Element>(order, out.ofByte(r), out.ofByte(g), out.ofByte(b), Element{0}, dst);
        }
      }
      return kConvOk;
    }
  }
  // 8-bit lines (the 8-bit and range-scaled families; -8 in the others):
  // luma and Cb Cr pair lines in the shared walker's layout, every row
  // through the 16.16 line matrix of codedColourStep (lineToRgb8) into
  // exactly `width` pixels at raster + n * pitch * max(lineStep, 1) (pitch
  // rasterRowBytes or four elements per pixel); Out::ofByte gives the element,
  // alpha 0. The chroma lines as basicLines8Walk arranges them. Statuses of
  // runRgbLines8With, 3 at scale 2 or 4; nothing is written before them.
  int32_t writeLines8(const uint8_t* luma, const uint8_t* chroma, uint8_t* raster, uint32_t, uint32_t lineCount,
                      const ConvertOptions* options) override {
    if constexpr (!Out::kWritesPlanes8) {
      return kConvNotOffered;
    } else {
      PixelWordOrder order;
      const bool served = fourChannelOrderOf(colourLayout, UnnamedOrder::kBgra, order) && scale == 1;
      const BasicLines8Walk walk = basicLines8Walk(options);
      const Out out(*this);
      return runRgbLines8With(
          *this, BasicLineColour{lineMatrix(codedColourStep)}, widenLine8Scalar, 4 * sizeof(Element), served, luma,
          chroma, raster, lineCount, walk.options(),
          [&](const uint8_t* r, const uint8_t* g, const uint8_t* b, uint32_t pixels, uint8_t* row) {
            for (uint32_t p = 0; p < pixels; ++p, row += 4 * sizeof(Element)) {
              storeBasicPixel<Element>(order, out.ofByte(r[p]), out.ofByte(g[p]), out.ofByte(b[p]), Element{0}, row);
            }
          },
          walk.rows);
    }
  }

 private:
  BasicChromaExpansion expansion_;
};

// Class C: RGB-coded 4:4:4 macroblocks, each sample through the family's
// coded-sample rule; three-element pixels (layouts 64, 128) with chroma code
// 2, four-element ones (4, 8) with chroma code 4 and the family's alpha.
template <class Out>
class BasicRgbCodedWriter : public RasterWriter {
 public:
  using Element = typename Out::Element;

  int32_t init(const RasterConversionParams& params) override {
    int32_t status = RasterWriter::init(params);
    if (status == kConvOk) status = checkBasicRgbCodedConfiguration(*this, sizeof(Element));
    if (status != kConvOk) initialised = 0;
    return status;
  }

  int32_t writeMacroblocks(const uint16_t* macroblocks, uint8_t* raster, uint32_t, uint32_t count,
                           const ConvertOptions* options) override {
    if (!initialised) return kConvNotInitialised;
    if (macroblocks == nullptr || raster == nullptr) return kConvNullBuffer;
    PixelWordOrder order;
    if (!pixelWordOrderOf(colourLayout, order) || colourLayout > 128) return kConvPathUnsupported;
    if (formatCode != (order.words == 4 ? 4u : 2u)) return kConvPathUnsupported;
    elementsPerPixel = order.words;
    if (count == 0) return kConvOk;
    struct Pixels {
      const Out out;
      PixelWordOrder order;
      uint32_t pixelBytes() const { return order.words * sizeof(Element); }
      void operator()(const uint16_t* r, const uint16_t* g, const uint16_t* b, const uint16_t*, uint32_t pixels,
                      uint8_t* dst) const {
        for (uint32_t p = 0; p < pixels; ++p, dst += pixelBytes()) {
          storeBasicPixel<Element>(order, out.ofCodedSample(r[p]), out.ofCodedSample(g[p]),
                                   out.ofCodedSample(b[p]), Out::kCodedAlpha, dst);
        }
      }
    } sink{Out(*this), order};
    return writeRgbCodedMacroblocks(*this, macroblocks, raster, uint64_t{count} * 16, options, sizeof(Element),
                                    sink);
  }

  int32_t writeReserved(const void*, const void*, uint8_t*, uint32_t, const ConvertOptions*) override {
    return kConvPathUnsupported;
  }
  int32_t writePlanarLines(const void*, const void*, const void*, uint8_t*, uint32_t, uint32_t,
                           const ConvertOptions*) override {
    return kConvPathUnsupported;
  }
  int32_t writeLines8(const uint8_t*, const uint8_t*, uint8_t*, uint32_t, uint32_t,
                      const ConvertOptions*) override {
    return kConvPathUnsupported;
  }
};

// Output policies of the four families.
struct BasicRgb16Output {
  using Element = uint16_t;
  static constexpr bool kPreExpands = true;
  static constexpr bool kWritesPlanes8 = false;
  static constexpr uint16_t kCodedAlpha = 65535;
  explicit BasicRgb16Output(const RasterConverter&) {}
  uint16_t ofRgb10(uint32_t v) const { return wordOfRgb10(v); }
  uint16_t ofCodedSample(uint16_t s) const { return wordOfCodedSample(s); }
};

struct BasicRgb8Output {
  using Element = uint8_t;
  static constexpr bool kPreExpands = true;
  static constexpr bool kWritesPlanes8 = true;
  static constexpr uint8_t kCodedAlpha = 255;
  explicit BasicRgb8Output(const RasterConverter&) {}
  uint8_t ofRgb10(uint32_t v) const { return byteOfRgb10(v); }
  uint8_t ofCodedSample(uint16_t s) const { return byteOfCodedSample(s); }
  uint8_t ofByte(uint8_t v) const { return v; }
};

// No chroma pre-expansion: halved chroma forms are read as they stand.
struct BasicRgb10in16Output {
  using Element = uint16_t;
  static constexpr bool kPreExpands = false;
  static constexpr bool kWritesPlanes8 = false;
  static constexpr uint16_t kCodedAlpha = 65535;
  explicit BasicRgb10in16Output(const RasterConverter&) {}
  uint16_t ofRgb10(uint32_t v) const { return wordOfRgb10(v); }
  uint16_t ofCodedSample(uint16_t s) const { return wordOfRgb10(rgb10OfCodedSample(s)); }
};

struct BasicRgbScaled16Output {
  using Element = uint16_t;
  static constexpr bool kPreExpands = true;
  static constexpr bool kWritesPlanes8 = true;
  static constexpr uint16_t kCodedAlpha = 16384;
  explicit BasicRgbScaled16Output(const RasterConverter& c) : range(basicRangeStepOf(c)) {}
  uint16_t ofRgb10(uint32_t v) const { return static_cast<uint16_t>(range(v << 6)); }
  uint16_t ofCodedSample(uint16_t s) const { return static_cast<uint16_t>(range(rgb10OfCodedSample(s) << 6)); }
  uint16_t ofByte(uint8_t v) const { return static_cast<uint16_t>(range(uint32_t{v} << 8)); }
  RangeStep range;
};

// Class B: class A plus the planar lines of the 16-bit line resampler (10-bit
// values, luma `width` and chroma width / 2 samples per line), placed by
// runPlanarLines10 (pitch rasterRowBytes or four elements per pixel). 4:2:2
// lines are converted in groups of 16 pixels whose last pair keeps its own
// chroma; 4:2:0 lines pair chroma across groups, the line's last sample with
// itself. A short last group converts only its own pixels. Rule is the
// family's planar arithmetic:
//   using Element;  explicit Rule(const RasterConverter&);
//   void group422(const uint16_t* y, const uint16_t* cb, const uint16_t* cr, uint32_t pairs,
//                 Element (&out)[3][16]) const;
//   uint16_t chroma420(uint16_t a, const uint16_t* b) const;  // one line's value or a two-line mean
//   void run420(const uint16_t* y, const uint16_t* cb, const uint16_t* cr, uint32_t pixels,
//               Element (&out)[3][16]) const;                 // chroma holds the following sample
//   static constexpr bool kAveragesOn10Bits;  // the two-line mean is the rounded 10-bit one
template <class Rule>
void basicPlanarRow(const Rule& rule, const PlanarLines10& line, uint32_t width, bool is420,
                    const PixelWordOrder& order, uint8_t* row) {
  using E = typename Rule::Element;
  const uint32_t chroma = width / 2;
  auto chromaAt = [&](const uint16_t* plane, const uint16_t* next, uint32_t k) -> uint16_t {
    if (chroma == 0) return is420 ? rule.chroma420(512, nullptr) : 512;
    const uint32_t at = k < chroma ? k : chroma - 1;
    return is420 ? rule.chroma420(plane[at], next != nullptr ? next + at : nullptr) : plane[at];
  };
  for (uint32_t x0 = 0; x0 < width; x0 += 16) {
    const uint32_t n = width - x0 < 16 ? width - x0 : 16;
    uint16_t y[16], cb[9], cr[9];
    for (uint32_t i = 0; i < 16; ++i) y[i] = line.luma[x0 + i < width ? x0 + i : width - 1];
    for (uint32_t k = 0; k < 9; ++k) {
      cb[k] = chromaAt(line.cb, line.cbNext, x0 / 2 + k);
      cr[k] = chromaAt(line.cr, line.crNext, x0 / 2 + k);
    }
    E out[3][16];
    if (is420) {
      rule.run420(y, cb, cr, n, out);
    } else {
      rule.group422(y, cb, cr, (n + 1) / 2, out);
    }
    uint8_t* dst = row + size_t{x0} * 4 * sizeof(E);
    for (uint32_t p = 0; p < n; ++p, dst += 4 * sizeof(E)) {
      storeBasicPixel<E>(order, out[0][p], out[1][p], out[2][p], E{0}, dst);
    }
  }
}

template <class Out, class Rule>
class BasicRgbPlanarWriter : public BasicRgbYccWriter<Out> {
 public:
  int32_t writePlanarLines(const void* luma, const void* cb, const void* cr, uint8_t* raster, uint32_t firstLine,
                           uint32_t lineCount, const ConvertOptions* options) override {
    using E = typename Rule::Element;
    PixelWordOrder order;
    const bool served = fourChannelOrderOf(this->colourLayout, UnnamedOrder::kArgb, order);
    const uint32_t width = this->width;
    const int64_t pitch =
        this->rasterRowBytes ? int64_t{this->rasterRowBytes} : int64_t{4 * sizeof(E)} * width;
    const bool is420 = this->formatCode == 256;
    const Rule rule(*this);
    return runPlanarLines10(
        *this, luma, cb, cr, raster, firstLine, lineCount, options, pitch, served,
        [&](const PlanarLines10& line, uint8_t* row) {
          basicPlanarRow(rule, line, width, is420, order, row);
          return kConvOk;
        },
        Rule::kAveragesOn10Bits);
  }
};

// Planar rule of the families that work on 10-bit values: the 4:2:2 pair rule
// with the family's chroma mean; the 4:2:0 product form on luma 4 Y and
// chroma 16 C - 8192, or, with kCutTo8Bits, on the values first cut to 8 bits
// (luma 16 b(Y), chroma 64 b(C) - 8192, b the 8-bit output step); every
// result through Out::ofRgb10.
template <class Out, ChromaMean kMean, bool kCutTo8Bits>
struct BasicRgb10PlanarRule {
  using Element = typename Out::Element;
  static constexpr bool kAveragesOn10Bits = true;
  explicit BasicRgb10PlanarRule(const RasterConverter& c)
      : out(c), matrix(inverseMatrix(c.codedColourFlag != 0)) {}
  void group422(const uint16_t* y, const uint16_t* cb, const uint16_t* cr, uint32_t pairs,
                Element (&e)[3][16]) const {
    RgbGroup rgb;
    pairsToRgb10(matrix, y, cb, cr, pairs, kMean, rgb);
    finish(rgb, 2 * pairs, e);
  }
  uint16_t chroma420(uint16_t a, const uint16_t* b) const {
    return b != nullptr ? static_cast<uint16_t>((a + *b + 1) >> 1) : a;
  }
  void run420(const uint16_t* y, const uint16_t* cb, const uint16_t* cr, uint32_t pixels,
              Element (&e)[3][16]) const {
    int32_t y12[16];
    int16_t cb14[9], cr14[9];
    for (uint32_t i = 0; i < 16; ++i) y12[i] = kCutTo8Bits ? 16 * int32_t{byteOfRgb10(y[i])} : 4 * int32_t{y[i]};
    for (uint32_t k = 0; k < 9; ++k) {
      cb14[k] = centred(cb[k]);
      cr14[k] = centred(cr[k]);
    }
    RgbGroup rgb;
    productsToRgb10(y12, cb14, cr14, pixels, rgb.red, rgb.green, rgb.blue);
    finish(rgb, pixels, e);
  }
  static int16_t centred(uint16_t c) {
    const uint32_t v = kCutTo8Bits ? 64u * byteOfRgb10(c) : 16u * c;
    return static_cast<int16_t>(static_cast<uint16_t>(v - 8192));
  }
  void finish(const RgbGroup& rgb, uint32_t n, Element (&e)[3][16]) const {
    for (uint32_t p = 0; p < n; ++p) {
      e[0][p] = out.ofRgb10(rgb.red[p]);
      e[1][p] = out.ofRgb10(rgb.green[p]);
      e[2][p] = out.ofRgb10(rgb.blue[p]);
    }
  }
  Out out;
  const InverseMatrix& matrix;
};

// Planar rule of the 16-bit family: the arithmetic on the 16-bit scale
// (pairsToRgb16, productsToRgb16), words stored as computed; the two-line mean
// of 4:2:0 chroma is (a16 + b16 + 1) >> 1 of the 16-bit values.
struct BasicRgb16PlanarRule {
  using Element = uint16_t;
  static constexpr bool kAveragesOn10Bits = false;
  explicit BasicRgb16PlanarRule(const RasterConverter& c) : matrix(inverseMatrix(c.codedColourFlag != 0)) {}
  static uint16_t to16(uint16_t x) { return static_cast<uint16_t>(x << 6); }
  void group422(const uint16_t* y, const uint16_t* cb, const uint16_t* cr, uint32_t pairs,
                uint16_t (&e)[3][16]) const {
    RgbGroup rgb;
    pairsToRgb16(matrix, y, cb, cr, pairs, rgb);
    std::memcpy(e[0], rgb.red, sizeof rgb.red);
    std::memcpy(e[1], rgb.green, sizeof rgb.green);
    std::memcpy(e[2], rgb.blue, sizeof rgb.blue);
  }
  uint16_t chroma420(uint16_t a, const uint16_t* b) const {
    return b != nullptr ? static_cast<uint16_t>((to16(a) + to16(*b) + 1) >> 1) : to16(a);
  }
  void run420(const uint16_t* y, const uint16_t* cb, const uint16_t* cr, uint32_t pixels,
              uint16_t (&e)[3][16]) const {
    uint16_t y16[16];
    for (uint32_t i = 0; i < 16; ++i) y16[i] = to16(y[i]);
    productsToRgb16(y16, cb, cr, pixels, e[0], e[1], e[2]);
  }
  const InverseMatrix& matrix;
};

}  // namespace kelzi
