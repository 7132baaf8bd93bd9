#include "resample/line_resampler.h"

#include <cstdint>
#include <cstdlib>

#include "common/converter_status.h"

namespace kelzi {

namespace {

uint8_t* allocateBuffer(uint32_t bytes, uint8_t*& aligned, uint8_t& ready) {
  auto* p = static_cast<uint8_t*>(std::malloc(bytes));
  if (p == nullptr) {
    ready = 0;
    aligned = nullptr;
    return nullptr;
  }
  const uintptr_t address = reinterpret_cast<uintptr_t>(p);
  // The views are used within bytes - 15, the room their rounding leaves.
  aligned = p + ((16 - (address & 15)) & 15);
  return p;
}

}  // namespace

LineResampler::LineResampler() {
  bufferA = allocateBuffer(kBufferABytes, alignedA, ready);
  bufferB = allocateBuffer(kBufferBBytes, alignedB, ready);
  bufferC = allocateBuffer(kBufferCBytes, alignedC, ready);
  bufferD = allocateBuffer(kBufferDBytes, alignedD, ready);
  uint8_t* unused = nullptr;
  bufferE = allocateBuffer(kBufferEBytes, unused, ready);
}

LineResampler::~LineResampler() {
  std::free(bufferE);
  std::free(bufferA);
  std::free(bufferB);
  std::free(bufferC);
  std::free(bufferD);
}

int32_t LineResampler::configure(const ResamplerConfig& c) {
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
