// Positions of the picture-header fields that the frame header query, the user
// data calls and the decoder read or patch, counted from the start of a field.
// Every multi-byte field is big-endian.
#pragma once

#include <cstdint>

#include "common/picture_header.h"

namespace kelzi::frame_header {

constexpr uint32_t kHeaderSize = 0;        // 32 bits: picture header bytes
constexpr uint32_t kFieldFlags = 5;        // bits 3..0 field code, bit 4 unpadded (variable-size) frame
constexpr uint32_t kTrailerFlags = 6;      // bit 4: the trailer is a CRC-32
constexpr uint32_t kAlphaFlags = 7;        // bit 0 alpha, bit 1 lossless alpha, bit 2 third flag
constexpr uint32_t kLines = 24;            // 16 bits
constexpr uint32_t kWidth = 26;            // 16 bits
constexpr uint32_t kHeaderCodeHigh = 28;   // bits 3..2 code A, bits 1..0 code B (bits 9..8)
constexpr uint32_t kHeaderCodeALow = 31;
constexpr uint32_t kHeaderCodeBLow = 32;
constexpr uint32_t kDepthCode = 33;        // bits 7..5
constexpr uint32_t kScanFlags = 34;        // bit 2 scan bit
constexpr uint32_t kCompressionId = 40;    // 32 bits
constexpr uint32_t kFormatCodes = 44;      // bits 6..5 chroma code, bits 2..0 colour field
constexpr uint32_t kUserDataLabel = kUserDataLabelByte;  // bits 7..4 label, bit 0 set once written
constexpr uint32_t kUserData = 96;
constexpr uint32_t kUserDataBytes = 260;
constexpr uint32_t kUserDataEnd = kUserData + kUserDataBytes;  // 356
constexpr uint32_t kTrailerBytes = 4;

// The fixed leading part that carries every field above up to the format codes.
constexpr uint32_t kLeadingBytes = kFormatCodes + 1;  // 45

constexpr uint8_t kUnpaddedBit = 0x10;
constexpr uint8_t kCrcTrailerBit = 0x10;
constexpr uint8_t kAlphaBit = 0x01;

}  // namespace kelzi::frame_header
