// The six exported makers that fill the public records with their defaults.
// They check no value: the handle exports validate the records.
#include "common/status_text.h"
#include "raster/core/raster_conversion_params.h"
#include "kelzi.h"

using namespace kelzi;

namespace {

// The component type of every record with caller-chosen levels; that maker has no componentType
// argument.
constexpr uint32_t kCustomLevelsType = 8;

// Sets every field except blackLevel, whiteLevel and chromaExcursion. Each maker that calls this
// must write those three itself, or they keep whatever the caller's memory held.
void fillRaster(UncompressedParams& record, uint32_t componentType, uint32_t layoutVariant,
                uint32_t rasterColourModel, uint32_t colourLayout, uint32_t frameLayout, uint32_t widthMode,
                uint32_t interfieldGap, uint32_t rowBytes, uint32_t rowBytes2) {
  record.size = sizeof(UncompressedParams);
  record.componentType = componentType;
  record.layoutVariant = layoutVariant;
  record.rasterColourModel = rasterColourModel;
  record.colourLayout = colourLayout;
  record.frameLayout = frameLayout;
  record.widthMode = widthMode;
  record.interfieldGap = interfieldGap;
  record.rowBytes = rowBytes;
  record.rowBytes2 = rowBytes2;
}

}  // namespace

extern "C" {

// For IDs whose picture size comes from the catalogue. Since the option words are left alone, a
// caller that reads or passes on the whole record should clear it first.
KEL_API int32_t KEL_MakeCompressedParamsHD(CompressedParams* record, uint32_t compressionId, uint32_t crcEnabled) {
  if (record == nullptr) return InvalidValue;
  // The other option words keep what the caller's memory held.
  record->size = sizeof(CompressedParams);
  // Zero is enough here: loadCompressionIdInfo uses the caller's width and lines only to complete
  // a resolution-independent row.
  record->width = 0;
  record->height = 0;
  record->compressionId = compressionId;
  record->colourTag = 0;
  record->colourModel = 0;
  record->crcEnabled = crcEnabled;
  return 0;
}

// Unlike the HD maker, this assigns the whole record, so no word keeps an earlier value. The
// braces fill the fields by position, and the record holds compressionId after width and height
// while the arguments start with it; a change to the record's field order must be matched here.
KEL_API int32_t KEL_MakeCompressedParamsRI(CompressedParams* record, uint32_t compressionId, uint32_t width,
                                           uint32_t height, uint32_t colourTag, uint32_t colourModel,
                                           uint32_t chromaRequest, uint32_t bitDepth, uint32_t headerCodeA,
                                           uint32_t headerCodeB, uint32_t crcEnabled, uint32_t variableSize,
                                           uint32_t alpha, uint32_t losslessAlpha, uint32_t alphaFlag3) {
  if (record == nullptr) return InvalidValue;
  *record = CompressedParams{sizeof(CompressedParams), width, height, compressionId, colourTag,
                             colourModel, chromaRequest, bitDepth, headerCodeA, headerCodeB,
                             crcEnabled, variableSize, alpha, losslessAlpha, alphaFlag3};
  return 0;
}

KEL_API int32_t KEL_MakeUncompressedParams(UncompressedParams* record, uint32_t componentType, uint32_t layoutVariant,
                                           uint32_t rasterColourModel, uint32_t colourLayout, uint32_t frameLayout,
                                           uint32_t widthMode, uint32_t interfieldGap, uint32_t rowBytes,
                                           uint32_t rowBytes2) {
  if (record == nullptr) return InvalidValue;
  fillRaster(*record, componentType, layoutVariant, rasterColourModel, colourLayout, frameLayout, widthMode,
             interfieldGap, rowBytes, rowBytes2);
  // These defaults are written for every component type, so the record holds no undefined level
  // even where the caller has no use for one.
  record->blackLevel = kDefaultBlackLevel;
  record->whiteLevel = kDefaultWhiteLevel;
  record->chromaExcursion = kDefaultChromaExcursion;
  return 0;
}

// Does the same as KEL_MakeUncompressedParams, but with the component type fixed and the three
// levels taken from the caller.
KEL_API int32_t KEL_MakeUncompressedParamsCustomS214(UncompressedParams* record, uint32_t layoutVariant,
                                                     uint32_t rasterColourModel, uint32_t colourLayout,
                                                     uint32_t frameLayout, uint32_t widthMode, uint32_t blackLevel,
                                                     uint32_t whiteLevel, uint32_t chromaExcursion,
                                                     uint32_t interfieldGap, uint32_t rowBytes, uint32_t rowBytes2) {
  if (record == nullptr) return InvalidValue;
  fillRaster(*record, kCustomLevelsType, layoutVariant, rasterColourModel, colourLayout, frameLayout, widthMode,
             interfieldGap, rowBytes, rowBytes2);
  // The levels are stored in 16 bits, and higher bits are dropped without an error: 65600
  // (0x10040) is stored as 64. A caller must therefore keep them within 0 to 65535, as the later
  // validation sees only the shortened value.
  record->blackLevel = static_cast<uint16_t>(blackLevel);
  record->whiteLevel = static_cast<uint16_t>(whiteLevel);
  record->chromaExcursion = static_cast<uint16_t>(chromaExcursion);
  return 0;
}

// The thread count is stored as given, zero included.
KEL_API int32_t KEL_MakeEncodeOperationParams(EncodeOperationParams* record, uint32_t threadCount) {
  if (record == nullptr) return InvalidValue;
  record->size = sizeof(EncodeOperationParams);
  record->threadCount = threadCount;
  return 0;
}

// The first value is the scale, the second the thread count (the record holds
// them the other way round).
KEL_API int32_t KEL_MakeDecodeOperationParams(DecodeOperationParams* record, uint32_t scale, uint32_t threadCount,
                                              uint32_t verifyTrailer, uint32_t decodeAlpha) {
  // With scale 2 and threadCount 8, the words after size are 8 and then 2. Both have the same
  // type, so swapping them in the braces would still compile.
  if (record == nullptr) return InvalidValue;
  *record = DecodeOperationParams{sizeof(DecodeOperationParams), threadCount, scale, verifyTrailer, decodeAlpha};
  return 0;
}

}  // extern "C"
