/*
 * Builds the raster geometry table at compile time from five format descriptions plus one row
 * written out directly. Builder appends rows in sequence, first full-size layouts and then the
 * scaled forms, deriving line counts, widths and active lines from each Format. The final row
 * count is checked during constant evaluation, and lookups are linear searches of the finished
 * table.
 */
#include "tables/raster_geometry.h"

#include <array>

#include "tables/format_codes.h"

namespace kelzi {
namespace {

// One video format's line counts and active-line numbers.
struct Format {
  uint32_t code;
  uint32_t fieldLines;
  uint32_t width;
  uint8_t sd;
  uint32_t fieldCount;  // sdLineCount of a field of lines
  uint32_t frameCount;  // sdLineCount of a frame of lines
  uint32_t field1Active;
  // Zero means the format has no interlaced layouts at reduced scale; scaled() tests it.
  uint32_t field2Active;
  // Zero likewise makes scaled() skip the half-frame layouts, as for 1080i.
  uint32_t progressiveActive;
  uint32_t quarterLines;  // lines of a stored field at scale 4
};

constexpr Format k525{kVideoFormat525, 243, 720, 1, 5, 10, 21, 283, 41, 120};
constexpr Format k625{kVideoFormat625, 288, 720, 1, 8, 16, 23, 336, 45, 144};
constexpr Format k1080i{kVideoFormat1080i, 540, 1920, 0, 0, 0, 21, 584, 0, 270};
constexpr Format k1080p{kVideoFormat1080p, 540, 1920, 0, 0, 0, 0, 0, 42, 270};
constexpr Format k720p{kVideoFormat720p, 360, 1280, 0, 0, 0, 0, 0, 26, 180};

struct Builder {
  std::array<RasterGeometry, kRasterGeometryCount> rows{};
  size_t n = 0;

  // Only the width is divided by `scale`; `lines` must arrive already reduced. For 525 at scale 4
  // that gives 720 / 4 = 180 pixels with the 120 lines passed in.
  constexpr void add(const Format& f, uint32_t layout, uint32_t fields, uint32_t lines, uint32_t scale,
                     uint32_t sdCount, bool interlacedLayout) {
    rows[n++] = RasterGeometry{f.code,
                               fields,
                               lines,
                               f.width / scale,
                               scale,
                               layout,
                               f.sd,
                               sdCount,
                               interlacedLayout ? f.field1Active : f.progressiveActive,
                               interlacedLayout ? f.field2Active : 0};
  }

  // Scale 1 rows of a standard-definition format, progressive layouts in `order`.
  constexpr void standardDefinition(const Format& f, const uint32_t (&order)[5]) {
    for (uint32_t layout : {1u, 2u, 4u, 8u, 16u, 32u}) add(f, layout, 2, f.fieldLines, 1, f.fieldCount, true);
    for (uint32_t layout : order) {
      // A half-frame layout holds one field's worth of lines, a whole frame twice that: 243
      // against 486 for 525.
      const bool half = isLayoutOf(layout, kHalfFrameLayouts);
      add(f, layout, 1, half ? f.fieldLines : 2 * f.fieldLines, 1, half ? f.fieldCount : f.frameCount, false);
    }
  }

  constexpr void progressive(const Format& f) {
    for (uint32_t layout : {64u, 512u, 1024u, 128u, 256u}) {
      const bool half = isLayoutOf(layout, kHalfFrameLayouts);
      add(f, layout, 1, half ? f.fieldLines : 2 * f.fieldLines, 1, 0, false);
    }
  }

  // The one-field and half-frame layouts, the only ones with scaled forms: at
  // scale 2 a stored field keeps its lines, at scale 4 it has the quarter lines.
  constexpr void scaled(uint32_t scale) {
    // The standard-definition formats have both kinds of active line and give four rows per scale;
    // the other three give two each, so one call adds 14 rows.
    for (const Format* f : {&k525, &k625, &k1080i, &k1080p, &k720p}) {
      const uint32_t lines = scale == 2 ? f->fieldLines : f->quarterLines;
      if (f->field2Active != 0) {
        for (uint32_t layout : {16u, 32u}) add(*f, layout, 1, lines, scale, f->fieldCount, true);
      }
      if (f->progressiveActive != 0) {
        for (uint32_t layout : {512u, 1024u}) add(*f, layout, 1, lines, scale, f->fieldCount, false);
      }
    }
  }
};

constexpr std::array<RasterGeometry, kRasterGeometryCount> buildTable() {
  Builder b;
  // The order argument affects only row positions, which callers see through rasterFormatTable().
  b.standardDefinition(k525, {64, 128, 256, 512, 1024});
  b.standardDefinition(k625, {64, 512, 1024, 128, 256});
  // Layout 2 is absent for 1080i, so looking it up returns null.
  for (uint32_t layout : {1u, 4u, 8u}) b.add(k1080i, layout, 2, 540, 1, 0, true);
  for (uint32_t layout : {16u, 32u}) b.add(k1080i, layout, 1, 540, 1, 0, true);
  // Written out because this format has a single layout and no scaled forms.
  b.rows[b.n++] = RasterGeometry{kVideoFormat2160p, 1, 2160, 4096, 1, kLayoutFrame64, 0, 0, 42, 0};
  b.progressive(k1080p);
  b.progressive(k720p);
  b.scaled(2);
  b.scaled(4);
  // The sum is 22 standard-definition rows, 5 for 1080i, 1 for 2160p, 10 progressive and 28
  // scaled, making 66. Adding a format or layout means updating kRasterGeometryCount as well.
  if (b.n != kRasterGeometryCount) throw "row count";  // fails the constant evaluation
  return b.rows;
}

constexpr std::array<RasterGeometry, kRasterGeometryCount> kRasterFormatTable = buildTable();

}  // namespace

std::span<const RasterGeometry> rasterFormatTable() { return kRasterFormatTable; }

// All three keys must match exactly, so a mask of several layouts finds nothing. 1080i with layout
// 16 at scale 2 gives 540 lines of 960 pixels, while layout 64 at scale 2 gives null.
const RasterGeometry* findRasterGeometry(uint32_t videoFormat, uint32_t frameLayout, uint32_t scale) {
  for (const RasterGeometry& g : kRasterFormatTable) {
    if (g.videoFormat == videoFormat && g.frameLayout == frameLayout && g.rasterScale == scale) return &g;
  }
  return nullptr;
}

}  // namespace kelzi
