// The portable plane stages: the inverse-transform step in plain integer
// arithmetic (transform/kernels/portable_inverse_dct.h), for a host without
// the vector paths or a caller that asks for the basic path. Besides the
// decoder's form (position-order coefficients in, block output in place) they
// take natural-order and weighted input (modeFlags[4], weighted) and, at full
// size, give residual output (modeFlags[3]: signed values without level shift
// or clamp).
//
// Input forms (64 values per block): position order (the row decoder's order);
// natural order (element 8*v + h), brought to position order by reversing the
// six index bits; weighted: natural order (8-bit stages) or zig-zag scan order
// (10-bit stages), each coefficient multiplied by the weight of its natural
// position (lumaWeights for component code 1, chromaWeights otherwise), the
// product keeping its low 16 bits.
//
// Block i of a call takes its component code, weights and plane position from
// entry i % blocksPerMacroblock of the table. The full-size stages transform
// every block (code 0 too); the reduced-size stages skip code-0 blocks.
#pragma once

#include "decoder/planes/plane_stage.h"

namespace kelzi {

// 8-bit samples, full size. Block output: sample << 6 (residuals as they are).
// Planar output (one 4:2:2 macroblock of 8 blocks per call): sample << 2 as
// 16-bit words into a luma plane of bandLines lines of codedWidth samples and
// the Cb and Cr planes of codedWidth / 2 samples, at planeColumnOffset; with
// optionsWord0 the four luma blocks lie in a row, with optionsWord2 the lines of
// the two halves interleave. Residual output always goes to the blocks.
class InverseDct8FullPortableStage final : public PlaneProcessor {
 public:
  InverseDct8FullPortableStage() : PlaneProcessor(KernelIsa::kScalar) {}
  int32_t process(const int16_t* src, void* dst, uint16_t count, const uint8_t* componentTable,
                  const PlaneStageOptions* options) override;

 protected:
  // Planar output only for 8 blocks per macroblock.
  bool accepts(const PlaneStageConfig& config) const override;
};

// 10-bit samples of 10-bit coefficients, full size. Block output: sample << 4
// (residuals as they are). Planar output as the 8-bit stage, with the samples
// (or residuals) themselves as 16-bit words and the Cr blocks (code 3) in the
// first chroma plane, the Cb blocks (code 2) in the second.
class InverseDct10FullPortableStage final : public PlaneProcessor {
 public:
  InverseDct10FullPortableStage() : PlaneProcessor(KernelIsa::kScalar) {}
  int32_t process(const int16_t* src, void* dst, uint16_t count, const uint8_t* componentTable,
                  const PlaneStageOptions* options) override;

 protected:
  bool accepts(const PlaneStageConfig& config) const override;
};

// Reduced size (scaleDivisor 2 or 4), 8-bit or 10-bit samples. Block output,
// in 16-bit words (sample << 6 or << 4) over each block's first words; words
// not named keep their contents:
//   half, field pictures (profileFlag 0, or optionsWord2 set): lines 0, 2, 4,
//     6, 1, 3, 5, 7 of four samples in words 0-31;
//   half, frame pictures: lines 0, 2, 4, 6 (frame layouts 16, 512) or 1, 3, 5,
//     7 (32, 1024) in words 0-15 (the 10-bit stage: 0 words for any other
//     layout; the 8-bit stage refuses other layouts);
//   quarter: those words reworked in place by halving sums of neighbours:
//     words 0-3 the block's 2x2 result (and, for field pictures, words 8-11
//     that of the other lines): luma the means of the line pairs and column
//     pairs, chroma the samples of columns 0 and 2 of the first line of each
//     pair; luma words 4-7 (and 12-15) keep the means of the line pairs.
// Planar output (one 4:2:2 macroblock of 8 blocks per call): 8-bit samples,
// each block output word >> 6 (the 8-bit sample, or the 10-bit sample >> 2),
// into the planes of the vector reduced stage: a luma plane of codedWidth / 2
// (half) or / 4 (quarter) bytes per line, then two chroma planes of half that,
// each of bandLines lines, halved for frame pictures (one line set) and again
// at quarter size; the macroblock's column at planeColumnOffset / 2 in the luma
// plane and / 4 in the chroma planes; a block's lines as block output orders
// them (quarter size, field pictures: words 0-1, 8-9, 2-3, 10-11). The 8-bit
// stage puts Cb (positions 4, 5) in the first chroma plane and Cr (6, 7) in
// the second, the 10-bit stage, like its full-size sibling, the other way
// round. With optionsWord0 the four luma blocks lie in a row. Interleaved half
// lines (optionsWord2), more than 8 blocks and a block that would leave its
// plane are refused at the call (-3, nothing written).
// Residual output is not offered (configuration refused).
class InverseDctReducedPortableStage : public PlaneProcessor {
 public:
  int32_t process(const int16_t* src, void* dst, uint16_t count, const uint8_t* componentTable,
                  const PlaneStageOptions* options) override;
  bool tenBit() const { return tenBit_; }

 protected:
  explicit InverseDctReducedPortableStage(bool tenBit) : PlaneProcessor(KernelIsa::kScalar), tenBit_(tenBit) {}
  bool accepts(const PlaneStageConfig& config) const override;

 private:
  void blockWords(const int16_t* block, uint8_t code, bool wordMode2, uint16_t* words) const;
  int32_t writePlanes(const int16_t* src, uint8_t* planes, uint16_t count, const uint8_t* table,
                      const PlaneStageOptions& options) const;
  bool tenBit_;
};

class InverseDct8ReducedPortableStage final : public InverseDctReducedPortableStage {
 public:
  InverseDct8ReducedPortableStage() : InverseDctReducedPortableStage(false) {}
};

class InverseDct10ReducedPortableStage final : public InverseDctReducedPortableStage {
 public:
  InverseDct10ReducedPortableStage() : InverseDctReducedPortableStage(true) {}
};

}  // namespace kelzi
