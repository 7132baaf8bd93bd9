// Plug of the planar 4:2:0 block stage family into the converter factories: one case per class.
#include "raster/factory/converter_plugs.h"
#include "raster/core/block_stage.h"
#include "raster/writers/planar420/planar420_block_stages.h"

#include <new>

namespace kelzi {

namespace {

// The 16-bit stages take 10 or 12 significant bits. As with every writer
// family, the clamped variant exists at every SIMD level, so a processor
// without SSE3 still decodes into the default (limited) range.
BlockStage* make16(const BlockStageChoice& choice, bool dual) {
  if (choice.componentType != kComponent10In16 && choice.componentType != kComponent12In16) return nullptr;
  return new (std::nothrow)
      Planar420BlockStage(2, choice.componentType == kComponent12In16 ? 12 : 10, choice.clampFlag, dual,
                          choice.simdLevel);
}

}  // namespace

BlockStage* makeBlockStage(const BlockStageChoice& choice) {
  switch (choice.cls) {
    case BlockStageClass::Raster8BlockWriter:
      return new (std::nothrow) Planar420BlockStage(1, 8, choice.clampFlag, false, choice.simdLevel);
    case BlockStageClass::Raster8DualBlockWriter:
      return new (std::nothrow) Planar420BlockStage(1, 8, choice.clampFlag, true, choice.simdLevel);
    case BlockStageClass::Raster16BlockWriter:
      return make16(choice, false);
    case BlockStageClass::Raster16DualBlockWriter:
      return make16(choice, true);
    default:
      return nullptr;  // another family's class: the factories never ask for one
  }
}

}  // namespace kelzi
