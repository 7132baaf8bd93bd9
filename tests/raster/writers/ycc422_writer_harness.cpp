/*
 * Computes, one sample at a time, the bytes a 4:2:2 writer should leave in a raster, and builds
 * and runs the real writer for comparison. One WriterSetup drives both sides: paramsOf and
 * makeWriter turn it into a writer, while pitchOf, rasterBytesFor and expectedRaster turn it into
 * sizes and bytes. The model trims the row, places each line, then converts its samples. A caller
 * must init the writer with paramsOf of the same setup before runWriter, or the two sides describe
 * different rasters.
 */
#include "ycc422_writer_harness.h"

#include <algorithm>

#include "raster/writers/ycc10packed/ycc10_packed_simd_writer.h"
#include "raster/writers/ycc16/ycc16_simd_writer.h"
#include "raster/writers/ycc8/ycc8_simd_writer.h"

namespace kelzi::test {

namespace {

// Scales other than 2 and 4 count as full size, so a setup with a refused scale such as 3 still
// gets a raster size.
uint32_t shiftOf(uint32_t scale) { return scale == 2 ? 1 : scale == 4 ? 2 : 0; }

uint8_t byteOf(uint16_t x, bool clamp) {
  // The sum wraps to 16 bits and is then read as signed, so samples from 0x7FE0 to 0xFFDF turn
  // negative and end at 0, or at 1 when clamped. 0x3FFF gives 256 and is cut to 255 or 254.
  int v = static_cast<int16_t>(static_cast<uint16_t>(x + 32)) >> 6;
  if (clamp) v = std::clamp(v, 1, 254);
  return static_cast<uint8_t>(std::clamp(v, 0, 255));
}

uint16_t wordOf(uint16_t x, bool clamp, bool twelve) {
  // Keeps the bits below the significant ones and wraps at 16 bits: 0x1001 becomes 0x4004, and
  // 0x4000 becomes 0 before any clamp.
  uint16_t w = static_cast<uint16_t>(x * 4);
  if (clamp) w = std::clamp<uint16_t>(w, 0x0100, twelve ? 0xFEF0 : 0xFEC0);
  return w;
}

// Unlike wordOf, this rounds, clears the low bits and saturates. With ten bits 0x1001 gives
// 0x4000, and an unclamped 0x4000 gives 1023, stored as 0xFFC0.
uint16_t roundedWordOf(uint16_t x, bool clamp, bool twelve) {
  uint32_t v = twelve ? (x + 2u) >> 2 : (x + 8u) >> 4;
  if (clamp) {
    v = twelve ? std::clamp<uint32_t>(v, 16, 4079) : std::clamp<uint32_t>(v, 4, 1019);
  } else {
    v = std::min<uint32_t>(v, twelve ? 4095 : 1023);
  }
  return static_cast<uint16_t>(v << (twelve ? 4 : 6));
}

uint16_t codeOf(uint16_t x, bool clamp) {
  const uint16_t v = x >> 4;
  // The clamp sees the full shifted value but the unclamped form drops its high bits, so 0x4000
  // gives 1019 clamped and 0 unclamped.
  return clamp ? std::clamp<uint16_t>(v, 4, 1019) : static_cast<uint16_t>(v & 0x3FF);
}

// Where line r (0-15) of a full-size macroblock row goes, by frame layout and
// frame-picture flag; nothing for rows that layout does not hold.
std::optional<uint64_t> placeLine(const WriterSetup& s, uint32_t r, uint64_t pitch, uint64_t field) {
  const bool frame = s.progressive == 1;
  switch (s.frameLayout) {
    case 1: case 2: case 64:
      return frame ? r * pitch : 2 * r * pitch;
    case 4: case 128:
      if (!frame) return r * pitch;
      return r % 2 == 0 ? (r / 2) * pitch : field + ((r - 1) / 2) * pitch;
    case 8: case 256:
      if (!frame) return r * pitch;
      return r % 2 == 1 ? ((r - 1) / 2) * pitch : field + (r / 2) * pitch;
    case 16: case 512:
      if (!frame) return r * pitch;
      if (r % 2 == 0) return (r / 2) * pitch;
      return std::nullopt;
    case 32: case 1024:
      if (!frame) return r * pitch;
      if (r % 2 == 1) return ((r - 1) / 2) * pitch;
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

}  // namespace

RasterConversionParams paramsOf(const WriterSetup& s) {
  RasterConversionParams p;
  p.formatCode = s.formatCode;
  p.frameLayout = s.frameLayout;
  p.colourLayout = s.colourLayout;
  p.scale = s.scale;
  p.width = s.width;
  p.height = s.height;
  p.mbRows = static_cast<uint16_t>((s.height + 15) / 16);
  p.mbColumns = static_cast<uint16_t>((s.width + 15) / 16);
  p.padLines = s.padLines;
  p.progressive = s.progressive;
  p.blockLayout = 7;
  p.rowBytes = s.rowBytes;
  p.rasterRowBytes = s.rowBytes;
  p.fieldGap = s.fieldGap;
  p.colourConvert = s.colourConvert;
  p.outputColourCode = s.outputColourCode;
  // Both 16-bit formats pass 10 here; makeWriter tells the 12-bit writer apart through its last
  // factory argument.
  p.bitDepth = s.format == Format::Ycc8 ? 8 : 10;
  return p;
}

std::unique_ptr<RasterWriter> makeWriter(const WriterSetup& s, uint32_t simdLevel) {
  RasterWriter* w = nullptr;
  switch (s.format) {
    case Format::Ycc8: w = createYcc8SimdWriter(simdLevel, s.clamp); break;
    case Format::Ycc16Ten: w = createYcc16SimdWriter(simdLevel, s.clamp, 10); break;
    case Format::Ycc16Twelve: w = createYcc16SimdWriter(simdLevel, s.clamp, 12); break;
    case Format::Packed10: w = createYcc10PackedSimdWriter(simdLevel, s.clamp); break;
  }
  return std::unique_ptr<RasterWriter>(w);
}

uint64_t lineBytes(Format f, uint64_t pixels) {
  switch (f) {
    case Format::Ycc8: return 2 * pixels;
    case Format::Ycc16Ten:
    case Format::Ycc16Twelve: return 4 * pixels;
    case Format::Packed10: return packed10LineBytes(pixels);
  }
  return 0;
}

uint64_t pitchOf(const WriterSetup& s) {
  const uint32_t shift = shiftOf(s.scale);
  const uint64_t scaledWidth = shift == 0 ? s.width : (s.width >> shift) & ~1u;
  // A packed pitch is never less than the padded line, so 3413 bytes at width 1280 become 3424.
  // The other formats take a nonzero rowBytes as it stands.
  if (s.format == Format::Packed10) return std::max<uint64_t>(s.rowBytes, packed10LineBytes(scaledWidth));
  if (s.rowBytes != 0) return s.rowBytes;
  return lineBytes(s.format, s.width) >> shift;
}

uint64_t rasterBytesFor(const WriterSetup& s) {
  const uint64_t pitch = pitchOf(s);
  return pitch * (s.height + 32) + s.fieldGap + 64;
}

std::vector<uint8_t> expectedRaster(const WriterSetup& s, Path path, MacroblockRow& row, size_t bytes) {
  std::vector<uint8_t> out(bytes, GuardedRaster::kUntouched);
  const uint32_t shift = shiftOf(s.scale);
  const uint64_t pitch = pitchOf(s);
  const uint64_t field = pitch * (s.height / 2) + s.fieldGap;
  const uint32_t fullPixels = std::min<uint32_t>(s.width, row.count() * 16);
  // Reduced lines hold whole chroma pairs: width 62 at scale 4 gives 15, cut to 14. Full-size
  // lines may keep an odd last pixel.
  const uint32_t pixels = shift == 0 ? fullPixels : (fullPixels >> shift) & ~1u;
  const uint32_t wholeEnd = (s.width / 16) * 16;  // the exact-width path rounds past it
  uint32_t upper = 8, lower = 8;
  if (s.lastRowPartial) {
    // Padding eats the lower eight lines first. With padLines 6 the halves keep 8 and 2 lines,
    // with 12 they keep 4 and 0.
    upper = s.padLines <= 8 ? 8 : 16 - s.padLines;
    lower = s.padLines <= 8 ? 8 - s.padLines : 0;
  }
  const bool twelve = s.format == Format::Ycc16Twelve;
  const uint32_t half = 8 >> shift;
  for (uint32_t r = 0; r < 2 * half; ++r) {
    if (r < half ? r >= (upper >> shift) : r - half >= (lower >> shift)) continue;
    std::optional<uint64_t> at = shift == 0 ? placeLine(s, r, pitch, field) : std::optional<uint64_t>(r * pitch);
    if (!at) continue;
    uint8_t* line = out.data() + *at;
    if (s.format == Format::Packed10) {
      // Space for whole groups of six pixels, with zeros past the last one. Sixteen pixels take 36
      // codes, so word 11 is written as zero rather than left untouched, even when clamping.
      std::vector<uint16_t> codes(2 * ((pixels + 5) / 6) * 6, 0);
      for (uint32_t x = 0; x < pixels; ++x) {
        codes[2 * x] = codeOf(x % 2 == 0 ? row.cb(x / 2, r) : row.cr(x / 2, r), s.clamp);
        codes[2 * x + 1] = codeOf(row.luma(x, r), s.clamp);
      }
      for (size_t k = 0; k < codes.size() / 3; ++k) {
        // The first code sits in the lowest bits and the top two bits stay zero: codes 256, 512,
        // 256 make 0x10080100.
        const uint32_t w = codes[3 * k] | (uint32_t{codes[3 * k + 1]} << 10) | (uint32_t{codes[3 * k + 2]} << 20);
        for (int b = 0; b < 4; ++b) line[4 * k + b] = static_cast<uint8_t>(w >> (8 * b));
      }
      continue;
    }
    for (uint32_t x = 0; x < pixels; ++x) {
      const uint16_t chroma = x % 2 == 0 ? row.cb(x / 2, r) : row.cr(x / 2, r);
      const uint16_t luma = row.luma(x, r);
      const uint16_t first = s.colourLayout == 2 ? chroma : luma;
      const uint16_t second = s.colourLayout == 2 ? luma : chroma;
      if (s.format == Format::Ycc8) {
        line[2 * x] = byteOf(first, s.clamp);
        line[2 * x + 1] = byteOf(second, s.clamp);
      } else {
        const bool rounded = path == Path::ExactWidth && x >= wholeEnd;
        const uint16_t w0 = rounded ? roundedWordOf(first, s.clamp, twelve) : wordOf(first, s.clamp, twelve);
        const uint16_t w1 = rounded ? roundedWordOf(second, s.clamp, twelve) : wordOf(second, s.clamp, twelve);
        // Bytes are stored low first by hand, so the model does not depend on the byte order of
        // the host.
        line[4 * x] = static_cast<uint8_t>(w0);
        line[4 * x + 1] = static_cast<uint8_t>(w0 >> 8);
        line[4 * x + 2] = static_cast<uint8_t>(w1);
        line[4 * x + 3] = static_cast<uint8_t>(w1 >> 8);
      }
    }
  }
  return out;
}

int32_t runWriter(RasterWriter& w, const WriterSetup& s, Path path, const MacroblockRow& row,
                  GuardedRaster& raster) {
  ConvertOptions options{};
  // Only the flag travels with the call; the number of padding lines reached the writer earlier,
  // through init.
  options.lastRowPartial = s.lastRowPartial ? 1 : 0;
  if (path == Path::Rows) return w.writeMacroblocks(row.data(), raster.data(), 0, row.count(), &options);
  return w.writeMacroblocksOther(row.data(), nullptr, raster.data(), s.width, &options);
}

}  // namespace kelzi::test
