/*
 * Decides whether a pair of compressed and uncompressed parameter records describes a combination
 * the codec accepts, and fills the format and raster descriptions on the way. checkHandleRecords
 * drives it: it parses the raster description, loads the table row of the compression ID, lets an
 * optional policy check speak first, then calls validateFormat, which begins with
 * validateRasterLayout. The checks run in sequence and the first failure decides the status, so
 * moving one changes what callers see for records with several errors. Nothing is kept between
 * calls; results go into the caller's description and info.
 */
#include "api/format_validation.h"

#include <cstring>
#include <initializer_list>

#include "api/colour_field.h"
#include "api/size_queries.h"
#include "common/status_text.h"
#include "tables/format_codes.h"

namespace kelzi {
namespace {

bool isOneOf(uint32_t value, std::initializer_list<uint32_t> set) {
  for (uint32_t member : set) {
    if (member == value) return true;
  }
  return false;
}

// Component types that a pixel layout can carry.
bool componentTypeFitsLayout(uint32_t pixelLayout, uint32_t componentType) {
  // A layout without a case is refused. Component type 1024 goes with layout 0x2 alone, type 16
  // with 0x4, 0x8, 0x40 and 0x80, and type 64 with 0x1 and 0x2.
  switch (pixelLayout) {
    case 0x1:
      return isOneOf(componentType, {1, 4, 8, 64, 0x20000});
    case 0x2:
      return isOneOf(componentType, {1, 4, 8, 64, 1024, 0x20000});
    case 0x4:
    case 0x8:
    case 0x40:
    case 0x80:
      return isOneOf(componentType, {1, 4, 8, 16, 0x20000});
    case 0x800:
    case 0x1000:
      return componentType == 8;
    case 0x2000:
    case 0x10000:
      return isOneOf(componentType, {1, 4, 0x20000});
    case 0x4000:
    case 0x8000:
      return isOneOf(componentType, {1, 4, 8, 0x20000});
    default:
      return false;
  }
}

// Equal to the next constant by value only: this one is compared with layoutVariant, the other
// with componentType.
constexpr uint32_t kLayoutVariant = 8;
constexpr uint32_t kCustomLevelsType = 8;

// Levels a range-scaled raster needs so that the converters' gains and shifts
// are defined: a luma range of at least 3 codes and, where the caller's chroma
// excursion is used, an excursion of at least 2.
constexpr uint32_t kMinLumaRange = 3;
constexpr uint32_t kMinChromaExcursion = 2;

}  // namespace

// Checks the raster on its own, without regard to the compression ID. A raster colour model other
// than 1 or 2 skips the colour layout lists but still has to pass the component type and frame
// layout tests.
int32_t validateRasterLayout(const UncompressedParams& uncompressed, const RasterDescription& description) {
  const uint32_t colourLayout = uncompressed.colourLayout;
  const bool variant = uncompressed.layoutVariant == kLayoutVariant;
  if (uncompressed.rasterColourModel == 1) {
    const bool accepted = variant ? isOneOf(colourLayout, {0x8000, 0x10000})
                                  : isOneOf(colourLayout, {0x1, 0x2, 0x2000, 0x20000, 0x40000, 0x80000, 0x100000});
    if (!accepted) return InvalidUncompressedParams;
  } else if (uncompressed.rasterColourModel == 2) {
    // The variant form is tested on the caller's colourLayout, the plain form on the pixelLayout
    // of the parsed description.
    const bool accepted = variant ? colourLayout == 0x4000
                                  : isOneOf(description.pixelLayout, {0x4, 0x8, 0x40, 0x80, 0x800, 0x1000});
    if (!accepted) return InvalidUncompressedParams;
  }
  if (!componentTypeFitsLayout(description.pixelLayout, uncompressed.componentType)) {
    return InvalidUncompressedParams;
  }
  const uint32_t frameLayout = uncompressed.frameLayout;
  // Ties the frame layout to the scale: 1, 4 and 64 need full size, 512 and 1024 need scale 2 or
  // 4, so layout 512 at scale 1 is refused. Layouts 16 and 32 put no condition on the scale here.
  if (isOneOf(frameLayout, {1, 4, 64})) {
    if (description.scale != 1) return InvalidUncompressedParams;
  } else if (isOneOf(frameLayout, {512, 1024})) {
    if (description.scale != 2 && description.scale != 4) return InvalidUncompressedParams;
  } else if (frameLayout != 16 && frameLayout != 32) {
    return InvalidUncompressedParams;
  }
  return 0;
}

// Gives info a defined all-zero state, which checkHandleRecords relies on when parsing fails and
// no row is loaded.
void newCompressionIdInfo(CompressionIdInfo& info) { std::memset(&info, 0, sizeof info); }

int32_t loadCompressionIdInfo(CompressionIdInfo& info, uint32_t compressionId, uint32_t width,
                              uint32_t height, uint32_t bitDepth, uint32_t chromaRequest) {
  const uint16_t id = static_cast<uint16_t>(compressionId);
  const CompressionIdInfo* row = findCompressionIdInfo(id);
  // Returns before info is written, so an unknown ID leaves it as the caller prepared it.
  if (row == nullptr) return InvalidCompressionId;
  const CompressionIdFacts& facts = compressionIdFacts(id);
  info = *row;
  // Forces a terminator into the last byte of both names, so reading them as C strings stays
  // within the arrays even if the row fills them.
  info.profileName[kProfileNameBytes - 1] = '\0';
  info.familyName[kProfileNameBytes - 1] = '\0';
  // These IDs take the picture size from the caller instead of the row. The full height goes into
  // the per-field line counts, so a 1080-line picture has 1080 lines per field.
  if (facts.resolutionIndependent) {
    info.width = width;
    info.rasterWidth = width;
    info.codedWidth = width;
    info.linesPerField = height;
    info.queryLinesPerField = height;
    info.codedLinesPerField = height;
  }
  // Such an ID accepts depths 10 and 12 only; 8 returns InvalidValue, with info already holding
  // the copied row.
  if (facts.twelveBitCapable) {
    if (bitDepth == 12) {
      info.bitDepthCode = kBitDepth12;
    } else if (bitDepth == 10) {
      info.bitDepthCode = kBitDepth10;
    } else {
      return InvalidValue;
    }
  } else if (facts.eightBitCodedAnyDepth) {
    // Never refuses a depth: 12 and 10 get their own codes and any other value becomes the 8-bit
    // code. IDs in neither branch keep the depth code of their row.
    info.bitDepthCode = bitDepth == 12 ? kBitDepth12 : bitDepth == 10 ? kBitDepth10 : kBitDepth8;
  }
  // Only request 1 (4:2:2) or 4 (4:2:0) is accepted for these IDs, so 0 is an error and not a
  // default. Other IDs ignore the request and keep the row's format.
  if (facts.chromaChoice) {
    if (chromaRequest == 1) {
      info.chromaFormat = kChroma422;
    } else if (chromaRequest == 4) {
      info.chromaFormat = kChroma420;
    } else {
      return InvalidValue;
    }
  }
  return 0;
}

// Expects description and info to be filled already. The first rule broken decides the status, so
// the order of the tests is part of the behaviour.
int32_t validateFormat(ValidationMode mode, const CompressionIdInfo& info,
                       const RasterDescription& description, const CompressedParams& compressed,
                       const UncompressedParams& uncompressed, uint32_t scale, bool decodeAlpha) {
  const bool encoding = mode == ValidationMode::Encode;
  const CompressionIdFacts& id = compressionIdFacts(info.compressionId);
  const uint32_t componentType = uncompressed.componentType;
  const uint32_t colourLayout = uncompressed.colourLayout;
  const uint32_t frameLayout = uncompressed.frameLayout;
  const uint32_t pixelLayout = description.pixelLayout;
  const uint32_t chromaCode = description.chromaCode;

  if (const int32_t status = validateRasterLayout(uncompressed, description); status != 0) return status;

  // With the layouts already limited by validateRasterLayout, this leaves 1, 4, 16 and 32 for
  // interlaced IDs and 64, 512 and 1024 for the others.
  if (id.interlaced ? isOneOf(frameLayout, {64, 512, 1024}) : isOneOf(frameLayout, {1, 4, 16, 32})) {
    return InvalidUncompressedParams;
  }
  if (id.fixedRaster && componentType == 0x20000) return InvalidUncompressedParams;
  if (!id.fullChroma && isOneOf(pixelLayout, {0x40, 0x80, 0x800, 0x1000})) {
    return InvalidUncompressedParams;
  }
  if (id.chromaChoice && isOneOf(pixelLayout, {0x4, 0x8, 0x40, 0x80, 0x800, 0x1000, 0x8000})) {
    return InvalidUncompressedParams;
  }
  if (id.resolutionIndependent && id.fullChroma && isOneOf(pixelLayout, {0x1, 0x2, 0x2000, 0x4000, 0x10000})) {
    return InvalidUncompressedParams;
  }
  // Reduced-size output exists for component type 1 only.
  if ((scale == 2 || scale == 4) && componentType != 1) return InvalidUncompressedParams;

  const bool evenWidth = info.codedWidth % 2 == 0;
  const bool evenLines = info.codedLinesPerField % 2 == 0;
  // Shared chroma samples need whole pairs. A width of 1921 fails for 4:2:2; 1920 by 1081 coded
  // lines passes for 4:2:2 but fails for 4:2:0, which pairs lines as well.
  if (chromaCode == kChromaCode422 && !evenWidth) return InvalidUncompressedParams;
  if (chromaCode == kChromaCode420 && (!evenWidth || !evenLines)) return InvalidUncompressedParams;
  // loadCompressionIdInfo already leaves one of these two formats for such IDs; this guards an
  // info filled in some other way.
  if (id.chromaChoice && info.chromaFormat != kChroma422 && info.chromaFormat != kChroma420) {
    return InvalidUncompressedParams;
  }
  // Raster and coded picture may not disagree between 4:2:2 and 4:2:0. This returns InvalidValue,
  // unlike the layout tests around it.
  if ((chromaCode == kChromaCode422 && info.chromaFormat == kChroma420) ||
      (chromaCode == kChromaCode420 && info.chromaFormat == kChroma422)) {
    return InvalidValue;
  }
  if (id.resolutionIndependent && componentType == 64) return InvalidUncompressedParams;

  // Applies to encoding only: a source of too low precision is refused for the coded depth, while
  // a decoder may still write such component types.
  if (encoding) {
    if (info.bitDepthCode == kBitDepth12 && isOneOf(componentType, {1, 4, 64, 1024})) return PrecisionTooLow;
    if (info.bitDepthCode == kBitDepth10 && componentType == 1) return PrecisionTooLow;
  }

  if (id.fixedRaster) {
    if (isOneOf(compressed.colourTag, {2, 4, 8})) return InvalidUncompressedParams;
    if (compressed.colourModel == 1 && colourLayout == 0x2000) return InvalidUncompressedParams;
    if (encoding && id.fullChroma && (compressed.colourModel != 2 || compressed.colourTag != 1)) {
      return InvalidUncompressedParams;
    }
  }
  if (componentType == 16 && !(id.fixedRaster && id.fullChroma)) return InvalidUncompressedParams;

  const bool riRecord = isResolutionIndependentId(compressed.compressionId);
  // Decoding counts alpha as in use only when the caller asks for it, so a frame with alpha can be
  // decoded to a layout without alpha.
  const bool alphaInUse = riRecord && compressed.alpha != 0 && (encoding || decodeAlpha);
  if (alphaInUse && !isOneOf(colourLayout, {0x4, 0x8, 0x800, 0x1000, 0x40000, 0x80000, 0x100000})) {
    return InvalidUncompressedParams;
  }
  // Looks at the record's alpha field rather than alphaInUse, so a decoder that skips alpha is
  // held to this rule too. Lossless alpha needs both a capable ID and variable-size frames.
  if (compressed.alpha != 0 && compressed.losslessAlpha != 0 &&
      (!id.losslessAlphaCapable || compressed.variableSize == 0)) {
    return LosslessAlphaNotAllowed;
  }
  if (encoding) {
    if (alphaInUse && !id.alphaCapable) return AlphaForbidden;
  } else if (riRecord && compressed.alpha != 0 && decodeAlpha && (scale == 2 || scale == 4)) {
    return InvalidUncompressedParams;
  }
  // The counterpart of the layout test above: these three layouts passed validateRasterLayout for
  // colour model 1 but are valid only while alpha is in use.
  if (!alphaInUse && isOneOf(colourLayout, {0x40000, 0x80000, 0x100000})) return InvalidUncompressedParams;

  // Checks beyond the fixed sequence, so that nothing downstream divides, shifts
  // or addresses by a value the caller left unusable.
  if (!encoding && !isOneOf(scale, {1, 2, 4})) return InvalidValue;
  // The frame header carries the colour tag and model as one code; a pair with no
  // code would be written as a frame that no decoder, this one included, accepts.
  // A decoder given such a pair takes only RGB-coded frames (its code, the
  // invalid one, passes the RGB-coded test), so it is refused where the ID
  // never codes from RGB and no frame could be decoded; a 4:4:4 decoder keeps
  // decoding the RGB-coded frames it always took.
  if (riRecord && frameColourField(compressed) == kInvalidColourField && (encoding || !id.fullChroma)) {
    return InvalidValue;
  }
  if (componentType == kCustomLevelsType) {
    // With black at 16 the lowest white that passes is 19. The sum is formed in 32 bits, so a high
    // black level does not wrap round to a small limit.
    if (uint32_t{uncompressed.whiteLevel} < uint32_t{uncompressed.blackLevel} + kMinLumaRange) return InvalidValue;
    if (chromaExcursionUsed(mode, compressed, description) && uncompressed.chromaExcursion < kMinChromaExcursion) {
      return InvalidValue;
    }
  }
  // A pitch of 0 means none was given and skips its test. Each nonzero pitch is compared with the
  // smallest row that holds the raster at the requested scale; larger pitches are accepted.
  if (uncompressed.rowBytes != 0 || uncompressed.rowBytes2 != 0) {
    RasterDimensions raster{};
    if (rasterDimensions(info, description.widthMode, scale, frameLayout, componentType, raster) != 0) {
      return InvalidValue;
    }
    const uint64_t rowBytes = uncompressed.rowBytes;
    if (rowBytes != 0 && rowBytes < rowBytesForWidth(raster.width, componentType, colourLayout)) return InvalidValue;
    const uint64_t rowBytes2 = uncompressed.rowBytes2;
    if (rowBytes2 != 0 && rowBytes2 < secondPlaneRowBytesForWidth(raster.width, componentType, colourLayout)) {
      return InvalidValue;
    }
  }
  return 0;
}

// Tells whether the caller's chroma excursion matters, so that validateFormat does not refuse a
// value nobody reads. Encoding uses it for colour model 1 only, the same condition under which
// EncoderHandle::configureFrom stores it.
bool chromaExcursionUsed(ValidationMode mode, const CompressedParams& compressed,
                         const RasterDescription& description) {
  if (mode == ValidationMode::Encode) return compressed.colourModel == 1;
  if (description.sampling == kSamplingSubsampled) return true;
  return compressionIdFacts(compressed.compressionId).fullChroma && (frameColourField(compressed) & 1u) == 0;
}

int32_t checkHandleRecords(ValidationMode mode, const CompressedParams& compressed,
                           const UncompressedParams& uncompressed, uint32_t scale, bool decodeAlpha,
                           RasterDescription& description, CompressionIdInfo& info,
                           int32_t (*policyCheck)(const CompressedParams&, const UncompressedParams&)) {
  // The parse status is kept, not returned, because the policy check below has precedence over it.
  const int32_t parsed = parseRasterDescription(description, uncompressed.componentType, uncompressed.colourLayout,
                                                uncompressed.widthMode, scale, uncompressed.frameLayout);
  newCompressionIdInfo(info);
  int32_t loaded = 0;
  if (parsed == 0) {
    loaded = loadCompressionIdInfo(info, compressed.compressionId, compressed.width, compressed.height,
                                   compressed.bitDepth, compressed.chromaRequest);
  }
  // Runs even after a failed parse or an unknown ID; info is still zeroed then, so videoFormat
  // becomes 0.
  description.videoFormat = info.videoFormat;
  if (policyCheck != nullptr) {
    // A policy refusal wins over parse and load errors. The callback therefore sees records that
    // have not been validated and must cope with any values in them.
    if (const int32_t status = policyCheck(compressed, uncompressed); status != 0) return status;
  }
  if (parsed != 0) return parsed;
  if (loaded != 0) return loaded;
  return validateFormat(mode, info, description, compressed, uncompressed, scale, decodeAlpha);
}

}  // namespace kelzi
