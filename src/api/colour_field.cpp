#include "api/colour_field.h"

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

bool colourPairOf(uint32_t colourField, uint32_t& colourTag, uint32_t& colourModel) {
  if (colourField >= 8 || colourField == kInvalidColourField) return false;
  colourTag = kColourPairs[colourField].colourTag;
  colourModel = kColourPairs[colourField].colourModel;
  return true;
}

uint32_t frameColourField(const CompressedParams& compressed) {
  const uint32_t id = compressed.compressionId;
  if (id == 1270) return colourFieldOf(compressed.colourTag, compressed.colourModel);
  if (id >= 1271 && id <= 1274) return colourFieldOf(compressed.colourTag, 1);
  return id == 1256 ? 1 : 0;
}

}  // namespace kelzi
