// The record checks that every encoder and decoder creation or configuration
// runs, in their fixed order; the first non-zero status wins.
#pragma once

#include <cstdint>

#include "common/raster_description.h"
#include "kelzi.h"
#include "tables/compression_id_catalogue.h"

namespace kelzi {

// Which handle the format is checked for.
enum class ValidationMode : uint8_t { Encode, Decode };

// 0, or -1002 when the colour layout, component type, frame layout or scale of
// the raster is refused.
int32_t validateRasterLayout(const UncompressedParams& uncompressed, const RasterDescription& description);

// Clears every field of `info`, both names empty.
void newCompressionIdInfo(CompressionIdInfo& info);

// Copies the catalogue row of `compressionId` into `info` and completes a
// resolution-independent row with the caller's width, lines, bit depth and
// chroma format: 0, -1001 (no row) or -1005 (bad bitDepth or chromaRequest).
int32_t loadCompressionIdInfo(CompressionIdInfo& info, uint32_t compressionId, uint32_t width,
                              uint32_t height, uint32_t bitDepth, uint32_t chromaRequest);

// The format checks shared by encoder and decoder. `scale` and `decodeAlpha`
// are the decode options (the encoder passes 1 and false). Returns 0, -1002,
// -1005, -1006 (encoder), -1011 or -1013 (encoder).
int32_t validateFormat(ValidationMode mode, const CompressionIdInfo& info,
                       const RasterDescription& description, const CompressedParams& compressed,
                       const UncompressedParams& uncompressed, uint32_t scale, bool decodeAlpha);

inline int32_t validateEncodeFormat(const CompressionIdInfo& info, const RasterDescription& description,
                                    const CompressedParams& compressed,
                                    const UncompressedParams& uncompressed) {
  return validateFormat(ValidationMode::Encode, info, description, compressed, uncompressed, 1, false);
}

inline int32_t validateDecodeFormat(const CompressionIdInfo& info, const RasterDescription& description,
                                    const CompressedParams& compressed,
                                    const UncompressedParams& uncompressed, uint32_t scale,
                                    bool decodeAlpha) {
  return validateFormat(ValidationMode::Decode, info, description, compressed, uncompressed, scale,
                        decodeAlpha);
}

// Whether a range-scaled raster's samples use the caller's chroma excursion:
// when encoding, for a YCbCr-coded frame; when decoding, for a raster of
// subsampled chroma and for a YCbCr-coded 4:4:4 frame, whose colour-difference
// samples a full-resolution raster takes as they are. Elsewhere the handles use
// the default excursion.
bool chromaExcursionUsed(ValidationMode mode, const CompressedParams& compressed,
                         const RasterDescription& description);

// The whole record sequence of a handle export, after its own checks of the
// initialised flag, record sizes, accepted ID, resolution-independent width
// and height and handle pointer: parse the raster into `description` (with
// `scale`, 1 when encoding), load `info`, take the video format, then validate.
// `policyCheck`, when given, runs between the load and the validation (the
// encoder's profile-workflow check) and its non-zero status is returned.
// Returns the first non-zero status, or 0 with `description` and `info` ready
// to configure the handle.
int32_t checkHandleRecords(ValidationMode mode, const CompressedParams& compressed,
                           const UncompressedParams& uncompressed, uint32_t scale, bool decodeAlpha,
                           RasterDescription& description, CompressionIdInfo& info,
                           int32_t (*policyCheck)(const CompressedParams&, const UncompressedParams&) = nullptr);

}  // namespace kelzi
