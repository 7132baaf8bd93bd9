// A reference model of the YCbCr 4:2:2 macroblock writers (8-bit, 16-bit with
// 10 or 12 significant bits, packed 10-bit), written from the raster formats
// and the row-placement table rather than from the writers' own walker, plus
// the set-up the writer tests share.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "raster/core/convert_options.h"
#include "raster/core/raster_conversion_params.h"
#include "raster/core/raster_writer.h"
#include "support/macroblock_rows.h"

namespace kelzi::test {

enum class Format { Ycc8, Ycc16Ten, Ycc16Twelve, Packed10 };
enum class Path { Rows, ExactWidth };

struct WriterSetup {
  Format format = Format::Ycc8;
  bool clamp = false;
  uint32_t colourLayout = 1;
  uint32_t frameLayout = 1;
  uint32_t progressive = 1;
  uint32_t scale = 1;
  uint16_t width = 32;
  uint16_t height = 32;
  uint32_t rowBytes = 0;  // 0: the writer derives it
  uint32_t fieldGap = 0;
  uint16_t padLines = 0;
  bool lastRowPartial = false;
  uint8_t colourConvert = 0;
  uint32_t outputColourCode = 8;
  uint32_t formatCode = 1;
};

RasterConversionParams paramsOf(const WriterSetup& s);
std::unique_ptr<RasterWriter> makeWriter(const WriterSetup& s, uint32_t simdLevel = 4);

// Bytes of one line of `pixels` pixels, and the pitch the writer uses.
uint64_t lineBytes(Format f, uint64_t pixels);
uint64_t pitchOf(const WriterSetup& s);
// Bytes a raster must hold for one macroblock row at the call's address.
uint64_t rasterBytesFor(const WriterSetup& s);

// The raster a correct writer leaves after one call for `row` (every byte that
// it must not write keeps GuardedRaster::kUntouched).
std::vector<uint8_t> expectedRaster(const WriterSetup& s, Path path, MacroblockRow& row, size_t bytes);

// Runs the writer on `row` into a fresh guarded raster; returns its status.
int32_t runWriter(RasterWriter& w, const WriterSetup& s, Path path, const MacroblockRow& row,
                  GuardedRaster& raster);

}  // namespace kelzi::test
