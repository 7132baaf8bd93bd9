/*
 * Converts a band of raster lines into the 8x8 sample blocks of one macroblock row. Lines pass
 * from the reader into one planar buffer, through the resampler into a second, and from there into
 * blocks. Both buffers hold luma, then Cb, then Cr, with chroma at half width and full height.
 * prepare() must succeed before read(), since it creates the resampler, sizes the buffers and
 * gives the reader the 16-row plane height on which the plane offsets depend.
 */
#include "encoder/resampled_band.h"

#include <algorithm>
#include <new>

#include "common/status_text.h"
#include "raster/factory/converter_factory.h"
#include "common/converter_status.h"

namespace kelzi {

int32_t ResampledBand::prepare(RasterReader& reader, const ResamplerConfig& config, uint32_t macroblocksPerRow) {
  ConverterFactory factory;
  factory.setBasicPath(false);
  resampler_.reset(factory.createLineResampler(1));
  if (!resampler_) return CodecMemoryAllocationError;
  ResamplerConfig c = config;
  c.widening = 0;
  c.bandLines = kBandRows;
  // The coded width must fill whole macroblocks exactly, because read() cuts 16 luma columns for
  // each macroblock without checking the line's end.
  if (c.inWidth < 2 || c.outWidth < 2 || uint32_t(c.outWidth) != 16 * macroblocksPerRow)
    return CodecEncodeModeNotSupported;
  if (const int32_t s = resampler_->configure(c); s != 0) return mapConverterStatus(s, ConverterSite::StageInit);
  rasterWidth_ = uint32_t(c.inWidth);
  codedWidth_ = uint32_t(c.outWidth);
  macroblocks_ = macroblocksPerRow;
  try {
    raster_.assign(size_t(kBandRows) * 2 * (rasterWidth_ / 2) * 2, 0);
    // Luma plus two half-width chroma planes make two samples per pixel: a coded width of 1440
    // takes 16 * 2 * 1440 = 46080.
    coded_.assign(size_t(kBandRows) * 2 * codedWidth_, 0);
  } catch (const std::bad_alloc&) {
    return CodecMemoryAllocationError;
  }
  reader.planeLines = kBandRows;
  return 0;
}

int32_t ResampledBand::read(RasterReader& reader, const uint8_t* source, uint32_t lines, uint32_t codedDepth,
                            const ConvertOptions& options, int16_t* samples) {
  if (!resampler_ || lines == 0 || lines > uint32_t(kBandRows)) return CodecNoInitialization;
  int32_t status = reader.readPlanarLines(source, raster_.data(), 0, lines, &options);
  if (status != 0) return mapConverterStatus(status, ConverterSite::Encode);
  // Rows below the picture are mid level, whatever the buffers held before.
  const size_t w = rasterWidth_, c = w / 2, h = kBandRows;
  // Each plane has its own tail to clear. With w = 1920 and 8 lines, luma is cleared from 15360 to
  // 30720, and Cb, which starts at 30720, from 30720 + 8 * 960 = 38400.
  std::fill(raster_.begin() + long(lines * w), raster_.begin() + long(h * w), int16_t{0});
  std::fill(raster_.begin() + long(h * w + lines * c), raster_.begin() + long(h * w + h * c), int16_t{0});
  std::fill(raster_.begin() + long(h * w + h * c + lines * c), raster_.end(), int16_t{0});
  ResampleBand band{0, kBandRows, nullptr, nullptr};
  status = resampler_->processLines(raster_.data(), coded_.data(), nullptr, &band);
  if (status != 0) return mapConverterStatus(status, ConverterSite::Encode);
  // Macroblock m: blocks 0-3 luma (upper left, upper right, lower left, lower
  // right), 4-5 Cb upper and lower, 6-7 Cr upper and lower.
  const size_t b = codedWidth_, bc = b / 2;
  const int16_t* luma = coded_.data();
  const int16_t* cb = luma + h * b;
  const int16_t* cr = cb + h * bc;
  // Samples are centred on 0, so the shift keeps the sign and rounds downwards: at 8 bits, 511
  // becomes 127 and -5 becomes -2.
  const int shift = codedDepth == 8 ? 2 : 0;
  for (uint32_t m = 0; m < macroblocks_; ++m) {
    int16_t* mb = samples + size_t(m) * 512;
    for (int r = 0; r < 8; ++r) {
      // Row r of each of the eight blocks, as a line and a first column. For m = 2 the left luma
      // blocks start at column 32, the right ones at 40 and chroma at 16; the lower blocks read 8
      // lines further down.
      struct Source {
        const int16_t* line;
        size_t start;
      } blocks[8] = {{luma + r * b, 16 * size_t(m)},       {luma + r * b, 16 * size_t(m) + 8},
                     {luma + (8 + r) * b, 16 * size_t(m)}, {luma + (8 + r) * b, 16 * size_t(m) + 8},
                     {cb + r * bc, 8 * size_t(m)},         {cb + (8 + r) * bc, 8 * size_t(m)},
                     {cr + r * bc, 8 * size_t(m)},         {cr + (8 + r) * bc, 8 * size_t(m)}};
      for (int k = 0; k < 8; ++k)
        for (int x = 0; x < 8; ++x)
          mb[k * 64 + r * 8 + x] = static_cast<int16_t>(blocks[k].line[blocks[k].start + x] >> shift);
    }
  }
  return 0;
}

}  // namespace kelzi
