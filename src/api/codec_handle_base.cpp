/*
 * Turns a format row and a raster description into the parameter blocks of the plane, conversion
 * and resampling stages, for both directions. configure reloads the coding record through the
 * virtual loadCompressionParams when its inputs changed, then fills planeSetup, conversionParams
 * and, when the widths differ, resampleSetup. Each step reads members the earlier ones stored, so
 * their order matters. The alpha flags and the black, white and chroma levels are read from
 * members too and must be set before configure runs.
 */
#include "api/codec_handle_base.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "common/status_text.h"
#include "encoder/frame_budget.h"
#include "tables/format_codes.h"

namespace kelzi {

// Works on local copies and writes members only after completeCodingRecord has succeeded, so a
// refused ID cannot leave a half-updated record behind.
int32_t CodecHandleBase::loadCompressionParams(uint16_t id, bool withAlpha, bool lossless, bool variable) {
  CompressionIdInfo format = formatInfo;
  format.compressionId = id;
  CompressionIdRecord completed{};
  FrameBudget budget{};
  if (const int32_t status = completeCodingRecord(format, {withAlpha, lossless, variable}, completed, budget);
      status != 0) {
    return status;
  }
  record = completed;
  macroblockColumns = budget.macroblockColumns;
  macroblockRows = budget.macroblockRows;
  compressionId = id;
  headerBytes = budget.headerBytes;
  // A fixed raster ends here: rowOverheadBits and the three loaded options keep the values of the
  // last load that got past this point.
  if (record.fixedRaster) return 0;
  rowOverheadBits = budget.rowOverheadBits;
  loadedAlpha = withAlpha;
  loadedLosslessAlpha = lossless;
  loadedVariableSize = variable;
  return 0;
}

int32_t CodecHandleBase::configure(const CompressionIdInfo& format, const RasterDescription& raster, uint32_t mode,
                                   uint8_t passFlag, uint32_t rowBytesA, uint32_t rowBytesB, uint32_t fieldOffset) {
  // The rows are compared byte by byte. losslessAlpha counts only while alpha is on, so changing
  // it without alpha causes no reload.
  const bool same = loadedOnce_ && std::memcmp(&format, &formatInfo, sizeof format) == 0 &&
                    variableSize == loadedVariableSize && alpha == loadedAlpha &&
                    (!alpha || losslessAlpha == loadedLosslessAlpha);
  if (!same) {
    // The caller may pass formatInfo itself, which needs no copy.
    if (&format != &formatInfo) formatInfo = format;
    switch (formatInfo.bitDepthCode) {
      case 1: bitDepth = 8; break;
      case 2: bitDepth = 10; break;
      case 0x40000: bitDepth = 12; break;
      default: break;
    }
    const int32_t status = loadCompressionParams(static_cast<uint16_t>(formatInfo.compressionId), alpha,
                                                 losslessAlpha, variableSize);
    if (status != 0) return status;
    loadedOnce_ = true;
    codedWidth = formatInfo.codedWidth;
    codedLinesPerField = formatInfo.codedLinesPerField;
  }
  // Width mode 4 keeps the raster at the coded width, so the two widths agree and no resampling
  // follows.
  conversionWidth = raster.widthMode == 4 ? format.codedWidth : format.width;
  linesPerField = format.linesPerField;
  // 8x8 blocks in a 16x16 macroblock: 12 blocks hold 768 samples, three full planes of 256; 8 hold
  // 512 and 6 hold 384.
  const uint32_t blocks = record.chromaSampling == 3 ? 12 : record.chromaSampling == 2 ? 8 : 6;

  planeSetup = PlaneSetup{};
  planeSetup.flagA = 1;
  planeSetup.flagB = 1;
  planeSetup.frameLayout = raster.frameLayout;
  planeSetup.scale = raster.scale;
  planeSetup.frameCoded = record.frameCoded;
  planeSetup.widthsDiffer = conversionWidth != codedWidth ? 1 : 0;
  planeSetup.macroblockSize = 16;
  planeSetup.codedWidth = static_cast<int16_t>(record.codedWidth);
  planeSetup.blocksPerMacroblock = blocks;
  planeSetup.trailingBytes[2] = 1;
  // Any other mode leaves with planeSetup filled but conversionParams and resampleSetup as they
  // were.
  if (mode != 1 && mode != 2) return 0;

  if (&raster != &rasterDescription) rasterDescription = raster;
  const CompressionIdRecord* table = findCompressionRecord(formatInfo.compressionId);
  if (!table) return CodecNonHdFormat;
  const uint32_t frameCoded = table->frameCoded;
  RasterConversionParams p;
  p.formatCode = table->chromaSampling == 3 ? raster.chromaCode : formatInfo.chromaFormat;
  p.frameLayout = raster.frameLayout;
  p.widthMode = raster.widthMode;
  p.colourLayout = raster.pixelLayout;
  p.scale = raster.scale;
  // Direct means the conversion stage meets the coded width without a resampler between; otherwise
  // it works on 10-bit samples whatever the coded depth.
  const bool direct = formatInfo.codedWidth == formatInfo.width || raster.widthMode == 4;
  const uint32_t depth = direct ? bitDepth : 10;
  // Largest code of the depth: 255 for 8 bits, 1023 for 10, 4095 for 12.
  const uint16_t maxCode = static_cast<uint16_t>((1u << depth) - 1);
  p.auxWords[0] = maxCode;
  p.auxWords[1] = 0;
  p.auxWords[2] = maxCode;
  p.auxWords[3] = 0;
  p.bitDepth = static_cast<uint8_t>(depth);
  p.rowBytes = rowBytesA;
  p.planeRowBytes = rowBytesB;
  p.rasterRowBytes = rowBytesB;
  // Carried over from the previous block, because p starts afresh and would lose it.
  p.rasterPlaneRowBytes = conversionParams.rasterPlaneRowBytes;
  p.fieldGap = fieldOffset;
  const uint32_t shift = raster.scale == 2 ? 1 : raster.scale == 4 ? 2 : 0;
  uint32_t codedLines = formatInfo.codedLinesPerField;
  const CompressionIdFacts& facts = compressionIdFacts(formatInfo.compressionId);
  if (frameCoded == 0 || facts.interlacedOnePicture) codedLines *= 2;
  // Lines of one coded picture. A frame-coded 1080-line row gives 1080, hence 68 macroblock rows
  // and 8 pad lines when direct; two separately coded fields of 540 double to 1080, halve to 540,
  // and give 34 rows and 4 pad lines.
  const uint32_t pictureLines = frameCoded == 1 ? codedLines : codedLines / 2;
  p.height = static_cast<uint16_t>(direct ? formatInfo.codedLinesPerField * formatInfo.fieldCount
                                          : (formatInfo.linesPerField * formatInfo.fieldCount) >> shift);
  p.width = static_cast<uint16_t>(direct ? formatInfo.codedWidth : formatInfo.width >> shift);
  p.mbRows = static_cast<uint16_t>((pictureLines + 15) / 16);
  p.mbColumns = static_cast<uint16_t>((formatInfo.codedWidth + 15) / 16);
  p.padLines = static_cast<uint16_t>(direct ? p.mbRows * 16u - pictureLines : 0);
  p.progressive = frameCoded;
  p.blockLayout = 7;
  p.colourConvert = raster.sampling == 4 ? 1 : 0;
  p.outputColourCode = raster.sampling;
  p.sampleSizeCode = 2;
  p.optionFlags[0] = passFlag;
  p.blackLevel = blackLevel;
  p.whiteLevel = whiteLevel;
  p.chromaExcursion = chromaExcursion;
  // The encoder needs only alpha in the frame; the decoder must also have been asked to output it.
  p.optionFlag3 = mode == 1 ? (alpha ? 1 : 0) : (alpha && decodeAlpha ? 1 : 0);
  conversionParams = p;
  if (conversionWidth == codedWidth) return 0;

  uint32_t h = 0, v = 0;
  // A field count of 0 is taken as 1 so the divisions below stay defined. They are integer
  // divisions: with two field pictures, scale 2 gives v = 0 (bands of 16 lines) and scale 4 gives
  // v = 1 (bands of 8).
  const uint32_t fields = formatInfo.fieldCount ? formatInfo.fieldCount : 1;
  if (raster.scale == 2) {
    h = 1;
    v = facts.fieldPictures ? 1 / fields : 1;
  } else if (raster.scale == 4) {
    h = 2;
    v = facts.fieldPictures ? 2 / fields : 2;
  }
  // Starts from the current setup, so members not assigned below keep their values.
  ResamplerConfig r = resampleSetup;
  r.scale = static_cast<int32_t>(raster.scale);
  r.componentType = static_cast<int32_t>(raster.componentType);
  r.colourCode = static_cast<int32_t>(raster.sampling);
  r.frameLayout = static_cast<int32_t>(raster.frameLayout);
  r.upFactor = 4;
  r.downFactor = 3;
  r.divisor = 2048;
  r.fieldSplit = static_cast<int32_t>(record.frameCoded);
  r.offsetBinary = 1;
  r.taps = 8;
  // The directions swap the widths: decoding goes from coded to raster width one band at a time,
  // encoding from raster to coded width over all the lines.
  if (mode == 2) {
    r.widening = 1;
    r.inWidth = static_cast<int32_t>(formatInfo.codedWidth >> h);
    r.bandLines = static_cast<int32_t>(16u >> v);
    r.outWidth = static_cast<int32_t>(formatInfo.width >> h);
    r.mode = facts.resamplerMode;
    r.frameLines = static_cast<int32_t>(formatInfo.linesPerField * formatInfo.fieldCount);
    r.rowBytes = static_cast<int32_t>(rowBytesA);
    // The rows of a frame picture's two fields are placed by the resampler.
    r.fieldGap = static_cast<int32_t>(std::min<uint32_t>(fieldOffset, INT32_MAX));
  } else {
    r.widening = 0;
    r.inWidth = static_cast<int32_t>(formatInfo.width);
    r.bandLines = static_cast<int32_t>(formatInfo.linesPerField * formatInfo.fieldCount);
    r.outWidth = static_cast<int32_t>(formatInfo.codedWidth);
    r.mode = 1;
  }
  resampleSetup = r;
  return 0;
}

// Samples per pixel times bytes per sample: sampling 2 with component type 2 gives 4 * 2 = 8, or 3
// * 2 = 6 under pixel layout 0x40. An unknown sampling returns 0 before the layout is looked at.
uint32_t CodecHandleBase::bytesPerPixel(uint32_t componentType, uint32_t sampling, uint32_t pixelLayout) {
  uint32_t n;
  switch (sampling) {
    case 4:
    case 8: n = 2; break;
    case 1: n = 1; break;
    case 2: n = 4; break;
    default: return 0;
  }
  if (pixelLayout == 0x80 || pixelLayout == 0x40) n = 3;
  switch (componentType) {
    case 1:
    case 64:
    case 1024: return n;
    case 2:
    case 4:
    case 8:
    case 16:
    case 0x20000: return 2 * n;
    case 32: return 4 * n;
    default: return 0;
  }
}

}  // namespace kelzi
