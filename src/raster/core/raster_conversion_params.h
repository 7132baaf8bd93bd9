// The raster description that every converter (writer, reader, block stage) is
// configured from. The codec handles fill it; the converter classes interpret
// the codes they need.
#pragma once

#include <cstdint>

#include "common/size_arithmetic.h"

namespace kelzi {

// Component types (sample formats of an application raster).
enum ComponentType : uint32_t {
  kComponent8Bit = 1,
  kComponent10In16 = 4,
  kComponentScaled16 = 8,     // range-scaled signed 16-bit (2.14)
  kComponent16Bit = 16,
  kComponentFloat = 32,
  kComponentSplit10 = 64,     // 8-bit high bytes plus a plane of 2-bit remainders
  kComponentPacked10 = 1024,  // three 10-bit samples in 32 bits
  kComponent12In16 = 0x20000,
};

// Colour codes of a raster: 2 RGB(A), 4 and 8 YCbCr.
enum ColourCode : uint32_t {
  kColourRgb = 2,
  kColourYcc709To601 = 4,
  kColourYcc601To709 = 8,
};

// The three option bytes of RasterConversionParams::optionFlags.
enum OptionFlagByte : int {
  // Pass flag handed through by the codec handles (1 from the decoder); the
  // readers read it as their chroma filter flag ([1 2 1] / 4 before decimation).
  kOptionPassFlag = 0,
  // Readers' planar lines hold height / 2 + padLines lines instead of height + padLines.
  kOptionHalfHeightPlanes = 1,
  // Alpha readers zero-fill the alpha block of a partial last macroblock.
  kOptionClearAlphaTail = 2,
};

struct RasterConversionParams {
  // Coded chroma arrangement: 1 = 4:2:2, 2 = 4:4:4, 4 = four full-resolution
  // components, 256 = 4:2:0; 8 and 32 are macroblock forms the writers pre-expand
  // (8: vertically halved chroma, 32: horizontally halved); 512 = 4:2:0 planes.
  uint32_t formatCode = 0;
  uint32_t frameLayout = 0;  // FrameLayoutCode of the raster (tables/format_codes.h)
  uint32_t widthMode = 0;    // 4 keep the coded width, 1 resample to the raster width
  uint32_t colourLayout = 0; // component order in a pixel group; meaning per family
  uint32_t scale = 0;        // 1 full, 2 half, 4 quarter size
  // Code limits at the coded depth, in the order the handles write them:
  // [0] luma maximum, [1] luma minimum, [2] chroma maximum, [3] chroma minimum.
  uint16_t auxWords[4] = {0, 0, 0, 0};
  uint8_t bitDepth = 0;             // 8, 10 or 12
  uint32_t rowBytes = 0;            // first-plane pitch (readers' copy)
  uint32_t planeRowBytes = 0;       // second-plane pitch (readers' copy)
  uint32_t rasterRowBytes = 0;      // pitch used by the writers' geometry; 0 = derive
  uint32_t rasterPlaneRowBytes = 0; // second-plane pitch used by the writers
  uint32_t fieldGap = 0;            // extra bytes before the second stored field
  uint16_t height = 0;              // raster lines
  uint16_t width = 0;               // raster pixels per line
  uint16_t mbRows = 0;              // (height + 15) / 16
  uint16_t mbColumns = 0;           // (width + 15) / 16
  uint16_t padLines = 0;            // 16 * mbRows - height (0 to 15)
  uint32_t progressive = 1;         // 1: the coded picture is one frame; 0: field pictures
  uint32_t spare0 = 0;
  uint32_t blockLayout = 0;         // macroblock block-order code 1 to 8 (handles: 7)
  uint8_t colourConvert = 0;        // re-matrix YCbCr samples (set when outputColourCode is 4)
  uint32_t outputColourCode = 0;    // ColourCode of the raster
  uint8_t codedColourFlag = 0;      // non-zero: BT.601 on the RGB/YCbCr paths, 0: BT.709
  uint16_t codedColourStep = 0;     // row of the 8-bit line paths' matrix table (0 to 8; larger is read as 8)
  uint8_t halvedSourceStep = 0;     // 8-bit writer's writeLines8, 4:2:2 at half and quarter size: lines 1 apart, not 2
  uint32_t sampleSizeCode = 2;      // planar sample size: 1 -> 1 byte, 2 -> 2, 3 -> 4
  // Indexed by OptionFlagByte.
  uint8_t optionFlags[3] = {0, 0, 0};
  uint16_t blackLevel = 16;         // on the 16-bit code scale (public default 4096)
  uint16_t whiteLevel = 235;        // (public default 60160)
  uint16_t chromaExcursion = 112;   // (public default 28672)
  uint8_t optionFlag3 = 0;          // alpha comes from the decoded alpha plane
};

// The description a configuration's dry run of one band addresses its scratch
// raster with: the four pitches and the field gap replaced by their stand-ins
// (dryRunStandIn). `widestRow` is at least the bytes of any row of the raster;
// a pitch keeps every comparison with it, a gap stays above 0.
inline void useDryRunStandIns(RasterConversionParams& p, uint32_t widestRow) {
  p.rowBytes = dryRunStandIn(p.rowBytes, widestRow);
  p.planeRowBytes = dryRunStandIn(p.planeRowBytes, widestRow);
  p.rasterRowBytes = dryRunStandIn(p.rasterRowBytes, widestRow);
  p.rasterPlaneRowBytes = dryRunStandIn(p.rasterPlaneRowBytes, widestRow);
  p.fieldGap = dryRunStandIn(p.fieldGap, 1);
}

// Public default levels on the 16-bit code scale.
inline constexpr uint16_t kDefaultBlackLevel = 4096;
inline constexpr uint16_t kDefaultWhiteLevel = 60160;
inline constexpr uint16_t kDefaultChromaExcursion = 28672;

}  // namespace kelzi
