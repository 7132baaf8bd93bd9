// Planar-line path of the 8-bit YCbCr writer: rows of 10-bit planar lines
// rounded to 8-bit 4:2:2 pixels: the 16-bit line resampler's 4:2:2 lines, and
// the 4:2:0 rows of one field at full, half and quarter size.
#include <algorithm>

#include "raster/kernels/planar_pack.h"
#include "raster/writers/common/planar_line_placement.h"
#include "raster/writers/common/planar_lines10.h"
#include "raster/writers/ycc8/ycc8_simd_writer.h"

namespace kelzi {

namespace {

// One field of 4:2:0 planes whose lines interleave the two fields: field line i
// is luma line 2i of the planes as passed, field chroma line k chroma line 2k.
// Rows go lineStep rows apart (at least 1) at the given pitch, or at 2 bytes a
// pixel of the row.
int32_t writeFieldRows420(const Ycc8SimdPlanarWriter& w, const void* luma, const void* cb, const void* cr,
                          uint8_t* raster, uint32_t lineCount, const ConvertOptions* options) {
  const bool served = (w.colourLayout == 1 || w.colourLayout == 2) &&
                      (w.scale == 1 || w.scale == 2 || w.scale == 4);
  const bool chromaFirst = w.colourLayout == 2;
  const PackPlanar10Fn pack = w.kernelTable().packPlanar10To8;
  const uint32_t width = w.width;
  if (w.scale == 1 || !served) {
    // Full size: every pixel; a row between two chroma lines takes their
    // rounded-up mean, narrowed as one sample. With the colour step each chroma
    // line is converted once and each row's luma with its partner: the row's
    // own chroma line, or the second of the two it lies between.
    PlanarMatrixStep partner, other;
    CheckedLineBuffer mean;
    if (served && (!mean.allocate(2 * size_t{width} + 16) ||
                   (w.colourConvert && (!partner.prepare(width) || !other.prepare(width)))))
      return w.initialised ? kConvAllocFailed : kConvNotInitialised;
    const int64_t pitch = w.rasterRowBytes ? int64_t{w.rasterRowBytes} : 2 * int64_t{width};
    return runPlanarLines10(
        w, luma, cb, cr, raster, 0, lineCount, options, pitch, served,
        [&](PlanarLines10 line, uint8_t* row) {
          PlanarLines10 own{line.luma, line.cbNext ? line.cbNext : line.cb, line.crNext ? line.crNext : line.cr};
          if (w.colourConvert) own = partner.convert(w.planarHelper, own);
          if (line.cbNext != nullptr) {
            PlanarLines10 first{line.luma, line.cb, line.cr};
            if (w.colourConvert) first = other.convert(w.planarHelper, first);
            uint16_t* cbMean = mean.as<uint16_t>();
            uint16_t* crMean = cbMean + width / 2;
            for (uint32_t x = 0; x < width / 2; ++x) {
              cbMean[x] = static_cast<uint16_t>((uint32_t{first.cb[x]} + own.cb[x] + 1) >> 1);
              crMean[x] = static_cast<uint16_t>((uint32_t{first.cr[x]} + own.cr[x] + 1) >> 1);
            }
            own.cb = cbMean;
            own.cr = crMean;
          }
          pack(own.luma, own.cb, own.cr, row, width, w.clamped(), chromaFirst);
          return kConvOk;
        },
        false);
  }
  if (!w.initialised) return kConvNotInitialised;
  if (luma == nullptr || cb == nullptr || cr == nullptr || raster == nullptr || options == nullptr)
    return kConvNullBuffer;
  // Half and quarter size: every second (fourth) sample of a row. Half size
  // writes a row for every field line, its chroma the line of its pair (the
  // lower field's pairs start one line down); quarter size a row for every
  // second field line, row r from field line 2r and chroma line r.
  const uint32_t s = w.scale;
  const uint32_t pixels = (width / s) & ~1u;
  const uint32_t rows = s == 4 ? lineCount / 2 : lineCount;
  const bool lower = options->chromaPhase != 0;
  const int64_t pitch = w.rasterRowBytes ? int64_t{w.rasterRowBytes} : 2 * int64_t{pixels};
  const int64_t rowStep = pitch * std::max<int64_t>(options->lineStep, 1);
  PlanarMatrixStep matrix;
  CheckedLineBuffer picked;
  if (rows != 0 && ((w.colourConvert && !matrix.prepare(width)) || !picked.allocate(4 * size_t{pixels} + 16)))
    return kConvAllocFailed;
  uint16_t* y = picked.as<uint16_t>();
  uint16_t* pickedCb = y + pixels;
  uint16_t* pickedCr = pickedCb + pixels / 2;
  const auto* y16 = static_cast<const uint16_t*>(luma);
  const auto* cb16 = static_cast<const uint16_t*>(cb);
  const auto* cr16 = static_cast<const uint16_t*>(cr);
  for (uint32_t r = 0; r < rows; ++r) {
    const uint32_t fieldLine = s == 4 ? 2 * r : r;
    const uint32_t chromaLine = s == 4 ? r : !lower ? r / 2 : r == 0 ? 0 : (r - 1) / 2;
    PlanarLines10 line{y16 + size_t{2} * fieldLine * width, cb16 + size_t{2} * chromaLine * (width / 2),
                       cr16 + size_t{2} * chromaLine * (width / 2)};
    if (w.colourConvert) line = matrix.convert(w.planarHelper, line);
    for (uint32_t x = 0; x < pixels; ++x) y[x] = line.luma[size_t{s} * x];
    for (uint32_t m = 0; m < pixels / 2; ++m) {
      pickedCb[m] = line.cb[size_t{s} * m];
      pickedCr[m] = line.cr[size_t{s} * m];
    }
    pack(y, pickedCb, pickedCr, raster + int64_t{r} * rowStep, pixels, w.clamped(), chromaFirst);
  }
  return kConvOk;
}

}  // namespace

int32_t Ycc8SimdPlanarWriter::writePlanarLines(const void* lumaLine, const void* cbLineIn, const void* crLineIn,
                                               uint8_t* raster, uint32_t firstLine, uint32_t lineCount,
                                               const ConvertOptions* options) {
  if (formatCode == 256) return writeFieldRows420(*this, lumaLine, cbLineIn, crLineIn, raster, lineCount, options);
  if (!initialised) return kConvNotInitialised;
  if (lumaLine == nullptr || cbLineIn == nullptr || crLineIn == nullptr || raster == nullptr) return kConvNullBuffer;
  if (formatCode != 1) return kConvSamplingUnsupported;
  const uint32_t w = width;
  const int64_t pitch = rasterRowBytes ? int64_t{rasterRowBytes} : 2 * int64_t{w};
  PlanarLinePlacement placement;
  if (!planPlanarLines(frameLayout, lineCount, pitch, firstLine, height, fieldGap, placement))
    return kConvLayoutUnsupported;
  if ((colourLayout != 1 && colourLayout != 2) || (scale != 1 && scale != 2 && scale != 4))
    return kConvPathUnsupported;
  const bool chromaFirst = colourLayout == 2;
  const PlanarLines10 first{static_cast<const uint16_t*>(lumaLine), static_cast<const uint16_t*>(cbLineIn),
                            static_cast<const uint16_t*>(crLineIn)};
  const PackPlanar10Fn pack = kernelTable().packPlanar10To8;
  PlanarMatrixStep matrix;
  if (colourConvert && !matrix.prepare(w)) return kConvAllocFailed;
  auto convert = [&](PlanarLines10 line) { return colourConvert ? matrix.convert(planarHelper, line) : line; };

  if (scale == 1) {
    for (uint32_t i = 0; i < lineCount; ++i) {
      const PlanarLines10 line = convert(planarLine(first, w, i));
      pack(line.luma, line.cb, line.cr, raster + placement.offsetOf(i), w, clamped(), chromaFirst);
    }
    return kConvOk;
  }

  // Reduced sizes: output line j from input line s * j, every s-th sample;
  // 8 * floor(w / 16) pixels at half size, 8 * floor(w / 32) at quarter size.
  const uint32_t s = scale;
  const uint32_t pixels = 8 * (w / (8 * s));
  const int64_t reducedPitch = rasterRowBytes ? int64_t{rasterRowBytes & ~15u} : 2 * int64_t{pixels};
  CheckedLineBuffer picked;
  if (!picked.allocate(4 * size_t(pixels) + 16)) return kConvAllocFailed;
  uint16_t* y = picked.as<uint16_t>();
  uint16_t* cb = y + pixels;
  uint16_t* cr = cb + pixels / 2;
  for (uint32_t j = 0; j < lineCount / s; ++j) {
    const PlanarLines10 line = convert(planarLine(first, w, s * j));
    for (uint32_t x = 0; x < pixels; ++x) y[x] = line.luma[s * x];
    for (uint32_t m = 0; m < pixels / 2; ++m) {
      cb[m] = line.cb[s * m];
      cr[m] = line.cr[s * m];
    }
    pack(y, cb, cr, raster + j * reducedPitch, pixels, clamped(), chromaFirst);
  }
  return kConvOk;
}

}  // namespace kelzi
