// The catalogue of every compression ID the library knows: names, raster
// geometry, nominal rate and frame size, and format codes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace kelzi {

constexpr size_t kProfileNameBytes = 256;

// One catalogue row. Copies are compared byte for byte, so the record has no
// implicit padding (the pad fields are always zero) and every copy should start
// value-initialised: `CompressionIdInfo info{};`.
struct CompressionIdInfo {
  uint32_t compressionId;
  char profileName[kProfileNameBytes];
  uint32_t fieldCount;     // 1 progressive, 2 interlaced
  uint32_t width;          // 0 in a resolution-independent row until completed
  uint32_t linesPerField;  // per frame for progressive rows
  uint32_t word6;          // 1 in every row
  char familyName[kProfileNameBytes];
  uint32_t bitRate;  // bits per second
  uint32_t profileClass;
  uint32_t frameBytes;
  uint32_t words11[3];         // 0, 0, 1
  uint32_t pipelineFieldCount;  // same as fieldCount; read by the decode pipeline
  uint32_t firstActiveLine;
  uint32_t secondFieldFirstActiveLine;
  uint32_t videoFormat;  // VideoFormatCode
  uint32_t word16;       // 2 in every row
  uint32_t layoutCode;   // 8192 for 4:2:2, 0x10000000 for 4:4:4
  uint32_t words18[2];   // 1, 1
  uint32_t bitDepthCode;  // BitDepthCode; 0 where the caller chooses
  uint32_t word20;        // 1 in every row
  uint32_t samplingCode;  // 2 every component at full resolution, 8 chroma subsampled
  uint32_t chromaFormat;  // ChromaFormatCode
  uint32_t queryLinesPerField;  // the pair the size queries read
  uint32_t rasterWidth;
  uint32_t words24[4];  // 0, 0, 0, 2
  uint8_t bytes25[2];
  uint8_t pad25[2];
  uint32_t word26;  // 32 in every row
  uint32_t codedWidth;
  uint32_t codedLinesPerField;
  uint32_t words29a[7];
  double value29;
  uint32_t words29b[3];
  uint8_t byte29;
  uint8_t pad29[3];
  uint32_t word29;
};

static_assert(sizeof(CompressionIdInfo) == 704);

constexpr size_t kCompressionIdCatalogueSize = 22;

// The rows in catalogue (search) order.
std::span<const CompressionIdInfo> compressionIdCatalogue();

// The row of `compressionId`, or null when the catalogue has none
// (callers report -1001).
const CompressionIdInfo* findCompressionIdInfo(uint32_t compressionId);

// The questions the code asks about a compression ID, answered by name. Each
// answer comes from the ID's catalogue row; every answer is false (and the
// resampler mode 0) for an ID the catalogue does not have.
struct CompressionIdFacts {
  bool known = false;                  // the catalogue has a row for the ID
  bool resolutionIndependent = false;  // the caller chooses width, lines and depth
  bool fixedRaster = false;            // known and not resolution independent
  bool resampled = false;              // coded narrower than the raster: lines pass a resampler
  bool interlaced = false;             // the raster holds two fields
  bool fieldPictures = false;          // each field of the raster is coded as a picture of its own
  bool interlacedOnePicture = false;   // both fields coded as one picture, always decoded at full size
  bool fullChroma = false;             // 4:4:4: RGB or YCbCr with full-resolution chroma
  bool chromaChoice = false;           // 4:2:2 or 4:2:0, at the caller's request
  bool twelveBitCapable = false;       // the caller picks 10 or 12 bits and nothing else
  bool eightBitCodedAnyDepth = false;  // takes a raster of any depth, codes 8-bit samples
  bool alphaCapable = false;           // the encoder may add an alpha plane
  bool losslessAlphaCapable = false;   // the alpha plane may be coded losslessly (in unpadded frames)
  bool workflowChecked = false;        // refused when configured exactly like an old 1080-line workflow
  uint8_t resamplerMode = 0;           // table selector of the line resampler; 0 when not resampled
};

// The facts of `compressionId` (compared as 32 bits).
const CompressionIdFacts& compressionIdFacts(uint32_t compressionId);

// True for the resolution-independent IDs, whose geometry the caller chooses.
inline bool isResolutionIndependentId(uint32_t compressionId) {
  return compressionIdFacts(compressionId).resolutionIndependent;
}

}  // namespace kelzi
