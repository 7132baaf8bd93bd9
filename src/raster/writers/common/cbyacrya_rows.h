// The Cb Y A Cr Y A path of the YCbCr 4:2:2 families' alpha classes (8-bit
// bytes, 10/12-in-16 words, range-scaled values): three elements per pixel,
// pixel pair j as Cb(j) Y(2j) A(2j) Cr(j) Y(2j+1) A(2j+1), for the raster's
// alpha layout (colour layout kCbYACrYALayout); the other layouts are the
// plain class's.
//
// Lines are placed by the block geometry like every other macroblock path
// (frame layout, fields, line step, cut last rows) and hold exactly the
// call's pixels (at most the raster width); an odd last pixel writes its own
// three elements. Luma and chroma take the plain class's whole-macroblock
// rule for every pixel, the last partial macroblock's too (one sample gives
// one value wherever it lies), after the writer's colour step. Alpha comes from the band's alpha macroblocks (512 bytes each,
// four 8x8 blocks found by the alpha block offsets) when the description
// carries the decoded alpha plane (optionFlag3); otherwise every alpha
// element is the family's opaque value.
//
// A family supplies a Rule:
//   using Element;                      uint8_t or uint16_t (signed values as their bits)
//   explicit Rule(const Plain& writer);
//   void colour(const MacroblockSegment&, Element* out) const;   s.pixels pixels as Y0 Cb Y1 Cr ...
//   void alpha(const uint16_t* samples, uint32_t pixels, Element* out) const;
//   Element opaque() const;
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "raster/writers/common/macroblock_row_walker.h"
#include "raster/writers/common/rgb_coded_rows.h"
#include "raster/writers/common/ycc422_writer_base.h"

namespace kelzi {

// The colour layout of the Cb Y A Cr Y A rasters.
inline constexpr uint32_t kCbYACrYALayout = 0x4000;

// walkMacroblockRow's walk, each segment handed over with its alpha samples
// (null without alpha groups): sink.segment(lineStart, segment, alpha).
template <class Sink>
void walkMacroblockRowWithAlpha(const RasterConverter& c, const MacroblockRowPlan& plan,
                                const uint16_t* macroblocks, const uint16_t* alphaGroups, uint8_t* raster,
                                ColourStep colourStep, Sink& sink) {
  TileBlockOffsets halves[2];
  rgbCodedHalves(c, halves);
  MacroblockSegment segment{};
  alignas(16) uint16_t alpha[16] = {};
  for (uint32_t i = 0; i < plan.lineCount; ++i) {
    const MacroblockRowPlan::Line& line = plan.lines[i];
    uint8_t* lineStart = raster + line.offset;
    const SegmentSources at = segmentSources(c, plan, line);
    const TileBlockOffsets& half = halves[line.lower];
    for (uint32_t mb = 0; mb < plan.macroblocks; ++mb) {
      if (!placeSegment(plan, line, mb, segment)) break;
      gatherMacroblockSegment(at, plan.rowSamples, macroblocks + size_t{mb} * kMacroblockSamples, colourStep,
                              segment);
      const uint16_t* a = nullptr;
      if (alphaGroups != nullptr) {
        gatherBlockPairRow(alphaGroups + size_t{mb} * kAlphaGroupSamples + line.rowStart, half.alphaLeft,
                           half.alphaRight, plan.rowSamples, alpha);
        a = alpha;
      }
      sink.segment(lineStart, segment, a);
    }
  }
}

template <class Plain, class Rule>
class CbYACrYAWriterOf : public Plain {
 public:
  using Element = typename Rule::Element;
  using Plain::Plain;

  // Whole macroblocks: in the alpha layout, the exact-width path with opaque alpha.
  int32_t writeMacroblocks(const uint16_t* macroblocks, uint8_t* raster, uint32_t reserved, uint32_t count,
                           const ConvertOptions* options) override {
    if (this->colourLayout != kCbYACrYALayout) return Plain::writeMacroblocks(macroblocks, raster, reserved, count, options);
    if (const int32_t s = checkMacroblockCall(*this, macroblocks, raster); s != kConvOk) return s;
    return writeRow(macroblocks, nullptr, raster, std::min<uint64_t>(uint64_t{count} * 16, this->width), options);
  }

  // `pixelCount` pixels a line with their alpha. 0; -1; -2 for a null
  // macroblock buffer or raster, or a null alpha buffer when the description
  // carries alpha; 3 for chroma other than 4:2:2 or a reduced size (nothing
  // written); -3 for a placement not served.
  int32_t writeMacroblocksOther(const uint16_t* macroblocks, const uint16_t* alphaMacroblocks, uint8_t* raster,
                                uint32_t pixelCount, const ConvertOptions* options) override {
    if (this->colourLayout != kCbYACrYALayout)
      return Plain::writeMacroblocksOther(macroblocks, alphaMacroblocks, raster, pixelCount, options);
    if (const int32_t s = checkMacroblockCall(*this, macroblocks, raster); s != kConvOk) return s;
    const uint16_t* alpha = this->optionFlag3 != 0 ? alphaMacroblocks : nullptr;
    if (this->optionFlag3 != 0 && alpha == nullptr) return kConvNullBuffer;
    return writeRow(macroblocks, alpha, raster, std::min<uint64_t>(pixelCount, this->width), options);
  }

 private:
  int32_t writeRow(const uint16_t* macroblocks, const uint16_t* alpha, uint8_t* raster, uint64_t pixels,
                   const ConvertOptions* options) {
    if (this->formatCode != 1 || this->scale != 1) return kConvPathUnsupported;
    this->elementsPerPixel = 3;
    MacroblockRowPlan plan;
    const int32_t status =
        prepareMacroblockRow(*this, options, sizeof(Element), static_cast<uint32_t>(pixels), plan);
    if (status != kConvOk) return status;
    struct Sink {
      const Rule rule;
      void segment(uint8_t* line, const MacroblockSegment& s, const uint16_t* alpha) const {
        Element colour[32], a[16], out[48];
        rule.colour(s, colour);
        if (alpha != nullptr) {
          rule.alpha(alpha, s.pixels, a);
        } else {
          std::fill(a, a + 16, rule.opaque());
        }
        for (uint32_t p = 0; p < s.pixels; ++p) {
          const uint32_t k = p / 2;
          // Y0 Cb Y1 Cr -> Cb Y0 A0 Cr Y1 A1
          out[3 * p] = colour[4 * k + (p % 2 ? 3 : 1)];
          out[3 * p + 1] = colour[4 * k + (p % 2 ? 2 : 0)];
          out[3 * p + 2] = a[p];
        }
        std::memcpy(line + size_t{s.x} * 3 * sizeof(Element), out, size_t{s.pixels} * 3 * sizeof(Element));
      }
    } sink{Rule(*this)};
    walkMacroblockRowWithAlpha(*this, plan, macroblocks, alpha, raster, this->colourStep(), sink);
    return kConvOk;
  }
};

}  // namespace kelzi
