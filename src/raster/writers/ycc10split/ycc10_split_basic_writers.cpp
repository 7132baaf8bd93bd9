/*
 * Writes 10-bit 4:2:2 rasters as two planes: the upper eight bits of each code go to one, and the
 * lower two bits, four codes to a byte, go to the other. Both plane addresses come from the call's
 * options. Each init ends with, or includes, a trial placement, so a geometry that cannot be
 * placed fails there and leaves the writer uninitialised. Macroblock calls set two elements per
 * pixel, plan the lines and then walk them, while 8-bit planes are widened and packed line by
 * line. The planar class hands its lines to an inner writer that it owns.
 */
#include "raster/writers/ycc10split/ycc10_split_basic_writers.h"

#include <algorithm>
#include <new>

#include "raster/kernels/basic_ycc_rules.h"
#include "raster/kernels/split10_pack.h"
#include "raster/writers/common/lines8_walker.h"
#include "raster/writers/ycc10split/split10_rows.h"
#include "raster/writers/ycc10split/ycc10_split_simd_writer.h"

namespace kelzi {

namespace {

// Null options count as missing buffers, since the output addresses are found nowhere else.
bool hasPlanes(const ConvertOptions* o) { return o != nullptr && o->highPlane != nullptr && o->lowPlane != nullptr; }

// Plans a row of the full width without options and keeps only the status. elementsPerPixel is set
// first because the write calls plan with the same value of 2.
int32_t trialPlacement(RasterWriter& w, bool rgbCoded) {
  w.elementsPerPixel = 2;
  MacroblockRowPlan plan;
  const uint32_t pixels = rgbCoded ? rgbLinePixels(w, w.width) : scaledLinePixels(w, w.width);
  if (rgbCoded && w.scale != 1) return kConvLayoutUnsupported;  // the split sink places full-size lines
  return prepareMacroblockRow(w, nullptr, 1, pixels, plan, 1);
}

}  // namespace

int32_t Ycc10SplitWriter::init(const RasterConversionParams& params) {
  int32_t status = RasterWriter::init(params);
  if (status == kConvOk) status = trialPlacement(*this, false);
  if (status == kConvOk) status = expansion_.prepare(*this);
  if (status == kConvOk) {
    try {
      // Holds w + 1 luma samples and two chroma runs of (w + 1) / 2. Width 5 uses 6 + 3 + 3 = 12
      // of the 14 entries.
      planes8_.assign(2 * (size_t{width} + 2), 0);
    } catch (const std::bad_alloc&) {
      status = kConvAllocFailed;
    }
  }
  if (status != kConvOk) initialised = 0;
  return status;
}

int32_t Ycc10SplitWriter::writePlanarLines(const void* luma, const void* cb, const void* cr, uint8_t*,
                                           uint32_t firstLine, uint32_t lineCount, const ConvertOptions* options) {
  if (!initialised) return kConvNotInitialised;
  if (luma == nullptr || cb == nullptr || cr == nullptr || !hasPlanes(options)) return kConvNullBuffer;
  if (scale != 1) return kConvPathUnsupported;
  // Nothing is written for a count of 0 or when the sum wraps past 32 bits. firstLine has no other
  // effect: the first line of the call goes to the start of both planes.
  if (static_cast<uint32_t>(firstLine + lineCount) <= firstLine) return kConvOk;
  const uint32_t w = width, pairs = (w + 1) / 2;
  // With no configured row bytes, a line takes two high bytes per pixel. Width 1920 gives a pitch
  // of 3840 and 960 remainder bytes.
  const uint64_t pitch = rasterRowBytes ? uint64_t{rasterRowBytes} : 2 * uint64_t{w};
  const uint32_t lowBytes = static_cast<uint32_t>(std::min<uint64_t>(pitch / 4, UINT32_MAX));
  const Split10Format format{colourLayout == 2, false};
  uint16_t* y16 = planes8_.data();
  uint16_t* cb16 = y16 + w + 1;
  uint16_t* cr16 = cb16 + pairs;
  const auto* y8 = static_cast<const uint8_t*>(luma);
  const auto* cb8 = static_cast<const uint8_t*>(cb);
  const auto* cr8 = static_cast<const uint8_t*>(cr);
  for (uint64_t k = 0; k < lineCount; ++k) {
    // v << 6 on the 14-bit scale is the code 4 v: high byte v, two-bit part 0.
    widenPlanar8(y8 + k * 2 * pairs, cb8 + k * pairs, cr8 + k * pairs, y16, cb16, cr16, w, 6);
    packSplit10Scalar(y16, cb16, cr16, w, options->highPlane + k * pitch, options->lowPlane + k * pitch / 4,
                      lowBytes, format);
  }
  return kConvOk;
}

int32_t Ycc10SplitWriter::writeMacroblocks(const uint16_t* macroblocks, uint8_t* raster, uint32_t, uint32_t count,
                                           const ConvertOptions* options) {
  if (!initialised) return kConvNotInitialised;
  if (macroblocks == nullptr || raster == nullptr || !hasPlanes(options)) return kConvNullBuffer;
  elementsPerPixel = 2;
  if (count == 0) return kConvOk;
  // Later steps must read rows, not macroblocks, because the expansion may return its own copy.
  const uint16_t* rows = expansion_.expanded(*this, macroblocks, count, options);
  MacroblockRowPlan plan;
  const uint32_t pixels = scaledLinePixels(*this, static_cast<uint32_t>(std::min<uint64_t>(uint64_t{count} * 16, width)));
  const int32_t status = prepareMacroblockRow(*this, options, 1, pixels, plan, 1);
  if (status != kConvOk) return status;
  // The sink takes its line addresses from the plan and ignores the pointer the walker passes, so
  // raster is only tested for null.
  Split10Sink sink{plan,           options->highPlane,  options->lowPlane,     fieldOffset,
                   split10LowRowBytes(*this), packSplit10Scalar, {colourLayout == 2, false}};
  walkMacroblockRow(*this, plan, rows, options->highPlane, nullptr, sink);
  return kConvOk;
}

int32_t Ycc10SplitPlanarWriter::init(const RasterConversionParams& params) {
  int32_t status = Ycc10SplitWriter::init(params);
  RasterConversionParams planarParams = params;
  // The inner writer gets a copy of the parameters in which every colour layout other than 2
  // becomes 1; this object keeps the caller's value.
  planarParams.colourLayout = params.colourLayout == 2 ? 2 : 1;
  // Both writers must initialise, or this one refuses every later call.
  if (status == kConvOk) status = planar_->init(planarParams);
  if (status != kConvOk) initialised = 0;
  return status;
}

int32_t Ycc10SplitPlanarWriter::writePlanarLines(const void* luma, const void* cb, const void* cr, uint8_t* raster,
                                                 uint32_t firstLine, uint32_t lineCount,
                                                 const ConvertOptions* options) {
  if (!initialised) return kConvNotInitialised;
  return planar_->writePlanarLines(luma, cb, cr, raster, firstLine, lineCount, options);
}

int32_t Ycc10SplitFromRgbWriter::init(const RasterConversionParams& params) {
  int32_t status = RasterWriter::init(params);
  if (status == kConvOk && formatCode != 1) status = kConvPathUnsupported;
  if (status == kConvOk) status = trialPlacement(*this, true);
  if (status != kConvOk) initialised = 0;
  return status;
}

int32_t Ycc10SplitFromRgbWriter::writeMacroblocks(const uint16_t* macroblocks, uint8_t* raster, uint32_t,
                                                  uint32_t count, const ConvertOptions* options) {
  if (!initialised) return kConvNotInitialised;
  if (macroblocks == nullptr || raster == nullptr || !hasPlanes(options)) return kConvNullBuffer;
  if (formatCode != 1) return kConvPathUnsupported;
  elementsPerPixel = 2;
  if (count == 0) return kConvOk;
  MacroblockRowPlan plan;
  const int32_t status =
      prepareMacroblockRow(*this, options, 1, rgbLinePixels(*this, std::min<uint64_t>(uint64_t{count} * 16, width)),
                           plan, 1);
  if (status != kConvOk) return status;
  const bool bt601 = codedColourFlag != 0, chromaFirst = colourLayout == 2;
  const uint32_t lowRowBytes = split10LowRowBytes(*this);
  // The planned line of a segment is found by its offset in the high-byte plane.
  uint8_t* lastLine = nullptr;
  uint8_t* high = nullptr;
  uint8_t* low = nullptr;
  auto segment = [&](uint8_t* lineStart, const RgbCodedSegment& s) {
    // The plan is searched only when the line address changes. The match supplies the field flag
    // and row part needed for the remainder address, which cannot be derived from the high-byte
    // offset alone.
    if (lineStart != lastLine) {
      const uint64_t offset = static_cast<uint64_t>(lineStart - options->highPlane);
      for (uint32_t i = 0; i < plan.lineCount; ++i) {
        const MacroblockRowPlan::Line& line = plan.lines[i];
        if (line.offset != offset) continue;
        high = lineStart;
        low = options->lowPlane + line.rowElements / 4 + (line.secondField ? fieldOffset : 0);
        break;
      }
      lastLine = lineStart;
    }
    for (uint32_t p = 0; p < s.pixels; p += 2) {
      const YccOfRgb16 v = forwardPair16(bt601, s.red + p, s.green + p, s.blue + p);
      // Chroma is summed over the pair and halved by the later shifts, one bit more than for luma.
      // Cb values 32768 and 33024 sum to 65792, giving high byte 128 and two-bit part 2, which is
      // the code 514, the mean 32896 >> 6.
      const uint32_t sb = static_cast<uint32_t>(v.cb[0] + v.cb[1]), sr = static_cast<uint32_t>(v.cr[0] + v.cr[1]);
      // High parts and two-bit parts in raster order Y0 Cb Y1 Cr (or Cb Y0 Cr Y1).
      const uint32_t hi[4] = {v.y[0] >> 8, sb >> 9, v.y[1] >> 8, sr >> 9};
      const uint32_t lo[4] = {(v.y[0] >> 6) & 3, (sb >> 7) & 3, (v.y[1] >> 6) & 3, (sr >> 7) & 3};
      static constexpr int kLumaFirst[4] = {0, 1, 2, 3}, kChromaFirst[4] = {1, 0, 3, 2};
      const int* order = chromaFirst ? kChromaFirst : kLumaFirst;
      // An odd last pixel writes two codes, its luma and Cb in the chosen order; Cr is left out.
      const uint32_t x = s.x + p, n = p + 1 < s.pixels ? 4 : 2;
      uint8_t lowByte = 0;
      for (uint32_t i = 0; i < n; ++i) {
        high[2 * size_t{x} + i] = static_cast<uint8_t>(hi[order[i]]);
        // The first code in raster order takes the lowest bits: parts 1, 2, 0, 3 give 1 + 8 + 0 +
        // 192 = 201.
        lowByte = static_cast<uint8_t>(lowByte | (lo[order[i]] << (2 * i)));
      }
      // One remainder byte serves two pixels. A byte past the line's quarter share is dropped, so
      // it does not run into the next line.
      if (x / 2 < lowRowBytes) low[x / 2] = lowByte;
    }
  };
  // highPlane is passed as the base so that subtracting it in the segment callback yields the
  // planned line offset.
  walkRgbCodedRow(*this, plan, macroblocks, nullptr, options->highPlane, segment);
  return kConvOk;
}

RasterWriter* createYcc10SplitWriter() { return new (std::nothrow) Ycc10SplitWriter(); }
RasterWriter* createYcc10SplitPlanarWriter() {
  // The inner writer is the unclamped variant. If the second allocation fails, the unique_ptr
  // still releases it.
  std::unique_ptr<RasterWriter> planar(createYcc10SplitSimdPlanarWriter(0, false));
  if (!planar) return nullptr;
  return new (std::nothrow) Ycc10SplitPlanarWriter(std::move(planar));
}

RasterWriter* createYcc10SplitFromRgbWriter() { return new (std::nothrow) Ycc10SplitFromRgbWriter(); }

}  // namespace kelzi
