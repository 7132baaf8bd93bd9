// What the second-generation YCbCr 4:2:2 writer families (8-bit, 16-bit, packed
// 10-bit) share: the variant, the matrix helper that carries the colour-matrix
// step's description, the family init, the planar-helper init of the classes
// fed by the line resampler and the front end of the macroblock operations on
// the row walker.
#pragma once

#include <cstdint>

#include "raster/core/helper_converters.h"
#include "raster/core/raster_writer.h"
#include "raster/writers/common/macroblock_path_writer.h"
#include "raster/writers/common/macroblock_row_walker.h"
#include "raster/writers/common/rgb_coded_ycc_rows.h"
#include "raster/writers/common/writer_variant.h"

namespace kelzi {

class Ycc422WriterBase : public MacroblockPathWriter {
 public:
  explicit Ycc422WriterBase(WriterVariant variant) : variant_(variant), kernels_(&writerKernelsOf(variant)) {}

  // Configures the writer and its matrix helper, then RasterWriter::init (line
  // buffers). Returns the first non-zero status (the writer then stays
  // uninitialised), else 0.
  int32_t init(const RasterConversionParams& params) override;

  // The planar-line and 8-bit-line paths of these families are not offered by
  // this class (MacroblockPathWriter's refusals).

  WriterVariant variant() const { return variant_; }
  bool clamped() const { return isClamped(variant_); }
  // The kernels this writer was made with.
  const WriterKernels& kernelTable() const { return *kernels_; }

  // Configured from the writer's own description by init; the colour step reads
  // its outputColourCode.
  RasterHelperConverter matrixHelper;

  // Walks a planned row with `sink`: decoded YCbCr 4:2:2 macroblocks through
  // `step`, or, in a class for RGB-coded macroblocks, RGB-coded 4:4:4 ones
  // through the forward matrix (BT.601 when codedColourFlag is set, else
  // BT.709; no colour step: the matrix already gives the raster's colours).
  template <class Sink>
  void walkRow(const MacroblockRowPlan& plan, const uint16_t* macroblocks, uint8_t* raster, ColourStep step,
               Sink& sink) const {
    if (rgbCoded_) {
      const RgbCodedYccRule rule{kernels_->rgbCodedToYcc, codedColourFlag != 0, rgbWordScale_};
      walkRgbCodedRowAsYcc(*this, plan, macroblocks, raster, rule, sink);
    } else {
      walkMacroblockRow(*this, plan, macroblocks, raster, step, sink);
    }
  }
  bool takesRgbCodedMacroblocks() const { return rgbCoded_; }

 protected:
  // Made by the classes for RGB-coded macroblocks: every row this writer
  // walks is RGB-coded, its words brought to segments by `scale`.
  void takeRgbCodedMacroblocks(YccWordScale scale) {
    rgbCoded_ = true;
    rgbWordScale_ = scale;
  }

  // The colour step of this writer's calls: null when colourConvert is clear.
  ColourStep colourStep() const {
    if (!colourConvert) return {};
    return {colourStepFor(matrixHelper.outputColourCode), kernels_->colourStepPairs};
  }

  // Geometry, trimming, placement and the walk over every line with `sink`.
  template <class Sink>
  int32_t runMacroblockRow(const uint16_t* macroblocks, uint8_t* raster, uint32_t linePixels,
                           const ConvertOptions* options, uint8_t elementBytes, Sink& sink) {
    MacroblockRowPlan plan;
    const int32_t status = prepareMacroblockRow(*this, options, elementBytes, linePixels, plan);
    if (status != kConvOk) return status;
    walkRow(plan, macroblocks, raster, colourStep(), sink);
    return kConvOk;
  }

 private:
  WriterVariant variant_;
  const WriterKernels* kernels_;
  bool rgbCoded_ = false;
  YccWordScale rgbWordScale_ = YccWordScale::kFourteen;
};

// A class of these families whose planar-line path is fed by the 16-bit line
// resampler: the plain class plus a second helper, configured by init too (the
// writer stays uninitialised if either fails). Unless the class overrides it,
// its planar-line path is the plain class's refusal.
template <class Plain>
class WithPlanarHelper : public Plain {
 public:
  using Plain::Plain;
  int32_t init(const RasterConversionParams& params) override {
    int32_t status = Plain::init(params);
    if (status == kConvOk) status = planarHelper.configure(params);
    if (status != kConvOk) this->initialised = 0;
    return status;
  }
  RasterPlaneHelper planarHelper;
};

// Checks every macroblock operation makes first: -1 before init, -2 for a null
// macroblock buffer or raster, else 0.
inline int32_t checkMacroblockCall(const RasterWriter& w, const void* macroblocks, const void* raster) {
  if (!w.initialised) return kConvNotInitialised;
  if (macroblocks == nullptr || raster == nullptr) return kConvNullBuffer;
  return kConvOk;
}

}  // namespace kelzi
