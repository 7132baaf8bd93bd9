#include "raster/writers/common/macroblock_row_walker.h"

#include <algorithm>

#include "raster/core/block_geometry.h"

namespace kelzi {

namespace {

unsigned scaleShiftOf(uint32_t scale) { return scale == 2 ? 1 : scale == 4 ? 2 : 0; }

// The upper and lower line counts of a macroblock row after the bottom
// trimming of lastRowPartial (`upper` and `lower` otherwise).
void trimHalves(const RasterWriter& w, const ConvertOptions& o, uint32_t& upper, uint32_t& lower) {
  if (o.lastRowPartial == 0) return;
  const uint32_t pad = std::min<uint32_t>(w.padLines, 16);
  if (pad <= 8) {
    upper = 8;
    lower = 8 - pad;
    if (o.fieldMode != 0 && o.splitEven != 0) {
      const uint32_t n = 16 - pad;
      lower = n / 2;
      upper = n - n / 2;
    }
  } else {
    upper = 16 - pad;
    lower = 0;
  }
}

// Reduced sizes: the row's lines on consecutive rows (the geometry's pitch),
// the upper blocks' lines first, then the lower blocks' (with field
// macroblocks the two fields' lines, one over the other); with side-by-side
// halves the lower blocks' lines share the upper ones' rows, one reduced
// macroblock to the right. A frame picture's half holds 8 >> shift lines, a
// field picture's twice as many (a field at half size keeps its line count).
// Macroblock layouts 2 and 8 have no lower blocks.
int32_t planReducedRow(const RasterWriter& w, const ConvertOptions& o, uint8_t elementBytes,
                       uint32_t linePixels, MacroblockRowPlan& plan) {
  const uint32_t layout = w.frameLayout;
  if (layout != 16 && layout != 32 && layout != 512 && layout != 1024) return kConvLayoutUnsupported;
  const unsigned shift = scaleShiftOf(w.scale);
  const bool frame = w.progressive == 1;
  const unsigned rowShift = frame ? shift : shift - 1;
  const uint32_t halfLines = 8u >> rowShift;
  const bool sideBySide = o.splitEven != 0;
  // Both halves whole (the geometry's counts at reduced size belong to its
  // decimated reading of whole blocks, which the stages do not leave), then
  // trimmed at full size and reduced.
  uint32_t upper = 8, lower = 8;
  trimHalves(w, o, upper, lower);
  upper >>= rowShift;
  lower >>= rowShift;
  if (w.blockLayout == 2 || w.blockLayout == 8) lower = 0;
  plan.lineCount = 0;
  plan.pixels = linePixels;
  plan.macroblockPixels = 16u >> shift;
  plan.rowSamples = 8u >> shift;
  plan.macroblocks = (linePixels + plan.macroblockPixels - 1) / plan.macroblockPixels;
  // The last macroblock's lower half lies one macroblock past the row's
  // macroblocks, still inside the raster's width.
  if (sideBySide) plan.pixels = std::min(linePixels + plan.macroblockPixels, scaledLinePixels(w, w.width));
  auto add = [&](uint32_t rowIndex, bool lowerHalf, uint32_t row) {
    MacroblockRowPlan::Line& line = plan.lines[plan.lineCount++];
    line.rowElements = uint64_t{rowIndex} * w.rowStride;
    line.secondField = 0;
    line.offset = line.rowElements * elementBytes;
    line.shift = static_cast<uint16_t>(lowerHalf && sideBySide ? plan.macroblockPixels : 0);
    line.lower = lowerHalf ? 1 : 0;
    line.blockRow = static_cast<uint8_t>(row);
    line.rowStart = static_cast<uint16_t>(reducedRowStart(w.scale, frame, row));
  };
  for (uint32_t row = 0; row < upper && row < halfLines; ++row) add(row, false, row);
  for (uint32_t row = 0; row < lower && row < halfLines; ++row) add(sideBySide ? row : halfLines + row, true, row);
  return kConvOk;
}

}  // namespace

uint32_t scaledLinePixels(const RasterConverter& c, uint32_t fullScalePixels) {
  const uint32_t pixels = std::min<uint32_t>(fullScalePixels, c.width);
  switch (c.scale) {
    case 1: return pixels;
    case 2: return (pixels >> 1) & ~1u;
    case 4: return (pixels >> 2) & ~1u;
    default: return 0;
  }
}

int32_t prepareMacroblockRow(RasterWriter& w, const ConvertOptions* options, uint8_t elementBytes,
                             uint32_t linePixels, MacroblockRowPlan& plan, uint8_t splitTenBit) {
  ConvertOptions o = options ? *options : ConvertOptions{};
  o.splitTenBit = splitTenBit;
  const int32_t status = w.computeBlockGeometry(&o, elementBytes);
  if (status != kConvOk) return status;
  if (w.scale != 1 && w.scale != 2 && w.scale != 4) return kConvLayoutUnsupported;
  // A frame layout outside the five groups has no placement at all.
  if (layoutGroupOf(w.frameLayout) == LayoutGroup::None) return kConvLayoutUnsupported;
  const unsigned shift = scaleShiftOf(w.scale);
  const bool fieldMode = o.fieldMode != 0;
  const bool sideBySide = o.splitEven != 0;
  // The geometry's decimated reading of whole blocks is not used: the stages
  // leave reduced blocks.
  if (shift != 0) return planReducedRow(w, o, elementBytes, linePixels, plan);
  if (w.extraPasses != 0 || w.sampleStep != 1) return kConvLayoutUnsupported;

  const uint64_t pitch = w.rowStride;    // in raster elements
  const uint64_t field = w.fieldOffset;  // in raster elements
  const uint64_t spacing = w.lineSpacing;
  const uint32_t divisor = std::max<uint32_t>(w.lineDivisor, 1);
  const uint32_t step = std::max<uint32_t>(w.lineStep, 1);
  const uint32_t parity = w.fieldParity;
  // Field macroblocks with no second-field offset put the lower half half a
  // multiplied pitch down: the odd lines with a line spacing of 2, but mid-line
  // (straddling two rows, past the band's last row) with a spacing of 1.
  if (fieldMode && field == 0 && spacing < 2) return kConvLayoutUnsupported;

  uint32_t upper = w.upperLines;
  uint32_t lower = w.lowerLines;
  trimHalves(w, o, upper, lower);
  const uint32_t halfLines = 8u;

  plan.lineCount = 0;
  plan.pixels = linePixels;
  // Side-by-side halves put the last macroblock's second half one macroblock
  // width past the row's macroblocks, still inside the raster's width.
  if (sideBySide) {
    plan.pixels = std::min(linePixels + (16u >> shift), scaledLinePixels(w, w.width));
  }
  plan.macroblockPixels = 16u >> shift;
  plan.rowSamples = 8u >> shift;
  plan.macroblocks = (linePixels + plan.macroblockPixels - 1) / plan.macroblockPixels;
  auto add = [&](uint64_t rowElements, bool secondField, uint32_t shiftMacroblocks, bool lowerHalf,
                 uint32_t row) {
    MacroblockRowPlan::Line& line = plan.lines[plan.lineCount++];
    line.rowElements = rowElements;
    line.secondField = secondField ? 1 : 0;
    line.offset = (rowElements + (secondField ? field : 0)) * elementBytes;
    line.shift = static_cast<uint16_t>(shiftMacroblocks * plan.macroblockPixels);
    line.lower = lowerHalf ? 1 : 0;
    line.blockRow = static_cast<uint8_t>(row);
    line.rowStart = static_cast<uint16_t>(8 * row);
  };

  if (!fieldMode) {
    for (uint32_t y = w.startLine; y < upper && y < halfLines; y += step) {
      add((y / divisor) * pitch * spacing, ((parity + y) & 1) != 0, 0, false, y);
    }
    for (uint32_t y = w.startLine; y < lower && y < halfLines; y += step) {
      const bool second = ((parity + y) & 1) != 0;
      if (sideBySide) {
        add((y / divisor) * pitch * spacing, second, 1, true, y);
      } else {
        add(((y + halfLines) / divisor) * pitch * spacing, second, 0, true, y);
      }
    }
  } else {
    const bool upperSecond = w.upperFieldSelect != 0;
    for (uint32_t y = w.startLine; y < upper && y < halfLines; y += step) {
      if (sideBySide) {
        add(((y % 4) / divisor) * pitch * spacing, upperSecond, y / 4, false, y);
      } else {
        add((y / divisor) * pitch * spacing, upperSecond, 0, false, y);
      }
    }
    const uint64_t lowerBase = field == 0 ? (pitch * spacing) / 2 : 0;
    const bool lowerSecond = field != 0 && w.lowerFieldSelect != 0;
    for (uint32_t y = 0; y < lower && y < halfLines; y += step) {
      if (sideBySide) {
        add((y % 4) * pitch * spacing + lowerBase, lowerSecond, y / 4, true, y);
      } else {
        add(y * pitch * spacing + lowerBase, lowerSecond, 0, true, y);
      }
    }
  }
  return kConvOk;
}

SegmentSources segmentSources(const RasterConverter& c, const MacroblockRowPlan&,
                              const MacroblockRowPlan::Line& line) {
  const int e = line.lower ? 1 : 0;
  const size_t row = line.rowStart;
  auto start = [&](int entry) { return 8 * size_t{c.blockOffset[entry]} + row; };
  return {start(kBlockLumaUpperLeft + 2 * e), start(kBlockLumaUpperRight + 2 * e), start(kBlockCbUpper + e),
          start(kBlockCrUpper + e)};
}

void colourStepSegment(const ColourStep& colourStep, uint32_t n, MacroblockSegment& s) {
  for (uint32_t i = 0; i < 2 * n; ++i) s.luma[i] >>= 4;
  for (uint32_t i = 0; i < n; ++i) {
    s.cb[i] >>= 4;
    s.cr[i] >>= 4;
  }
  colourStep.pairs(*colourStep.coefficients, s.luma, s.cb, s.cr, n, 512, 1023);
  for (uint32_t i = 0; i < 2 * n; ++i) s.luma[i] = static_cast<uint16_t>(s.luma[i] << 4);
  for (uint32_t i = 0; i < n; ++i) {
    s.cb[i] = static_cast<uint16_t>(s.cb[i] << 4);
    s.cr[i] = static_cast<uint16_t>(s.cr[i] << 4);
  }
}

}  // namespace kelzi
