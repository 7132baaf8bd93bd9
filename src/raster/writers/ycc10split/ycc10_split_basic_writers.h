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
// colour-matrix step is made. Ycc10SplitWriter also writes three 8-bit planes
// (their values the top eight bits, the two-bit parts 0);
// Ycc10SplitPlanarWriter adds planar lines of 10-bit codes.
#pragma once

#include <memory>
#include <vector>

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
  // Three 8-bit planes into both planes of the split raster, whose addresses
  // the options record carries (`raster` is not read): line k of the call
  // (luma at k * 2 * ceil(width / 2) bytes, Cb and Cr at k * ceil(width / 2),
  // each line's luma padded to whole pairs) at highPlane + k * S, its two-bit
  // bytes, all zero, at lowPlane + k * S / 4 (S: the row bytes, or 2 * width
  // when they are 0); the values are copied as the top eight bits of each
  // code. An odd width writes its last pixel's own two bytes, and a two-bit
  // byte only where the two-bit row (S / 4 bytes) has room. firstLine only
  // counts: a call whose firstLine + lineCount (modulo 2^32) is not above
  // firstLine writes nothing. -1; -2 for a null plane line, or an options
  // record without both planes; 3 at scale 2 or 4 (a reduced raster's rows
  // are shorter than these full-size lines); 0. Nothing is written before a
  // refusal.
  int32_t writePlanarLines(const void* luma, const void* cb, const void* cr, uint8_t* raster, uint32_t firstLine,
                           uint32_t lineCount, const ConvertOptions* options) override;

 private:
  BasicChromaExpansion expansion_;
  std::vector<uint16_t> planes8_;  // one line of 8-bit planes on the 14-bit scale, sized by init
};

// Class B: Ycc10SplitWriter plus the 16-bit line resampler's planar lines of
// 10-bit codes, which the split family's unclamped planar-line writer at the
// portable level writes for it (the same arithmetic: v >> 2 in the high-byte
// plane, v & 3 in the remainder plane, no rounding or clamp; the same
// placement, planes and statuses); every colour layout but 2 is written as
// Y0 Cb Y1 Cr, as in class A.
class Ycc10SplitPlanarWriter : public Ycc10SplitWriter {
 public:
  explicit Ycc10SplitPlanarWriter(std::unique_ptr<RasterWriter> planar) : planar_(std::move(planar)) {}
  int32_t init(const RasterConversionParams& params) override;
  int32_t writePlanarLines(const void* luma, const void* cb, const void* cr, uint8_t* raster, uint32_t firstLine,
                           uint32_t lineCount, const ConvertOptions* options) override;

 private:
  std::unique_ptr<RasterWriter> planar_;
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
RasterWriter* createYcc10SplitPlanarWriter();
RasterWriter* createYcc10SplitFromRgbWriter();

}  // namespace kelzi
