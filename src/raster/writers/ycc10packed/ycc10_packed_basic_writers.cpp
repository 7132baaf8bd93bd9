#include "raster/writers/ycc10packed/ycc10_packed_basic_writers.h"

#include "raster/writers/common/lines8_walker.h"

#include <algorithm>
#include <new>

#include "raster/kernels/basic_ycc_rules.h"
#include "raster/kernels/packed10_packers.h"
#include "raster/writers/common/halved_chroma.h"
#include "raster/writers/common/macroblock_row_walker.h"
#include "raster/writers/common/planar_lines10.h"
#include "raster/writers/common/rgb_coded_rows.h"
#include "raster/writers/common/rgb_macroblock_rows.h"

namespace kelzi {

namespace {

int32_t trialPlacement(RasterWriter& w, uint32_t pixels) {
  w.elementsPerPixel = 1;
  MacroblockRowPlan plan;
  return prepareMacroblockRow(w, nullptr, 1, pixels, plan);
}

bool sizeCodes(std::vector<uint16_t>& codes, uint32_t width) {
  try {
    codes.assign(2 * (size_t{width} + 12), 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// The whole padded line of `pixels` pixels from its codes in raster order.
void packLine(const std::vector<uint16_t>& codes, uint32_t pixels, uint8_t* line) {
  packWords10(packLine10Scalar, codes.data(), reinterpret_cast<uint32_t*>(line),
              static_cast<uint32_t>(packed10LineBytes(pixels) / 4));
}

}  // namespace

int32_t Ycc10PackedWriter::init(const RasterConversionParams& params) {
  int32_t status = Ycc10PackedSimdWriter::init(params);
  if (status == kConvOk) status = trialPlacement(*this, scaledLinePixels(*this, width));
  if (status == kConvOk) status = expansion_.prepare(*this);
  if (status == kConvOk && !sizeCodes(planes8_, width)) status = kConvAllocFailed;
  if (status != kConvOk) initialised = 0;
  return status;
}

int32_t Ycc10PackedWriter::writePlanarLines(const void* luma, const void* cb, const void* cr, uint8_t* raster,
                                            uint32_t, uint32_t lineCount, const ConvertOptions*) {
  if (!initialised) return kConvNotInitialised;
  if (luma == nullptr || cb == nullptr || cr == nullptr || raster == nullptr) return kConvNullBuffer;
  if (width % 2 != 0) return kConvOddSize;
  // A reduced raster's rows are shorter than these full-size lines.
  if (scale != 1) return kConvPathUnsupported;
  const uint32_t w = width, half = w / 2;
  const int64_t pitch = static_cast<int64_t>(std::max<uint64_t>(rasterRowBytes, packed10LineBytes(w)));
  // The words that hold the line's 2 w codes: whole groups and the partial one.
  const uint32_t words = (2 * w + 2) / 3;
  const WriterKernels& k = kernelTable();
  uint16_t* y16 = planes8_.data();
  uint16_t* cb16 = y16 + w;
  uint16_t* cr16 = cb16 + half;
  uint16_t* codes = codeLine_.data();
  std::fill(codes + 2 * size_t{w}, codes + 3 * size_t{words}, uint16_t{0});
  const auto* y8 = static_cast<const uint8_t*>(luma);
  const auto* cb8 = static_cast<const uint8_t*>(cb);
  const auto* cr8 = static_cast<const uint8_t*>(cr);
  for (uint32_t line = 0; line < lineCount; ++line) {
    // v << 6 on the 14-bit scale is the code 4 v.
    widenPlanar8(y8 + size_t{line} * w, cb8 + size_t{line} * half, cr8 + size_t{line} * half, y16, cb16, cr16, w,
                 6);
    k.packedCodes10(y16, cb16, cr16, codes, w, false);
    packWords10(k.packLine10, codes, reinterpret_cast<uint32_t*>(raster + int64_t{line} * pitch), words);
  }
  return kConvOk;
}

int32_t Ycc10PackedWriter::writeLines8(const uint8_t* luma, const uint8_t* chroma, uint8_t* raster,
                                       uint32_t reserved, uint32_t lineCount, const ConvertOptions* options) {
  if (const int32_t s = checkLines8Call(*this, luma, chroma, chroma, raster, options); s != kConvOk) return s;
  if (scale != 1) return kConvPathUnsupported;
  ConvertOptions o = options ? *options : ConvertOptions{};
  o.firstBand = 1;
  o.lastBand = 1;
  return Ycc10PackedSimdWriter::writeLines8(luma, chroma, raster, reserved, lineCount, &o);
}

int32_t Ycc10PackedWriter::writeMacroblocks(const uint16_t* macroblocks, uint8_t* raster, uint32_t reserved,
                                            uint32_t count, const ConvertOptions* options) {
  if (!initialised) return kConvNotInitialised;
  if (macroblocks == nullptr || raster == nullptr) return kConvNullBuffer;
  if (!HalvedChromaScratch::applies(*this)) {
    return Ycc10PackedSimdWriter::writeMacroblocks(macroblocks, raster, reserved, count, options);
  }
  // The expanded copy is plain 4:2:2 for the packed walk.
  const uint16_t* rows = expansion_.expanded(*this, macroblocks, count, options);
  const uint32_t form = formatCode;
  formatCode = 1;
  const int32_t status = Ycc10PackedSimdWriter::writeMacroblocks(rows, raster, reserved, count, options);
  formatCode = form;
  return status;
}

int32_t Ycc10PackedPlanarWriter::init(const RasterConversionParams& params) {
  int32_t status = Ycc10PackedWriter::init(params);
  if (status == kConvOk) status = planarHelper.configure(params);
  if (status == kConvOk && !sizeCodes(codes_, width)) status = kConvAllocFailed;
  if (status != kConvOk) initialised = 0;
  return status;
}

int32_t Ycc10PackedPlanarWriter::writePlanarLines(const void* luma, const void* cb, const void* cr, uint8_t* raster,
                                                  uint32_t firstLine, uint32_t lineCount,
                                                  const ConvertOptions* options) {
  const uint32_t w = width;
  const int64_t padded = static_cast<int64_t>(packed10LineBytes(w));
  const int64_t pitch = std::max<int64_t>(rasterRowBytes, padded);
  PlanarMatrixStep matrix;
  const bool convert = colourConvert != 0;
  if (convert && initialised && !matrix.prepare(w)) return kConvAllocFailed;
  const uint32_t chroma = w / 2;
  return runPlanarLines10(*this, luma, cb, cr, raster, firstLine, lineCount, options, pitch, true,
                          [&](PlanarLines10 line, uint8_t* row) {
                            if (convert) line = matrix.convert(planarHelper, line);
                            std::fill(codes_.begin(), codes_.end(), uint16_t{0});
                            // Raster order Cb Y Cr Y, codes p & 1023.
                            for (uint32_t x = 0; x < w; ++x) {
                              const uint32_t k = chroma ? std::min(x / 2, chroma - 1) : 0;
                              const uint16_t c = chroma ? (x % 2 ? line.cr[k] : line.cb[k]) : 512;
                              codes_[2 * size_t{x}] = static_cast<uint16_t>(c & 1023);
                              codes_[2 * size_t{x} + 1] = static_cast<uint16_t>(line.luma[x] & 1023);
                            }
                            packLine(codes_, w, row);
                            return kConvOk;
                          });
}

int32_t Ycc10PackedFromRgbWriter::init(const RasterConversionParams& params) {
  int32_t status = RasterWriter::init(params);
  if (status == kConvOk && formatCode != 1) status = kConvPathUnsupported;
  if (status == kConvOk) status = trialPlacement(*this, rgbLinePixels(*this, width));
  if (status == kConvOk && scale != 1) status = kConvLayoutUnsupported;
  if (status == kConvOk && !sizeCodes(codes_, width)) status = kConvAllocFailed;
  if (status != kConvOk) initialised = 0;
  return status;
}

int32_t Ycc10PackedFromRgbWriter::writeMacroblocks(const uint16_t* macroblocks, uint8_t* raster, uint32_t,
                                                   uint32_t count, const ConvertOptions* options) {
  if (!initialised) return kConvNotInitialised;
  if (macroblocks == nullptr || raster == nullptr) return kConvNullBuffer;
  if (formatCode != 1) return kConvPathUnsupported;
  elementsPerPixel = 1;
  if (count == 0) return kConvOk;
  // The pitch of the call is at least the padded line.
  const uint64_t padded = packed10LineBytes(width);
  const uint32_t savedPitch = rasterRowBytes;
  rasterRowBytes = static_cast<uint32_t>(std::max<uint64_t>(rasterRowBytes, padded));
  MacroblockRowPlan plan;
  const uint32_t pixels = rgbLinePixels(*this, std::min<uint64_t>(uint64_t{count} * 16, width));
  const int32_t status = prepareMacroblockRow(*this, options, 1, pixels, plan);
  rasterRowBytes = savedPitch;
  if (status != kConvOk) return status;
  const bool bt601 = codedColourFlag != 0;
  uint8_t* current = nullptr;
  auto flush = [&]() {
    if (current != nullptr) packLine(codes_, pixels, current);
  };
  auto segment = [&](uint8_t* lineStart, const RgbCodedSegment& s) {
    if (lineStart != current) {
      flush();
      current = lineStart;
      std::fill(codes_.begin(), codes_.end(), uint16_t{0});
    }
    for (uint32_t p = 0; p < s.pixels; p += 2) {
      const YccOfRgb16 v = forwardPair16(bt601, s.red + p, s.green + p, s.blue + p);
      const size_t at = 2 * (size_t{s.x} + p);
      codes_[at] = static_cast<uint16_t>(((v.cb[0] + v.cb[1]) >> 1) >> 6);
      codes_[at + 1] = static_cast<uint16_t>(v.y[0] >> 6);
      if (p + 1 < s.pixels) {
        codes_[at + 2] = static_cast<uint16_t>(((v.cr[0] + v.cr[1]) >> 1) >> 6);
        codes_[at + 3] = static_cast<uint16_t>(v.y[1] >> 6);
      }
    }
  };
  walkRgbCodedRow(*this, plan, macroblocks, nullptr, raster, segment);
  flush();
  return kConvOk;
}

RasterWriter* createYcc10PackedWriter() { return new (std::nothrow) Ycc10PackedWriter(); }
RasterWriter* createYcc10PackedPlanarWriter() { return new (std::nothrow) Ycc10PackedPlanarWriter(); }
RasterWriter* createYcc10PackedFromRgbWriter() { return new (std::nothrow) Ycc10PackedFromRgbWriter(); }

}  // namespace kelzi
