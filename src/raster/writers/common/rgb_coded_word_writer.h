// The macroblock operations of the writers from 4:4:4 macroblocks to pixels of
// 16-bit words (RGB-coded into deep top-of-word codes and range-scaled RGB(A);
// YCbCr-coded into range-scaled samples): the lines of one macroblock row, each
// family supplying the word rule of each component and of alpha, its opaque
// alpha word and the word order of its colour layouts.
// The row is walked by walkRgbCodedRow (rgb_coded_rows.h).
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "raster/core/raster_converter.h"
#include "raster/core/raster_writer.h"
#include "raster/kernels/pixel_words.h"
#include "raster/writers/common/macroblock_path_writer.h"
#include "raster/writers/common/macroblock_row_walker.h"
#include "raster/writers/common/rgb_coded_rows.h"
#include "raster/writers/common/writer_variant.h"
#include "raster/writers/common/ycc422_writer_base.h"

namespace kelzi {

struct RgbCodedRowJob {
  const uint16_t* macroblocks = nullptr;
  const uint16_t* alphaBlocks = nullptr;  // null: every alpha word is alphaWord
  uint8_t* raster = nullptr;
  PixelWordOrder order;
  uint16_t alphaWord = 0xFFFF;
};

// colour[k](src, dst, 8) converts eight samples of component k (the first,
// second and third component: the red, green and blue words of the pixel
// order) into eight words; alpha(src, dst, 8) eight alpha samples. Every
// planned line gets plan.pixels pixels (the last macroblock cut at the line's
// end); the words of a whole macroblock line are converted, so the source must
// hold every macroblock the line touches.
template <class ColourRule, class AlphaRule>
void writeRgbCodedRow(const RasterConverter& c, const MacroblockRowPlan& plan, const RgbCodedRowJob& row,
                      PixelStoreKernel store, const std::array<ColourRule, 3>& colour, const AlphaRule& alpha) {
  alignas(16) uint16_t words[4][16];
  const size_t pixelBytes = 2 * size_t{row.order.words};
  auto segment = [&](uint8_t* lineStart, const RgbCodedSegment& s) {
    const uint16_t* gathered[4] = {s.red, s.green, s.blue, s.alpha};
    for (size_t comp = 0; comp < 3; ++comp) {
      colour[comp](gathered[comp], words[comp], 8);
      colour[comp](gathered[comp] + 8, words[comp] + 8, 8);
    }
    PixelChannels channels{words[0], words[1], words[2], nullptr, row.alphaWord};
    if (row.alphaBlocks != nullptr) {
      alpha(gathered[3], words[3], 8);
      alpha(gathered[3] + 8, words[3] + 8, 8);
      channels.alpha = words[3];
    }
    store(row.order, channels, lineStart + size_t{s.x} * pixelBytes, s.pixels);
  };
  walkRgbCodedRow(c, plan, row.macroblocks, row.alphaBlocks, row.raster, segment);
}

// Derived supplies: static constexpr uint16_t kOpaqueAlpha; colourRule(kernels)
// and alphaRule(kernels) (a WriterKernels table), functors (src, dst, n) converting n samples to words.
// A family whose components take different rules supplies componentRules(kernels)
// (the three rules) instead of colourRule, and one with other colour layouts
// wordOrder(order).
// Layouts: by default the six of pixelWordOrderOf; full scale only; block layout 7 only
// (the one that places the twelve 4:4:4 blocks). The line paths and slot 4
// are not served: -8 (a family may answer its own refusal instead).
template <class Derived>
class RgbCodedWordWriter : public NoLinePathsWriter {
 public:
  explicit RgbCodedWordWriter(WriterVariant variant) : variant_(variant), kernels_(&writerKernelsOf(variant)) {}

  // Whole macroblocks, at most the raster width per line; opaque alpha.
  int32_t writeMacroblocks(const uint16_t* macroblocks, uint8_t* raster, uint32_t, uint32_t macroblockCount,
                           const ConvertOptions* options) override {
    if (const int32_t check = checkMacroblockCall(*this, macroblocks, raster); check != kConvOk) return check;
    return writeRow(macroblocks, nullptr, raster, uint64_t{macroblockCount} * 16, options);
  }
  // Exactly pixelCount pixels per line (at most the raster width). Alpha comes
  // from alphaMacroblocks when the description carries an alpha plane
  // (optionFlag3) and the band job hands over the buffer; otherwise it is opaque.
  int32_t writeMacroblocksOther(const uint16_t* macroblocks, const uint16_t* alphaMacroblocks, uint8_t* raster,
                                uint32_t pixelCount, const ConvertOptions* options) override {
    if (const int32_t check = checkMacroblockCall(*this, macroblocks, raster); check != kConvOk) return check;
    return writeRow(macroblocks, optionFlag3 != 0 ? alphaMacroblocks : nullptr, raster, pixelCount, options);
  }

  WriterVariant variant() const { return variant_; }

  // One rule for every component.
  auto componentRules(const WriterKernels& k) const {
    const auto rule = static_cast<const Derived&>(*this).colourRule(k);
    return std::array<decltype(rule), 3>{rule, rule, rule};
  }
  // The word order of the configured colour layout; false for a layout not served.
  bool wordOrder(PixelWordOrder& order) const { return pixelWordOrderOf(colourLayout, order); }

 protected:
  int32_t writeRow(const uint16_t* macroblocks, const uint16_t* alphaMacroblocks, uint8_t* raster, uint64_t pixels,
                   const ConvertOptions* options) {
    const Derived& family = static_cast<const Derived&>(*this);
    PixelWordOrder order;
    if (!family.wordOrder(order) || scale != 1 || blockLayout != 7) return kConvPathUnsupported;
    elementsPerPixel = order.words;
    MacroblockRowPlan plan;
    const uint32_t linePixels = static_cast<uint32_t>(std::min<uint64_t>(pixels, width));
    const int32_t status = prepareMacroblockRow(*this, options, 2, linePixels, plan);
    if (status != kConvOk) return status;
    const WriterKernels& k = *kernels_;
    const RgbCodedRowJob row{macroblocks, alphaMacroblocks, raster, order, Derived::kOpaqueAlpha};
    writeRgbCodedRow(*this, plan, row, k.storePixelWords, family.componentRules(k), family.alphaRule(k));
    return kConvOk;
  }

 private:
  WriterVariant variant_;
  const WriterKernels* kernels_;
};

}  // namespace kelzi
