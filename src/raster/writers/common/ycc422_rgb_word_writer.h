// The macroblock operations of the writers from decoded 4:2:2 YCbCr to RGB(A)
// pixels of 16-bit words (10-in-16 and range-scaled): both go through the one
// YCbCr to RGB kernel (16-bit colour values, 0..65535) and differ only in the
// word rule, the layouts they serve and their opaque alpha word. Every line
// holds exactly the line's pixels (the raster width), in the layout's order.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "raster/kernels/colour_matrices.h"
#include "raster/kernels/pixel_words.h"
#include "raster/kernels/ycc_to_rgb.h"
#include "raster/writers/common/halved_chroma.h"
#include "raster/writers/common/macroblock_row_walker.h"
#include "raster/writers/common/ycc422_writer_base.h"

namespace kelzi {

// wordRule(const RgbGroup& rgb, uint16_t (&words)[3][16]) turns the 16 colour
// values of each channel into the raster's words (red, green, blue).
template <class WordRule>
class Ycc422RgbSink {
 public:
  Ycc422RgbSink(bool bt601, const PixelWordOrder& order, uint16_t alphaWord, const WordRule& rule,
                const WriterKernels& kernels)
      : matrix_(inverseMatrix(bt601)),
        order_(order),
        alphaWord_(alphaWord),
        rule_(rule),
        toRgb_(kernels.macroblockLineToRgb),
        store_(kernels.storePixelWords) {}

  void beginLine(uint8_t*) {}
  void endLine(uint8_t*) {}
  void segment(uint8_t* lineStart, const MacroblockSegment& s) {
    toRgb_(matrix_, s.luma, s.luma + 8, s.cb, s.cr, rgb_);
    rule_(rgb_, words_);
    const PixelChannels channels{words_[0], words_[1], words_[2], nullptr, alphaWord_};
    store_(order_, channels, lineStart + size_t{s.x} * 2 * order_.words, s.pixels);
  }

 private:
  const InverseMatrix& matrix_;
  PixelWordOrder order_;
  uint16_t alphaWord_;
  WordRule rule_;
  MacroblockLineToRgbKernel toRgb_;
  PixelStoreKernel store_;
  RgbGroup rgb_;
  alignas(16) uint16_t words_[3][16];
};

// Derived supplies: static bool servesLayout(uint32_t colourLayout);
// static constexpr uint16_t kOpaqueAlpha; static constexpr bool
// kDoublesHalvedChroma (chroma forms 8 and 32 doubled first, else refused with
// 12); auto wordRule(const WriterKernels&) const.
template <class Derived>
class Ycc422RgbWordWriter : public Ycc422WriterBase {
 public:
  using Ycc422WriterBase::Ycc422WriterBase;

  // The family init, plus the scratch row of the chroma doubling.
  int32_t init(const RasterConversionParams& params) override {
    int32_t status = Ycc422WriterBase::init(params);
    if (status == kConvOk && Derived::kDoublesHalvedChroma) status = halvedChroma_.prepare(*this);
    if (status != kConvOk) initialised = 0;
    return status;
  }

  // Whole macroblocks of one macroblock row, at most the raster width per line.
  int32_t writeMacroblocks(const uint16_t* macroblocks, uint8_t* raster, uint32_t, uint32_t macroblockCount,
                           const ConvertOptions* options) override {
    if (const int32_t check = checkMacroblockCall(*this, macroblocks, raster); check != kConvOk) return check;
    return writeRow(macroblocks, raster, uint64_t{macroblockCount} * 16, options);
  }
  // Exactly pixelCount pixels per line (at most the raster width). These
  // rasters carry the opaque alpha word, never decoded alpha: a description
  // that asks for the alpha plane (optionFlag3) is refused (3) rather than
  // given opaque pixels.
  int32_t writeMacroblocksOther(const uint16_t* macroblocks, const uint16_t*, uint8_t* raster,
                                uint32_t pixelCount, const ConvertOptions* options) override {
    if (const int32_t check = checkMacroblockCall(*this, macroblocks, raster); check != kConvOk) return check;
    if (optionFlag3 != 0) return kConvPathUnsupported;
    return writeRow(macroblocks, raster, pixelCount, options);
  }

 private:
  int32_t writeRow(const uint16_t* macroblocks, uint8_t* raster, uint64_t pixels, const ConvertOptions* options) {
    PixelWordOrder order;
    if (!Derived::servesLayout(colourLayout) || !pixelWordOrderOf(colourLayout, order) || scale != 1) {
      return kConvPathUnsupported;
    }
    if (!Derived::kDoublesHalvedChroma && HalvedChromaScratch::applies(*this)) return kConvSamplingUnsupported;
    if (const int32_t s = HalvedChromaScratch::check(*this); s != kConvOk) return s;
    elementsPerPixel = order.words;
    const uint32_t linePixels = static_cast<uint32_t>(std::min<uint64_t>(pixels, width));
    const auto rule = static_cast<const Derived&>(*this).wordRule(kernelTable());
    Ycc422RgbSink<decltype(rule)> sink(codedColourFlag != 0, order, Derived::kOpaqueAlpha, rule, kernelTable());
    const uint32_t count = static_cast<uint32_t>((uint64_t{linePixels} + 15) / 16);
    return runMacroblockRow(halvedChroma_.doubled(*this, macroblocks, count, options), raster, linePixels, options, 2,
                            sink);
  }

  HalvedChromaScratch halvedChroma_;
};

}  // namespace kelzi
