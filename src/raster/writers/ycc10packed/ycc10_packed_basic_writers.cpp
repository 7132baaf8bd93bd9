/*
 * Packs pixels as 10-bit codes in the order Cb Y Cr Y, three codes to a 32-bit word. Macroblocks,
 * 8-bit planes, 10-bit planar lines and RGB-coded macroblocks each reach that form by their own
 * route, mostly through a line of 16-bit codes that is then packed. Initialisation tries the
 * raster placement and sizes the scratch lines, so it must succeed before any write. The write
 * calls use scratch lines held in the writer and some change its configuration fields while they
 * run, so one object cannot serve two calls at once.
 */
#include "raster/writers/ycc10packed/ycc10_packed_basic_writers.h"

#include "raster/writers/common/lines8_walker.h"

#include <algorithm>
#include <cstring>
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

// Runs the placement for one macroblock without options and discards the plan, so that an unusable
// raster layout is reported by init instead of the first write. It also leaves elementsPerPixel at
// 1.
int32_t trialPlacement(RasterWriter& w, uint32_t pixels) {
  w.elementsPerPixel = 1;
  MacroblockRowPlan plan;
  return prepareMacroblockRow(w, nullptr, 1, pixels, plan);
}

// Reserves two codes a pixel plus 24 spare zeros, so width 1920 gives 3864 entries. The allocation
// exception is caught here and becomes a status in the callers.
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

// Codes of pixels [x, x + pixels) of a line, in raster order, packed from
// `entry` code slots into the word at `line` on (pack phase 10 * entry): the
// begun word ORed into, every word written whole up to the last code, which
// leaves the rest of a last, begun word zero for the next macroblock. A run
// that fills the line from a phase-0 start to its last pixel (`linePixels`)
// writes the whole padded line.
void packPhasedRun(const uint16_t* codes, uint32_t entry, uint32_t x, uint32_t pixels, uint32_t linePixels,
                   uint8_t* line) {
  // Position is counted in code slots. With entry 0 and x 16, first is 32, so packing starts in
  // word 10 at bit 20; with entry 1 it is 33, the start of word 11.
  const uint64_t first = entry + 2 * uint64_t{x}, end = first + 2 * uint64_t{pixels};
  auto* words = reinterpret_cast<uint32_t*>(line);
  packRun10Phased(codes, 2 * pixels, words + first / 3, static_cast<uint32_t>(10 * (first % 3)));
  if (entry == 0 && x == 0 && pixels == linePixels) {
    // Starts at the first word holding no code of the run: 16 pixels end at slot 32, so words 0 to
    // 10 stay and clearing begins at word 11.
    for (uint64_t k = (end + 2) / 3; k < packed10LineBytes(linePixels) / 4; ++k) std::memset(words + k, 0, 4);
  }
}

// One macroblock's lines from the pack phase at the raster address on.
struct PhasedPacked10Sink {
  const WriterKernels& kernels;
  uint32_t entry;
  uint32_t linePixels;
  bool clamp;
  void beginLine(uint8_t*) {}
  void endLine(uint8_t*) {}
  void segment(uint8_t* line, const MacroblockSegment& s) {
    // Two codes a pixel, so a segment may hold at most 16 pixels.
    uint16_t codes[32];
    kernels.packedCodes10(s.luma, s.cb, s.cr, codes, s.pixels, clamp);
    packPhasedRun(codes, entry, s.x, s.pixels, linePixels, line);
  }
};

}  // namespace

// Each step runs only if the previous one succeeded, and the first failure is the status returned.
// Clearing initialised at the end matters because the base init may already have set it, and the
// write calls rely on that flag.
int32_t Ycc10PackedWriter::init(const RasterConversionParams& params) {
  int32_t status = Ycc10PackedSimdWriter::init(params);
  if (status == kConvOk) status = trialPlacement(*this, scaledLinePixels(*this, width));
  if (status == kConvOk) status = expansion_.prepare(*this);
  if (status == kConvOk && !sizeCodes(planes8_, width)) status = kConvAllocFailed;
  if (status != kConvOk) initialised = 0;
  return status;
}

// The first-line argument and the options have no effect here: row 0 of the call lands at raster.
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
  // One buffer holds all three widened planes: w luma samples, then w / 2 each of Cb and Cr, 2 w
  // in total.
  uint16_t* y16 = planes8_.data();
  uint16_t* cb16 = y16 + w;
  uint16_t* cr16 = cb16 + half;
  uint16_t* codes = codeLine_.data();
  // Clears the unused slots of the last word so that no stale code is packed. Width 4 has 8 codes
  // in 3 words, which leaves slot 8 to zero.
  std::fill(codes + 2 * size_t{w}, codes + 3 * size_t{words}, uint16_t{0});
  const auto* y8 = static_cast<const uint8_t*>(luma);
  const auto* cb8 = static_cast<const uint8_t*>(cb);
  const auto* cr8 = static_cast<const uint8_t*>(cr);
  for (uint32_t line = 0; line < lineCount; ++line) {
    // v << 6 on the 14-bit scale is the code 4 v.
    widenPlanar8(y8 + size_t{line} * w, cb8 + size_t{line} * half, cr8 + size_t{line} * half, y16, cb16, cr16, w,
                 6);
    // A luma byte of 235 arrives here as 15040 and leaves as code 940. The false argument means no
    // limiting, even in a clamped writer.
    k.packedCodes10(y16, cb16, cr16, codes, w, false);
    packWords10(k.packLine10, codes, reinterpret_cast<uint32_t*>(raster + int64_t{line} * pitch), words);
  }
  return kConvOk;
}

int32_t Ycc10PackedWriter::writeLines8(const uint8_t* luma, const uint8_t* chroma, uint8_t* raster,
                                       uint32_t reserved, uint32_t lineCount, const ConvertOptions* options) {
  // The interleaved chroma pointer stands in for both chroma planes in the shared check.
  if (const int32_t s = checkLines8Call(*this, luma, chroma, chroma, raster, options); s != kConvOk) return s;
  if (scale != 1) return kConvPathUnsupported;
  // Works on a copy so the caller's options keep their own band flags; null options start from the
  // defaults. Both flags are then set, so every call is treated as a complete picture, with no
  // neighbouring band above or below.
  ConvertOptions o = options ? *options : ConvertOptions{};
  o.firstBand = 1;
  o.lastBand = 1;
  return Ycc10PackedSimdWriter::writeLines8(luma, chroma, raster, reserved, lineCount, &o);
}

int32_t Ycc10PackedWriter::writeMacroblocks(const uint16_t* macroblocks, uint8_t* raster, uint32_t reserved,
                                            uint32_t count, const ConvertOptions* options) {
  if (!initialised) return kConvNotInitialised;
  if (macroblocks == nullptr || raster == nullptr) return kConvNullBuffer;
  const uint32_t phase = options != nullptr ? options->packPhase : 0;
  // A phase is the bit offset of a code within a word, so only 0, 10 and 20 are possible. It is
  // checked only for a single macroblock, the one case that uses it here.
  if (count == 1 && phase != 0 && phase != 10 && phase != 20) return kConvPathUnsupported;
  const bool halved = HalvedChromaScratch::applies(*this);
  if (!halved && count != 1) {
    return Ycc10PackedSimdWriter::writeMacroblocks(macroblocks, raster, reserved, count, options);
  }
  // The expanded copy is plain 4:2:2 for the packed walk.
  const uint16_t* rows = halved ? expansion_.expanded(*this, macroblocks, count, options) : macroblocks;
  // The chroma expansion above must run first, while formatCode still tells the real chroma form.
  // From here the rows count as 4:2:2, and there must be no return before the field is restored.
  const uint32_t form = formatCode;
  formatCode = 1;
  const int32_t status = count == 1 ? writeOneMacroblock(rows, raster, phase, options)
                                    : Ycc10PackedSimdWriter::writeMacroblocks(rows, raster, reserved, count, options);
  formatCode = form;
  return status;
}

int32_t Ycc10PackedWriter::writeOneMacroblock(const uint16_t* macroblock, uint8_t* raster, uint32_t phase,
                                              const ConvertOptions* options) {
  const uint32_t linePixels = scaledLinePixels(*this, width);
  // The raised pitch stays in the member after the call.
  rasterRowBytes = static_cast<uint32_t>(std::max<uint64_t>(rasterRowBytes, packed10LineBytes(linePixels)));
  elementsPerPixel = 1;
  // Phase 20 becomes entry slot 2. The full line width goes along so that packPhasedRun can tell
  // when one macroblock fills the line and the padding must be cleared too.
  PhasedPacked10Sink sink{kernelTable(), phase / 10, linePixels, clamped()};
  return runMacroblockRow(macroblock, raster, scaledLinePixels(*this, 16), options, 1, sink);
}

// The base init comes first because it sets up the raster fields that the later steps depend on; a
// failure in any of them withdraws its success.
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
  // An uninitialised writer skips the preparation and is left to runPlanarLines10 to refuse.
  if (convert && initialised && !matrix.prepare(w)) return kConvAllocFailed;
  const uint32_t chroma = w / 2;
  return runPlanarLines10(*this, luma, cb, cr, raster, firstLine, lineCount, options, pitch, true,
                          [&](PlanarLines10 line, uint8_t* row) {
                            // The line description is taken by value, so it can be replaced by the
                            // converted one without touching the caller's planes.
                            if (convert) line = matrix.convert(planarHelper, line);
                            // The whole buffer is cleared for each row, because packLine also
                            // packs slots beyond the last pixel as padding.
                            std::fill(codes_.begin(), codes_.end(), uint16_t{0});
                            // Raster order Cb Y Cr Y, codes p & 1023.
                            for (uint32_t x = 0; x < w; ++x) {
                              // An odd width has one more pixel pair than chroma samples, so the
                              // last sample is repeated: at width 5 there are 2, and pixel 4 uses
                              // sample 1.
                              const uint32_t k = chroma ? std::min(x / 2, chroma - 1) : 0;
                              // Even pixels carry Cb and odd ones Cr. A one-pixel line has no
                              // chroma at all and takes 512, the neutral middle code.
                              const uint16_t c = chroma ? (x % 2 ? line.cr[k] : line.cb[k]) : 512;
                              codes_[2 * size_t{x}] = static_cast<uint16_t>(c & 1023);
                              codes_[2 * size_t{x} + 1] = static_cast<uint16_t>(line.luma[x] & 1023);
                            }
                            packLine(codes_, w, row);
                            return kConvOk;
                          });
}

// The order of the tests decides the status: a wrong formatCode is reported before a placement
// failure, and an unserved scale only after the placement has been accepted.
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
  // Side-by-side halves of several macroblocks would land on each other.
  const bool single = count == 1;
  if (!single && options != nullptr && options->splitEven != 0) return kConvPathUnsupported;
  // The pitch of the call is at least the padded line.
  const uint32_t linePixels = rgbLinePixels(*this, width);
  const uint64_t padded = packed10LineBytes(width);
  const uint32_t savedPitch = rasterRowBytes;
  // The raised pitch is in force only while the plan is made. The member is restored before the
  // status is tested, so a failed call leaves it unchanged as well.
  rasterRowBytes = static_cast<uint32_t>(std::max<uint64_t>(rasterRowBytes, padded));
  MacroblockRowPlan plan;
  // The product is taken in 64 bits and capped at the width, so three macroblocks on a 40-pixel
  // raster give 40 pixels, not 48.
  const uint32_t pixels = rgbLinePixels(*this, std::min<uint64_t>(uint64_t{count} * 16, width));
  const int32_t status = prepareMacroblockRow(*this, options, 1, pixels, plan);
  rasterRowBytes = savedPitch;
  if (status != kConvOk) return status;
  const bool bt601 = codedColourFlag != 0;
  // A line's codes by pixel, pixels [from, to) written. One macroblock is
  // packed from phase 0 at the raster address, whatever packPhase says.
  uint8_t* current = nullptr;
  uint32_t from = 0, to = 0;
  // Packs the line gathered so far; before the first segment there is none. A single macroblock
  // writes just the pixels it covers, while a longer row writes the whole padded line.
  auto flush = [&]() {
    if (current == nullptr) return;
    if (single) {
      packPhasedRun(codes_.data() + 2 * size_t{from}, 0, from, to - from, linePixels, current);
    } else {
      packLine(codes_, pixels, current);
    }
  };
  auto segment = [&](uint8_t* lineStart, const RgbCodedSegment& s) {
    // A new line address closes the previous line. The segments of a line must therefore arrive
    // together: coming back to a line would start again from zeroed codes.
    if (lineStart != current) {
      flush();
      current = lineStart;
      from = s.x;
      to = s.x;
      std::fill(codes_.begin(), codes_.end(), uint16_t{0});
    }
    from = std::min(from, s.x);
    to = std::max(to, s.x + s.pixels);
    // Takes pixels in pairs that share one Cb and one Cr. Segments must start on an even pixel to
    // keep the Cb Y Cr Y order along the line.
    for (uint32_t p = 0; p < s.pixels; p += 2) {
      const YccOfRgb16 v = forwardPair16(bt601, s.red + p, s.green + p, s.blue + p);
      const size_t at = 2 * (size_t{s.x} + p);
      // Averages the pair's chroma at 16 bits, then drops 6 bits: 32768 and 32896 average to
      // 32832, which is code 513.
      codes_[at] = static_cast<uint16_t>(((v.cb[0] + v.cb[1]) >> 1) >> 6);
      codes_[at + 1] = static_cast<uint16_t>(v.y[0] >> 6);
      // For an odd last pixel only Cb and Y are stored; the Cr and second Y slots are not written
      // for it.
      if (p + 1 < s.pixels) {
        codes_[at + 2] = static_cast<uint16_t>(((v.cr[0] + v.cr[1]) >> 1) >> 6);
        codes_[at + 3] = static_cast<uint16_t>(v.y[1] >> 6);
      }
    }
  };
  walkRgbCodedRow(*this, plan, macroblocks, nullptr, raster, segment);
  // The last line has no following segment to close it, so it would be lost without this call.
  flush();
  return kConvOk;
}

// These return null when memory runs out; a new writer needs a successful init before it accepts
// writes.
RasterWriter* createYcc10PackedWriter() { return new (std::nothrow) Ycc10PackedWriter(); }
RasterWriter* createYcc10PackedPlanarWriter() { return new (std::nothrow) Ycc10PackedPlanarWriter(); }
RasterWriter* createYcc10PackedFromRgbWriter() { return new (std::nothrow) Ycc10PackedFromRgbWriter(); }

}  // namespace kelzi
