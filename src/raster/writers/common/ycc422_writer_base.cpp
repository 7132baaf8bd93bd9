/*
 * Clears initialised, then chains configure, the matrix helper and RasterWriter::init, each run
 * only if the previous succeeded.
 */
#include "raster/writers/common/ycc422_writer_base.h"

namespace kelzi {

int32_t Ycc422WriterBase::init(const RasterConversionParams& params) {
  initialised = 0;
  int32_t status = configure(params);
  if (status == kConvOk) status = matrixHelper.configure(params);
  if (status == kConvOk) status = RasterWriter::init(params);
  return status;
}

}  // namespace kelzi
