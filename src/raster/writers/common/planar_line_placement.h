// Where the lines of a planar-line call (writePlanarLines) land in the raster:
// the rows of a progressive or interleaved raster, or the two field areas of a
// separated-field raster. Shared by the writer families' planar-line paths.
#pragma once

#include <cstdint>

namespace kelzi {

struct PlanarLinePlacement {
  int64_t evenStart = 0;  // byte offset of plane line 0 from the call's raster address
  int64_t oddStart = 0;   // of plane line 1
  int64_t pairStep = 0;   // advance per line pair
  bool fieldAreas = false;      // lines alternate between two field areas
  bool evenInFirstArea = true;  // (field areas) plane line 0 goes to the first area
  int64_t areaRow = 0;          // (field areas) offset of the call's first row within its area

  int64_t offsetOf(uint32_t line) const {
    return (line % 2 ? oddStart : evenStart) + int64_t{line / 2} * pairStep;
  }
  // The line's place within its field area (its whole offset when the rows
  // are consecutive), and whether that area is the second: for rasters whose
  // second field lies at an offset of their own (the split planes).
  int64_t rowOffsetOf(uint32_t line) const {
    return fieldAreas ? areaRow + int64_t{line / 2} * pairStep : offsetOf(line);
  }
  bool inSecondArea(uint32_t line) const { return fieldAreas && ((line % 2 == 0) != evenInFirstArea); }
};

// Plans a call of `lineCount` lines whose first plane line is frame line
// `firstLine`. A call of at most one line is placed as one progressive row
// whatever the configured layout, and the configuration is left as it is.
// Layouts 1, 2, 16, 32, 64, 512, 1024: consecutive rows; 4, 128: even lines to
// the first field area, odd lines to the second (pitch * (height / 2) +
// secondFieldGap further on), 8, 256: the other way round; the areas start at
// row firstLine / 2. False for any other layout.
bool planPlanarLines(uint32_t frameLayout, uint32_t lineCount, int64_t pitch, uint32_t firstLine,
                     uint32_t height, int64_t secondFieldGap, PlanarLinePlacement& placement);

}  // namespace kelzi
