/*
 * Reduces a frame layout to two start offsets and a step per line pair, so that offsetOf places
 * any line without knowing the layout.
 */
#include "raster/writers/common/planar_line_placement.h"

namespace kelzi {

bool planPlanarLines(uint32_t frameLayout, uint32_t lineCount, int64_t pitch, uint32_t firstLine,
                     uint32_t height, int64_t secondFieldGap, PlanarLinePlacement& p) {
  const uint32_t layout = lineCount <= 1 ? 1 : frameLayout;
  switch (layout) {
    case 1:
    case 2:
    case 16:
    case 32:
    case 64:
    case 512:
    case 1024:
      p.evenStart = pitch * firstLine;
      p.oddStart = p.evenStart + pitch;
      p.pairStep = 2 * pitch;
      p.fieldAreas = false;
      return true;
    case 4:
    case 128:
    case 8:
    case 256: {
      const int64_t first = (pitch * firstLine) / 2;
      const int64_t second = first + pitch * (height / 2) + secondFieldGap;
      const bool evenFirst = layout == 4 || layout == 128;
      p.evenStart = evenFirst ? first : second;
      p.oddStart = evenFirst ? second : first;
      p.pairStep = pitch;
      p.fieldAreas = true;
      p.evenInFirstArea = evenFirst;
      p.areaRow = first;
      return true;
    }
    default:
      return false;
  }
}

}  // namespace kelzi
