// The 8-bit line paths of the split 10-bit YCbCr writer. An 8-bit sample v is
// the 10-bit code 4 v: its high byte is v and its remainder bits are 0.
#include "raster/kernels/planar_pack.h"
#include "raster/kernels/split10_pack.h"
#include "raster/writers/common/lines8_walker.h"
#include "raster/writers/ycc10split/ycc10_split_simd_writer.h"

namespace kelzi {

namespace {

// Bytes between high-plane rows, falling back to two bytes a pixel: width 1920 with row bytes 0
// gives 3840. The sum is done in 64 bits because callers multiply the result by lineStep.
int64_t highPitchOf(const RasterConverter& w) {
  return w.rasterRowBytes ? int64_t{w.rasterRowBytes} : 2 * int64_t{w.width};
}

}  // namespace

int32_t Ycc10SplitSimdWriter::writePlanarLines(const void* luma, const void* cb, const void* cr, uint8_t* raster,
                                               uint32_t firstLine, uint32_t lineCount,
                                               const ConvertOptions* options) {
  const bool bothPlanes = formatCode == 1;
  // Null options leave lowPlane null, and the next line then never reads options->highPlane. A
  // missing plane of either kind makes first null, so the call check sees one null pointer for
  // every such case.
  uint8_t* lowPlane = bothPlanes && options ? options->lowPlane : nullptr;
  uint8_t* first = bothPlanes ? (lowPlane ? options->highPlane : nullptr) : raster;
  if (const int32_t s = checkLines8Call(*this, luma, cb, cr, first, options); s != kConvOk) return s;
  if (colourLayout != 1 && colourLayout != 2) return kConvPathUnsupported;
  const int64_t pitch = highPitchOf(*this);
  const bool chromaFirst = colourLayout == 2;
  if (!bothPlanes) {
    const PackPlanar10Fn pack = kernelTable().packPlanar10To8;
    // The 4:2:0 branch passes 0 in place of firstLine, so its source lines count from the start of
    // the planes given in this call.
    return runPlanarLines8(*this, luma, cb, cr, first, 0, lineCount, options, pitch, colourStep(), 2,
                           [&](const PlanarLines10& line, uint8_t* row) {
                             pack(line.luma, line.cb, line.cr, row, width, false, chromaFirst);
                             return kConvOk;
                           });
  }
  // The remainder line of line i lies i remainder pitches below the first.
  const int64_t lowPitch = pitch / 4;
  // Has to match the row step of the high plane divided by four. Row bytes 3840 and lineStep 2
  // give a remainder pitch of 960 and a step of 1920; a lineStep of 0 counts as 1.
  const int64_t lowStep = lowPitch * std::max<int64_t>(options->lineStep, 1);
  // Capped before narrowing, so that a large pitch cannot wrap to a small row size.
  const uint32_t lowBytes = static_cast<uint32_t>(std::min<int64_t>(lowPitch, UINT32_MAX));
  const Split10Kernel pack = kernelTable().packSplit10;
  const Split10Format format{chromaFirst, false};
  uint8_t* low = lowPlane;
  // The shift is 6 here, not 2, because packSplit10 takes samples on the 14-bit scale: v = 255
  // becomes 16320, whose top eight bits are 255 and whose next two bits are 0.
  return runPlanarLines8(*this, luma, cb, cr, first, firstLine, lineCount, options, pitch, colourStep(), 6,
                         [&](const PlanarLines10& line, uint8_t* row) {
                           pack(line.luma, line.cb, line.cr, width, row, low, lowBytes, format);
                           // The walker supplies only the high-plane row, so low is advanced by
                           // hand. The planes stay paired only while this runs once per line, in
                           // line order.
                           low += lowStep;
                           return kConvOk;
                         });
}

int32_t Ycc10SplitSimdWriter::writeLines8(const uint8_t* luma, const uint8_t* chroma, uint8_t* raster, uint32_t,
                                          uint32_t lineCount, const ConvertOptions* options) {
  // options may be null on this path; the step then falls back to one pitch.
  const int64_t rowStep = highPitchOf(*this) * std::max<int64_t>(options ? options->lineStep : 0, 1);
  const bool chromaFirst = colourLayout != 1;
  const PackPlanar10Fn pack = kernelTable().packPlanar10To8;
  return runLines8(*this, luma, chroma, raster, lineCount, options, rowStep, colourStep(), kernelTable().widenLine8,
                   2, [&](const PlanarLines10& line, uint8_t* row) {
                     pack(line.luma, line.cb, line.cr, row, width, false, chromaFirst);
                     return kConvOk;
                   });
}

}  // namespace kelzi
