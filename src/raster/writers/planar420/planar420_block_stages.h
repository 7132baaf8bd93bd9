// Block stages of 4:2:0 pictures: each decoded macroblock row (six blocks a
// macroblock: four luma, Cb, Cr; four alpha blocks in the dual classes) goes
// straight into the caller's planes, luma (and alpha) at the first pitch and
// Cb and Cr at the second, at full, half or quarter size.
//
//   Raster8BlockWriter       8-bit planes, scales 1, 2, 4
//   Raster8DualBlockWriter   the same with an alpha plane, scale 1
//   Raster16BlockWriter      10 or 12 significant bits at the top of 16-bit
//                            little-endian words, scale 1
//   Raster16DualBlockWriter  the same with an alpha plane
//
// Samples are on the 14-bit scale. 8-bit: (v + 32) >> 6, limited to 1..254
// (clamped variants) or to 255; alpha limited to 255. 16-bit: v x 4, limited
// to 0x0100..0xFF00 - 2^(16 - d) (clamped variants); alpha v x 4 (both
// saturating at 0xFFFF). Whole lines go through the writer kernels. Exactly the
// lines and columns of BlockStage::bandExtent are written.
#pragma once

#include <cstddef>
#include <cstdint>

#include "raster/core/block_stage.h"
#include "raster/kernels/writer_kernel_table.h"

namespace kelzi {

class Planar420BlockStage : public BlockStage {
 public:
  // sampleBytes 1 or 2; significantBits 10 or 12 for 16-bit words.
  Planar420BlockStage(uint32_t sampleBytes, uint32_t significantBits, bool clamp, bool dual, uint32_t simdLevel);

  // Refuses what no row could be written with: a scale other than 1 for the
  // 16-bit and the alpha classes (kConvPathUnsupported), and scales other than 1,
  // 2 and 4 (kConvLayoutUnsupported); the stage then stays uninitialised.
  int32_t init(const RasterConversionParams& params) override;

  // -1 before init, -2 for a null plane or buffer (alpha ones in the dual
  // classes), 3 at a scale the class does not write (nothing written), else 0.
  int32_t writeBlocks(const uint16_t* colourMacroblocks, const uint16_t* alphaMacroblocks, uint8_t* lumaLine,
                      uint8_t* cbLine, uint8_t* crLine, uint8_t* alphaLine, uint32_t width,
                      const ConvertOptions* options) override;

  uint32_t sampleBytes() const { return sampleBytes_; }
  bool clamped() const { return clamp_; }
  bool dual() const { return dual_; }
  uint32_t significantBits() const { return significantBits_; }

 private:
  int32_t scaleRefusal() const;
  // One output line of a luma-like plane from the left and right block rows
  // of every macroblock (alpha: without the colour limits).
  void writeLumaLine(const uint16_t* macroblocks, size_t perMacroblock, const uint16_t* left, uint32_t rowStart,
                     uint32_t blockPair, const BlockBandExtent& e, bool alphaPlane, uint8_t* line) const;
  void writeChromaLine(const uint16_t* macroblocks, uint32_t block, uint32_t rowStart, const BlockBandExtent& e,
                       uint8_t* line) const;
  // n samples of a line (at most 16 macroblocks' worth) into the plane.
  void store(const uint16_t* src, uint32_t n, bool alphaPlane, uint8_t* dst) const;

  uint32_t sampleBytes_;
  uint32_t significantBits_;
  bool clamp_;
  bool dual_;
  const WriterKernels* kernels_;
};

}  // namespace kelzi
