/*
 * Turns one band of 16 raster lines into macroblock units of 8-sample block rows. Both read
 * operations end in readBand, which checks the configuration, lets the derived class prepare
 * through preparePath, verifies the block positions and then handles one line at a time. Each line
 * is located by lineAt, decoded by decodeRow into the scratch lines luma_, c1_, c2_ and alpha_,
 * and copied from there into every unit of the band. The scratch lines and path_ belong to the
 * object and are overwritten by each call, so two reads must not run on one reader at the same
 * time.
 */
#include "raster/readers/band_reader.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "raster/core/block_geometry.h"

namespace kelzi {

namespace {

// Block positions of the 4:4:4 and alpha macroblocks as block-order code 7
// places them; used whatever code the converter was configured with, since only
// code 7 fills those entries.
constexpr uint16_t k444Positions[12] = {0, 8, 48, 56, 16, 24, 64, 72, 32, 40, 80, 88};
constexpr uint16_t kAlphaPositions[4] = {0, 8, 16, 24};

// One block row is eight 16-bit samples, hence 16 bytes.
inline void copyRow(int16_t* dst, const int16_t* src) { std::memcpy(dst, src, 16); }

}  // namespace

SampleLimits readerLimits(const RasterConverter& c, bool keepUnsigned) {
  const int depth = c.bitDepth;
  const int32_t top = (1 << depth) - 1;
  // A configured level above the depth's top code is cut to it: at depth 10, 4095 becomes 1023.
  auto bound = [&](uint16_t v) { return static_cast<int16_t>(std::min<int32_t>(v, top)); };
  SampleLimits l;
  // auxWords: luma maximum, luma minimum, chroma maximum, chroma minimum. An
  // unset pair (maximum 0) leaves the whole code range open.
  const bool lumaSet = c.auxWords[0] != 0;
  const bool chromaSet = c.auxWords[2] != 0;
  // The maximum alone decides whether a pair counts as set, so a minimum given with a maximum of 0
  // is ignored.
  l.lumaMax = lumaSet ? bound(c.auxWords[0]) : static_cast<int16_t>(top);
  l.lumaMin = lumaSet ? bound(c.auxWords[1]) : 0;
  l.chromaMax = chromaSet ? bound(c.auxWords[2]) : static_cast<int16_t>(top);
  l.chromaMin = chromaSet ? bound(c.auxWords[3]) : 0;
  l.levelShift = keepUnsigned ? 0 : static_cast<int16_t>(1 << (depth - 1));
  return l;
}

size_t BandReader::defaultRowBytes() const {
  // Pair-stored pixels take half a pair each (an odd width ends on a half pair).
  const size_t w = width;
  // With pairs of 4 bytes, a width of 5 gives 5 * 4 / 2 = 10 bytes: two whole pairs and half of a
  // third.
  return traits_.pairs ? w * traits_.groupBytes / 2 : w * traits_.groupBytes;
}

size_t BandReader::linePitch() const {
  const size_t pitch = rowBytes ? rowBytes : defaultRowBytes();
  return pitch - pitch % traits_.pitchAlign;
}

int64_t BandReader::lineOffset(uint32_t k) const {
  const int64_t s = static_cast<int64_t>(linePitch());
  int64_t a = static_cast<int64_t>(height / 2) * s + fieldGap;
  a -= a % traits_.pitchAlign;
  const int64_t half = k / 2;
  // If the lines are not addressed as a frame, group A steps over every second raster line, while
  // B and C step line by line inside one stored field.
  const bool asFrame = frameLines(planarCall());
  switch (layoutGroupOf(frameLayout)) {
    case LayoutGroup::A:
      return asFrame ? k * s : 2 * static_cast<int64_t>(k) * s;
    case LayoutGroup::B:
      if (!asFrame) return k * s;
      return (k % 2) ? a + half * s : half * s;
    case LayoutGroup::C:
      if (!asFrame) return k * s;
      return (k % 2) ? half * s : a + half * s;
    default:
      return -1;
  }
}

int32_t BandReader::readMacroblocks(const uint8_t* raster, int16_t* macroblocks, int16_t*,
                                    uint32_t macroblockCount, const ConvertOptions* options) {
  // The caller's alpha buffer is not passed on, so this operation leaves it untouched.
  return readBand(raster, macroblocks, nullptr, macroblockCount, false, options);
}

int32_t BandReader::readMacroblocksOther(const uint8_t* raster, int16_t* macroblocks,
                                         int16_t* alphaMacroblocks, uint32_t pixelCount,
                                         const ConvertOptions* options) {
  if (!traits_.anyWidthOffered) return kConvNotOffered;
  return readBand(raster, macroblocks, alphaMacroblocks, pixelCount, true, options);
}

// Answers from the configuration alone, without buffers. The order of the tests decides which
// status is reported when several conditions fail; the class's own refusal comes last.
int32_t BandReader::refusal(ReadOperation operation) const {
  if (!initialised) return kConvNotInitialised;
  if (operation == ReadOperation::kMacroblocksOther && !traits_.anyWidthOffered) return kConvNotOffered;
  if (operation == ReadOperation::kPlanarLines) {
    if (!traits_.planarOffered) return kConvPathUnsupported;
    if (sampleSizeCode != 1 && sampleSizeCode != 2) return kConvSampleSizeUnsupported;
    // 16-bit planes are served for form code 1 only, 8-bit planes for 1, 256 and 512.
    const bool served = sampleSizeCode == 2 ? formatCode == 1
                                            : (formatCode == 1 || formatCode == 256 || formatCode == 512);
    if (!served) return kConvSamplingUnsupported;
    if (width % 2 != 0) return kConvOddSize;
  }
  if (lineOffset(0) < 0) return kConvLayoutUnsupported;
  if (!readerDepthServed(bitDepth)) return kConvPathUnsupported;
  return classRefusal(operation);
}

const uint8_t* BandReader::lineAt(const uint8_t* raster, uint32_t k) { return raster + lineOffset(k); }

bool BandReader::hasSources(const uint8_t* raster, const ConvertOptions&, ReadOperation) { return raster != nullptr; }

int32_t BandReader::preparePath(ReadPath path, const SampleLimits& limits) {
  // Set before prepareCall, because readPath(), planarCall() and callDepth() answer from it while
  // the class prepares.
  path_ = path;
  return prepareCall(path == ReadPath::kAnyWidth, limits);
}

// The buffers grow but never shrink, so a later call of the same or a smaller width allocates
// nothing. A failed allocation is reported as false.
bool BandReader::ensureScratch(size_t pixels) {
  const size_t n = pixels + 32;
  try {
    // All four: an earlier call may have grown some of them and then failed.
    if (luma_.size() < n || c1_.size() < n || c2_.size() < n || alpha_.size() < n) {
      luma_.assign(n, 0);
      c1_.assign(n, 0);
      c2_.assign(n, 0);
      alpha_.assign(n, 0);
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// Splits a line into at most three decodes: whole macroblocks, the columns of a partial last one,
// and a lone last pixel. For pairs of 4 bytes with readable 37 and wholePixels 32, pixels 0-31 and
// 32-35 are decoded straight from the raster; pixel 36 comes from the half pair at byte 18 * 4 =
// 72 and lands in luma_[36] and c1_[18].
void BandReader::decodeRow(const uint8_t* line, size_t readable, size_t wholePixels,
                           bool withAlpha) {
  const bool chromaHalf = traits_.shape == Shape::kYcc422;
  auto out = [&](size_t first) {
    // Two pixels share one chroma sample in 4:2:2, so output from pixel 32 on starts at chroma
    // sample 16.
    const size_t c = chromaHalf ? first / 2 : first;
    return LineOutput{luma_.data() + first, c1_.data() + c, c2_.data() + c,
                      withAlpha ? alpha_.data() + first : nullptr};
  };
  // Pair-stored pixels are decoded in whole pairs; a lone last pixel below.
  const size_t decodable = traits_.pairs ? (readable & ~size_t{1}) : readable;
  const size_t whole = std::min(wholePixels, decodable);
  if (whole) decodeLine(line, 0, whole, false, withAlpha, out(0));
  if (decodable > whole) decodeLine(line, whole, decodable - whole, true, withAlpha, out(whole));
  if (decodable == readable) return;
  // Odd width: the raster holds the first half of the last pair only.
  alignas(16) uint8_t pair[16];
  const size_t lone = readable - 1;
  const size_t pairStart = (lone / 2) * traits_.groupBytes;
  // The neutral fill comes first, as the copy below replaces only the first half of the pair. For
  // words, 0x00 in even bytes and 0x80 in odd ones reads as 0x8000 in little-endian order.
  for (size_t i = 0; i < sizeof(pair); ++i)
    pair[i] = traits_.signedSamples ? 0x00 : (traits_.neutralWordBytes == 2 && i % 2 == 0) ? 0x00 : 0x80;
  std::memcpy(pair, line + pairStart, traits_.groupBytes / 2);
  // Local outputs keep the made-up second pixel of the pair out of the scratch lines.
  int16_t y[2], cb[1], cr[1], a[2];
  // Decode as if the pair were the line's first, then keep pixel `lone`.
  decodeLine(pair, 0, 2, lone >= wholePixels, withAlpha,
             LineOutput{y, cb, cr, withAlpha ? a : nullptr});
  luma_[lone] = y[0];
  c1_[lone / 2] = cb[0];
  c2_[lone / 2] = cr[0];
  if (withAlpha) alpha_[lone] = a[0];
}

// Every refusal, a failed allocation included, returns before the first write to the caller's
// macroblocks. A count of zero passes the same configuration checks and then succeeds without
// writing.
int32_t BandReader::readBand(const uint8_t* raster, int16_t* macroblocks,
                             int16_t* alphaMacroblocks, uint32_t count, bool anyWidth,
                             const ConvertOptions* options) {
  if (!initialised) return kConvNotInitialised;
  const bool alphaRead = anyWidth && readsAlpha();
  const ConvertOptions none{};
  const ConvertOptions& opts = options ? *options : none;
  const ReadOperation operation = anyWidth ? ReadOperation::kMacroblocksOther : ReadOperation::kMacroblocks;
  if (!hasSources(raster, opts, operation) || !macroblocks || (alphaRead && !alphaMacroblocks)) return kConvNullBuffer;
  if (lineOffset(0) < 0) return kConvLayoutUnsupported;
  if (!readerDepthServed(bitDepth)) return kConvPathUnsupported;
  if (const int32_t s = preparePath(anyWidth ? ReadPath::kAnyWidth : ReadPath::kMacroblocks,
                                    readerLimits(*this, opts.keepUnsigned));
      s != kConvOk)
    return s;
  // The traits are read from here on because prepareCall may have changed them for this call.
  elementsPerPixel = traits_.samplesPerPixel;

  // Units of the macroblock form.
  const bool is444 = traits_.shape == Shape::k444;
  // Unit sizes follow from the sample counts at 2 bytes each: 4:2:2 has 256 luma and 256 chroma
  // samples, so 1024 bytes; 4:4:4 has 3 * 256 samples, so 1536; the six-block forms have 6 * 64,
  // so 768.
  uint32_t unitPixels = 16, unitBytes = 1024;
  bool halfHeight = false, stacked = false;
  const uint32_t form = is444 ? 1 : formatCode;
  if (is444) {
    unitBytes = 1536;
  } else if (form == 1) {
    halfHeight = blockLayout == 2 || blockLayout == 8;
    unitBytes = halfHeight ? 512 : 1024;
  } else if (form == 8) {
    unitBytes = 768;
  } else if (form == 0x20) {
    unitPixels = 32;
    unitBytes = 768;
    stacked = opts.squareMacroblock != 0;
  } else {
    return kConvPathUnsupported;
  }

  // Block positions (units of 8 samples) and a check that each lies in its unit.
  uint16_t pos[12];
  size_t used = 0;
  if (is444) {
    for (int i = 0; i < 12; ++i)
      pos[i] = blockLayout == 7 ? blockOffset[kBlock444First + i] : k444Positions[i];
    used = 12;
  } else {
    for (int i = 0; i < 8; ++i) pos[i] = blockOffset[i];
    if (form != 1) {
      // Six-block units: Cb one block before the Cb upper position, Cr at the Cr upper one.
      if (pos[kBlockCbUpper] < 8) return kConvPathUnsupported;
      // One block is 8 rows of 8 samples, so a position of 40 becomes 32; the test above keeps the
      // unsigned subtraction from wrapping. The lower roles take over the upper positions so that
      // the range check below sees valid values for them too.
      pos[kBlockCbUpper] = static_cast<uint16_t>(pos[kBlockCbUpper] - 8);
      pos[kBlockCbLower] = pos[kBlockCbUpper];
      pos[kBlockCrLower] = pos[kBlockCrUpper];
    }
    used = 8;
  }
  for (size_t i = 0; i < used; ++i) {
    const bool lowerRole = !is444 && (i == kBlockLumaLowerLeft || i == kBlockLumaLowerRight ||
                                      i == kBlockCbLower || i == kBlockCrLower);
    // Half-height units stop after 8 lines, so their lower positions are never written and need
    // not fit.
    if (halfHeight && lowerRole) continue;
    // unitBytes / 16 is the unit's size in rows of 8 samples. A 1024-byte unit has 64 rows, so a
    // block may start at row 56 at the latest.
    if (pos[i] + 8u > unitBytes / 16) return kConvPathUnsupported;
  }
  // Alpha macroblocks are 16 x 16: read with 4:2:2 and 4:4:4 macroblocks only.
  if (alphaRead && form != 1) return kConvPathUnsupported;
  uint16_t alphaPos[4];
  for (int i = 0; i < 4; ++i)
    alphaPos[i] = blockLayout == 7 ? blockOffset[kBlockAlphaFirst + i] : kAlphaPositions[i];
  for (uint16_t p : alphaPos)
    if (alphaRead && p + 8u > 32) return kConvPathUnsupported;

  // Pixels of the band: the any-width read takes the caller's width; the other
  // the unit count. Nothing right of the configured width is read.
  size_t units, pixels;
  if (anyWidth) {
    pixels = count;
    // A partial last unit counts as a whole one: 37 pixels in units of 16 give 3 units.
    units = (pixels + unitPixels - 1) / unitPixels;
  } else if (traits_.wholeBandAlways) {
    pixels = width;
    units = (pixels + unitPixels - 1) / unitPixels;
  } else {
    units = count;
    pixels = static_cast<size_t>(count) * unitPixels;
  }
  if (units == 0) return kConvOk;
  const size_t readable = std::min<size_t>(pixels, width);
  // Only the any-width read marks partial columns; for 37 pixels, the last 5 fall outside the 32
  // whole ones.
  const size_t wholePixels = anyWidth ? (pixels / 16) * 16 : pixels;
  const size_t span = units * unitPixels;
  if (!ensureScratch(span)) return kConvAllocFailed;
  // Samples right of the raster stay 0 (mid level).
  const size_t chromaReadable = is444 ? readable : (readable + 1) / 2;
  // Earlier calls may have left samples here. Clearing once per call is enough, since decodeRow
  // asks for the same first `readable` pixels on each line.
  std::fill(luma_.begin() + static_cast<std::ptrdiff_t>(readable), luma_.end(), int16_t{0});
  std::fill(alpha_.begin() + static_cast<std::ptrdiff_t>(readable), alpha_.end(), int16_t{0});
  std::fill(c1_.begin() + static_cast<std::ptrdiff_t>(chromaReadable), c1_.end(), int16_t{0});
  std::fill(c2_.begin() + static_cast<std::ptrdiff_t>(chromaReadable), c2_.end(), int16_t{0});

  // Lines of the band: all 16, or those above the raster's bottom edge.
  const uint32_t missing = opts.lastRowPartial ? std::min<uint32_t>(padLines, 15) : 0;
  const uint32_t valid = 16 - missing;
  const size_t unitSamples = unitBytes / 2;
  // The line loop writes valid lines only, so the rows below them have to be cleared beforehand.
  if (missing) std::memset(macroblocks, 0, units * unitBytes);
  // An alpha buffer supplied to a class that does not read alpha is filled with 0 instead of being
  // left unset.
  if (alphaMacroblocks && (missing || !alphaRead))
    std::memset(alphaMacroblocks, 0, units * 512);

  uint32_t lines = valid;
  if (halfHeight || (form == 0x20 && !stacked)) lines = std::min<uint32_t>(valid, 8);

  const int16_t* L = luma_.data();
  const int16_t* B = c1_.data();
  const int16_t* R = c2_.data();
  const int16_t* A = alpha_.data();
  for (uint32_t k = 0; k < lines; ++k) {
    decodeRow(lineAt(raster, k), readable, wholePixels, alphaRead);
    const uint32_t r = k & 7;
    const bool lower = k >= 8;
    for (size_t u = 0; u < units; ++u) {
      int16_t* mb = macroblocks + u * unitSamples;
      // Positions count rows of 8 samples, so position 16 with row 3 is sample 128 + 24 = 152 of
      // the unit.
      auto row = [&](uint16_t p, uint32_t rowIndex) { return mb + 8 * p + 8 * rowIndex; };
      if (alphaRead) {
        int16_t* am = alphaMacroblocks + u * 256;
        copyRow(am + 8 * alphaPos[lower ? 2 : 0] + 8 * r, A + 16 * u);
        copyRow(am + 8 * alphaPos[lower ? 3 : 1] + 8 * r, A + 16 * u + 8);
      }
      if (is444) {
        const int16_t* comp[3] = {L, B, R};
        for (int c = 0; c < 3; ++c) {
          copyRow(row(pos[4 * c + (lower ? 2 : 0)], r), comp[c] + 16 * u);
          copyRow(row(pos[4 * c + (lower ? 3 : 1)], r), comp[c] + 16 * u + 8);
        }
        continue;
      }
      if (form == 0x20) {
        const int16_t* l = L + 32 * u;
        const int16_t* b = B + 16 * u;
        const int16_t* cr = R + 16 * u;
        int16_t* cbRow = row(pos[kBlockCbUpper], r);
        int16_t* crRow = row(pos[kBlockCrUpper], r);
        if (!stacked) {
          for (int i = 0; i < 4; ++i) copyRow(row(pos[i], r), l + 8 * i);
          for (int i = 0; i < 8; ++i) {
            // The scratch chroma is at half width; taking every second sample without averaging
            // leaves one for every four pixels.
            cbRow[i] = b[2 * i];
            crRow[i] = cr[2 * i];
          }
        } else {
          copyRow(row(pos[lower ? kBlockLumaLowerLeft : kBlockLumaUpperLeft], r), l);
          copyRow(row(pos[lower ? kBlockLumaLowerRight : kBlockLumaUpperRight], r), l + 8);
          const int at = lower ? 4 : 0;
          for (int i = 0; i < 4; ++i) {
            cbRow[at + i] = b[2 * i];
            crRow[at + i] = cr[2 * i];
          }
        }
        continue;
      }
      copyRow(row(pos[lower ? kBlockLumaLowerLeft : kBlockLumaUpperLeft], r), L + 16 * u);
      copyRow(row(pos[lower ? kBlockLumaLowerRight : kBlockLumaUpperRight], r), L + 16 * u + 8);
      if (form == 1) {
        copyRow(row(pos[lower ? kBlockCbLower : kBlockCbUpper], r), B + 8 * u);
        copyRow(row(pos[lower ? kBlockCrLower : kBlockCrUpper], r), R + 8 * u);
      } else {
        // 4:2:0 with alternating line pairs: lines 0, 1, 4, 5, ... give Cr, the others Cb.
        const uint32_t chromaRow = 2 * (k / 4) + (k % 2);
        if (k % 4 < 2)
          copyRow(row(pos[kBlockCrUpper], chromaRow), R + 8 * u);
        else
          copyRow(row(pos[kBlockCbUpper], chromaRow), B + 8 * u);
      }
    }
  }
  return kConvOk;
}

}  // namespace kelzi
