/*
 * Owns the work buffers of the line resamplers, copies their configuration and picks the
 * coefficient tables by mode. Construction records in `ready` whether the buffers exist; configure
 * tests that flag, and only its success sets `configured`. The processLines and line kernels given
 * here do nothing and return 0, so a derived class that leaves one out gets a silent no-op, not an
 * error.
 */
#include "resample/line_resampler.h"

#include <cstdint>

#include "common/converter_status.h"

namespace kelzi {

namespace {

// Allocates one work buffer; its view is null, and the resampler not ready,
// when the heap refuses.
uint8_t* allocateBuffer(CheckedLineBuffer& buffer, uint32_t bytes, uint8_t& ready) {
  // The flag is only cleared here, so one failure is not hidden by a later allocation that
  // succeeds.
  if (!buffer.allocate(bytes)) ready = 0;
  return buffer.data();
}

}  // namespace

LineResampler::LineResampler() {
  // The views keep the room of the old rounding (they are used within
  // bytes - 15), so every check on them stays as it was.
  alignedA = allocateBuffer(bufferA, kBufferABytes, ready);
  alignedB = allocateBuffer(bufferB, kBufferBBytes, ready);
  alignedC = allocateBuffer(bufferC, kBufferCBytes, ready);
  alignedD = allocateBuffer(bufferD, kBufferDBytes, ready);
  // The returned view is dropped because bufferE is reached through its own data(); a failure
  // still clears `ready`.
  allocateBuffer(bufferE, kBufferEBytes, ready);
}

int32_t LineResampler::configure(const ResamplerConfig& c) {
  // Cleared before anything else, so a failed call cannot leave the object marked configured by an
  // earlier one. The fields below are overwritten even when the call then fails.
  configured = 0;
  widening = c.widening;
  inWidth = c.inWidth;
  spareWord = c.spareWord;
  bandLines = c.bandLines;
  frameLines = c.frameLines;
  scale = c.scale;
  componentType = c.componentType;
  colourCode = c.colourCode;
  rowBytes = c.rowBytes;
  fieldGap = c.fieldGap;
  mode = c.mode;
  outWidth = c.outWidth;
  frameLayout = c.frameLayout;
  upFactor = c.upFactor;
  downFactor = c.downFactor;
  divisor = c.divisor;
  fieldSplit = c.fieldSplit;
  offsetBinary = c.offsetBinary;
  taps = c.taps;

  if (!ready) return kConvAllocFailed;
  const bool reduced = scale == 2 || scale == 4;
  switch (mode) {
    case 1:
    case 3:
      wideningPair[0] = wideningPair[1] = &kW43;
      narrowingPair[0] = narrowingPair[1] = &kN34;
      // Other scales leave filterTable8 as it was, possibly from an earlier configure, so it
      // matches the configuration only while scale is 2 or 4.
      if (reduced) {
        if (mode == 1) filterTable8 = scale == 2 ? &kT4Mode1Scale2 : &kT4Mode1Scale4;
        else filterTable8 = scale == 2 ? &kT4Mode3Scale2 : &kT4Mode3Scale4;
      }
      break;
    case 2:
      wideningPair[0] = &kW32Luma;
      wideningPair[1] = &kW32Chroma;
      narrowingPair[0] = &kN23Luma;
      narrowingPair[1] = &kN23Chroma;
      if (reduced) filterTable8 = scale == 2 ? &kT3Scale2 : &kT3Scale4;
      break;
    case 4:
      wideningPair[0] = wideningPair[1] = &kW41;
      narrowingPair[0] = narrowingPair[1] = &kN14;
      break;
    default:
      return kConvPathUnsupported;
  }
  configured = 1;
  return kConvOk;
}

int32_t LineResampler::processLines(const void*, void*, RasterWriter*, const ResampleBand*) {
  return kConvOk;
}

int32_t LineResampler::upsampleLine(int16_t*, int16_t*, int32_t, const PolyphaseTable*, int32_t) { return 0; }
int32_t LineResampler::upsampleLine8(uint8_t*, uint8_t*, int32_t, const PolyphaseTable*, int32_t) { return 0; }
int32_t LineResampler::downsampleLine(int16_t*, int16_t*, int32_t, const PolyphaseTable*, int32_t) { return 0; }
int32_t LineResampler::downsampleLine8(uint8_t*, uint8_t*, int32_t, const PolyphaseTable*, int32_t) { return 0; }
int32_t LineResampler::resampleLine8(const uint8_t*, uint8_t*, int32_t, const PolyphaseTable*, int32_t) {
  return 0;
}
int32_t LineResampler::downsampleLine8x4(const uint8_t*, uint8_t*, int32_t, const PolyphaseTable*, int32_t) {
  return 0;
}
int32_t LineResampler::upsampleLine8x4(const uint8_t*, uint8_t*, int32_t, const PolyphaseTable*, int32_t) {
  return 0;
}
int32_t LineResampler::downsampleLine8x2(const uint8_t*, uint8_t*, int32_t, const PolyphaseTable*, int32_t) {
  return 0;
}
int32_t LineResampler::upsampleLine8x2(const uint8_t*, uint8_t*, int32_t, const PolyphaseTable*, int32_t) {
  return 0;
}

}  // namespace kelzi
