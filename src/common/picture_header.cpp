/*
 * Sizes a field's picture header, maps depth and chroma format to header codes, and fills in the
 * header's fixed bytes. writePictureHeader calls neither the sizing nor the mapping functions; it
 * takes their kind of result from its caller, as headerBytes and in the fields record.
 */
#include "common/picture_header.h"

#include <algorithm>
#include <cstring>

namespace kelzi {

uint32_t pictureHeaderBytes(uint32_t codedLines, uint32_t fieldRows) {
  // Lines round up to whole 16-line rows: 2160 lines give 135 rows and 368 + 4 * 135 = 908 bytes.
  const uint32_t byLines = codedLines <= 1080 ? 640 : kRowTableOffset + 4 * ((codedLines + 15) / 16);
  return std::max(byLines, kRowTableOffset + 4 * fieldRows);
}

uint8_t headerDepthCode(uint32_t sampleDepth) {
  switch (sampleDepth) {
    case 8: return 1;
    case 10: return 2;
    case 12: return 3;
    default: return 0;
  }
}

uint8_t headerChromaCode(uint32_t chromaFormat) {
  switch (chromaFormat) {
    case 1: return 1;
    case 3: return 2;
    default: return 0;
  }
}

void writePictureHeader(uint8_t* field, uint32_t headerBytes, const PictureHeaderFields& f) {
  // Clearing comes first because the stores below skip many bytes; headerBytes must be at least
  // 368, as byte 367 is written.
  std::memset(field, 0, headerBytes);
  storeBigEndian16(field + 2, headerBytes);
  field[4] = f.headerVersion;
  field[5] = static_cast<uint8_t>((f.unpadded ? 0x10 : 0) | (f.fieldCode & 3));
  field[6] = static_cast<uint8_t>(0x80 | (f.adaptiveFieldCoding ? 0x20 : 0) | (f.crcTrailer ? 0x10 : 0));
  field[7] = static_cast<uint8_t>(0xA0 | (f.alpha ? 1 : 0) | (f.losslessAlpha ? 2 : 0) |
                                  (f.alphaFlag3 ? 4 : 0));
  storeBigEndian16(field + 24, f.activeLines);
  storeBigEndian16(field + 26, f.width);
  storeBigEndian16(field + 29, f.activeLines);
  if (f.resolutionIndependent) {
    // Byte 28 takes the top two bits of both values: 0x2A5 and 0x13C give 0x09 here, then 0xA5 and
    // 0x3C below.
    field[28] = static_cast<uint8_t>((((f.extraValue1 >> 8) & 3) << 2) | ((f.extraValue2 >> 8) & 3));
    field[31] = static_cast<uint8_t>(f.extraValue1);
    field[32] = static_cast<uint8_t>(f.extraValue2);
  }
  field[33] = static_cast<uint8_t>(((f.depthCode & 7) << 5) | 0x18);
  field[34] = static_cast<uint8_t>(0x88 | (f.interlaced ? 4 : 0));
  storeBigEndian32(field + 40, f.compressionId);
  field[44] = static_cast<uint8_t>((f.oneField ? 0x80 : 0) | ((f.chromaCode & 3) << 5) | (f.colourCode & 7));
  field[kUserDataLabelByte] = 0x01;
  field[359] = 0x02;
  storeBigEndian16(field + 362, 4u * f.macroblockRows + 4);
  storeBigEndian16(field + 364, f.macroblockRows);
  field[367] = 0x10;
}

}  // namespace kelzi
