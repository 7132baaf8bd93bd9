/* Kelzi: intra-frame 8x8-DCT video codec library, public C interface. */
#ifndef KELZI_H
#define KELZI_H

#include <stdint.h>

#if defined(KELZI_BUILDING_LIBRARY)
#define KEL_API __attribute__((visibility("default")))
#else
#define KEL_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Public parameter records --------------------------------------------
 * Plain little-endian records owned by the caller. The first word of each is
 * its own size in bytes and serves as its version. */

#pragma pack(push, 1)

/* The compressed format. */
typedef struct CompressedParams {
  uint32_t size;          /* 60 */
  uint32_t width;         /* frame width of a resolution-independent ID */
  uint32_t height;        /* frame lines of a resolution-independent ID */
  uint32_t compressionId;
  uint32_t colourTag;     /* 1, 2, 4 or 8 */
  uint32_t colourModel;   /* 1 YCbCr-coded, 2 RGB-coded */
  uint32_t chromaRequest; /* 1 for 4:2:2, 4 for 4:2:0 (IDs 1271 to 1274) */
  uint32_t bitDepth;
  uint32_t headerCodeA;
  uint32_t headerCodeB;
  uint32_t crcEnabled;
  uint32_t variableSize;
  uint32_t alpha;
  uint32_t losslessAlpha;
  uint32_t alphaFlag3;
} CompressedParams;

/* The uncompressed raster. Packed: rowBytes2 sits at byte 42. */
typedef struct UncompressedParams {
  uint32_t size; /* 46 */
  uint32_t componentType;
  uint32_t layoutVariant;
  uint32_t rasterColourModel; /* 1 YCbCr raster, 2 RGB raster */
  uint32_t colourLayout;
  uint32_t frameLayout;
  uint32_t widthMode;
  uint32_t interfieldGap;
  uint32_t rowBytes;
  uint16_t blackLevel;      /* default 4096 */
  uint16_t whiteLevel;      /* default 60160 */
  uint16_t chromaExcursion; /* default 28672 */
  uint32_t rowBytes2;
} UncompressedParams;

/* Options of an encoder handle. */
typedef struct EncodeOperationParams {
  uint32_t size; /* 8 */
  uint32_t threadCount;
} EncodeOperationParams;

/* Options of a decoder handle. */
typedef struct DecodeOperationParams {
  uint32_t size; /* 20 */
  uint32_t threadCount;
  uint32_t scale; /* 1 full size, 2 half, 4 quarter */
  uint32_t verifyTrailer;
  uint32_t decodeAlpha;
} DecodeOperationParams;

#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(CompressedParams) == 60, "CompressedParams is 60 bytes");
static_assert(sizeof(UncompressedParams) == 46, "UncompressedParams is 46 bytes");
static_assert(sizeof(EncodeOperationParams) == 8, "EncodeOperationParams is 8 bytes");
static_assert(sizeof(DecodeOperationParams) == 20, "DecodeOperationParams is 20 bytes");
#else
_Static_assert(sizeof(CompressedParams) == 60, "CompressedParams is 60 bytes");
_Static_assert(sizeof(UncompressedParams) == 46, "UncompressedParams is 46 bytes");
_Static_assert(sizeof(EncodeOperationParams) == 8, "EncodeOperationParams is 8 bytes");
_Static_assert(sizeof(DecodeOperationParams) == 20, "DecodeOperationParams is 20 bytes");
#endif

/* ---- Library lifetime -------------------------------------------------- */

/* Prepares the library once; 0 when ready (also when it already was). */
KEL_API int32_t KEL_Initialize(void);
/* Does nothing: the library stays initialised and usable. */
KEL_API void KEL_Finalize(void);
/* Writes the version to each pointer that is not null. */
KEL_API void KEL_GetVersion(uint32_t* major, uint32_t* minor, uint32_t* patch, uint32_t* build,
                            char* releaseType);
/* Writes the text of a status code; `text` must hold at least 80 characters. */
KEL_API void KEL_GetErrorString(int32_t code, char* text);

#ifdef __cplusplus
}
#endif

#endif /* KELZI_H */
