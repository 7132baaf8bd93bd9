/*
 * Widens a planar 8-bit band row by row, filling alignedA, alignedB and alignedC with one luma and
 * two half-width chroma lines before handing them to the writer. The base class runs a streaming
 * polyphase filter whose PlaneState is rebuilt for every row, so no row depends on the one before.
 * The derived class puts a fixed-length kernel in its place and adds a separate 3-to-2 line
 * narrowing. Both forms of processLines need a configured object and stop at the first row for
 * which the writer returns a non-zero status.
 */
#include "resample/line_resampler8.h"

#include "common/converter_status.h"
#include "raster/core/raster_writer.h"

namespace kelzi {

namespace {

constexpr int32_t kNullArgument = 1;
constexpr int32_t kNotConfigured = 3;

struct BandPlanes {
  const uint8_t* luma;
  const uint8_t* cb;
  const uint8_t* cr;
};

// The planes lie back to back, so h must be the full plane height, not the band's row count. With
// w 720, h 16 and r 2, luma starts at 1440, cb at 11520 + 720 = 12240 and cr at 11520 + 5760 + 720
// = 18000.
BandPlanes rowOf(const uint8_t* band, int32_t w, int32_t h, int32_t r) {
  const size_t lumaPlane = size_t(w) * h, chromaPlane = size_t(w / 2) * h;
  return {band + size_t(w) * r, band + lumaPlane + size_t(w / 2) * r, band + lumaPlane + chromaPlane + size_t(w / 2) * r};
}

}  // namespace

uint64_t LineResampler8::rowPitch() const {
  if (rowBytes > 0) return static_cast<uint64_t>(rowBytes);
  const uint64_t c = colourCode == 4 || colourCode == 8 ? 2 : 4;
  const uint64_t b = componentType == 1 || componentType == 64 ? 1 : 2;
  return c * static_cast<uint64_t>(outWidth) * b;
}

int32_t LineResampler8::loadDelayLine(uint16_t* delay, int32_t n, int32_t up, int32_t& phase, int32_t& remaining,
                                      const uint8_t*& source, int32_t step) {
  if (n < 1 || n > 8 || up < 1) return kConvLayoutUnsupported;
  while (phase >= up) {
    phase -= up;
    for (int32_t t = n - 1; t > 0; --t) delay[t] = delay[t - 1];
    delay[0] = *source;
    remaining -= 1;
    if (remaining > 0) source += step;
  }
  return kConvOk;
}

void LineResampler8::filterLine(PlaneState& s, int32_t width) const {
  const int32_t n = taps;
  const int32_t up = upFactor, down = downFactor;
  loadDelayLine(s.delay, n, up, s.phase, s.remaining, s.source, 1);
  // Index of the newest sample: after four loads of a 720-sample line remaining is 716 and this is
  // 3, the first value at which an 8-tap filter writes. It keeps growing past the line's end,
  // where remaining turns negative.
  const int32_t loaded = width - s.remaining - 1;
  const int16_t* rows = filterTable8->coefficients;
  const int32_t d = divisor;
  while (s.phase < up) {
    if (n / 2 - 1 <= loaded) {
      int32_t acc = 0;
      for (int32_t t = 0; t < n; ++t) acc += int32_t{rows[n * s.phase + t]} * int16_t(s.delay[t]);
      // Half the divisor rounds to nearest; truncation towards zero does not matter for negative
      // sums, which clamp to 0.
      int32_t v = (acc + d / 2) / d;
      v = v < 0 ? 0 : (v > 255 ? 255 : v);
      *s.destination++ = static_cast<uint8_t>(v);
      ++s.outputs;
    }
    // The phase advances even when an output is dropped, which keeps the sequence in step. With 4
    // up and 3 down, successive steps begin at phases 2, 1, 0 and make 1, 1 and 2 outputs, four
    // for three samples.
    s.phase += down;
  }
}

int32_t LineResampler8::processLines(const void* source, void*, RasterWriter* writer, const ResampleBand* band) {
  if (source == nullptr || writer == nullptr || band == nullptr) return kNullArgument;
  if (!configured || filterTable8 == nullptr) return kNotConfigured;
  lastDestBase = band->destBase;
  const uint64_t pitch = rowPitch();
  if (band->rowCount <= 0) return kConvOk;
  const int32_t w = inWidth, n = taps;
  const int32_t up = upFactor, down = downFactor;
  // Every widened line must fit its output line (a step's outputs at most
  // ceil(upFactor / downFactor) past the count of the whole line).
  const uint64_t lumaOut = up > down ? (uint64_t(w) + n) * up / down + up : uint64_t(w) + n;
  if (n < 2 || n > 8 || up <= 0 || down <= 0 || divisor <= 0 || lumaOut > kBufferABytes - 16 ||
      lumaOut / 2 + up > kBufferBBytes - 16)
    return kConvLayoutUnsupported;
  for (int32_t r = band->firstRow; r < band->firstRow + band->rowCount; ++r) {
    const BandPlanes row = rowOf(static_cast<const uint8_t*>(source), w, bandLines, r);
    auto start = [&](const uint8_t* from, uint8_t* to, int32_t width) {
      PlaneState s{};
      for (int32_t t = 0; t < n; ++t) s.delay[t] = *from;
      // More than one full period, so the first step loads a sample and begins at phase up / 2.
      s.phase = up + up / 2;
      s.remaining = width;
      s.source = from;
      s.destination = to;
      return s;
    };
    PlaneState luma = start(row.luma, alignedA, w), cb = start(row.cb, alignedB, w / 2),
               cr = start(row.cr, alignedC, w / 2);
    if (w + n / 2 - 1 > 0) {
      do {
        // Chroma has half the samples, so a pass takes one step of each chroma plane and two of
        // luma. Luma runs until n / 2 - 1 repeats of its last sample have flushed the filter's
        // delay.
        filterLine(cb, w / 2);
        filterLine(luma, w);
        filterLine(cr, w / 2);
        if (luma.remaining + n / 2 - 1 > 0) filterLine(luma, w);
      } while (luma.remaining + n / 2 - 1 > 0);
    }
    // With w 720, 8 taps and 4 up, 3 down, luma needs 723 loads, hence 362 passes, but chroma
    // needs 360 + 3 = 363 loads. Without this step each chroma line would lack the last two of its
    // 480 outputs.
    if (up > down) {
      filterLine(cb, w / 2);
      filterLine(cr, w / 2);
    }
    const int32_t status =
        writer->writePlanarLines(alignedA, alignedB, alignedC, band->destBase + uint64_t(r) * pitch,
                                 static_cast<uint32_t>(r), 1, nullptr);
    if (status != 0) return status;
  }
  return kConvOk;
}

int32_t LineResampler8Simd::processLines(const void* source, void*, RasterWriter* writer, const ResampleBand* band) {
  if (source == nullptr || writer == nullptr || band == nullptr) return kNullArgument;
  if (!configured) return kNotConfigured;
  lastDestBase = band->destBase;
  const bool fourPhase = mode == 1 || mode == 3;
  const bool half = scale == 2;
  const int32_t length = mode == 1 ? (half ? 720 : 360)
                         : mode == 3 ? (half ? 480 : 240)
                         : mode == 2 ? (half ? 960 : 480)
                                     : (half ? 640 : 320);
  const PhaseTable8& table = fourPhase ? kT4Mode1Scale2 : kT3Scale2;
  const uint64_t pitch = rowPitch();
  if (band->rowCount <= 0) return kConvOk;
  // The rows must hold the fixed length, and its widened line fit the output lines.
  if (inWidth < length || widenedLength8(length, fourPhase) > kBufferABytes - 16) return kConvLayoutUnsupported;
  for (int32_t r = band->firstRow; r < band->firstRow + band->rowCount; ++r) {
    // Offsets use inWidth although only length samples are filtered; with wider rows, length would
    // misplace the chroma planes and later rows.
    const BandPlanes row = rowOf(static_cast<const uint8_t*>(source), inWidth, bandLines, r);
    kernel_(row.cb, length / 2, alignedB, table, fourPhase);
    kernel_(row.cr, length / 2, alignedC, table, fourPhase);
    kernel_(row.luma, length, alignedA, table, fourPhase);
    const int32_t status =
        writer->writePlanarLines(alignedA, alignedB, alignedC, band->destBase + uint64_t(r) * pitch,
                                 static_cast<uint32_t>(r), 1, nullptr);
    if (status != 0) return status;
  }
  return kConvOk;
}

int32_t LineResampler8Simd::downsampleLine8(uint8_t* source, uint8_t* destination, int32_t component,
                                            const PolyphaseTable*, int32_t) {
  if (source == nullptr || destination == nullptr) return kNullArgument;
  const int32_t samples = component == 1 ? 1440 : 720;
  const int32_t stride = component == 1 ? 1 : 2;
  // The last m of a 1440-sample line, 479, asks for y(1440) and gets y(1439).
  auto y = [&](int32_t i) { return int32_t{source[stride * (i < samples ? i : samples - 1)]}; };
  auto sat = [](int32_t v) { return static_cast<uint8_t>(v > 255 ? 255 : v); };
  for (int32_t m = 0; m < samples / 3; ++m) {
    // The weights sum to 2048, so a flat line keeps its value; samples 100, 200, 100 give 355724
    // >> 11 = 173. The second output mirrors the weights.
    destination[2 * m] = sat((498 * y(3 * m) + 1499 * y(3 * m + 1) + 51 * y(3 * m + 2) + 1024) >> 11);
    destination[2 * m + 1] = sat((51 * y(3 * m + 1) + 1499 * y(3 * m + 2) + 498 * y(3 * m + 3) + 1024) >> 11);
  }
  return kConvOk;
}

}  // namespace kelzi
