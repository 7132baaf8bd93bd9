// Base of the line resamplers, which change the horizontal sample count of
// planar component lines (luma plus two half-width chroma planes), one band at
// a time: the encoder narrows raster lines to the coded width, the decoder
// widens decoded lines to the raster width.
#pragma once

#include <cstdint>

#include "common/checked_line_buffer.h"
#include "resample/resampler_config.h"
#include "resample/kernels/resampler_tables.h"

namespace kelzi {

class RasterWriter;

class LineResampler {
 public:
  // Work buffer sizes, allocated once by the constructor.
  static constexpr uint32_t kBufferABytes = 1968;    // luma output line of the 8-bit classes
  static constexpr uint32_t kBufferBBytes = 1008;    // first chroma output line
  static constexpr uint32_t kBufferCBytes = 1008;    // second chroma output line
  static constexpr uint32_t kBufferDBytes = 7776;    // widening work lines of the 16-bit classes
  static constexpr uint32_t kBufferEBytes = 115202;  // work line, used unaligned

  LineResampler();
  virtual ~LineResampler() = default;
  LineResampler(const LineResampler&) = delete;
  LineResampler& operator=(const LineResampler&) = delete;

  // Copies the configuration and chooses the tables by `mode`. Returns 0 and
  // marks the object configured; a mode outside 1 to 4 returns 3
  // (kConvPathUnsupported) and a construction that missed a work buffer -4
  // (kConvAllocFailed), both leaving the object not configured and the table
  // pointers as they were.
  virtual int32_t configure(const ResamplerConfig& config);

  // One band. source: planar band buffer at inWidth; destination: planar buffer
  // at outWidth (narrowing); writer: receives every widened row through
  // writePlanarLines (widening). Every class provides its own; the base does
  // nothing and returns 0. Classes return 0, 1 (a required pointer is null) or
  // 3 (not configured), or the first non-zero writePlanarLines status.
  virtual int32_t processLines(const void* source, void* destination, RasterWriter* writer,
                               const ResampleBand* band);

  // Line kernels. Each takes (source line, destination line, component number
  // (1 luma at inWidth; any other value a chroma line at inWidth / 2), table,
  // table selector) and returns a status the line drivers do not examine. The
  // 16-bit classes provide them; here (and in the 8-bit classes) they are stubs
  // that touch nothing and return 0. Only upsampleLine and downsampleLine are
  // called by the system (from processLines of the 16-bit classes).
  virtual int32_t upsampleLine(int16_t* source, int16_t* destination, int32_t component,
                               const PolyphaseTable* table, int32_t selector);
  virtual int32_t upsampleLine8(uint8_t* source, uint8_t* destination, int32_t component,
                                const PolyphaseTable* table, int32_t selector);
  virtual int32_t downsampleLine(int16_t* source, int16_t* destination, int32_t component,
                                 const PolyphaseTable* table, int32_t selector);
  virtual int32_t downsampleLine8(uint8_t* source, uint8_t* destination, int32_t component,
                                  const PolyphaseTable* table, int32_t selector);
  virtual int32_t resampleLine8(const uint8_t* source, uint8_t* destination, int32_t component,
                                const PolyphaseTable* table, int32_t selector);
  virtual int32_t downsampleLine8x4(const uint8_t* source, uint8_t* destination, int32_t component,
                                    const PolyphaseTable* table, int32_t selector);
  virtual int32_t upsampleLine8x4(const uint8_t* source, uint8_t* destination, int32_t component,
                                  const PolyphaseTable* table, int32_t selector);
  virtual int32_t downsampleLine8x2(const uint8_t* source, uint8_t* destination, int32_t component,
                                    const PolyphaseTable* table, int32_t selector);
  virtual int32_t upsampleLine8x2(const uint8_t* source, uint8_t* destination, int32_t component,
                                  const PolyphaseTable* table, int32_t selector);

  // Samples of a line of the given component: inWidth, or inWidth / 2 for chroma.
  int32_t lineSamples(int32_t component) const { return component == 1 ? inWidth : inWidth / 2; }

  uint8_t ready = 1;       // 0 when a work buffer could not be allocated
  uint8_t configured = 0;  // 1 after a successful configure

  // Copied by configure (defaults in brackets).
  uint8_t widening = 0;
  int32_t inWidth = 0;
  int32_t spareWord = 0;
  int32_t bandLines = 0;
  int32_t frameLines = 0;
  int32_t scale = 1;
  int32_t componentType = 1;
  int32_t colourCode = 4;
  int32_t rowBytes = 0;
  int32_t fieldGap = 0;
  int32_t mode = 0;
  int32_t outWidth = 0;
  int32_t frameLayout = 0;
  int32_t upFactor = 0;
  int32_t downFactor = 0;
  int32_t divisor = 0;
  int32_t fieldSplit = 1;
  uint8_t offsetBinary = 0;
  uint16_t taps = 0;

  // Work buffers (owned, 16-byte aligned) and the views of the first four;
  // null when missing.
  CheckedLineBuffer bufferA;
  CheckedLineBuffer bufferB;
  CheckedLineBuffer bufferC;
  CheckedLineBuffer bufferD;
  CheckedLineBuffer bufferE;
  uint8_t* alignedA = nullptr;
  uint8_t* alignedB = nullptr;
  uint8_t* alignedC = nullptr;
  uint8_t* alignedD = nullptr;

  // Chosen by configure: {luma, chroma} tables of each direction and the table
  // of the 8-bit classes (chosen for scale 2 or 4 only).
  const PolyphaseTable* wideningPair[2] = {nullptr, nullptr};
  const PolyphaseTable* narrowingPair[2] = {nullptr, nullptr};
  const PhaseTable8* filterTable8 = nullptr;

  uint8_t* lastDestBase = nullptr;  // destBase of the band last processed
};

}  // namespace kelzi
