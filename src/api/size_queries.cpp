/*
 * Works out picture dimensions, row lengths and buffer sizes from the parameter records. A query
 * that starts from a compression ID loads its catalogue row, derives the raster's width and height
 * from it and passes these to the buffer calculation, which checks the raster layout before it
 * multiplies row bytes by lines. Byte counts are held in 64 bits, with products and sums capped,
 * and the exports narrow them in one shared step that replaces an oversized total with a status
 * code. No state is kept between calls.
 */
#include "api/size_queries.h"

#include "encoder/frame_size.h"
#include "common/raster_description.h"
#include "common/size_arithmetic.h"
#include "common/status_text.h"
#include "tables/format_codes.h"

namespace kelzi {
namespace {

constexpr uint32_t kCompressedParamsSize = 60;
constexpr uint32_t kUncompressedParamsSize = 46;
// A colour layout code; the component type 0x20000 in sampleBytesOf has the same value but is a
// separate code.
constexpr uint32_t kTwoPlane420 = 0x20000;
constexpr uint32_t kTwoPlane420Alpha = 0x100000;
constexpr uint32_t kPacked10Bit = 1024;
constexpr uint32_t kSplit10Bit = 64;

// Bytes per component sample as a fraction (packed 10-bit holds three samples
// in four bytes); {0, 1} for a type that no raster has.
struct SampleBytes {
  uint32_t numerator;
  uint32_t denominator;
};

// The denominator is never zero, so callers divide without a test, and an unknown type simply
// gives a length of zero.
SampleBytes sampleBytesOf(uint32_t componentType) {
  switch (componentType) {
    case 1:
    case kSplit10Bit:
      return {1, 1};
    case 4:
    case 8:
    case 16:
    case 0x20000:
      return {2, 1};
    case kPacked10Bit:
      return {4, 3};
    default:
      return {0, 1};
  }
}

// A packed 10-bit row is made of whole groups of four words (twelve samples,
// six pixels of 4:2:2): the readers and writers move a started group whole,
// so a row that ends inside one still holds all of it.
constexpr uint64_t kPacked10GroupSamples = 12;
constexpr uint64_t kPacked10GroupBytes = 16;

// The status shares the unsigned result with real sizes, so a caller has to compare against it
// before allocating.
uint32_t reported(uint64_t bytes) {
  return bytes > kMaxReportedBytes ? static_cast<uint32_t>(InvalidValue) : static_cast<uint32_t>(bytes);
}

}  // namespace

// The order of steps matters: scaling comes first, then rounding to what the chroma format and the
// packed groups need. `out` is written only on success.
int32_t rasterDimensions(const CompressionIdInfo& info, uint32_t widthMode, uint32_t scale, uint32_t frameLayout,
                         uint32_t componentType, RasterDimensions& out) {
  uint64_t width = widthMode == 4 ? info.codedWidth : info.rasterWidth;
  uint64_t height = uint64_t{info.fieldCount} * info.queryLinesPerField;
  if (scale == 1) {
    // Field layouts halve the lines only at full scale. From 1080 lines, layout 16 gives 540 at
    // scale 1, and scale 2 also gives 540 whatever the layout, not 270.
    if (frameLayout == 16 || frameLayout == 32 || frameLayout == 512 || frameLayout == 1024) height >>= 1;
  } else if (scale == 2) {
    width >>= 1;
    height >>= 1;
  } else if (scale == 4) {
    width >>= 2;
    height >>= 2;
  }
  // Subsampled chroma needs an even width, and 4:2:0 even lines too. Scaling can break this: width
  // 1366 at scale 4 becomes 341 and is cut to 340.
  if (info.chromaFormat == kChroma422 || info.chromaFormat == kChroma420) width &= ~uint64_t{1};
  if (info.chromaFormat == kChroma420) height &= ~uint64_t{1};
  // Rounded up to whole groups of six pixels: 1280 becomes 1284, which is still even.
  if (componentType == kPacked10Bit) width = (width + 5) / 6 * 6;
  if (width > UINT32_MAX || height > UINT32_MAX) return InvalidValue;
  out = {static_cast<uint32_t>(width), static_cast<uint32_t>(height)};
  return 0;
}

int32_t rasterSizeOf(const CompressedParams& compressed, const UncompressedParams& uncompressed, uint32_t scale,
                     RasterDimensions& out) {
  if (compressed.size != kCompressedParamsSize || uncompressed.size != kUncompressedParamsSize) {
    return IncompatibleRecordVersion;
  }
  CompressionIdInfo info;
  newCompressionIdInfo(info);
  const int32_t loaded = loadCompressionIdInfo(info, compressed.compressionId, compressed.width, compressed.height,
                                               compressed.bitDepth, compressed.chromaRequest);
  if (loaded != 0) return loaded;
  return rasterDimensions(info, uncompressed.widthMode, scale, uncompressed.frameLayout, uncompressed.componentType,
                          out);
}

// An unknown colour layout gives 0. For packed 10-bit, 1280 pixels of two components are 2560
// samples, which start 214 groups and so take 3424 bytes.
uint64_t rowBytesForWidth(uint64_t width, uint32_t componentType, uint32_t colourLayout) {
  const ColourLayoutInfo* layout = findColourLayout(colourLayout);
  if (layout == nullptr) return 0;
  const uint64_t samples = mulCapped(layout->componentsPerPixel, width);
  if (componentType == kPacked10Bit) {
    return mulCapped((samples + kPacked10GroupSamples - 1) / kPacked10GroupSamples, kPacked10GroupBytes);
  }
  const SampleBytes sample = sampleBytesOf(componentType);
  return mulCapped(samples, sample.numerator) / sample.denominator;
}

// Zero for layouts without a second plane. The result is half the first plane's sample bytes for
// this width: 960 for 1920 one-byte samples.
uint64_t secondPlaneRowBytesForWidth(uint64_t width, uint32_t componentType, uint32_t colourLayout) {
  if (colourLayout != kTwoPlane420 && colourLayout != kTwoPlane420Alpha) return 0;
  const SampleBytes sample = sampleBytesOf(componentType);
  return mulCapped(width, sample.numerator) / sample.denominator / 2;
}

uint64_t uncompressedBufferBytes(uint32_t width, uint32_t height, const UncompressedParams& uncompressed) {
  if (uncompressed.size != kUncompressedParamsSize) return 0;
  const uint32_t frameLayout = uncompressed.frameLayout;
  // This scale serves only the parse; the size below uses the caller's width and height unchanged.
  const uint32_t scale = frameLayout == 512 || frameLayout == 1024 ? 2 : 1;
  RasterDescription description;
  if (parseRasterDescription(description, uncompressed.componentType, uncompressed.colourLayout,
                             uncompressed.widthMode, scale, frameLayout) != 0) {
    return 0;
  }
  if (validateRasterLayout(uncompressed, description) != 0) return 0;
  return checkedRasterBufferBytes(width, height, uncompressed);
}

// Does no validation, so the records must have been checked before. A non-zero pitch in the record
// replaces the one computed from the width.
uint64_t checkedRasterBufferBytes(uint32_t width, uint32_t height, const UncompressedParams& uncompressed) {
  const uint32_t componentType = uncompressed.componentType;
  const uint32_t colourLayout = uncompressed.colourLayout;
  const uint64_t rowBytes =
      uncompressed.rowBytes != 0 ? uncompressed.rowBytes : rowBytesForWidth(width, componentType, colourLayout);
  if (colourLayout == kTwoPlane420 || colourLayout == kTwoPlane420Alpha) {
    const uint64_t rowBytes2 = uncompressed.rowBytes2 != 0
                                   ? uncompressed.rowBytes2
                                   : secondPlaneRowBytesForWidth(width, componentType, colourLayout);
    // The alpha layout counts the first plane's pitch twice. With pitches of 1920 and 960, 1080
    // lines take 2880 * 1080 = 3110400 bytes without alpha and 4800 * 1080 = 5184000 with it.
    const uint64_t fullPlanes = colourLayout == kTwoPlane420 ? rowBytes : mulCapped(rowBytes, 2);
    return mulCapped(addCapped(fullPlanes, rowBytes2), height);
  }
  // Split 10-bit rows count one byte per sample, so the remaining two bits add a quarter: 3840
  // bytes become 4800.
  const uint64_t lineBytes = componentType == kSplit10Bit ? mulCapped(rowBytes, 5) / 4 : rowBytes;
  return addCapped(mulCapped(lineBytes, height), uncompressed.interfieldGap);
}

uint64_t compressedBufferBytes(const CompressedParams& compressed) {
  // An ID with a fixed frame size never reads the width, height or alpha words, which the HD maker
  // leaves zero or unset.
  if (const uint32_t fixed = fixedFrameBytes(compressed.compressionId); fixed != 0) return fixed;
  const AlphaAllowance alpha =
      bufferAlphaAllowance(compressed.alpha != 0, compressed.losslessAlpha != 0, compressed.variableSize != 0);
  return resolutionIndependentFrameBytes(compressed.compressionId, compressed.width, compressed.height, alpha,
                                         compressed.bitDepth);
}

// Settles the pitches a handle works with. Only a pitch given by the caller is tested; one
// computed from the width skips the checks on type and alignment.
int32_t resolveRowPitches(ValidationMode mode, const UncompressedParams& uncompressed, uint32_t chromaFormat,
                          uint32_t rasterWidth, RowPitches& out) {
  const uint32_t componentType = uncompressed.componentType;
  const uint32_t colourLayout = uncompressed.colourLayout;
  const bool twoPlanes = colourLayout == kTwoPlane420 || colourLayout == kTwoPlane420Alpha;
  const uint64_t computed2 = secondPlaneRowBytesForWidth(rasterWidth, componentType, colourLayout);
  uint64_t rowBytes = uncompressed.rowBytes;
  uint64_t rowBytes2 = 0;
  if (rowBytes != 0) {
    if (chromaFormat == kChroma420) {
      if (componentType == 8) return CodecUncompressedValidationError;
    } else if (rowBytes % 16 != 0 && componentType != 1 && componentType != 4 && componentType != 8 &&
               componentType != 0x20000) {
      return mode == ValidationMode::Encode ? CodecEncodeRowBytesUnaligned : CodecDecodeRowBytesUnaligned;
    }
    if (twoPlanes) rowBytes2 = uncompressed.rowBytes2 != 0 ? uncompressed.rowBytes2 : computed2;
  } else {
    rowBytes = rowBytesForWidth(rasterWidth, componentType, colourLayout);
    rowBytes2 = computed2;
  }
  if (rowBytes > kMaxReportedBytes || rowBytes2 > kMaxReportedBytes) return InvalidValue;
  out = {static_cast<uint32_t>(rowBytes), static_cast<uint32_t>(rowBytes2)};
  return 0;
}

}  // namespace kelzi

using namespace kelzi;

extern "C" {

KEL_API uint32_t KEL_GetCompressedBufferSize(const CompressedParams* compressed) {
  if (compressed == nullptr) return 0;
  // Only this size query reports a wrong record size as a status; the others return 0 for it.
  if (compressed->size != kCompressedParamsSize) return static_cast<uint32_t>(IncompatibleRecordVersion);
  return reported(compressedBufferBytes(*compressed));
}

KEL_API int32_t KEL_GetRasterSize(const CompressedParams* compressed, const UncompressedParams* uncompressed,
                                  uint32_t scale, uint32_t* width, uint32_t* height) {
  if (compressed == nullptr || uncompressed == nullptr || width == nullptr || height == nullptr) return InvalidValue;
  // A local result keeps the caller's width and height untouched when the query fails.
  RasterDimensions raster{};
  const int32_t status = rasterSizeOf(*compressed, *uncompressed, scale, raster);
  if (status != 0) return status;
  *width = raster.width;
  *height = raster.height;
  return 0;
}

KEL_API uint32_t KEL_GetUncompressedBufferSizeByRaster(uint32_t width, uint32_t height,
                                                       const UncompressedParams* uncompressed) {
  if (uncompressed == nullptr) return 0;
  return reported(uncompressedBufferBytes(width, height, *uncompressed));
}

KEL_API uint32_t KEL_GetUncompressedBufferSize(const CompressedParams* compressed,
                                               const UncompressedParams* uncompressed, uint32_t scale) {
  if (compressed == nullptr || uncompressed == nullptr) return 0;
  RasterDimensions raster{};
  if (rasterSizeOf(*compressed, *uncompressed, scale, raster) != 0) return 0;
  // The dimensions are already scaled here, so the scale is not passed on.
  return reported(uncompressedBufferBytes(raster.width, raster.height, *uncompressed));
}

// Ignores the record's own rowBytes and gives the length the width needs.
KEL_API uint32_t KEL_GetRowBytes(uint32_t width, const UncompressedParams* uncompressed) {
  if (uncompressed == nullptr || uncompressed->size != kUncompressedParamsSize) return 0;
  return reported(rowBytesForWidth(width, uncompressed->componentType, uncompressed->colourLayout));
}

KEL_API uint32_t KEL_GetRowBytes2(uint32_t width, const UncompressedParams* uncompressed) {
  if (uncompressed == nullptr || uncompressed->size != kUncompressedParamsSize) return 0;
  return reported(secondPlaneRowBytesForWidth(width, uncompressed->componentType, uncompressed->colourLayout));
}

}  // extern "C"
