// The row decoder a decoder worker holds: what the frame driver writes into it
// before every field and every row, and the one operation that decodes a row.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kelzi {

struct CompressionIdRecord;

class BandJob {
 public:
  virtual ~BandJob() = default;
  // Decodes macroblock row `rowIndex` of the current field and writes it into
  // the raster; 0 or a negative codec status.
  virtual int32_t run() = 0;

  // Written by the frame driver before every field.
  int16_t lumaScanWeights[65] = {};
  int16_t chromaScanWeights[65] = {};
  uint32_t rowBytes = 0;        // bytes per output line; 0 = derive from width
  uint32_t chromaRowBytes = 0;  // second plane of two-plane layouts
  uint32_t interfieldGap = 0;
  int32_t lastStatus = 0;
  int16_t* coefficientBuffer = nullptr;
  const uint8_t* sliceOffsets = nullptr;  // the field's row table, big-endian words
  const uint8_t* frameData = nullptr;     // first byte after the picture header
  size_t frameDataBytes = 0;              // coded bytes from frameData up to the trailer
  uint8_t* destination = nullptr;         // this field's place in the raster
  uint8_t* destinationEnd = nullptr;      // one past the caller's raster buffer
  uint8_t bytesPerPixel = 0;
  const CompressionIdRecord* record = nullptr;
  uint32_t frameLayout = 0;
  uint32_t scale = 1;
  uint8_t fieldIndex = 0;
  uint8_t resample = 0;  // output width differs from the coded width
  int16_t* lineBuffer = nullptr;
  uint32_t outputLines = 0;
  uint32_t outputWidth = 0;
  uint32_t padLines = 0;  // lines of the last macroblock row below the picture
  uint32_t rowCount = 0;
  uint32_t macroblocksPerRow = 0;
  uint32_t rgbCoded = 0;
  uint8_t alphaPresent = 0;
  uint8_t alphaLossless = 0;
  uint8_t alphaWanted = 0;
  int16_t* alphaBuffer = nullptr;  // macroblocksPerRow x 256 values
  uint8_t alphaDepth = 8;          // sample depth of a lossless alpha layer

  // Written by the worker before every row.
  uint16_t rowIndex = 0;
  uint8_t partialBand = 0;
};

}  // namespace kelzi
