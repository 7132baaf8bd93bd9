// The common base of the encoder and decoder handles: the handle's copy of
// its compression ID's coding record (completed for the resolution-independent
// IDs), its completed format row and raster description, the macroblock
// geometry, and the parameter blocks handed to the conversion and coding
// stages.
#pragma once

#include <cstdint>

#include "common/raster_description.h"
#include "raster/core/raster_conversion_params.h"
#include "resample/resampler_config.h"
#include "tables/compression_id_catalogue.h"
#include "tables/compression_records.h"

namespace kelzi {

// Macroblock plane layout handed to the plane stages.
struct PlaneSetup {
  uint8_t flagA = 0;          // 1 once configured
  uint8_t flagB = 0;          // 1 once configured
  uint32_t frameLayout = 0;
  uint32_t scale = 0;
  uint32_t frameCoded = 0;
  uint8_t widthsDiffer = 0;   // the lines are resampled horizontally
  uint32_t macroblockSize = 0;  // 16
  int32_t codedWidth = 0;
  uint8_t reservedByte = 0;
  uint32_t blocksPerMacroblock = 0;
  uint8_t trailingBytes[5] = {0, 0, 0, 0, 0};  // 0, 0, 1, 0, 0 once configured
};

enum class HandleMode : uint32_t { Encoder = 1, Decoder = 2 };

// The pass flag (RasterConversionParams option byte 0) each direction hands to
// its stages: the encoder's readers take no chroma filter, the decoder passes 1.
constexpr uint8_t kEncoderPassFlag = 0;
constexpr uint8_t kDecoderPassFlag = 1;

class CodecHandleBase {
 public:
  CodecHandleBase() = default;
  virtual ~CodecHandleBase() = default;
  CodecHandleBase(const CodecHandleBase&) = delete;
  CodecHandleBase& operator=(const CodecHandleBase&) = delete;

  // Copies the record of `compressionId` and completes it for a
  // resolution-independent ID from formatInfo (which must be complete):
  // coded size, frame bytes, header bytes and bit budget. 0, or -4 when no
  // record has the ID (the handle is then unchanged).
  virtual int32_t loadCompressionParams(uint16_t compressionId, bool alpha, bool losslessAlpha, bool variableSize);

  // Takes a format row and raster description with the configuration's row
  // pitches (rowBytesA first plane, rowBytesB second), field gap and pass flag;
  // reloads the record only when the row or the alpha options changed. `mode`
  // 1 encoder, 2 decoder; any other mode stops after the format part. 0, a load
  // status or -4.
  int32_t configure(const CompressionIdInfo& format, const RasterDescription& raster, uint32_t mode,
                    uint8_t passFlag, uint32_t rowBytesA, uint32_t rowBytesB, uint32_t fieldOffset);

  // Bytes per pixel of a raster (0 for unknown codes).
  static uint32_t bytesPerPixel(uint32_t componentType, uint32_t sampling, uint32_t pixelLayout);

  // The handle's state, read by the derived handles and their stages.
  uint16_t compressionId = 0;
  CompressionIdRecord record{};
  CompressionIdInfo formatInfo{};
  RasterDescription rasterDescription{};
  uint32_t macroblockRows = 0;     // of one coded picture
  uint32_t macroblockColumns = 0;
  uint32_t linesPerField = 0;
  uint32_t conversionWidth = 0;
  uint32_t codedLinesPerField = 0;
  uint32_t codedWidth = 0;
  uint32_t headerBytes = 0;        // picture header of a resolution-independent frame
  uint32_t rowOverheadBits = 0;
  RasterConversionParams conversionParams{};
  ResamplerConfig resampleSetup{};
  PlaneSetup planeSetup{};
  uint32_t bitDepth = 0;           // sample depth 8, 10 or 12
  uint32_t colourField = 0;
  uint16_t blackLevel = 0, whiteLevel = 0, chromaExcursion = 0;
  bool alpha = false, decodeAlpha = false, losslessAlpha = false, alphaFlag3 = false, variableSize = false;
  bool loadedAlpha = false, loadedLosslessAlpha = false, loadedVariableSize = false;

 private:
  bool loadedOnce_ = false;
};

}  // namespace kelzi
