// The parsed form of an UncompressedParams record, and the table of public
// colour layouts that the parse, the record checks and the size queries share.
#pragma once

#include <cstdint>

namespace kelzi {

// Values of RasterDescription::sampling.
constexpr uint32_t kSamplingFull = 2;        // every component at full resolution
constexpr uint32_t kSamplingSubsampled = 8;  // chroma subsampled

// Values of RasterDescription::chromaCode.
constexpr uint32_t kChromaCode422 = 1;
constexpr uint32_t kChromaCode444 = 2;   // three full-resolution components
constexpr uint32_t kChromaCode4444 = 4;  // four full-resolution components
constexpr uint32_t kChromaCode420 = 256;

// The internal code of the YCbCr 4:4:4 with alpha layout (public 0x80000): four
// samples a pixel, Cb Y Cr A.
constexpr uint32_t kColourLayoutYcca4444 = 0x8000;

// Internal form of the uncompressed raster that encoder and decoder
// configuration hand on to their handles. A fresh description is all zero.
struct RasterDescription {
  uint32_t sampling = 0;
  uint32_t pixelLayout = 0;  // internal layout code, see ColourLayoutInfo
  uint32_t chromaCode = 0;
  uint32_t scale = 0;        // 1 when encoding; the decode scale when decoding
  uint32_t videoFormat = 0;  // copied from the loaded CompressionIdInfo
  uint32_t componentType = 0;
  uint32_t fixedWordA = 0;   // 1 once parsed
  uint32_t frameLayout = 0;
  uint32_t fixedWordB = 0;   // 1 once parsed
  uint32_t widthMode = 0;
  bool flagA = false;        // false once parsed
  uint32_t fixedWordC = 0;   // 16 once parsed
  bool flagB = false;        // false once parsed

  bool operator==(const RasterDescription&) const = default;
};

// One public colour layout (`colourLayout` of UncompressedParams).
struct ColourLayoutInfo {
  uint32_t colourLayout;
  uint32_t pixelLayout;         // internal code: codes up to 0x1000 unchanged, 0x2000/0x4000 onto 0x40,
                                // codes from 0x8000 up shifted down
  uint32_t sampling;
  uint32_t chromaCode;
  uint32_t componentsPerPixel;  // row factor of the first plane
  bool twoPlanes;               // a second, half-width plane follows (0x20000, 0x100000)
};

// The table row of a public colour layout, or null.
const ColourLayoutInfo* findColourLayout(uint32_t colourLayout);

// Whether `pixelLayout` is the internal code of a public colour layout (the
// code the converters are configured with).
bool isKnownPixelLayout(uint32_t pixelLayout);

// Fills `description` from the raster words: 0, or -1000 for an unknown
// colourLayout above 0x1000 (one at or below passes with its own code as
// pixelLayout and sampling and chromaCode left as they were).
int32_t parseRasterDescription(RasterDescription& description, uint32_t componentType,
                               uint32_t colourLayout, uint32_t widthMode, uint32_t scale,
                               uint32_t frameLayout);

}  // namespace kelzi
