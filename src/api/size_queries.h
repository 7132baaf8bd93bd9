// Buffer sizes, raster sizes and row bytes of the public records, computed in
// 64 bits. The size and row-bytes exports are thin wrappers over these; the
// encoder and decoder handles call them to fix the sizes their frame calls
// demand.
#pragma once

#include <cstdint>

#include "api/format_validation.h"
#include "common/status_text.h"
#include "kelzi.h"
#include "tables/compression_id_catalogue.h"

namespace kelzi {

// Width and lines of the uncompressed raster that goes with a format.
struct RasterDimensions {
  uint32_t width;
  uint32_t height;
};

// The raster of a loaded (completed) format row for the raster's widthMode,
// decode scale, frameLayout and componentType. Always 0.
int32_t rasterDimensions(const CompressionIdInfo& info, uint32_t widthMode, uint32_t scale, uint32_t frameLayout,
                         uint32_t componentType, RasterDimensions& out);

// The raster of a compressed and an uncompressed record at a scale: 0, -1010
// (record size), -1001 (ID not in the catalogue) or -1005 (bad bitDepth or
// chromaRequest). The output is written only on success.
int32_t rasterSizeOf(const CompressedParams& compressed, const UncompressedParams& uncompressed, uint32_t scale,
                     RasterDimensions& out);

// Bytes per row of the first plane of a raster `width` pixels wide; 0 for a
// colour layout or component type that no raster has. Packed 10-bit rows are
// whole 16-byte groups of six 4:2:2 pixels, the row the readers and writers
// move (16 x ceil(width / 6)).
uint64_t rowBytesForWidth(uint64_t width, uint32_t componentType, uint32_t colourLayout);

// Bytes per row of the second plane of the two-plane layouts (0x20000 and
// 0x100000); 0 for every other layout and for unknown component types.
uint64_t secondPlaneRowBytesForWidth(uint64_t width, uint32_t componentType, uint32_t colourLayout);

// Bytes of a raster of `width` x `height` pixels described by `uncompressed`
// (its rowBytes, rowBytes2 and interfieldGap included); 0 when the record's
// size is wrong or its layout fails validateRasterLayout. May exceed 32 bits.
uint64_t uncompressedBufferBytes(uint32_t width, uint32_t height, const UncompressedParams& uncompressed);

// The same size for a record whose raster layout has been checked already (a
// configuration that passed its validation): no parse, no check.
uint64_t checkedRasterBufferBytes(uint32_t width, uint32_t height, const UncompressedParams& uncompressed);

// Compressed frame bytes of a compressed record whose size is 60: the fixed
// size of a fixed-raster ID, the resolution-independent rule (alpha as the
// buffer-size query counts it) for a resolution-independent ID, else 0. May
// exceed 32 bits.
uint64_t compressedBufferBytes(const CompressedParams& compressed);

// The largest size a 32-bit result carries. The values above it are those of
// the statuses (-1013 to -1000 as unsigned words) that the size queries return
// in place of a size, so that no size can be taken for a status; the handles
// refuse a raster or frame above it too.
constexpr uint64_t kMaxReportedBytes = static_cast<uint32_t>(AlphaForbidden) - 1;

// Row pitches handed to the conversion stages.
struct RowPitches {
  uint32_t rowBytes;
  uint32_t rowBytes2;
};

// Resolves the row pitches of a handle from the raster record, the completed
// chroma format of the loaded format row and the raster width:
// - rowBytes given with a 4:2:0 format: -36 for componentType 8, else rowBytes
//   and rowBytes2;
// - rowBytes given otherwise: a pitch that is not a multiple of 16 is refused
//   (-22 when encoding, -23 when decoding) unless componentType is 1, 4, 8 or
//   0x20000; the second pitch is rowBytes2 for a two-plane layout, else 0;
// - rowBytes 0: both computed from the width.
// A two-plane layout whose rowBytes2 is 0 gets the computed second pitch.
// -1005 when a computed pitch exceeds 32 bits.
int32_t resolveRowPitches(ValidationMode mode, const UncompressedParams& uncompressed, uint32_t chromaFormat,
                          uint32_t rasterWidth, RowPitches& out);

}  // namespace kelzi
