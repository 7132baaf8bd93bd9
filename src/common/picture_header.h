// The picture header that opens every field of a compressed frame, and the
// frame-layout constants around it.
#pragma once

#include <cstdint>

namespace kelzi {

constexpr uint32_t kFieldEndWord = 0x600DC0DE;
constexpr uint32_t kRowTableOffset = 368;
constexpr uint32_t kUserDataLabelByte = 95;

// Everything the header records about one field.
struct PictureHeaderFields {
  uint32_t compressionId = 0;
  uint8_t headerVersion = 0;
  uint8_t fieldCode = 1;         // 1 only field, 2 first of two, 3 second of two
  bool unpadded = false;         // resolution-independent IDs only
  bool adaptiveFieldCoding = false;
  bool crcTrailer = false;
  bool alpha = false;
  bool losslessAlpha = false;
  bool alphaFlag3 = false;
  uint16_t activeLines = 0;      // lines of this field
  uint16_t width = 0;            // coded samples per line
  bool resolutionIndependent = false;
  uint16_t extraValue1 = 0;      // 10-bit values, carried for resolution-independent IDs
  uint16_t extraValue2 = 0;
  uint8_t depthCode = 0;         // 1 8-bit, 2 10-bit, 3 12-bit
  bool interlaced = false;
  bool oneField = true;
  uint8_t chromaCode = 0;        // 0 4:2:2, 1 4:2:0, 2 4:4:4
  uint8_t colourCode = 0;        // 0..7
  uint16_t macroblockRows = 0;   // rows of this field
};

// Header bytes of a frame of `codedLines` lines (the whole frame) whose fields
// hold `fieldRows` macroblock rows: 640 up to 1080 lines, else 368 + 4 per
// macroblock row of the frame, and never too small for the row table.
uint32_t pictureHeaderBytes(uint32_t codedLines, uint32_t fieldRows);

// Depth code of a sample depth (8, 10, 12 → 1, 2, 3; else 0).
uint8_t headerDepthCode(uint32_t sampleDepth);

// Chroma code of a record chroma format (2 → 0, 1 → 1, 3 → 2; else 0).
uint8_t headerChromaCode(uint32_t chromaFormat);

// Writes the `headerBytes` bytes of the header at `field`; the row table is
// left zero (the frame driver fills it once the row sizes are known).
void writePictureHeader(uint8_t* field, uint32_t headerBytes, const PictureHeaderFields& fields);

// Big-endian stores used around the header.
inline void storeBigEndian32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 24);
  p[1] = static_cast<uint8_t>(v >> 16);
  p[2] = static_cast<uint8_t>(v >> 8);
  p[3] = static_cast<uint8_t>(v);
}
inline void storeBigEndian16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 8);
  p[1] = static_cast<uint8_t>(v);
}
inline uint32_t loadBigEndian32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}
inline uint32_t loadBigEndian16(const uint8_t* p) { return (uint32_t{p[0]} << 8) | p[1]; }

}  // namespace kelzi
