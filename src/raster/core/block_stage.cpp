#include "raster/core/block_stage.h"

namespace kelzi {

int32_t BlockStage::init(const RasterConversionParams& params) { return configureAndMark(params); }

}  // namespace kelzi
