// The transform stages of one transform worker, reading the caller's raster:
// a raster reader (or, for 4:2:0 coding, a reader of the raster's planes)
// turns each macroblock row into macroblock samples, the
// forward 8x8 transform of the coded depth pair turns them into coefficients
// (and the alpha plane's, when it is coded by transform; a losslessly coded
// plane is handed on as samples), RGB-coded 4:4:4 macroblocks try the colour
// transform, and where the field bit is coded each 4:2:2 macroblock chooses
// frame or field order before its transform.
#pragma once

#include <cstdint>

#include "encoder/frame_encoder.h"
#include "raster/core/raster_conversion_params.h"
#include "resample/resampler_config.h"

namespace kelzi {

struct TransformStageSetup {
  RasterConversionParams conversionParams;
  uint32_t componentType = 0;
  uint32_t inputColourCode = 0;  // the raster's colour model word
  uint32_t rangeMode = 0;        // the frame's colour code
  uint32_t codedDepth = 8;       // 8 or 10
  uint32_t streamDepth = 8;      // 8, 10 or 12
  uint32_t chromaFormat = 2;
  bool rgbCoded = false;
  uint32_t width = 0;            // raster pixels per line
  uint32_t lines = 0;            // raster lines of the whole frame
  uint32_t fields = 1;
  uint32_t rowsPerField = 0;
  uint32_t mbPerRow = 0;
  uint32_t frameLayout = 1;
  uint32_t rowBytes = 0;
  uint32_t rowBytes2 = 0;        // pitch of the Cb and Cr planes of a planar 4:2:0 raster
  uint32_t fieldGap = 0;
  uint64_t inputBytes = 0;       // bytes of the caller's raster (every frame has at least these)
  bool resampled = false;        // the coded width differs from the raster's
  ResamplerConfig resampler;     // the handle's narrowing configuration (resampled only)
  bool alpha = false;            // the raster's alpha plane is coded by transform
  bool losslessAlpha = false;    // the raster's alpha plane is coded losslessly
  bool fieldDecision = false;    // 4:2:2 macroblocks choose frame or field order
};

// The factory of one source per worker; the sources it makes return -8 from
// every row when the reader or the transform cannot be made.
RowSourceFactory transformStageSetFactory(const TransformStageSetup& setup);

// A dry set-up: the stages of `setup` (the same reader, path, layout and
// options) read the first macroblock row of a picture one band tall from a
// scratch raster. Returns -37 when that row is refused as a path the stages do
// not serve (every frame would then be refused the same way), the status the
// workers' own stages give when the stages cannot be made (-7 when memory
// cannot be had), else 0.
int32_t probeTransformStages(const TransformStageSetup& setup);

// Test hook (not exported): transform stages made while it is set ask their
// converter factory for the raster reader with its basic-path option set, so
// that rasters are read by the portable reader classes.
void setPortableReadersForTests(bool on);

}  // namespace kelzi
