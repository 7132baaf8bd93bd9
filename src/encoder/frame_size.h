// Sizes of a compressed frame: the fixed sizes of the fixed-raster IDs and the
// size rule of the resolution-independent IDs. (The picture-header size is
// pictureHeaderBytes of encoder/picture_header.h.)
#pragma once

#include <cstdint>

namespace kelzi {

// How an alpha plane enlarges a resolution-independent frame.
enum class AlphaAllowance : uint8_t {
  None,       // no alpha plane, or one that a configured handle codes losslessly into unpadded frames
  HalfAgain,  // the scaled size times 3/2
  RawPlane,   // room for the raw alpha plane: alphaBitDepth x 256 bits per macroblock
};

// The two allowances differ on purpose for lossless alpha in unpadded frames:
// the coder's frame (its colour budget) leaves the lossless plane out, while the
// buffer a caller must provide has room for the raw plane. With any other alpha
// both are 3/2; without alpha both are none.
//
// The allowance of the frame the coder fills: 3/2 with alpha, except lossless
// alpha in unpadded frames, which adds nothing.
AlphaAllowance codingAlphaAllowance(bool alpha, bool losslessAlpha, bool variableSize);

// The allowance of the buffer the caller provides (the buffer-size query): the
// raw plane for lossless alpha in unpadded frames, else 3/2 with alpha.
AlphaAllowance bufferAlphaAllowance(bool alpha, bool losslessAlpha, bool variableSize);

// Smallest size of a resolution-independent frame.
constexpr uint32_t kMinResolutionIndependentFrameBytes = 8192;

// Frame bytes of a resolution-independent picture of `macroblockColumns` x
// `macroblockRows` macroblocks, scaled from the reference size of the ID at its
// reference macroblock count, enlarged for alpha, rounded to the nearest
// multiple of 4096 (a remainder of 2048 rounds up) and at least 8192.
// Computed in 64 bits without wrapping (an intermediate beyond 2^62 saturates
// there); callers refuse results above UINT32_MAX.
uint64_t scaledFrameBytes(uint32_t referenceFrameBytes, uint32_t referenceMacroblocks,
                          uint32_t macroblockColumns, uint32_t macroblockRows, AlphaAllowance alpha,
                          uint32_t alphaBitDepth);

// The same rule by compression ID and picture size in pixels (macroblocks of
// 16 x 16, partial ones counted). 0 when the ID has no reference frame size
// (it is not resolution independent).
uint64_t resolutionIndependentFrameBytes(uint32_t compressionId, uint32_t width, uint32_t height,
                                         AlphaAllowance alpha, uint32_t alphaBitDepth);

// Frame bytes of a fixed-raster ID, by the full 32-bit ID; 0 for any other ID.
uint32_t fixedFrameBytes(uint32_t compressionId);

}  // namespace kelzi
