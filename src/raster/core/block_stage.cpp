/*
 * init only hands the parameters to the inherited configuration step. bandExtent then turns the
 * converter's scale, pitches and bottom padding into line, column and byte counts without touching
 * any buffer.
 */
#include "raster/core/block_stage.h"

#include <algorithm>

namespace kelzi {

int32_t BlockStage::init(const RasterConversionParams& params) { return configureAndMark(params); }

BlockBandExtent BlockStage::bandExtent(uint32_t pixels, const ConvertOptions* options) const {
  const uint32_t bytesPerSample = outputSampleBytes;
  const uint32_t s = scale == 2 || scale == 4 ? scale : 1;
  const auto reduce = [s](uint32_t n) { return s == 1 ? n : (n / s) & ~1u; };
  uint32_t upper = 8, lower = 8;
  if (options != nullptr && options->lastRowPartial != 0 && padLines != 0) {
    // Padding uses up the lower blocks first: with padLines 10, upper is 6 and lower 0, and scale
    // 2 leaves 2 luma lines.
    const uint32_t missing = std::min<uint32_t>(padLines, 16);
    upper = missing > 8 ? 16 - missing : 8;
    lower = missing > 8 ? 0 : 8 - missing;
  }
  BlockBandExtent e;
  e.upperLines = reduce(upper);
  e.lumaLines = e.upperLines + reduce(lower);
  e.chromaLines = e.lumaLines / 2;
  e.wholeMacroblocks = pixels / 16;
  const uint32_t rest = pixels % 16;
  // A partial macroblock shows at reduced size once it covers a reduced pair.
  const uint32_t restColumns = s == 1 ? rest : rest >= 2 * s ? reduce(rest) : 0;
  e.lumaColumns = e.wholeMacroblocks * (16 / s) + restColumns;
  e.chromaColumns = e.wholeMacroblocks * (8 / s) + restColumns / 2;
  const uint64_t fullLuma = uint64_t{width} * bytesPerSample, fullChroma = uint64_t{width} / 2 * bytesPerSample;
  e.lumaPitch = rasterRowBytes != 0 ? rasterRowBytes : fullLuma / s;
  e.chromaPitch = rasterPlaneRowBytes != 0 ? rasterPlaneRowBytes : fullChroma / s;
  // The last line counts only its written columns, not a full pitch. Zero lines are handled apart
  // because lumaLines - 1 would wrap in unsigned arithmetic.
  e.lumaBytes = e.lumaLines == 0 ? 0 : (e.lumaLines - 1) * e.lumaPitch + uint64_t{e.lumaColumns} * bytesPerSample;
  e.chromaBytes =
      e.chromaLines == 0 ? 0 : (e.chromaLines - 1) * e.chromaPitch + uint64_t{e.chromaColumns} * bytesPerSample;
  return e;
}

}  // namespace kelzi
