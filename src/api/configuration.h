// One configuration of a handle: the four public records turned once into the
// checked description the handles configure from. The record checks run in
// their fixed order (checkHandleRecords); everything the handles and the size
// queries derive from the records (raster size, buffer sizes, row pitches,
// alpha options) is computed here, once, from the parsed raster and the
// completed format row.
#pragma once

#include <cstdint>

#include "api/format_validation.h"
#include "api/size_queries.h"
#include "common/raster_description.h"
#include "encoder/frame_budget.h"
#include "kelzi.h"
#include "tables/compression_id_catalogue.h"

namespace kelzi {

struct Configuration {
  CompressionIdInfo format{};  // the completed catalogue row
  RasterDescription raster{};  // the parsed raster record
  RasterDimensions size{};     // the raster at the configuration's scale
  uint64_t rasterBytes = 0;    // bytes of one raster (the uncompressed buffer-size query)
  uint64_t frameBytes = 0;     // bytes of one compressed frame buffer (the compressed buffer-size query)
  // The row pitches handed to the conversion stages. A refusal (pitchStatus
  // non-zero) is reported where the handles check the pitches, after the
  // checks that come before it; the pitches are then 0.
  RowPitches pitches{};
  int32_t pitchStatus = 0;
  AlphaOptions alpha{};  // the alpha options in use (none for a fixed-raster ID)
};

// Checks the records (the whole sequence of checkHandleRecords, with its
// statuses) and, when they pass, fills `out`. `scale` is the decode scale (1
// when encoding). Returns the first refusal of the record checks, or 0.
int32_t describeConfiguration(ValidationMode mode, const CompressedParams& compressed,
                              const UncompressedParams& uncompressed, uint32_t scale, bool decodeAlpha,
                              int32_t (*policyCheck)(const CompressedParams&, const UncompressedParams&),
                              Configuration& out);

}  // namespace kelzi
