// The basic-path (first-generation) YCbCr 4:2:2 writer classes, the ones the
// converter factory offers with its basic-path option set, for the raster
// forms that differ only in what a sample becomes (8-bit bytes, 16-bit words,
// range-scaled words, floats): class A (decoded YCbCr macroblocks), class B
// (class A plus the 16-bit line resampler's planar lines) and class C
// (RGB-coded 4:4:4 macroblocks through the forward matrix). Each form is a
// configuration of the templates below by a sample store; the placement is
// the shared macroblock-row walker's (exact width and line count), the planar
// placement runPlanarLines10's, the sample rules raster/kernels/basic_ycc_rules.h.
//
// A pixel pair is a group of four elements: colour layout 2 gives Cb Y0 Cr Y1,
// any other Y0 Cb Y1 Cr. An odd last pixel writes its own two elements only.
//
// What these classes differ in from the other YCbCr writers: no clamped
// variants (rangeMode and simdLevel are not read); every colour layout but 2
// is written as Y0 Cb Y1 Cr; the macroblock path makes no colour-matrix step
// (the planar path does, when colourConvert is set); the 8-bit and
// range-scaled forms expand the halved chroma forms 8 and 32 (on a copy of
// the call's macroblocks), the others read such macroblocks as 4:2:2; reduced
// scales are written where the walker places them.
//
// Refusals: init refuses a placement the walker cannot do and, for class C, a
// chroma code other than 1 (status 3), so that a decoder refuses such a
// raster at configuration; operations a class does not serve answer -8.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "raster/core/helper_converters.h"
#include "raster/core/raster_writer.h"
#include "raster/kernels/basic_ycc_rules.h"
#include "raster/writers/common/basic_chroma_expansion.h"
#include "raster/writers/common/basic_range_steps.h"
#include "raster/writers/common/line_chroma_plan.h"
#include "raster/writers/common/lines8_walker.h"
#include "raster/writers/common/macroblock_row_walker.h"
#include "raster/writers/common/planar_lines10.h"
#include "raster/writers/common/rgb_coded_rows.h"
#include "raster/writers/common/rgb_macroblock_rows.h"

namespace kelzi {

// Writes pixels [0, pixels) of a run whose pixel pair k has luma y[2k], y[2k + 1]
// and chroma cb[k], cr[k] (elements of type E) at dst.
template <class E>
inline void storeYccPairs(bool chromaFirst, const E* y, const E* cb, const E* cr, uint32_t pixels, uint8_t* dst) {
  E group[4];
  for (uint32_t p = 0; p < pixels; p += 2) {
    const uint32_t k = p / 2;
    if (chromaFirst) {
      group[0] = cb[k], group[1] = y[p], group[2] = cr[k], group[3] = p + 1 < pixels ? y[p + 1] : E{};
    } else {
      group[0] = y[p], group[1] = cb[k], group[2] = p + 1 < pixels ? y[p + 1] : E{}, group[3] = cr[k];
    }
    std::memcpy(dst + size_t{k} * 4 * sizeof(E), group, (p + 1 < pixels ? 4 : 2) * sizeof(E));
  }
}

// The init checks of the classes: a trial placement (and class C's chroma code).
int32_t checkBasicYccPlacement(RasterWriter& w, uint8_t elementBytes);
int32_t checkBasicYccFromRgbPlacement(RasterWriter& w, uint8_t elementBytes);

// Sample store concept:
//   using Element;  static constexpr bool kExpandsHalvedChroma;
//   explicit Store(const RasterConverter&);
//   Element lumaOfSample(uint16_t s) const;  Element chromaOfSample(uint16_t s) const;  // macroblocks
//   Element lumaOfCode(uint16_t p) const;    Element chromaOfCode(uint16_t p) const;    // planar codes
//   static constexpr bool kWritesPlanes8;  Element lumaOfByte(uint8_t), chromaOfByte(uint8_t) const;
//   Element lumaOf16(uint16_t), chromaOf16(uint16_t) const;                  // 8-bit lines, 16-bit scale
//   void pairOfRgb(bool bt601, const uint16_t* r, const uint16_t* g, const uint16_t* b,
//                  Element (&y)[2], Element& cb, Element& cr) const;                    // class C
template <class Store>
class BasicYccWriter : public RasterWriter {
 public:
  using Element = typename Store::Element;

  int32_t init(const RasterConversionParams& params) override {
    int32_t status = RasterWriter::init(params);
    if (status == kConvOk) status = checkBasicYccPlacement(*this, sizeof(Element));
    if (status == kConvOk && Store::kExpandsHalvedChroma) status = expansion_.prepare(*this);
    if (status != kConvOk) initialised = 0;
    return status;
  }

  int32_t writeMacroblocks(const uint16_t* macroblocks, uint8_t* raster, uint32_t, uint32_t count,
                           const ConvertOptions* options) override {
    if (!initialised) return kConvNotInitialised;
    if (macroblocks == nullptr || raster == nullptr) return kConvNullBuffer;
    elementsPerPixel = 2;
    if (count == 0) return kConvOk;
    const uint16_t* rows = macroblocks;
    if (Store::kExpandsHalvedChroma) rows = expansion_.expanded(*this, macroblocks, count, options);
    MacroblockRowPlan plan;
    const uint32_t pixels = scaledLinePixels(*this, static_cast<uint32_t>(std::min<uint64_t>(uint64_t{count} * 16, width)));
    const int32_t status = prepareMacroblockRow(*this, options, sizeof(Element), pixels, plan);
    if (status != kConvOk) return status;
    struct Segments {
      const Store store;
      bool chromaFirst;
      void beginLine(uint8_t*) {}
      void endLine(uint8_t*) {}
      void segment(uint8_t* line, const MacroblockSegment& s) {
        Element y[16], cb[8], cr[8];
        for (uint32_t p = 0; p < s.pixels; ++p) y[p] = store.lumaOfSample(s.luma[p]);
        for (uint32_t k = 0; k < (s.pixels + 1) / 2; ++k) {
          cb[k] = store.chromaOfSample(s.cb[k]);
          cr[k] = store.chromaOfSample(s.cr[k]);
        }
        storeYccPairs<Element>(chromaFirst, y, cb, cr, s.pixels, line + size_t{s.x} * 2 * sizeof(Element));
      }
    } segments{Store(*this), colourLayout == 2};
    walkMacroblockRow(*this, plan, rows, raster, nullptr, segments);
    return kConvOk;
  }

  int32_t writeReserved(const void*, const void*, uint8_t*, uint32_t, const ConvertOptions*) override {
    return kConvOk;
  }
  // Three 8-bit planes (the 8-bit and range-scaled forms; -8 in the others):
  // lineCount lines at raster + k * pitch (rasterRowBytes or two elements per
  // pixel), each from the next `width` luma and width / 2 chroma bytes,
  // every value v through Store::lumaOfByte / chromaOfByte. -1, -2, -5 for an
  // odd width; 0.
  int32_t writePlanarLines(const void* luma, const void* cb, const void* cr, uint8_t* raster, uint32_t,
                           uint32_t lineCount, const ConvertOptions*) override {
    if constexpr (!Store::kWritesPlanes8) {
      return kConvNotOffered;
    } else {
      if (!initialised) return kConvNotInitialised;
      if (luma == nullptr || cb == nullptr || cr == nullptr || raster == nullptr) return kConvNullBuffer;
      if (width % 2 != 0) return kConvOddSize;
      const uint32_t w = width, n = w / 2;
      const uint64_t pitch = rasterRowBytes ? uint64_t{rasterRowBytes} : uint64_t{2 * sizeof(Element)} * w;
      const Store store(*this);
      const bool chromaFirst = colourLayout == 2;
      const auto* y = static_cast<const uint8_t*>(luma);
      const auto* u = static_cast<const uint8_t*>(cb);
      const auto* v = static_cast<const uint8_t*>(cr);
      Element ly[16], lu[8], lv[8];
      for (uint32_t k = 0; k < lineCount; ++k, y += w, u += n, v += n) {
        for (uint32_t x0 = 0; x0 < w; x0 += 16) {
          const uint32_t count = w - x0 < 16 ? w - x0 : 16;
          for (uint32_t p = 0; p < count; ++p) ly[p] = store.lumaOfByte(y[x0 + p]);
          for (uint32_t c = 0; c < count / 2; ++c) {
            lu[c] = store.chromaOfByte(u[x0 / 2 + c]);
            lv[c] = store.chromaOfByte(v[x0 / 2 + c]);
          }
          storeYccPairs<Element>(chromaFirst, ly, lu, lv, count, raster + k * pitch + size_t{x0} * 2 * sizeof(Element));
        }
      }
      return kConvOk;
    }
  }
  // 8-bit lines (luma, and Cb Cr pairs; the layout and chroma lines of the
  // shared 8-bit line walker) into exactly `width` pixels a row, row n at
  // raster + n * pitch * max(lineStep, 1) (pitch: rasterRowBytes or two
  // elements per pixel), every value on the 16-bit scale through
  // Store::lumaOf16 / chromaOf16: a byte v as 256 v, the mean of two chroma
  // bytes a and b as 128 (a + b). These rows read no band edge: every call is
  // taken as its picture's first and last band. No colour step. Statuses of
  // checkLines8Call, 3 at scale 2 or 4, -4; nothing is written before them.
  int32_t writeLines8(const uint8_t* luma, const uint8_t* chroma, uint8_t* raster, uint32_t, uint32_t lineCount,
                      const ConvertOptions* options) override {
    if (const int32_t s = checkLines8Call(*this, luma, chroma, chroma, raster, options); s != kConvOk) return s;
    if (scale != 1) return kConvPathUnsupported;
    ConvertOptions o = options ? *options : ConvertOptions{};
    o.firstBand = 1;
    o.lastBand = 1;
    const uint32_t w = width;
    const Lines8Layout layout = lines8Layout(w, LineChromaPlan(formatCode == 256, o, 0).packedChroma());
    const int64_t pitch = rasterRowBytes ? int64_t{rasterRowBytes} : int64_t{2 * sizeof(Element)} * w;
    const int64_t rowStep = pitch * std::max<int64_t>(o.lineStep, 1);
    const Store store(*this);
    const bool chromaFirst = colourLayout == 2;
    return walkLines8(
        *this, raster, lineCount, o, rowStep, ColourStep{}, 8,
        [&](uint32_t n, int64_t chromaLine, uint16_t* y, uint16_t* cb, uint16_t* cr, uint32_t shift) {
          widenLine8Scalar(luma + int64_t{n} * layout.lumaStride, chroma + chromaLine * layout.chromaStride, y, cb,
                           cr, w, shift);
        },
        [&](const PlanarLines10& line, uint8_t* row) {
          Element y[16], u[8], v[8];
          for (uint32_t x0 = 0; x0 < w; x0 += 16) {
            const uint32_t n = w - x0 < 16 ? w - x0 : 16;
            for (uint32_t p = 0; p < n; ++p) y[p] = store.lumaOf16(line.luma[x0 + p]);
            for (uint32_t k = 0; k < (n + 1) / 2; ++k) {
              u[k] = store.chromaOf16(line.cb[x0 / 2 + k]);
              v[k] = store.chromaOf16(line.cr[x0 / 2 + k]);
            }
            storeYccPairs<Element>(chromaFirst, y, u, v, n, row + size_t{x0} * 2 * sizeof(Element));
          }
          return kConvOk;
        },
        Lines8Rows{1, false, true});
  }

 private:
  BasicChromaExpansion expansion_;
};

// Class B: planar lines of 10-bit codes at full size (the scale is not
// consulted; the 8-bit form's class reduces them itself), pitch
// rasterRowBytes or two elements per pixel; with colourConvert the lines go
// through the colour-matrix step on a copy.
template <class Store>
class BasicYccPlanarWriter : public BasicYccWriter<Store> {
 public:
  using Element = typename Store::Element;

  int32_t init(const RasterConversionParams& params) override {
    int32_t status = BasicYccWriter<Store>::init(params);
    if (status == kConvOk) status = planarHelper.configure(params);
    if (status != kConvOk) this->initialised = 0;
    return status;
  }

  int32_t writePlanarLines(const void* luma, const void* cb, const void* cr, uint8_t* raster, uint32_t firstLine,
                           uint32_t lineCount, const ConvertOptions* options) override {
    const uint32_t width = this->width;
    const int64_t pitch =
        this->rasterRowBytes ? int64_t{this->rasterRowBytes} : int64_t{2 * sizeof(Element)} * width;
    PlanarMatrixStep matrix;
    const bool convert = this->colourConvert != 0;
    if (convert && this->initialised && !matrix.prepare(width)) return kConvAllocFailed;
    const Store store(*this);
    return runPlanarLines10(*this, luma, cb, cr, raster, firstLine, lineCount, options, pitch, true,
                            [&](PlanarLines10 line, uint8_t* row) {
                              if (convert) line = matrix.convert(planarHelper, line);
                              writeCodeRow(store, line, row, width, 1);
                              return kConvOk;
                            });
  }

  // Configured from the writer's description by init; the colour step reads it.
  RasterPlaneHelper planarHelper;

 protected:
  // Pixels [0, pixels) of a raster row from a planar line, pixel x from luma
  // sample step * x and pixel pair m from chroma sample step * m (the line's
  // last chroma sample for an odd last pixel, neutral on a line without
  // chroma).
  void writeCodeRow(const Store& store, const PlanarLines10& line, uint8_t* row, uint32_t pixels,
                    uint32_t step) const {
    const bool chromaFirst = this->colourLayout == 2;
    const size_t chroma = this->width / 2;
    Element y[16], u[8], v[8];
    for (uint32_t x0 = 0; x0 < pixels; x0 += 16) {
      const uint32_t n = pixels - x0 < 16 ? pixels - x0 : 16;
      for (uint32_t p = 0; p < n; ++p) y[p] = store.lumaOfCode(line.luma[size_t{step} * (x0 + p)]);
      for (uint32_t k = 0; k < (n + 1) / 2; ++k) {
        const size_t at = std::min<size_t>(size_t{step} * (x0 / 2 + k), chroma ? chroma - 1 : 0);
        u[k] = store.chromaOfCode(chroma ? line.cb[at] : 512);
        v[k] = store.chromaOfCode(chroma ? line.cr[at] : 512);
      }
      storeYccPairs<Element>(chromaFirst, y, u, v, n, row + size_t{x0} * 2 * sizeof(Element));
    }
  }
};

// Class C: RGB-coded 4:4:4 macroblocks, each pixel pair through the forward
// matrix; chroma code 1 only.
template <class Store>
class BasicYccFromRgbWriter : public RasterWriter {
 public:
  using Element = typename Store::Element;

  int32_t init(const RasterConversionParams& params) override {
    int32_t status = RasterWriter::init(params);
    if (status == kConvOk) status = checkBasicYccFromRgbPlacement(*this, sizeof(Element));
    if (status != kConvOk) initialised = 0;
    return status;
  }

  int32_t writeMacroblocks(const uint16_t* macroblocks, uint8_t* raster, uint32_t, uint32_t count,
                           const ConvertOptions* options) override {
    if (!initialised) return kConvNotInitialised;
    if (macroblocks == nullptr || raster == nullptr) return kConvNullBuffer;
    if (formatCode != 1) return kConvPathUnsupported;
    elementsPerPixel = 2;
    if (count == 0) return kConvOk;
    struct Pixels {
      const Store store;
      bool bt601, chromaFirst;
      uint32_t pixelBytes() const { return 2 * sizeof(Element); }
      void operator()(const uint16_t* r, const uint16_t* g, const uint16_t* b, const uint16_t*, uint32_t pixels,
                      uint8_t* dst) const {
        Element y[16], cb[8], cr[8];
        for (uint32_t p = 0; p < pixels; p += 2) {
          Element pair[2];
          store.pairOfRgb(bt601, r + p, g + p, b + p, pair, cb[p / 2], cr[p / 2]);
          y[p] = pair[0];
          y[p + 1] = pair[1];
        }
        storeYccPairs<Element>(chromaFirst, y, cb, cr, pixels, dst);
      }
    } sink{Store(*this), codedColourFlag != 0, colourLayout == 2};
    return writeRgbCodedMacroblocks(*this, macroblocks, raster,
                                    std::min<uint64_t>(uint64_t{count} * 16, width), options, sizeof(Element),
                                    sink);
  }

  int32_t writeReserved(const void*, const void*, uint8_t*, uint32_t, const ConvertOptions*) override {
    return kConvOk;
  }
  int32_t writePlanarLines(const void*, const void*, const void*, uint8_t*, uint32_t, uint32_t,
                           const ConvertOptions*) override {
    return kConvNotOffered;
  }
  int32_t writeLines8(const uint8_t*, const uint8_t*, uint8_t*, uint32_t, uint32_t,
                      const ConvertOptions*) override {
    return kConvNotOffered;
  }
};

// Sample stores of the four forms.
struct BasicYcc8Store {
  using Element = uint8_t;
  static constexpr bool kExpandsHalvedChroma = true;
  static constexpr bool kWritesPlanes8 = true;
  uint8_t lumaOfByte(uint8_t v) const { return v; }
  uint8_t chromaOfByte(uint8_t v) const { return v; }
  // 8-bit lines: 256 v gives v, 128 (a + b) the rounded mean (a + b + 1) >> 1.
  uint8_t lumaOf16(uint16_t v) const { return static_cast<uint8_t>((v + 128) >> 8); }
  uint8_t chromaOf16(uint16_t v) const { return static_cast<uint8_t>((v + 128) >> 8); }
  explicit BasicYcc8Store(const RasterConverter&) {}
  uint8_t lumaOfSample(uint16_t s) const { return byteOfSample(s); }
  uint8_t chromaOfSample(uint16_t s) const { return byteOfSample(s); }
  uint8_t lumaOfCode(uint16_t p) const { return byteOfCode(p); }
  uint8_t chromaOfCode(uint16_t p) const { return byteOfCode(p); }
  void pairOfRgb(bool bt601, const uint16_t* r, const uint16_t* g, const uint16_t* b, uint8_t (&y)[2],
                 uint8_t& cb, uint8_t& cr) const {
    const YccOfRgb8 v = forwardPair8(bt601, r, g, b);
    y[0] = v.y[0], y[1] = v.y[1], cb = v.cb, cr = v.cr;
  }
};

struct BasicYcc16Store {
  using Element = uint16_t;
  static constexpr bool kExpandsHalvedChroma = false;
  static constexpr bool kWritesPlanes8 = false;
  uint16_t lumaOfByte(uint8_t) const { return 0; }
  uint16_t chromaOfByte(uint8_t) const { return 0; }
  uint16_t lumaOf16(uint16_t v) const { return v; }
  uint16_t chromaOf16(uint16_t v) const { return v; }
  explicit BasicYcc16Store(const RasterConverter&) {}
  uint16_t lumaOfSample(uint16_t s) const { return sixteenOfSample(s); }
  uint16_t chromaOfSample(uint16_t s) const { return sixteenOfSample(s); }
  uint16_t lumaOfCode(uint16_t p) const { return sixteenOfCode(p); }
  uint16_t chromaOfCode(uint16_t p) const { return sixteenOfCode(p); }
  void pairOfRgb(bool bt601, const uint16_t* r, const uint16_t* g, const uint16_t* b, uint16_t (&y)[2],
                 uint16_t& cb, uint16_t& cr) const {
    const YccOfRgb16 v = forwardPair16(bt601, r, g, b);
    y[0] = static_cast<uint16_t>(v.y[0]), y[1] = static_cast<uint16_t>(v.y[1]);
    cb = static_cast<uint16_t>((v.cb[0] + v.cb[1]) >> 1);
    cr = static_cast<uint16_t>((v.cr[0] + v.cr[1]) >> 1);
  }
};

struct BasicYccScaled16Store {
  using Element = uint16_t;
  static constexpr bool kExpandsHalvedChroma = true;
  static constexpr bool kWritesPlanes8 = true;
  uint16_t lumaOfByte(uint8_t v) const { return static_cast<uint16_t>(luma(uint32_t{v} << 8)); }
  uint16_t chromaOfByte(uint8_t v) const { return static_cast<uint16_t>(chroma(uint32_t{v} << 8)); }
  uint16_t lumaOf16(uint16_t v) const { return static_cast<uint16_t>(luma(v)); }
  uint16_t chromaOf16(uint16_t v) const { return static_cast<uint16_t>(chroma(v)); }
  explicit BasicYccScaled16Store(const RasterConverter& c)
      : luma(basicRangeStepOf(c)), chroma(basicChromaRangeStepOf(c)) {}
  uint16_t lumaOfSample(uint16_t s) const { return static_cast<uint16_t>(luma(sixteenOfSample(s))); }
  uint16_t chromaOfSample(uint16_t s) const { return static_cast<uint16_t>(chroma(sixteenOfSample(s))); }
  uint16_t lumaOfCode(uint16_t p) const { return static_cast<uint16_t>(luma(sixteenOfCode(p))); }
  uint16_t chromaOfCode(uint16_t p) const { return static_cast<uint16_t>(chroma(sixteenOfCode(p))); }
  void pairOfRgb(bool bt601, const uint16_t* r, const uint16_t* g, const uint16_t* b, uint16_t (&y)[2],
                 uint16_t& cb, uint16_t& cr) const {
    const YccOfRgb16 v = forwardPair16(bt601, r, g, b);
    y[0] = static_cast<uint16_t>(luma(v.y[0])), y[1] = static_cast<uint16_t>(luma(v.y[1]));
    // Each pixel's chroma scaled, then the pair's mean rounded toward zero.
    cb = static_cast<uint16_t>(static_cast<int16_t>((int32_t{chroma(v.cb[0])} + chroma(v.cb[1])) / 2));
    cr = static_cast<uint16_t>(static_cast<int16_t>((int32_t{chroma(v.cr[0])} + chroma(v.cr[1])) / 2));
  }
  RangeStep luma, chroma;
};

struct BasicYccFloatStore {
  using Element = float;
  static constexpr bool kExpandsHalvedChroma = false;
  static constexpr bool kWritesPlanes8 = false;
  float lumaOfByte(uint8_t) const { return 0; }
  float chromaOfByte(uint8_t) const { return 0; }
  float lumaOf16(uint16_t v) const { return floatOfLuma16(v); }
  float chromaOf16(uint16_t v) const { return floatOfChroma16(v); }
  explicit BasicYccFloatStore(const RasterConverter&) {}
  float lumaOfSample(uint16_t s) const { return floatOfLuma16(sixteenOfSample(s)); }
  float chromaOfSample(uint16_t s) const { return floatOfChroma16(sixteenOfSample(s)); }
  float lumaOfCode(uint16_t p) const { return floatOfLuma16(sixteenOfCode(p)); }
  float chromaOfCode(uint16_t p) const { return floatOfChroma16(sixteenOfCode(p)); }
  void pairOfRgb(bool bt601, const uint16_t* r, const uint16_t* g, const uint16_t* b, float (&y)[2], float& cb,
                 float& cr) const {
    const YccOfRgb16 v = forwardPair16(bt601, r, g, b);
    y[0] = static_cast<float>(static_cast<int32_t>(v.y[0]) - 4096) * kFloatLumaStep;
    y[1] = static_cast<float>(static_cast<int32_t>(v.y[1]) - 4096) * kFloatLumaStep;
    // The two differences added in single precision, times kC, times 0.5.
    const float sb = static_cast<float>(v.cb[0] - 32768) + static_cast<float>(v.cb[1] - 32768);
    const float sr = static_cast<float>(v.cr[0] - 32768) + static_cast<float>(v.cr[1] - 32768);
    cb = (sb * kFloatChromaStep) * 0.5f;
    cr = (sr * kFloatChromaStep) * 0.5f;
  }
};

}  // namespace kelzi
