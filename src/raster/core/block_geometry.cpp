/*
 * Turns a converter's frame layout, scale, progressive flag and block layout, with the call's
 * options, into the line and sample steps of a BlockGeometry. The layout number is first reduced
 * to a group; defaults are then set, and the group's case overrides those that differ. The
 * converter is written too: its rowStride and fieldOffset are recomputed on each successful call,
 * both counted in elements, not bytes.
 */
#include "raster/core/block_geometry.h"

#include "common/converter_status.h"
#include "raster/core/raster_converter.h"

namespace kelzi {

LayoutGroup layoutGroupOf(uint32_t frameLayout) {
  switch (frameLayout) {
    case 1: case 2: case 64: return LayoutGroup::A;
    case 4: case 128: return LayoutGroup::B;
    case 8: case 256: return LayoutGroup::C;
    case 16: case 512: return LayoutGroup::D;
    case 32: case 1024: return LayoutGroup::E;
    default: return LayoutGroup::None;
  }
}

namespace {

// Decimated reading of groups D and E at half or quarter scale: every second or
// fourth line and sample of the blocks.
void decimate(RasterConverter& c, BlockGeometry& g, uint32_t scale, uint16_t divisorHalf,
              uint16_t divisorQuarter) {
  // Any scale other than 2 is taken as a quarter here, so callers handle scale 1 themselves.
  const uint16_t step = scale == 2 ? 2 : 4;
  c.fieldOffset = 0;
  g.sampleStep = step;
  g.lineStep = step;
  g.sourceRowShift = step;
  g.lineDivisor = scale == 2 ? divisorHalf : divisorQuarter;
}

// Every macroblock line goes to its own raster row of the one stored field.
void oneFieldPerPicture(RasterConverter& c, BlockGeometry& g) {
  g.fieldParity = 1;
  c.fieldOffset = 0;
  g.lineDivisor = 1;
  g.lineSpacing = 1;
}

}  // namespace

int32_t computeBlockGeometry(RasterConverter& c, BlockGeometry& g, const ConvertOptions* options,
                             uint8_t elementBytes) {
  // Refused before anything is written, as the size divides the row pitch and the field gap below.
  if (elementBytes == 0) return kConvLayoutUnsupported;
  const ConvertOptions none{};
  const ConvertOptions& o = options ? *options : none;

  g.upperLines = 8;
  g.lowerLines = 8;
  g.lineStep = 1;
  g.sampleStep = 1;
  g.fieldParity = 2;
  g.lineDivisor = 2;
  g.startLine = 0;
  g.lineSpacing = 1;
  g.sourceRowShift = 0;
  g.extraPasses = 0;
  g.halfColumnFlag = 0;
  g.upperFieldSelect = 0;
  g.lowerFieldSelect = 0;

  const uint32_t scale = c.scale;
  const unsigned scaleShift = scale == 2 ? 1 : scale == 4 ? 2 : 0;
  if (c.rasterRowBytes != 0) {
    c.rowStride = c.rasterRowBytes / elementBytes;
  } else {
    // Without a caller's pitch the rows are taken as packed at the reduced width: 1920 pixels of 2
    // elements at scale 2 give 1920 elements.
    c.rowStride = (uint64_t{c.width} * c.elementsPerPixel) >> scaleShift;
  }
  const uint64_t halfHeight = c.height / 2;
  // Starts as the distance to the second half of the picture; cases that do not need it reset it
  // to 0. Split 10-bit rows count a quarter more: a stride of 1920 and height 1080 give 2400 * 540
  // = 1296000.
  c.fieldOffset = (o.splitTenBit == 1 ? c.rowStride + c.rowStride / 4 : c.rowStride) * halfHeight;
  g.mbElements = static_cast<uint16_t>(c.elementsPerPixel * (scale == 1 ? 16 : scale == 2 ? 8 : 4));

  const uint64_t gap = c.fieldGap / elementBytes;
  // Called just in the cases that keep the half-picture offset; after a reset to 0 the gap must
  // not come back.
  auto addGap = [&] { c.fieldOffset += gap; };
  const bool frame = c.progressive == 1;
  const LayoutGroup group = layoutGroupOf(c.frameLayout);

  if (o.fieldMode != 0) {
    switch (group) {
      case LayoutGroup::A:
        c.fieldOffset = 0;
        g.lineDivisor = 1;
        g.lineSpacing = 2;
        break;
      case LayoutGroup::B:
      case LayoutGroup::C:
        addGap();
        g.lineDivisor = 1;
        g.lineSpacing = 1;
        // Groups B and C differ only in which field the upper and lower lines select: 0 then 1 for
        // B, 1 then 0 for C.
        g.upperFieldSelect = group == LayoutGroup::C ? 1 : 0;
        g.lowerFieldSelect = group == LayoutGroup::C ? 0 : 1;
        break;
      case LayoutGroup::D:
      case LayoutGroup::E:
        if (scale == 1) {
          oneFieldPerPicture(c, g);
        } else {
          decimate(c, g, scale, 1, 2);
          g.extraPasses = 1;
          g.lowerLines = 0;
          if (group == LayoutGroup::E) g.halfColumnFlag = 1;
        }
        break;
      // An unknown layout keeps the defaults and the offset without the gap, and the call still
      // succeeds.
      case LayoutGroup::None:
        break;
    }
  } else {
    switch (group) {
      case LayoutGroup::A:
        c.fieldOffset = 0;
        g.lineDivisor = 1;
        if (!frame) g.lineSpacing = 2;
        break;
      case LayoutGroup::B:
        if (c.progressive != 0) {
          addGap();  // fields stored one after the other, alternate lines to each
        } else {
          oneFieldPerPicture(c, g);
        }
        break;
      case LayoutGroup::C:
        if (frame) {
          addGap();
          g.fieldParity = 1;
        } else {
          oneFieldPerPicture(c, g);
        }
        break;
      case LayoutGroup::D:
      case LayoutGroup::E:
        if (scale == 1) {
          if (frame) {
            g.lineStep = 2;
            c.fieldOffset = 0;
            if (group == LayoutGroup::E) g.startLine = 1;
          } else {
            oneFieldPerPicture(c, g);
          }
        } else if (frame) {
          // Progressive pictures get twice the line divisor of the others: 2 or 4 here, against 1
          // or 2 below.
          decimate(c, g, scale, 2, 4);
        } else {
          decimate(c, g, scale, 1, 2);
          g.extraPasses = 1;
        }
        break;
      case LayoutGroup::None:
        break;
    }
  }

  // Has to follow the switch, so that these block layouts drop the lower lines whatever the group
  // chose.
  if (c.blockLayout == 2 || c.blockLayout == 8) g.lowerLines = 0;
  return kConvOk;
}

}  // namespace kelzi
