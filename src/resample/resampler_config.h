// Records that configure and drive a line resampler.
#pragma once

#include <cstdint>

#include "common/size_arithmetic.h"

namespace kelzi {

// Configuration record, filled by the codec handle; every word is zero until
// it fills it. Words marked "not read" are kept so the record carries what the
// handle writes.
struct ResamplerConfig {
  uint8_t widening = 0;       // 1 widen (decoder), 0 narrow (encoder)
  int32_t inWidth = 0;        // input line width in luma samples
  int32_t spareWord = 0;      // copied, read by no class
  int32_t bandLines = 0;      // rows of each plane of the planar band buffers
  int32_t scale = 0;          // 1 full, 2 half, 4 quarter; selects the 8-bit table
  int32_t componentType = 0;  // sample format of the application raster
  int32_t colourCode = 0;     // colour code of the application raster
  int32_t rowBytes = 0;       // raster row pitch in bytes; 0 or less: derive it
  int32_t fieldGap = 0;       // read by the 16-bit line driver
  int32_t mode = 0;           // table selector 1 to 4
  int32_t outWidth = 0;       // output line width in luma samples
  int32_t frameLines = 0;     // lines of the whole frame
  int32_t unreadWords[5] = {0, 0, 0, 0, 0};
  int32_t frameLayout = 0;    // FrameLayoutCode of the application raster
  int32_t unreadWord18 = 0;
  int32_t upFactor = 0;       // phases of the 8-bit filter (4)
  int32_t downFactor = 0;     // phase advance per output of the 8-bit filter (3)
  int32_t divisor = 0;        // normaliser of the 8-bit filter, Q11 (2048)
  int32_t unreadWord22 = 0;
  int32_t fieldSplit = 0;     // field placement switch of the 16-bit classes
  uint8_t offsetBinary = 0;   // 16-bit widening input is offset-binary around 512
  uint16_t taps = 0;          // filter length of the 8-bit filter (8)
};

// The resampler's pitch and field gap replaced by their stand-ins for a
// configuration's dry run of one band (useDryRunStandIns of the description).
inline void useDryRunStandIns(ResamplerConfig& r, uint32_t widestRow) {
  if (r.rowBytes > 0) r.rowBytes = static_cast<int32_t>(dryRunStandIn(static_cast<uint32_t>(r.rowBytes), widestRow));
  if (r.fieldGap > 0) r.fieldGap = static_cast<int32_t>(dryRunStandIn(static_cast<uint32_t>(r.fieldGap), 1));
}

// One band handed to processLines.
struct ResampleBand {
  int32_t firstRow = 0;        // first row of the band in the planar buffers and the destination
  int32_t rowCount = 0;
  uint8_t* auxBase = nullptr;  // auxiliary destination plane (16-bit classes), or null
  uint8_t* destBase = nullptr; // destination row 0 in the application raster
};

}  // namespace kelzi
