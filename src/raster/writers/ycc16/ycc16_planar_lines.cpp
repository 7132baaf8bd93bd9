// Planar-line path of the 16-bit YCbCr writer: rows of 10-bit planar lines
// from the 16-bit line resampler into left-justified 16-bit words.
#include <algorithm>
#include <vector>

#include "raster/kernels/planar_pack.h"
#include "raster/writers/common/planar_line_placement.h"
#include "raster/writers/common/planar_lines10.h"
#include "raster/writers/ycc16/ycc16_simd_writer.h"

namespace kelzi {

namespace {

constexpr uint32_t kChroma422 = 1;
constexpr uint32_t kChroma420 = 256;

}  // namespace

int32_t Ycc16SimdPlanarWriter::writePlanarLines(const void* lumaLine, const void* cbLineIn, const void* crLineIn,
                                                uint8_t* raster, uint32_t firstLine, uint32_t lineCount,
                                                const ConvertOptions* options) {
  if (!initialised) return kConvNotInitialised;
  if (lumaLine == nullptr || cbLineIn == nullptr || crLineIn == nullptr || raster == nullptr) return kConvNullBuffer;
  const uint32_t w = width;
  const int64_t w4 = 4 * int64_t{w};
  const int64_t pitch = rasterRowBytes ? int64_t{rasterRowBytes} : w4;
  PlanarLinePlacement placement;
  if (!planPlanarLines(frameLayout, lineCount, pitch, firstLine, height, fieldGap, placement))
    return kConvLayoutUnsupported;
  if (formatCode != kChroma422 && formatCode != kChroma420) return kConvSamplingUnsupported;
  if (colourLayout != 1 && colourLayout != 2) return kConvPathUnsupported;
  const bool chromaFirst = colourLayout == 2;
  const PlanarLines10 first{static_cast<const uint16_t*>(lumaLine), static_cast<const uint16_t*>(cbLineIn),
                            static_cast<const uint16_t*>(crLineIn)};
  PlanarMatrixStep matrix;
  if (colourConvert && !matrix.prepare(w)) return kConvAllocFailed;
  auto writeRow = [&](PlanarLines10 line, uint8_t* row) {
    if (colourConvert) line = matrix.convert(planarHelper, line);
    packPlanar10To16Sse2(line.luma, line.cb, line.cr, row, w, clamped(), chromaFirst);
  };

  if (formatCode == kChroma422) {
    for (uint32_t i = 0; i < lineCount; ++i) writeRow(planarLine(first, w, i), raster + placement.offsetOf(i));
    return kConvOk;
  }

  // 4:2:0 lines of one field: field line k is plane line 2k (luma and chroma
  // alike); field row k goes k * rowsPerLine rows down (pitch rounded down to
  // 16 bytes). Each field row takes its own chroma line or the average of two.
  if (options == nullptr) return kConvNullBuffer;
  const uint32_t pairs = lineCount / 2;
  if (pairs == 0) return kConvOk;
  const int64_t pitch420 = rasterRowBytes ? int64_t{rasterRowBytes & ~15u} : w4;
  const int64_t rowStep = pitch420 * std::max<int64_t>(options->lineStep, 1);
  const size_t chromaSamples = w / 2;
  auto chromaLine = [&](int64_t j, const uint16_t* plane) { return plane + (2 * j) * int64_t(chromaSamples); };
  std::vector<uint16_t> averaged(2 * chromaSamples);
  const bool phase = options->chromaPhase != 0;
  for (uint32_t row = 0; row < 2 * pairs; ++row) {
    const uint32_t j = row / 2;
    int64_t a = j, b = j;  // chroma lines averaged (the same line: taken as it is)
    if (!phase) {
      if (row % 2 == 1 && !(row == 2 * pairs - 1 && options->lastBand)) b = j + 1;
    } else if (row % 2 == 0 && !(row == 0 && options->firstBand)) {
      a = int64_t{j} - 1;
    }
    PlanarLines10 line{first.luma + size_t(2 * row) * w, chromaLine(a, first.cb), chromaLine(a, first.cr)};
    if (a != b) {
      const uint16_t* cb2 = chromaLine(b, first.cb);
      const uint16_t* cr2 = chromaLine(b, first.cr);
      for (size_t x = 0; x < chromaSamples; ++x) {
        averaged[x] = static_cast<uint16_t>((line.cb[x] + cb2[x] + 1) >> 1);
        averaged[chromaSamples + x] = static_cast<uint16_t>((line.cr[x] + cr2[x] + 1) >> 1);
      }
      line.cb = averaged.data();
      line.cr = averaged.data() + chromaSamples;
    }
    writeRow(line, raster + row * rowStep);
  }
  return kConvOk;
}

}  // namespace kelzi
