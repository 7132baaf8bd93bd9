// Re-matrixing of decoded YCbCr samples between BT.601 and BT.709 just before a
// writer packs them: one rule (raster/kernels/colour_step.h) over four sample
// containers. Each operation reads the converter it is given (a writer's helper
// configured with the writer's own description): outputColourCode picks the
// direction (8: BT.601 to BT.709, 4: BT.709 to BT.601, other: samples are only
// limited), width sizes the lines; rematrixMacroblocks also reads scale,
// progressive, blockLayout and blockOffset. Callers test colourConvert first.
#pragma once

#include <cstdint>

#include "raster/core/convert_options.h"
#include "raster/core/raster_converter.h"

namespace kelzi {

// `count` macroblocks of 16-bit samples (value in bits 4 to 15) from `source`
// to `destination` (may be the same buffer); results are stored shifted left
// by 4. Rows per macroblock: 16 at scale 1; at scale 2, 4 for frame pictures or
// field macroblocks (options->fieldMode), else 8; at scale 4 half of that.
// Macroblocks are 1024 bytes apart, 512 for block layouts 2 and 8 (upper blocks
// only). Does nothing for a null buffer, a count of 0 or another scale.
void rematrixMacroblocks(const RasterConverter& converter, const uint16_t* source,
                         uint16_t* destination, uint16_t count, const ConvertOptions* options);

// One line of three 16-bit planes (value in bits 0 to 11; results 0 to 1023):
// `width` luma and width / 2 chroma samples, outputs may be the inputs. Only
// the line's own samples are read and written. Does nothing on a null pointer.
void rematrixPlanarLines16(const RasterConverter& converter, const uint16_t* lumaIn,
                           const uint16_t* cbIn, const uint16_t* crIn, uint16_t* lumaOut,
                           uint16_t* cbOut, uint16_t* crOut);

// The same on 8-bit lines (chroma centre 128, results 0 to 255), into separate
// output lines; any alignment. Does nothing on a null pointer.
void rematrixPlanarLines8(const RasterConverter& converter, const uint8_t* lumaIn,
                          const uint8_t* cbIn, const uint8_t* crIn, uint8_t* lumaOut,
                          uint8_t* cbOut, uint8_t* crOut);

// Portable form of rematrixPlanarLines16 for the first-generation writers:
// returns 1 (nothing converted) when a pointer is null, else 0.
int32_t rematrixPlanarLines16Scalar(const RasterConverter& converter, const uint16_t* lumaIn,
                                    const uint16_t* cbIn, const uint16_t* crIn, uint16_t* lumaOut,
                                    uint16_t* cbOut, uint16_t* crOut);

}  // namespace kelzi
