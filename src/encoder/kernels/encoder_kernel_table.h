// The encoder's measurement kernels, one table per processor: the weighted
// magnitudes every bit count and the coder quantise from, the weighing of a
// macroblock with its histogram, the level indices with their nonzero mask,
// the exact level bits of a macroblock, the line differences of the field
// order decision, and the quantiser search's choice over a share of
// macroblocks.
#pragma once

#include <cstdint>

#include "cpu/kernel_dispatch.h"
#include "encoder/kernels/field_line_differences.h"
#include "encoder/kernels/level_choice.h"
#include "encoder/kernels/macroblock_measure.h"
#include "encoder/kernels/weighted_magnitudes.h"

namespace kelzi {

struct EncoderKernels {
  WeightedMagnitudesFn weightedMagnitudes = nullptr;
  FieldLineSumsFn fieldLineSums = nullptr;
  WeighBlocksFn weighBlocks = nullptr;
  LevelIndicesFn levelIndices = nullptr;
  MacroblockLevelBitsFn macroblockLevelBits = nullptr;
  LevelChoiceSumsFn levelChoiceSums = nullptr;
  SlotChoiceSumsFn slotChoiceSums = nullptr;
};

EncoderKernels encoderKernelsFor(uint32_t cpuMask);

using EncoderKernelTables = KernelTables<EncoderKernels, encoderKernelsFor>;

inline const EncoderKernels& encoderKernels() { return EncoderKernelTables::current(); }

}  // namespace kelzi
