// The basic-path packed 10-bit YCbCr 4:2:2 writers, offered by the converter
// factory with its basic-path option set. The raster form is the packed
// family's (three codes to a little-endian word, Cb Y Cr Y, lines padded to
// 16 * ceil(width / 6) bytes); the codes are (s >> 4) & 1023 of a decoded
// sample, p & 1023 of a planar code and v >> 6 of a 16-bit-scale value, with
// no rounding or clamp.
//
// Ycc10PackedWriter is the packed family's unclamped writer (the same
// arithmetic and placement) with the basic path's expansion of the halved
// chroma forms 8 and 32 on a copy of the call's macroblocks, which the other
// packed writer refuses, and its own path for 8-bit planes (lines one after
// the other in each plane, as the other basic classes take them) and for
// single macroblocks that start inside a packed word (the pack phase).
// Ycc10PackedPlanarWriter adds the 16-bit line resampler's planar lines;
// Ycc10PackedFromRgbWriter writes RGB-coded 4:4:4 macroblocks through the
// forward matrix on the 16-bit scale. A line written from its start is
// written exactly to its padded length, whatever the macroblock grid; a
// single macroblock writes the words of its own pixels. A row pitch below the
// padded length is raised to it for the call.
#pragma once

#include <cstdint>
#include <vector>

#include "raster/core/helper_converters.h"
#include "raster/writers/common/basic_chroma_expansion.h"
#include "raster/writers/ycc10packed/ycc10_packed_simd_writer.h"

namespace kelzi {

class Ycc10PackedWriter : public Ycc10PackedSimdWriter {
 public:
  Ycc10PackedWriter() : Ycc10PackedSimdWriter(WriterVariant::Unclamped) {}
  // The packed init, a trial placement and the expansion's scratch row.
  int32_t init(const RasterConversionParams& params) override;
  // Several macroblocks: the packed family's unclamped row from the raster
  // address at phase 0, each line its padded length (3 with side-by-side
  // halves, which would land on the next macroblock of the call). One
  // macroblock may start inside a word: options' packPhase (0, 10 or 20; any
  // other value is refused with 3) gives the bits of the word at `raster`
  // that the previous macroblock filled; that word keeps them and is ORed
  // with the first codes (bits 30-31 cleared), the words after it are written
  // whole up to the macroblock's last code, and the rest of a last, begun
  // word is left zero for the next macroblock. Side-by-side halves go on at
  // the phase where the upper half stopped. A macroblock that fills its line
  // from phase 0 to the raster width writes the whole padded line. -1, -2.
  int32_t writeMacroblocks(const uint16_t* macroblocks, uint8_t* raster, uint32_t reserved, uint32_t count,
                           const ConvertOptions* options) override;
  // The exact-width call is not a path of this class.
  int32_t writeMacroblocksOther(const uint16_t*, const uint16_t*, uint8_t*, uint32_t, const ConvertOptions*) override {
    return kConvNotOffered;
  }
  // Three 8-bit planes of 4:2:2 lines that follow each other in each plane
  // (line k: `width` luma bytes at k * width, width / 2 bytes of Cb and of Cr
  // at k * width / 2), line k of the call packed at raster + k * pitch (pitch:
  // the row bytes, raised to the padded length B; B when they are 0), every
  // value v as the code 4 v. Whole groups, then a last partial group of two or
  // three words; the other words of the padded line are left as they are.
  // firstLine only counts; the chroma form is not consulted; no colour step.
  // -1; -2 a null plane or raster; -5 an odd width; 3 at scale 2 or 4 (the
  // lines are full size); 0. Nothing is written before a refusal.
  int32_t writePlanarLines(const void* luma, const void* cb, const void* cr, uint8_t* raster, uint32_t firstLine,
                           uint32_t lineCount, const ConvertOptions* options) override;
  // The packed family's 8-bit line path with the first generation's line
  // rows, which read no band edge (every call is taken as its picture's first
  // and last band); 3 at scale 2 or 4. Else the statuses of that path.
  int32_t writeLines8(const uint8_t* luma, const uint8_t* chroma, uint8_t* raster, uint32_t reserved,
                      uint32_t lineCount, const ConvertOptions* options) override;

 private:
  int32_t writeOneMacroblock(const uint16_t* macroblock, uint8_t* raster, uint32_t phase,
                             const ConvertOptions* options);
  BasicChromaExpansion expansion_;
  std::vector<uint16_t> planes8_;  // one line of 8-bit planes on the 14-bit scale, sized by init
};

class Ycc10PackedPlanarWriter : public Ycc10PackedWriter {
 public:
  int32_t init(const RasterConversionParams& params) override;
  // 10-bit planar lines placed by runPlanarLines10 (pitch: rasterRowBytes, at
  // least the padded length): -1, -2, -3, 12; 0.
  int32_t writePlanarLines(const void* luma, const void* cb, const void* cr, uint8_t* raster, uint32_t firstLine,
                           uint32_t lineCount, const ConvertOptions* options) override;
  RasterPlaneHelper planarHelper;

 private:
  std::vector<uint16_t> codes_;
};

class Ycc10PackedFromRgbWriter : public RasterWriter {
 public:
  int32_t init(const RasterConversionParams& params) override;
  // Lines as the plain class writes several macroblocks (3 with side-by-side
  // halves). One macroblock is packed as the plain class packs it at phase 0,
  // whatever packPhase says. -1; -2; 3 for a chroma code other than 1; -3
  // for a placement not served; 0.
  int32_t writeMacroblocks(const uint16_t* macroblocks, uint8_t* raster, uint32_t reserved, uint32_t count,
                           const ConvertOptions* options) override;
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

 private:
  std::vector<uint16_t> codes_;
};

RasterWriter* createYcc10PackedWriter();
RasterWriter* createYcc10PackedPlanarWriter();
RasterWriter* createYcc10PackedFromRgbWriter();

}  // namespace kelzi
