// The basic-path split 10-bit YCbCr 4:2:2 writers, offered by the converter
// factory with its basic-path option set: Ycc10SplitWriter (YCbCr
// macroblocks) and Ycc10SplitFromRgbWriter (RGB-coded 4:4:4 macroblocks
// through the forward matrix). Both planes come from the options record
// (highPlane: the top eight bits of each 10-bit code as an 8-bit 4:2:2
// raster; lowPlane: the two low bits, four codes to a byte, a quarter of the
// pitch); the second field lies 1.25 pitches times half the height further
// in both planes. Placement is the shared walker's, the sink the split
// family's (split10_rows.h), the samples 4 s modulo 65536 without rounding
// or clamp (the other split writers' unclamped rule); halved chroma (forms 8
// and 32) is expanded on a copy as by the 8-bit basic writer, and no
// colour-matrix step is made. Neither writes planar lines (the planar class
// of this raster is not built: the factory does not offer it).
#pragma once

#include "raster/writers/common/basic_chroma_expansion.h"
#include "raster/writers/common/basic_ycc_writers.h"

namespace kelzi {

class Ycc10SplitWriter : public BasicYccWriter<BasicYcc8Store> {
 public:
  // The trial placement with the split geometry and the expansion's scratch row.
  int32_t init(const RasterConversionParams& params) override;
  // -1; -2 for a null macroblock buffer or raster, or an options record
  // without both planes; -3 for a placement not served; 0.
  int32_t writeMacroblocks(const uint16_t* macroblocks, uint8_t* raster, uint32_t reserved, uint32_t count,
                           const ConvertOptions* options) override;
  // The 8-bit planes of the split raster are not a path of this class.
  int32_t writePlanarLines(const void*, const void*, const void*, uint8_t*, uint32_t, uint32_t,
                           const ConvertOptions*) override {
    return kConvNotOffered;
  }

 private:
  BasicChromaExpansion expansion_;
};

class Ycc10SplitFromRgbWriter : public BasicYccFromRgbWriter<BasicYcc8Store> {
 public:
  int32_t init(const RasterConversionParams& params) override;
  // -1; -2 (macroblocks, raster, either plane); 3 for a chroma code other
  // than 1; -3; 0. Per pixel Y16 and the clamped Cb16, Cr16 of the forward
  // matrix on the 16-bit scale; the pair writes Y16 >> 8, (Cb16 + Cb16') >> 9,
  // (Cr16 + Cr16') >> 9 and their next two bits.
  int32_t writeMacroblocks(const uint16_t* macroblocks, uint8_t* raster, uint32_t reserved, uint32_t count,
                           const ConvertOptions* options) override;
};

RasterWriter* createYcc10SplitWriter();
RasterWriter* createYcc10SplitFromRgbWriter();

}  // namespace kelzi
