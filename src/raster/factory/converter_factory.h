// The one place that decides which converter class serves a raster layout:
// readers, line readers and line resamplers for the encoder; writers, block
// stages, resamplers and plane processors for the decoder.
#pragma once

#include <cstdint>

#include "raster/core/converter_classes.h"

namespace kelzi {

class RasterWriter;
class RasterReader;
class LineReader;
class BlockStage;
class LineResampler;

// Every choose* function is a pure decision on the public layout codes; the
// matching create* function builds the chosen class through its family's plug
// (raster/core/converter_plugs.h) and returns an object the caller owns (delete
// it), not yet initialised. A create* function returns null when no class
// serves the combination (status kConvLayoutUnsupported) or when the chosen
// class is not available in this build or refuses its construction arguments
// (status kConvNotOffered); `status`, when not null, receives 0 or that code.
//
// rangeMode is the caller's range mode word: 6 forces the YCbCr choices and 7
// the RGB choices when the colour code is neither, and both select the
// unclamped variants (clampFlag false). The line-reader and block-stage
// choices are those made with basicPath clear, which every owner ensures; with
// basicPath set the reader choice gives the portable reader classes (RGB-coded
// with level3; RGB through the matrix and YCbCr rasters without) and the writer choice the basic-path
// classes (chooseRasterWriter).
class ConverterFactory {
 public:
  // enabled = 1; basicPath = 1 when the processor has none of SSE3, SSSE3,
  // SSE4.1 and SSE4.2; level3 = 0.
  ConverterFactory();

  int32_t setBasicPath(bool value);
  // Set when the coded picture has 12 blocks per macroblock (4:4:4 or RGB coding).
  int32_t setLevel3Flag(bool value);

  ReaderChoice chooseRasterReader(uint32_t componentType, uint32_t inputColourCode,
                                  uint32_t rangeMode, bool alpha, uint32_t simdLevel) const;
  RasterReader* createRasterReader(uint32_t componentType, uint32_t inputColourCode,
                                   uint32_t rangeMode, bool alpha, uint32_t simdLevel,
                                   int32_t* status = nullptr) const;

  // The second and third arguments are not read.
  LineReaderChoice chooseLineReader(uint32_t componentType, uint32_t, uint32_t, uint32_t layoutWord,
                                    bool alpha) const;
  LineReader* createLineReader(uint32_t componentType, uint32_t, uint32_t, uint32_t layoutWord,
                               bool alpha, int32_t* status = nullptr) const;

  // kind 1: the 16-bit class; any other kind: the 8-bit class.
  ResamplerClass chooseLineResampler(uint32_t kind) const;
  LineResampler* createLineResampler(uint32_t kind, int32_t* status = nullptr) const;

  // kind 1: the full-scale plane processor; any other kind: the scaled one.
  PlaneProcessorClass choosePlaneProcessor(uint32_t kind) const;

  WriterChoice chooseRasterWriter(uint32_t componentType, uint32_t scale, bool planarPath,
                                  uint32_t outputColourCode, uint32_t rangeMode, bool altPath,
                                  uint32_t simdLevel) const;
  RasterWriter* createRasterWriter(uint32_t componentType, uint32_t scale, bool planarPath,
                                   uint32_t outputColourCode, uint32_t rangeMode, bool altPath,
                                   uint32_t simdLevel, int32_t* status = nullptr) const;

  // scale and inputColourCode are not read; layoutWord must be 256 (4:2:0).
  BlockStageChoice chooseBlockWriter(uint32_t componentType, uint32_t scale,
                                     uint32_t inputColourCode, uint32_t rangeMode,
                                     uint32_t layoutWord, uint32_t simdLevel, bool dual) const;
  BlockStage* selectBlockWriter(uint32_t componentType, uint32_t scale, uint32_t inputColourCode,
                                uint32_t rangeMode, uint32_t layoutWord, uint32_t simdLevel,
                                bool dual, int32_t* status = nullptr) const;

  uint8_t enabled = 1;
  uint8_t basicPath = 0;
  uint8_t level3 = 0;
};

// Clamp rule shared by every writer family: false exactly when rangeMode is 6 or 7.
constexpr bool clampFlagOf(uint32_t rangeMode) { return rangeMode != 6 && rangeMode != 7; }

}  // namespace kelzi
