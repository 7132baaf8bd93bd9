// The encoder's read of one macroblock row through the line resampler: the
// raster reader's planar lines at the raster width are narrowed to the coded
// width and cut into 4:2:2 macroblocks. Both plane buffers hold one band
// (16 rows per plane).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "raster/core/raster_reader.h"
#include "resample/line_resampler.h"
#include "resample/resampler_config.h"

namespace kelzi {

class ResampledBand {
 public:
  static constexpr int32_t kBandRows = 16;

  // Makes and configures the 16-bit resampler (the handle's configuration,
  // with band-sized planes) and the two buffers; sets the reader's plane rows.
  // 0, or the codec status of the failure.
  int32_t prepare(RasterReader& reader, const ResamplerConfig& config, uint32_t macroblocksPerRow);

  // Reads `lines` lines (1 to 16; the rows below are mid level) from `source`,
  // narrows them and writes the macroblocks of the row to `samples` (8 blocks
  // of 64 samples per macroblock, at the coded depth: 8-bit coding keeps the
  // narrowed samples' top 8 bits). 0 or a codec status.
  int32_t read(RasterReader& reader, const uint8_t* source, uint32_t lines, uint32_t codedDepth,
               const ConvertOptions& options, int16_t* samples);

 private:
  std::unique_ptr<LineResampler> resampler_;
  std::vector<int16_t> raster_, coded_;
  uint32_t rasterWidth_ = 0, codedWidth_ = 0, macroblocks_ = 0;
};

}  // namespace kelzi
