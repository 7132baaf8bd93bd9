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

/* ---- Record makers ------------------------------------------------------
 * Each fills the caller's record with its defaults and returns 0, or -1005
 * for a null record. They check no value. */

/* Size, compression ID and CRC option; width, height, colourTag and
 * colourModel become 0; the other option words keep what the record held. */
KEL_API int32_t KEL_MakeCompressedParamsHD(CompressedParams* record, uint32_t compressionId,
                                           uint32_t crcEnabled);
KEL_API int32_t KEL_MakeCompressedParamsRI(CompressedParams* record, uint32_t compressionId,
                                           uint32_t width, uint32_t height, uint32_t colourTag,
                                           uint32_t colourModel, uint32_t chromaRequest,
                                           uint32_t bitDepth, uint32_t headerCodeA,
                                           uint32_t headerCodeB, uint32_t crcEnabled,
                                           uint32_t variableSize, uint32_t alpha,
                                           uint32_t losslessAlpha, uint32_t alphaFlag3);
/* Levels 4096, 60160 and 28672. */
KEL_API int32_t KEL_MakeUncompressedParams(UncompressedParams* record, uint32_t componentType,
                                           uint32_t layoutVariant, uint32_t rasterColourModel,
                                           uint32_t colourLayout, uint32_t frameLayout,
                                           uint32_t widthMode, uint32_t interfieldGap,
                                           uint32_t rowBytes, uint32_t rowBytes2);
/* componentType 8 with the caller's levels (their low 16 bits). */
KEL_API int32_t KEL_MakeUncompressedParamsCustomS214(
    UncompressedParams* record, uint32_t layoutVariant, uint32_t rasterColourModel,
    uint32_t colourLayout, uint32_t frameLayout, uint32_t widthMode, uint32_t blackLevel,
    uint32_t whiteLevel, uint32_t chromaExcursion, uint32_t interfieldGap, uint32_t rowBytes,
    uint32_t rowBytes2);
KEL_API int32_t KEL_MakeEncodeOperationParams(EncodeOperationParams* record, uint32_t threadCount);
/* Note the order: scale first, then the thread count. */
KEL_API int32_t KEL_MakeDecodeOperationParams(DecodeOperationParams* record, uint32_t scale,
                                              uint32_t threadCount, uint32_t verifyTrailer,
                                              uint32_t decodeAlpha);

/* ---- Size queries ---------------------------------------------------------
 * Stateless; usable before KEL_Initialize. A size that does not fit in 32 bits
 * is reported as (uint32_t)-1005. */

/* Compressed frame bytes; (uint32_t)-1010 for a record whose size is not 60;
 * 0 for an ID without a frame size. */
KEL_API uint32_t KEL_GetCompressedBufferSize(const CompressedParams* compressed);
/* Width and lines of the raster of a format at a decode scale (1 to encode):
 * 0, -1010, -1001 or -1005; the outputs are written only on success. */
KEL_API int32_t KEL_GetRasterSize(const CompressedParams* compressed,
                                  const UncompressedParams* uncompressed, uint32_t scale,
                                  uint32_t* width, uint32_t* height);
/* Bytes of a raster of width x height; 0 when the record is refused. */
KEL_API uint32_t KEL_GetUncompressedBufferSizeByRaster(uint32_t width, uint32_t height,
                                                       const UncompressedParams* uncompressed);
/* KEL_GetRasterSize followed by KEL_GetUncompressedBufferSizeByRaster; 0 on failure. */
KEL_API uint32_t KEL_GetUncompressedBufferSize(const CompressedParams* compressed,
                                               const UncompressedParams* uncompressed,
                                               uint32_t scale);
/* Bytes per row of the first plane; 0 for a record whose size is not 46 or an
 * unknown layout or component type. */
KEL_API uint32_t KEL_GetRowBytes(uint32_t width, const UncompressedParams* uncompressed);
/* Bytes per row of the second plane of the two-plane layouts, else 0. */
KEL_API uint32_t KEL_GetRowBytes2(uint32_t width, const UncompressedParams* uncompressed);

/* ---- Compressed frames ----------------------------------------------------- */

/* Reads the parameters of a frame from its picture header (the first 45
 * bytes). `params` (its size word set to 60) and `scanCode` may be null.
 * 0, -1010, -1003, -3 (invalid colour code) or -1001. */
KEL_API int32_t KEL_GetInfoFromCompressedFrame(const uint8_t* frame, uint32_t frameSize,
                                               CompressedParams* params, uint32_t* scanCode);
/* Writes a label (0 to 15) and up to 260 bytes into the header of every field
 * of an encoded frame, repairing each field's CRC trailer. The frame is left
 * untouched on any failure. */
KEL_API int32_t KEL_SetUserData(uint8_t* frame, uint32_t frameBytes, uint32_t label,
                                const uint8_t* data, uint32_t dataBytes);
/* Reads the label and up to dataBytes (at most 260) bytes of user data of the
 * first field; `label` and `data` may be null. */
KEL_API int32_t KEL_GetUserData(const uint8_t* frame, uint32_t frameBytes, uint32_t* label,
                                uint8_t* data, uint32_t dataBytes);

/* ---- Encoding ----------------------------------------------------------- */

/* An encoder, owned by the caller between KEL_CreateEncoder and KEL_DeleteEncoder. */
typedef struct KelEncoder KelEncoder;

/* Makes and configures an encoder; on 0 the new handle is stored in *handle. */
KEL_API int32_t KEL_CreateEncoder(const CompressedParams* compressed, const UncompressedParams* uncompressed,
                                  const EncodeOperationParams* operation, KelEncoder** handle);
/* Configures an encoder again for new records (every check of creation). A
 * handle whose configuration failed encodes nothing (-8) until one succeeds. */
KEL_API int32_t KEL_ConfigureEncoder(const CompressedParams* compressed, const UncompressedParams* uncompressed,
                                     const EncodeOperationParams* operation, KelEncoder* handle);
/* Encodes one raster into one compressed frame; *written (when not null)
 * receives the bytes written: the compressed buffer size, or less with
 * variable-size output. */
KEL_API int32_t KEL_EncodeFrame(KelEncoder* handle, const uint8_t* input, uint8_t* output, uint32_t inputBytes,
                                uint32_t outputBytes, uint32_t* written);
/* Destroys an encoder; a null handle is ignored. */
KEL_API void KEL_DeleteEncoder(KelEncoder* handle);

/* ---- Decoding ----------------------------------------------------------- */

/* A decoder, owned by the caller between KEL_CreateDecoder and KEL_DeleteDecoder. */
typedef struct KelDecoder KelDecoder;

/* Makes and configures a decoder; on 0 the new handle is stored in *handle. */
KEL_API int32_t KEL_CreateDecoder(const CompressedParams* compressed, const UncompressedParams* uncompressed,
                                  const DecodeOperationParams* operation, KelDecoder** handle);
/* Configures a decoder again for new records (every check of creation). A
 * handle whose configuration failed decodes nothing (-8) until one succeeds. */
KEL_API int32_t KEL_ConfigureDecoder(const CompressedParams* compressed, const UncompressedParams* uncompressed,
                                     const DecodeOperationParams* operation, KelDecoder* handle);
/* Decodes one compressed frame into the raster at `output`. The frame is
 * checked before use; a damaged frame returns an error and never makes the
 * decoder read or write outside the two buffers. */
KEL_API int32_t KEL_DecodeFrame(KelDecoder* handle, const uint8_t* compressedFrame, uint8_t* output,
                                uint32_t compressedSize, uint32_t outputSize);
/* Destroys a decoder; a null handle is ignored. */
KEL_API void KEL_DeleteDecoder(KelDecoder* handle);

#ifdef __cplusplus
}
#endif

#endif /* KELZI_H */
