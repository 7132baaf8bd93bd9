// Plug of the planar 4:2:0 block stage family into the converter factories: one case per class.
#include "raster/factory/converter_plugs.h"
#include "raster/core/block_stage.h"

namespace kelzi {

BlockStage* makeBlockStage(const BlockStageChoice& choice) {
  switch (choice.cls) {
    default:
      return nullptr;  // not built
  }
}

}  // namespace kelzi
