// The macroblock-row walker every macroblock writer shares: where each line of
// a decoded macroblock row goes in the raster (frame layout, field, line
// spacing, bottom trimming, side-by-side halves), how many pixels a line holds
// (the exact raster width, never whole macroblocks past it), and the gathering
// of one line of one macroblock into contiguous samples (with the optional
// BT.601/BT.709 step). A writer family supplies only a sink that turns those
// samples into its raster format.
//
// Use, in a writer's writeMacroblocks / writeMacroblocksOther:
//   1. check initialised (-1) and the pointers (-2);
//   2. elementsPerPixel = ...; prepareMacroblockRow(*this, options, elementBytes,
//      linePixels, plan)  (computes the geometry, trims and places the lines);
//   3. walkMacroblockRow(*this, plan, macroblocks, raster, colourStep, sink).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "raster/core/convert_options.h"
#include "raster/core/raster_writer.h"
#include "raster/kernels/colour_step.h"
#include "raster/kernels/ycc422_kernels.h"

namespace kelzi {

// Macroblocks of a decoded row are 1024 bytes apart (eight 128-byte block slots
// located by blockOffset). At scale 2 and 4 each slot holds the reduced block
// the reduced-size stages leave: rows of 4 (half) or 2 (quarter) samples, at
// the starts reducedRowStart gives.
inline constexpr uint32_t kMacroblockSamples = 512;

// Where row `row` (in picture order) of a reduced block starts in its slot, in
// samples. Frame pictures (each decoded picture a whole frame) keep 4 rows at
// half size and 2 at quarter size, one after another. Field pictures keep 8
// and 4: at half size the even rows come first (rows 0, 2, 4, 6, 1, 3, 5, 7),
// at quarter size two groups of eight words each hold rows 0 and 2, then 1 and 3.
inline uint32_t reducedRowStart(uint32_t scale, bool framePicture, uint32_t row) {
  if (scale == 2) return framePicture ? 4 * row : (row & 1) * 16 + (row >> 1) * 4;
  return framePicture ? 2 * row : (row & 1) * 8 + (row >> 1) * 2;
}

struct MacroblockRowPlan {
  struct Line {
    uint64_t offset = 0;   // bytes from the call's raster address to the line start
    // offset = (rowElements + secondField * fieldOffset) * elementBytes: the
    // parts a writer with a second, smaller plane scales apart.
    uint64_t rowElements = 0;
    uint8_t secondField = 0;
    uint16_t shift = 0;    // pixels the line's macroblocks move right (side-by-side halves)
    uint8_t lower = 0;     // 0: upper-half blocks (entries 0, 1, 4, 6); 1: lower (2, 3, 5, 7)
    uint8_t blockRow = 0;  // row within the (reduced) block
    uint16_t rowStart = 0; // where that row starts in the block slot, in samples
  };
  Line lines[32];
  uint32_t lineCount = 0;
  uint32_t pixels = 0;            // pixels written per line (from the line's left edge)
  uint32_t macroblockPixels = 16; // 16, 8 or 4 at scale 1, 2, 4
  uint32_t rowSamples = 8;        // luma samples of one block row (half a macroblock line)
  uint32_t macroblocks = 0;       // macroblocks read per line: those holding the call's pixels
};

// Pixels of an output line for a call covering `fullScalePixels` pixels of the
// full-size picture: at most the description's width, divided by the scale and
// made even at scales 2 and 4 (the reduced raster's width); 0 for another scale.
uint32_t scaledLinePixels(const RasterConverter& converter, uint32_t fullScalePixels);

// Computes the block geometry (elementsPerPixel must be set), applies the bottom
// trimming of `lastRowPartial` and lists the lines of the row with their
// raster offsets. `options` may be null (all clear); the geometry sees a copy
// with splitTenBit set to `splitTenBit` (1 only for the split 10-bit raster,
// whose field offset covers 1.25 pitches). Scale 2 and 4 serve the layouts
// that hold one picture at reduced size (16, 32, 512, 1024): the reduced lines
// of the row go to consecutive raster rows, the upper blocks' lines first (with
// field macroblocks: the first field's), then the lower blocks' (none for
// macroblock layouts 2 and 8), or with side-by-side halves on the upper lines'
// rows one reduced macroblock to the right; a partial last row keeps the lines
// of the picture at that size. Returns 0, or kConvLayoutUnsupported for a
// placement the walker cannot do safely: a frame layout outside the
// geometry's five groups; a scale other than 1, 2 and 4; reduced sizes in any
// other layout; field macroblocks whose lower half would start half a line in.
int32_t prepareMacroblockRow(RasterWriter& writer, const ConvertOptions* options,
                             uint8_t elementBytes, uint32_t linePixels, MacroblockRowPlan& plan,
                             uint8_t splitTenBit = 0);

// One line of one macroblock, gathered: luma of the left then the right block
// row, chroma of the half's Cb and Cr rows (always the whole macroblock line,
// whatever `pixels` says).
struct MacroblockSegment {
  alignas(16) uint16_t luma[16];
  alignas(16) uint16_t cb[8];
  alignas(16) uint16_t cr[8];
  uint32_t x = 0;        // first pixel of the segment within the line
  uint32_t pixels = 0;   // pixels to write, 1 .. macroblockPixels
  bool whole = false;    // pixels == macroblockPixels
};

// Places macroblock `mb` of a planned line: its first pixel within the line
// and the pixels it has there (the last one cut by the row's width). False
// once the macroblock starts at or past the end of the line.
inline bool placeSegment(const MacroblockRowPlan& plan, const MacroblockRowPlan::Line& line, uint32_t mb,
                         MacroblockSegment& segment) {
  const uint64_t x = uint64_t{mb} * plan.macroblockPixels + line.shift;
  if (x >= plan.pixels) return false;
  segment.x = static_cast<uint32_t>(x);
  segment.pixels =
      static_cast<uint32_t>(plan.pixels - x < plan.macroblockPixels ? plan.pixels - x : plan.macroblockPixels);
  segment.whole = segment.pixels == plan.macroblockPixels;
  return true;
}

// Where one planned line's four block rows start inside a macroblock (in
// samples): left luma, right luma, Cb, Cr.
struct SegmentSources {
  size_t left, right, cb, cr;
};
SegmentSources segmentSources(const RasterConverter& converter, const MacroblockRowPlan& plan,
                              const MacroblockRowPlan::Line& line);
// The same starts as the kernels take them.
inline MacroblockLineOffsets macroblockLineOffsets(const SegmentSources& at) {
  return {static_cast<uint32_t>(at.left), static_cast<uint32_t>(at.right), static_cast<uint32_t>(at.cb),
          static_cast<uint32_t>(at.cr)};
}

// Applies the colour step to a gathered segment (10-bit domain: value =
// sample >> 4, stored back << 4).
void colourStepSegment(const ColourStep& colourStep, uint32_t rowSamples,
                       MacroblockSegment& segment);

// Gathers one macroblock's line (the macroblock's first sample at `macroblock`)
// and applies `colourStep` when it holds a step.
inline void gatherMacroblockSegment(const SegmentSources& at, uint32_t rowSamples,
                                    const uint16_t* macroblock,
                                    const ColourStep& colourStep,
                                    MacroblockSegment& segment) {
  if (rowSamples == 8) {  // full size: fixed-length copies the compiler inlines
    std::memcpy(segment.luma, macroblock + at.left, 16);
    std::memcpy(segment.luma + 8, macroblock + at.right, 16);
    std::memcpy(segment.cb, macroblock + at.cb, 16);
    std::memcpy(segment.cr, macroblock + at.cr, 16);
  } else {
    const size_t bytes = size_t{rowSamples} * sizeof(uint16_t);
    std::memcpy(segment.luma, macroblock + at.left, bytes);
    std::memcpy(segment.luma + rowSamples, macroblock + at.right, bytes);
    std::memcpy(segment.cb, macroblock + at.cb, bytes);
    std::memcpy(segment.cr, macroblock + at.cr, bytes);
  }
  if (colourStep) colourStepSegment(colourStep, rowSamples, segment);
}

// A sink that can write whole full-size macroblocks of a line straight from
// the row, without gathering each one: sink.wholeMacroblocks(lineStart, x,
// firstMacroblock, offsets, count) writes `count` macroblocks' 16 pixels each
// from pixel x on.
template <class Sink>
concept WholeMacroblockSink = requires(Sink& s, uint8_t* line, const uint16_t* mb, const SegmentSources& at) {
  s.wholeMacroblocks(line, uint32_t{}, mb, at, uint32_t{});
};

// Drives a sink over every planned line: sink.beginLine(lineStart), then
// sink.segment(lineStart, segment) for every macroblock of the call
// (plan.macroblocks) whose pixels start inside the line, then
// sink.endLine(lineStart). At full size without a colour step, a sink that
// writes whole macroblocks is given the line's whole macroblocks at once and
// segments only for a partial last one.
template <class Sink>
void walkMacroblockRow(const RasterConverter& converter, const MacroblockRowPlan& plan,
                       const uint16_t* macroblocks, uint8_t* raster,
                       ColourStep colourStep, Sink& sink) {
  MacroblockSegment segment{};
  for (uint32_t i = 0; i < plan.lineCount; ++i) {
    const MacroblockRowPlan::Line& line = plan.lines[i];
    uint8_t* lineStart = raster + line.offset;
    const SegmentSources at = segmentSources(converter, plan, line);
    sink.beginLine(lineStart);
    uint32_t mb = 0;
    if constexpr (WholeMacroblockSink<Sink>) {
      if (!colourStep && plan.rowSamples == 8 && plan.macroblockPixels == 16 && plan.pixels > line.shift) {
        const uint32_t whole = std::min<uint32_t>(plan.macroblocks, (plan.pixels - line.shift) / 16);
        if (whole != 0) sink.wholeMacroblocks(lineStart, line.shift, macroblocks, at, whole);
        mb = whole;
      }
    }
    for (; mb < plan.macroblocks; ++mb) {
      if (!placeSegment(plan, line, mb, segment)) break;
      gatherMacroblockSegment(at, plan.rowSamples, macroblocks + size_t{mb} * kMacroblockSamples,
                              colourStep, segment);
      sink.segment(lineStart, segment);
    }
    sink.endLine(lineStart);
  }
}

}  // namespace kelzi
