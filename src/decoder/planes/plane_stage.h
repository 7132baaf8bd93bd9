// The decoder's plane stages: the inverse-transform step that replaces every
// 8x8 block of dequantised coefficients of a band by its samples.
//
// Input blocks: 64 signed 16-bit coefficients each (128 bytes), back to back, in
// the row decoder's order (decoder/row_decoder.h): the coefficient of vertical
// frequency v and horizontal frequency u at element 8 * rev3(u) + rev3(v), rev3
// reversing three bits. Output (block output): each
// block's 64 samples, row-major, as unsigned 16-bit macroblock samples on the
// 14-bit scale (8-bit value << 6, 10-bit << 4, 12-bit << 2), written over the
// block's own 128 bytes when source and destination are the same buffer.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "cpu/kernel_dispatch.h"

namespace kelzi {

// One component code per block position of a macroblock, then zeros: 1 luma,
// 2 and 3 the chroma components, 4, 5 and 6 the 4:4:4 components, 0 a position
// the stage leaves untouched. Block i of a call takes the code at
// i % blocksPerMacroblock.
inline constexpr size_t kBlockComponentTableSize = 13;
using BlockComponentTable = std::array<uint8_t, kBlockComponentTableSize>;

// The table for 6 (4:2:0), 8 (4:2:2) or 12 (4:4:4) blocks per macroblock; all
// zeros for any other count.
BlockComponentTable makeBlockComponentTable(uint32_t blocksPerMacroblock);

// How the decoder configures a stage.
struct PlaneStageConfig {
  uint8_t flagA = 0;
  uint8_t flagB = 0;
  uint32_t frameLayout = 0;       // frame layout code of the output raster
  uint32_t scaleDivisor = 0;      // 1, 2 or 4
  uint32_t profileFlag = 0;
  uint8_t planarOutput = 0;       // 1: write separate planes instead of blocks
  uint32_t bandLines = 0;         // lines of the plane buffer per macroblock row (16)
  uint32_t codedWidth = 0;        // coded frame width in pixels
  uint32_t reserved1 = 0, reserved2 = 0, reserved3 = 0;
  uint8_t weighted = 0;           // always 0 in the decoder
  const uint16_t* lumaWeights = nullptr;
  const uint16_t* chromaWeights = nullptr;
  uint32_t blocksPerMacroblock = 0;  // 12, 8, 6; 4 for the alpha stage
  std::array<uint8_t, 5> modeFlags{};  // 0, 0, 1, 0, 0 in the decoder
};

// The record as the decoder fills it: flags 1 and 1, 16 band lines, mode flags
// 0, 0, 1, 0, 0 (the 8-bit stage clamps coefficients to -1024..1023), no weights.
PlaneStageConfig makeDecoderPlaneStageConfig(uint32_t frameLayout, uint32_t scaleDivisor, uint32_t profileFlag,
                                             bool planarOutput, uint32_t codedWidth,
                                             uint32_t blocksPerMacroblock);

// Per-call options. planeColumnOffset is the byte offset of the macroblock's
// column in a full-size 16-bit luma line of the plane buffer (planar output).
struct PlaneStageOptions {
  uint32_t optionsWord0 = 0;
  uint32_t planeColumnOffset = 0;
  uint32_t optionsWord2 = 0;
};

class PlaneProcessor {
 public:
  virtual ~PlaneProcessor() = default;

  // Copies the record and marks the stage configured; returns 0. A record whose
  // blocksPerMacroblock is 0 or above the table size, or that the class cannot
  // serve, is refused with -1 and leaves the stage unconfigured.
  int32_t configure(const PlaneStageConfig& config);

  // Transforms `count` blocks of `src` into `dst`. Returns -1 when the stage is
  // not configured (nothing read or written), -2 when src, dst or the component
  // table is null, 0 at once for count 0, else 0 after the blocks are done. The
  // base does nothing and returns 1.
  virtual int32_t process(const int16_t* src, void* dst, uint16_t count, const uint8_t* componentTable,
                          const PlaneStageOptions* options);

  bool configured() const { return configured_; }
  const PlaneStageConfig& config() const { return config_; }
  KernelIsa isa() const { return isa_; }

 protected:
  explicit PlaneProcessor(KernelIsa isa) : isa_(isa) { config_.profileFlag = 1; }
  // Whether the class can serve a configuration (the base: any).
  virtual bool accepts(const PlaneStageConfig&) const { return true; }
  // The checks every stage runs first: -1, -2, or 0 with `done` set for count 0.
  int32_t checkCall(const int16_t* src, const void* dst, uint16_t count, const uint8_t* table, bool& done) const;

 private:
  PlaneStageConfig config_;
  bool configured_ = false;
  KernelIsa isa_;
};

}  // namespace kelzi
