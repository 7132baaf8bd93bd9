/*
 * Derives a handle's whole configuration from the public records in one pass. The checks fill the
 * raster and format first, the dimensions follow from those, and the buffer sizes and pitches need
 * the dimensions.
 */
#include "api/configuration.h"

namespace kelzi {

int32_t describeConfiguration(ValidationMode mode, const CompressedParams& c, const UncompressedParams& u,
                              uint32_t scale, bool decodeAlpha,
                              int32_t (*policyCheck)(const CompressedParams&, const UncompressedParams&),
                              Configuration& out) {
  out = Configuration{};
  const int32_t status = checkHandleRecords(mode, c, u, scale, decodeAlpha, out.raster, out.format, policyCheck);
  if (status != 0) return status;
  if (const int32_t sized = rasterDimensions(out.format, u.widthMode, scale, u.frameLayout, u.componentType, out.size);
      sized != 0) {
    return sized;
  }
  out.rasterBytes = checkedRasterBufferBytes(out.size.width, out.size.height, u);
  out.frameBytes = compressedBufferBytes(c);
  out.pitchStatus = resolveRowPitches(mode, u, out.format.chromaFormat, out.size.width, out.pitches);
  // A pitch refusal is stored, not returned, so this function can still return 0; callers must
  // test pitchStatus themselves.
  if (out.pitchStatus != 0) out.pitches = RowPitches{};
  const bool ri = compressionIdFacts(c.compressionId).resolutionIndependent;
  out.alpha = {ri && c.alpha != 0, ri && c.losslessAlpha != 0, ri && c.variableSize != 0};
  return 0;
}

}  // namespace kelzi
