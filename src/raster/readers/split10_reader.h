// Reader of split 10-bit YCbCr 4:2:2 rasters (component type 64): a plane of
// high bytes (bits 9-2 of each sample; pitch rowBytes, or 2 x width) and a
// plane of 2-bit remainders at a quarter of that pitch. Both planes come from
// the options record (highPlane, lowPlane: the band's first line of each).
// Fields stored one after the other keep each field's remainder lines and
// high-byte lines together: the second stored field begins h * P + h * P / 4 +
// fieldGap bytes after the first in both planes (h = height / 2). Codes are
// brought to the coded depth (8: (v + 2) >> 2; 10: v; 12: v << 2), limited and
// level-shifted.
//
// The planar lines of a raster whose fields are stored one after the other
// (progressive non-zero) may come without a plane address: both planes are
// then read from the raster argument, which holds each stored field as its
// remainder lines followed by its high-byte lines: the whole height with frame
// layouts 1, 2 and 64 (the high bytes at raster + height * P / 4), h lines
// per field with the others, the second field as above. A call that
// names a line outside the fields so described, or a pitch below the line's
// 2 x width bytes, is refused (-3) before anything is read. The macroblock
// reads always take both plane addresses (-2 without them).
#pragma once

#include "cpu/kernel_dispatch.h"
#include "raster/kernels/split10_unpack.h"
#include "raster/readers/band_reader.h"

namespace kelzi {

// readMacroblocks and readPlanarLines; no any-width read (-8): widths that
// are not a multiple of 16, odd line counts and alpha are not served.
class Ycc10SplitReader : public BandReader {
 public:
  Ycc10SplitReader();

 protected:
  // The kernel of the table of `top` and the sets below it.
  explicit Ycc10SplitReader(KernelIsa top);
  int32_t prepareCall(bool anyWidth, const SampleLimits& limits) override;
  void decodeLine(const uint8_t* line, size_t first, size_t pixels, bool partialColumns, bool withAlpha,
                  const LineOutput& out) override;
  const uint8_t* lineAt(const uint8_t* raster, uint32_t k) override;
  bool hasSources(const uint8_t* raster, const ConvertOptions& options, ReadOperation operation) override;
  bool sourcesHoldLines(uint32_t endLine) const override;

 private:
  // Lines of one stored field of the frame layout (the whole height when the
  // band lines are those of one field).
  size_t storedFieldLines() const;

  const uint8_t* highBase_ = nullptr;
  const uint8_t* lowBase_ = nullptr;
  bool fromRaster_ = false;  // this call reads both planes from the raster argument
  const uint8_t* lowLine_ = nullptr;  // remainder line of the line lineAt gave last
  Split10UnpackFormat format_;
  Split10UnpackKernel kernel_;
};

}  // namespace kelzi
