// Whole-frame resizing of pixels of unsigned 16-bit samples: nearest-neighbour
// picking when the frame grows in either direction, a running average of the
// source pixels that fold onto each destination pixel when it shrinks.
#pragma once

#include <cstdint>

namespace kelzi {

// Resizes a dense source frame (rows one after another, `samplesPerPixel`
// samples per pixel) of sourceWidth x sourceHeight pixels into the destination
// frame of destinationWidth x destinationHeight pixels of the same form. The
// destination is cleared first (destinationBytes bytes, which must cover the
// frame). Positions scale in double precision and are truncated: enlarging,
// destination (x, y) copies source (trunc(x * Ws / Wd), trunc(y * Hs / Hd)),
// limited to the last column and row; reducing, every source pixel in row
// order goes to (trunc(x * Wd / Ws), trunc(y * Hd / Hs)): the first one there
// is copied, each later one averaged with what is there ((a + b) >> 1). Equal
// sizes copy the frame. `reserved` is not read. Returns 0; -2 for a null frame;
// -3 when samplesPerPixel is 0 or the destination bytes do not cover the
// frame (nothing written); -4 when the work mask cannot be allocated.
int32_t resizeFrame(const uint16_t* source, uint16_t* destination, uint32_t reserved, uint32_t destinationBytes,
                    uint32_t sourceWidth, uint32_t sourceHeight, uint32_t destinationWidth,
                    uint32_t destinationHeight, uint8_t samplesPerPixel);

}  // namespace kelzi
