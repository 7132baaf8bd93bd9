/*
 * Maps colour pairs to 3-bit codes and back through one table, so both directions agree.
 * frameColourField picks the code for a compressed record, using the table only for
 * resolution-independent IDs.
 */
#include "api/colour_field.h"

#include "tables/compression_id_catalogue.h"

namespace kelzi {
namespace {

struct ColourPair {
  uint32_t colourTag;
  uint32_t colourModel;
};

// Indexed by code; code 5 has no pair.
constexpr ColourPair kColourPairs[8] = {{1, 1}, {1, 2}, {2, 1}, {2, 2}, {4, 1}, {0, 0}, {8, 1}, {8, 2}};

}  // namespace

uint32_t colourFieldOf(uint32_t colourTag, uint32_t colourModel) {
  for (uint32_t code = 0; code < 8; ++code) {
    if (code != kInvalidColourField && kColourPairs[code].colourTag == colourTag &&
        kColourPairs[code].colourModel == colourModel) {
      return code;
    }
  }
  return kInvalidColourField;
}

// On false the two outputs are left untouched.
bool colourPairOf(uint32_t colourField, uint32_t& colourTag, uint32_t& colourModel) {
  if (colourField >= 8 || colourField == kInvalidColourField) return false;
  colourTag = kColourPairs[colourField].colourTag;
  colourModel = kColourPairs[colourField].colourModel;
  return true;
}

uint32_t frameColourField(const CompressedParams& compressed) {
  const CompressionIdFacts& id = compressionIdFacts(compressed.compressionId);
  if (id.resolutionIndependent) {
    // Without full chroma the record's colourModel is ignored: the pair (2, 2) is looked up as (2,
    // 1) and gives 2, not 3.
    return colourFieldOf(compressed.colourTag, id.fullChroma ? compressed.colourModel : 1);
  }
  return id.fullChroma ? 1 : 0;
}

}  // namespace kelzi
