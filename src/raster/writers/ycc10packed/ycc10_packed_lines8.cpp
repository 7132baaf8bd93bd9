// The 8-bit line paths of the packed 10-bit YCbCr writer: the walker's samples
// arrive on the 14-bit scale (v << 6), whose packed code is v << 2.
#include <algorithm>

#include "raster/kernels/packed10_packers.h"
#include "raster/writers/common/lines8_walker.h"
#include "raster/writers/ycc10packed/ycc10_packed_simd_writer.h"

namespace kelzi {

// Compares in 64 bits and leaves rasterRowBytes as configured. A width of 1280 needs 214 groups of
// six pixels, so a row pitch of 0 or 3000 becomes 3424.
int64_t Ycc10PackedSimdWriter::linePitch() const {
  return static_cast<int64_t>(std::max<uint64_t>(rasterRowBytes, packed10LineBytes(width)));
}

int32_t Ycc10PackedSimdWriter::packLines8Row(const PlanarLines10& line, uint8_t* row) {
  const uint32_t filled = 2 * uint32_t{width};
  // Sixteen padded bytes hold twelve codes, hence the 3/4. Width 1280 gives 2560 filled codes and
  // 2568 padded ones, packed into 856 words.
  const auto padded = static_cast<uint32_t>(packed10LineBytes(width) * 3 / 4);
  const WriterKernels& k = kernelTable();
  k.packedCodes10(line.luma, line.cb, line.cr, codeLine_.data(), width, false);
  // codeLine_ is reused from line to line and by the macroblock path, so without this fill the
  // padding slots could carry codes of an earlier line.
  std::fill(codeLine_.begin() + filled, codeLine_.begin() + padded, uint16_t{0});
  packWords10(k.packLine10, codeLine_.data(), reinterpret_cast<uint32_t*>(row), padded / 3);
  return kConvOk;
}

int32_t Ycc10PackedSimdWriter::writePlanarLines(const void* luma, const void* cb, const void* cr, uint8_t* raster,
                                                uint32_t firstLine, uint32_t lineCount,
                                                const ConvertOptions* options) {
  if (const int32_t s = checkLines8Call(*this, luma, cb, cr, raster, options); s != kConvOk) return s;
  // Tested after the shared argument check, so an argument error is reported ahead of this status.
  if (formatCode == 256 && scale != 1) return kConvPathUnsupported;
  // The shift of 6 matches the kernel's sample scale: 235 becomes 15040, and 15040 >> 4 is the
  // code 940.
  return runPlanarLines8(*this, luma, cb, cr, raster, firstLine, lineCount, options, linePitch(), colourStep(), 6,
                         [&](const PlanarLines10& line, uint8_t* row) { return packLines8Row(line, row); });
}

int32_t Ycc10PackedSimdWriter::writeLines8(const uint8_t* luma, const uint8_t* chroma, uint8_t* raster, uint32_t,
                                           uint32_t lineCount, const ConvertOptions* options) {
  // A lineStep of 2 doubles the row distance and so skips every second raster line; null options
  // or a step of 0 count as 1.
  const int64_t rowStep = linePitch() * std::max<int64_t>(options ? options->lineStep : 0, 1);
  return runLines8(*this, luma, chroma, raster, lineCount, options, rowStep, colourStep(), kernelTable().widenLine8,
                   6, [&](const PlanarLines10& line, uint8_t* row) { return packLines8Row(line, row); });
}

}  // namespace kelzi
