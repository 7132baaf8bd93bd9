/*
 * Translates public colour layout codes into the internal description of a raster, driven by one
 * constant table. parseRasterDescription looks a layout up by its public code and copies the row's
 * internal values, while isKnownPixelLayout searches the same table by internal code.
 */
#include "common/raster_description.h"

#include "common/status_text.h"

namespace kelzi {
namespace {

// Public and internal codes overlap, so a value means nothing without knowing its column: public
// 0x8000 becomes internal 0x1, while internal 0x8000 belongs to public 0x80000.
constexpr ColourLayoutInfo kColourLayouts[] = {
    {0x1, 0x1, kSamplingSubsampled, kChromaCode422, 2, false},
    {0x2, 0x2, kSamplingSubsampled, kChromaCode422, 2, false},
    {0x4, 0x4, kSamplingFull, kChromaCode4444, 4, false},
    {0x8, 0x8, kSamplingFull, kChromaCode4444, 4, false},
    {0x40, 0x40, kSamplingFull, kChromaCode444, 3, false},
    {0x80, 0x80, kSamplingFull, kChromaCode444, 3, false},
    {0x800, 0x800, kSamplingFull, kChromaCode4444, 4, false},
    {0x1000, 0x1000, kSamplingFull, kChromaCode4444, 4, false},
    {0x2000, 0x40, kSamplingFull, kChromaCode444, 3, false},
    {0x4000, 0x40, kSamplingFull, kChromaCode444, 3, false},
    {0x8000, 0x1, kSamplingSubsampled, kChromaCode422, 2, false},
    {0x10000, 0x2, kSamplingSubsampled, kChromaCode422, 2, false},
    {0x20000, 0x2000, kSamplingSubsampled, kChromaCode420, 1, true},
    {0x40000, 0x4000, kSamplingSubsampled, kChromaCode422, 3, false},
    {0x80000, kColourLayoutYcca4444, kSamplingFull, kChromaCode444, 4, false},
    {0x100000, 0x10000, kSamplingSubsampled, kChromaCode420, 1, true},
};

// Unknown layouts up to this code pass the parse and are refused by the checks.
constexpr uint32_t kHighestUncheckedLayout = 0x1000;

}  // namespace

// The pointer refers to a constant table row, so it stays valid for the whole program and must not
// be freed.
const ColourLayoutInfo* findColourLayout(uint32_t colourLayout) {
  for (const ColourLayoutInfo& entry : kColourLayouts) {
    if (entry.colourLayout == colourLayout) return &entry;
  }
  return nullptr;
}

// Several rows share an internal code, 0x40 for instance, so this can only answer yes or no, not
// which public layout was meant.
bool isKnownPixelLayout(uint32_t pixelLayout) {
  for (const ColourLayoutInfo& entry : kColourLayouts) {
    if (entry.pixelLayout == pixelLayout) return true;
  }
  return false;
}

int32_t parseRasterDescription(RasterDescription& description, uint32_t componentType,
                               uint32_t colourLayout, uint32_t widthMode, uint32_t scale,
                               uint32_t frameLayout) {
  description.fixedWordA = 1;
  description.fixedWordB = 1;
  description.fixedWordC = 16;
  description.flagA = false;
  description.flagB = false;
  description.frameLayout = frameLayout;
  description.scale = scale;
  const ColourLayoutInfo* layout = findColourLayout(colourLayout);
  if (layout != nullptr) {
    description.pixelLayout = layout->pixelLayout;
    description.sampling = layout->sampling;
    description.chromaCode = layout->chromaCode;
  } else if (colourLayout > kHighestUncheckedLayout) {
    // By now the fixed words, flags, frameLayout and scale are already overwritten, but
    // componentType and widthMode are not, so a failed parse leaves a mixture of new and old
    // values.
    return UnexpectedError;
  } else {
    description.pixelLayout = colourLayout;
  }
  description.componentType = componentType;
  description.widthMode = widthMode;
  return 0;
}

}  // namespace kelzi
