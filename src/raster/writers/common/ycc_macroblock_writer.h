// The macroblock operations of the YCbCr 4:2:2 families whose formats differ
// only in what a macroblock segment becomes (split 10-bit planes, floats,
// range-scaled words): one class template over an output policy, on the
// macroblock-row walker.
//
// An output policy provides
//   kElementBytes        bytes of one raster element (the geometry's unit);
//   kTwoPlanes           the raster is a main plane plus a quarter-size plane;
//   kDoublesHalvedChroma chroma forms 8 and 32 are doubled first (else refused);
//   kExactWidthRefusal   status of writeMacroblocksOther for chroma forms other than 4:2:2;
//   static int32_t checkBuffers(const ConvertOptions*)   (0 or kConvNullBuffer);
//   static void write(const Ycc422WriterBase&, const MacroblockRowPlan&, const uint16_t* macroblocks,
//                     uint8_t* raster, const ConvertOptions*, ColourStep)
//     (walks the plan with its sink through writer.walkRow, which reads YCbCr
//     macroblocks through the colour step or, in the RGB-coded classes,
//     RGB-coded ones through the forward matrix).
#pragma once

#include <algorithm>
#include <cstdint>

#include "raster/writers/common/halved_chroma.h"
#include "raster/writers/common/macroblock_path_writer.h"
#include "raster/writers/common/macroblock_row_walker.h"
#include "raster/writers/common/ycc422_writer_base.h"

namespace kelzi {

template <class Output>
class YccMacroblockWriter : public Ycc422WriterBase {
 public:
  using Ycc422WriterBase::Ycc422WriterBase;

  // The family init, plus the scratch row of the chroma doubling.
  int32_t init(const RasterConversionParams& params) override {
    int32_t status = Ycc422WriterBase::init(params);
    if (status == kConvOk && Output::kDoublesHalvedChroma) status = halvedChroma_.prepare(*this);
    if (status != kConvOk) initialised = 0;
    return status;
  }

  // Full-size macroblock rows placed by the block geometry and cut at the
  // raster width. 0; -1; -2 for a null macroblock buffer or raster (or a
  // buffer the output needs from the options); 3 at scale 2 or 4 or for a
  // colour layout other than 1 and 2; 12 for halved chroma the output does not
  // double; -3 for a placement not served. Nothing is written unless 0.
  int32_t writeMacroblocks(const uint16_t* macroblocks, uint8_t* raster, uint32_t,
                           uint32_t macroblockCount, const ConvertOptions* options) override {
    if (const int32_t s = checkMacroblockCall(*this, macroblocks, raster); s != kConvOk) return s;
    const uint64_t pixels = std::min<uint64_t>(uint64_t{macroblockCount} * 16, width);
    return writeRow(macroblocks, raster, macroblockCount, static_cast<uint32_t>(pixels), options);
  }

  // The same for `pixelCount` pixels per line (any count; the band jobs use it
  // for widths that are not whole macroblocks), with the same placement; only
  // 4:2:2 chroma (else kExactWidthRefusal). Alpha is not read.
  int32_t writeMacroblocksOther(const uint16_t* macroblocks, const uint16_t*, uint8_t* raster,
                                uint32_t pixelCount, const ConvertOptions* options) override {
    if (const int32_t s = checkMacroblockCall(*this, macroblocks, raster); s != kConvOk) return s;
    if (formatCode != 1) return Output::kExactWidthRefusal;
    return writeRow(macroblocks, raster, (pixelCount + 15) / 16, pixelCount, options);
  }

 private:
  int32_t writeRow(const uint16_t* macroblocks, uint8_t* raster, uint32_t count, uint32_t pixels,
                   const ConvertOptions* options) {
    if (const int32_t s = Output::checkBuffers(options); s != kConvOk) return s;
    if (scale != 1) return kConvPathUnsupported;
    if (colourLayout != 1 && colourLayout != 2) return kConvPathUnsupported;
    if (!Output::kDoublesHalvedChroma && HalvedChromaScratch::applies(*this)) return kConvSamplingUnsupported;
    if (const int32_t s = HalvedChromaScratch::check(*this); s != kConvOk) return s;
    elementsPerPixel = 2;
    MacroblockRowPlan plan;
    const int32_t status = prepareMacroblockRow(*this, options, Output::kElementBytes,
                                                scaledLinePixels(*this, pixels), plan, Output::kTwoPlanes);
    if (status != kConvOk) return status;
    Output::write(*this, plan, halvedChroma_.doubled(*this, macroblocks, count, options), raster, options,
                  colourStep());
    return kConvOk;
  }

  HalvedChromaScratch halvedChroma_;
};

// The sink of a one-plane format: pack(segment, destination) for every
// segment, bytesPerPixel bytes per pixel from the line's start.
template <class Pack>
struct OnePlaneSink {
  Pack pack;
  size_t bytesPerPixel;
  void beginLine(uint8_t*) {}
  void segment(uint8_t* line, const MacroblockSegment& s) { pack(s, line + bytesPerPixel * s.x); }
  void endLine(uint8_t*) {}
};

}  // namespace kelzi
