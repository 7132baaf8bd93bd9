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
  uint32_t widthMode;        /* KEL_WIDTH_CODED (4) the coded width, any other value the full width */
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

/* ---- Named codes -----------------------------------------------------------
 * Names for the values the record words take and for the status codes the
 * exports return. They are plain int constants; the records and the exports
 * keep their fixed-width types. */

/* The compression IDs the encoder and decoder take (CompressedParams.compressionId),
 * with the picture they code and the bytes of one compressed frame. */
enum KelCompressionId {
  KEL_ID_1080P_220_10BIT = 1235,      /* 1920x1080 progressive, 10-bit 4:2:2, 917504 bytes */
  KEL_ID_1080P_145_8BIT = 1237,       /* 1920x1080 progressive, 8-bit 4:2:2, 606208 bytes */
  KEL_ID_1080P_220_8BIT = 1238,       /* 1920x1080 progressive, 8-bit 4:2:2, 917504 bytes */
  KEL_ID_1080I_220_10BIT = 1241,      /* 1920x1080 two fields, 10-bit 4:2:2, 917504 bytes */
  KEL_ID_1080I_145_8BIT = 1242,       /* 1920x1080 two fields, 8-bit 4:2:2, 606208 bytes */
  KEL_ID_1080I_220_8BIT = 1243,       /* 1920x1080 two fields, 8-bit 4:2:2, 917504 bytes */
  KEL_ID_1080I_145_8BIT_1440 = 1244,  /* 1920x1080 two fields coded 1440 wide, 8-bit 4:2:2, 606208 bytes */
  KEL_ID_720P_220_10BIT = 1250,       /* 1280x720 progressive, 10-bit 4:2:2, 458752 bytes */
  KEL_ID_720P_220_8BIT = 1251,        /* 1280x720 progressive, 8-bit 4:2:2, 458752 bytes */
  KEL_ID_720P_145_8BIT = 1252,        /* 1280x720 progressive, 8-bit 4:2:2, 303104 bytes */
  KEL_ID_1080P_36_8BIT = 1253,        /* 1920x1080 progressive, 8-bit 4:2:2, 188416 bytes */
  KEL_ID_1080P_440_444 = 1256,        /* 1920x1080 progressive, 10-bit 4:4:4 RGB, 1835008 bytes (see KEL_CODED_RGB) */
  KEL_ID_720P_100_8BIT_960 = 1258,    /* 1280x720 progressive coded 960 wide, 8-bit 4:2:2, 212992 bytes */
  KEL_ID_1080P_100_8BIT_1440 = 1259,  /* 1920x1080 progressive coded 1440 wide, 8-bit 4:2:2, 417792 bytes */
  KEL_ID_1080I_100_8BIT_1440 = 1260,  /* 1920x1080 two fields coded 1440 wide, 8-bit 4:2:2, 417792 bytes */
  KEL_ID_RI_444 = 1270,               /* any size, 4:4:4 (YCbCr or RGB-coded), 10 or 12-bit, alpha possible */
  KEL_ID_RI_422_DEEP = 1271,          /* any size, 4:2:2 or 4:2:0, 10 or 12-bit, the density of 1235 */
  KEL_ID_RI_422_HIGH = 1272,          /* any size, 4:2:2 or 4:2:0, 8-bit, the density of 1238 */
  KEL_ID_RI_422_MEDIUM = 1273,        /* any size, 4:2:2 or 4:2:0, 8-bit, the density of 1237 */
  KEL_ID_RI_422_LOW = 1274            /* any size, 4:2:2 or 4:2:0, 8-bit, the density of 1253 */
};

/* Coded colour model (CompressedParams.colourModel) and chroma request
 * (CompressedParams.chromaRequest) of the resolution-independent IDs. */
enum KelCodedColour {
  KEL_CODED_YCBCR = 1,  /* the frame codes YCbCr */
  KEL_CODED_RGB = 2,    /* the frame codes RGB: IDs 1270 and 1256 (whose encoder needs colourTag 1) */
  KEL_CHROMA_422 = 1,   /* chroma at half width */
  KEL_CHROMA_420 = 4,   /* chroma at half width and half height (IDs 1271 to 1274) */
  KEL_CHROMA_444 = 2    /* full-resolution chroma, as KEL_GetInfoFromCompressedFrame reads it back */
};

/* Sample formats of a raster (UncompressedParams.componentType). */
enum KelComponentType {
  KEL_COMPONENT_8BIT = 1,          /* 8-bit samples, one byte each */
  KEL_COMPONENT_10IN16 = 4,        /* 10 significant bits at the top of a little-endian 16-bit word */
  KEL_COMPONENT_SCALED16 = 8,      /* signed 16-bit 2.14 fixed point between blackLevel and whiteLevel */
  KEL_COMPONENT_16BIT = 16,        /* 16-bit little-endian words */
  KEL_COMPONENT_SPLIT10 = 64,      /* 10-bit: a plane of 2-bit remainders, then a plane of 8-bit high parts */
  KEL_COMPONENT_PACKED10 = 1024,   /* three 10-bit samples in a little-endian 32-bit word (bits 0-29) */
  KEL_COMPONENT_12IN16 = 0x20000   /* 12 significant bits at the top of a little-endian 16-bit word */
};

/* Layout family (UncompressedParams.layoutVariant) and colour model
 * (UncompressedParams.rasterColourModel) of a raster. */
enum KelRasterKind {
  KEL_LAYOUT_PLAIN = 0,    /* the plain colour layouts */
  KEL_LAYOUT_VARIANT = 8,  /* the variant colour layouts (KEL_COLOUR_*_VARIANT) */
  KEL_RASTER_YCBCR = 1,    /* the raster holds YCbCr samples */
  KEL_RASTER_RGB = 2       /* the raster holds RGB(A) samples */
};

/* Sample order of a raster's pixels (UncompressedParams.colourLayout). */
enum KelColourLayout {
  KEL_COLOUR_YCBYCR = 0x1,            /* YCbCr 4:2:2, two pixels as Y0 Cb Y1 Cr */
  KEL_COLOUR_CBYCRY = 0x2,            /* YCbCr 4:2:2, two pixels as Cb Y0 Cr Y1 */
  KEL_COLOUR_ARGB = 0x4,              /* RGB with alpha, A R G B */
  KEL_COLOUR_BGRA = 0x8,              /* RGB with alpha, B G R A */
  KEL_COLOUR_RGB = 0x40,              /* RGB, R G B */
  KEL_COLOUR_BGR = 0x80,              /* RGB, B G R */
  KEL_COLOUR_RGBA = 0x800,            /* RGB with alpha, R G B A (range-scaled samples only) */
  KEL_COLOUR_ABGR = 0x1000,           /* RGB with alpha, A B G R (range-scaled samples only) */
  KEL_COLOUR_444 = 0x2000,            /* three full-resolution samples per pixel, stored as KEL_COLOUR_RGB */
  KEL_COLOUR_444_VARIANT = 0x4000,    /* RGB stored as KEL_COLOUR_RGB; the RGB layout of KEL_LAYOUT_VARIANT */
  KEL_COLOUR_YCBYCR_VARIANT = 0x8000, /* Y0 Cb Y1 Cr with KEL_LAYOUT_VARIANT */
  KEL_COLOUR_CBYCRY_VARIANT = 0x10000, /* Cb Y0 Cr Y1 with KEL_LAYOUT_VARIANT */
  KEL_COLOUR_420_PLANES = 0x20000,    /* YCbCr 4:2:0: a Y plane, then chroma planes of rowBytes2 */
  KEL_COLOUR_YCBCRA_422 = 0x40000,    /* YCbCr 4:2:2 with alpha, two pixels as Cb Y0 A0 Cr Y1 A1 */
  KEL_COLOUR_YCBCRA_444 = 0x80000,    /* YCbCr 4:4:4 with alpha, four samples per pixel */
  KEL_COLOUR_420A_PLANES = 0x100000   /* KEL_COLOUR_420_PLANES with an alpha plane */
};

/* How a raster holds a frame's lines (UncompressedParams.frameLayout). */
enum KelFrameLayout {
  KEL_FRAME_INTERLEAVED_FIELDS = 1,  /* both fields of an interlaced frame, lines interleaved */
  KEL_FRAME_SEPARATE_FIELDS = 4,     /* both fields, the second after the first (and interfieldGap) */
  KEL_FRAME_FIRST_FIELD = 16,        /* the first field of an interlaced frame only */
  KEL_FRAME_SECOND_FIELD = 32,       /* the second field of an interlaced frame only */
  KEL_FRAME_PROGRESSIVE = 64,        /* the whole progressive frame */
  KEL_FRAME_FIRST_HALF = 512,        /* half the lines of a progressive frame, first of each pair (scale 2, 4) */
  KEL_FRAME_SECOND_HALF = 1024       /* half the lines of a progressive frame, second of each pair (scale 2, 4) */
};

/* Raster width of the IDs whose lines are resampled (UncompressedParams.widthMode). */
enum KelWidthMode {
  KEL_WIDTH_FULL = 0,  /* the picture's full width; every value but 4 means this */
  KEL_WIDTH_CODED = 4  /* the coded width (1440 or 960 for IDs 1244 and 1258 to 1260) */
};

/* Decode scales (DecodeOperationParams.scale). */
enum KelDecodeScale {
  KEL_SCALE_FULL = 1,    /* full size */
  KEL_SCALE_HALF = 2,    /* half width and half height */
  KEL_SCALE_QUARTER = 4  /* quarter width and quarter height */
};

/* Status codes. 0 is success; -1 to -45 come from the codec core, -1000 to
 * -1013 from the checks of a call. KEL_GetErrorString gives each one's text. */
enum KelStatus {
  KEL_OK = 0,                                  /* success */
  KEL_CODEC_ERROR_IN_FILE = -1,                /* an error in the frame */
  KEL_CODEC_ERROR_IN_SEQUENCE = -2,            /* an error in the frame sequence */
  KEL_CODEC_ERROR_IN_BITSTREAM = -3,           /* damaged coded data */
  KEL_CODEC_NON_HD_FORMAT = -4,                /* a format the codec core does not know */
  KEL_CODEC_HUFFMAN_DECODE_ERROR = -5,         /* a codeword that no table holds */
  KEL_CODEC_MB_ADDRESS_INCR_ERROR = -6,        /* a damaged macroblock address */
  KEL_CODEC_MEMORY_ALLOCATION_ERROR = -7,      /* memory could not be had */
  KEL_CODEC_NO_INITIALIZATION = -8,            /* the handle has no working configuration, or the frame
                                                  does not match the decoder's configuration */
  KEL_CODEC_UNSUPPORTED_BITRATE = -9,          /* a bit rate the ID does not take */
  KEL_CODEC_MISALIGNMENT = -10,                /* misaligned data */
  KEL_CODEC_SET_EVENT_FAILED = -11,            /* a worker thread could not be signalled */
  KEL_CODEC_WAIT_FOR_EVENT_FAILED = -12,       /* waiting for a worker thread failed */
  KEL_CODEC_NOTIFY_QUEUE_FAILED = -13,         /* a job could not be queued */
  KEL_CODEC_MP_SET_EVENT_FAILED = -14,         /* a worker event could not be set */
  KEL_CODEC_FATAL_EXCEPTION = -15,             /* an internal failure */
  KEL_CODEC_DECODE_MODE_NOT_SUPPORTED = -16,   /* a decode mode the handle does not have */
  KEL_CODEC_ENCODE_BUFFER_OVERFLOW = -17,      /* the coded data does not fit the frame */
  KEL_CODEC_ENCODE_MODE_NOT_SUPPORTED = -18,   /* an encode mode the handle does not have */
  KEL_CODEC_INPUT_BUFFER_UNALIGNED = -19,      /* the input buffer is not aligned */
  KEL_CODEC_OUTPUT_BUFFER_UNALIGNED = -20,     /* the output buffer is not aligned */
  KEL_CODEC_ROW_BYTES_UNALIGNED = -21,         /* rowBytes is not aligned */
  KEL_CODEC_ENCODE_ROW_BYTES_UNALIGNED = -22,  /* rowBytes not a multiple of 16 for this encoder raster */
  KEL_CODEC_DECODE_ROW_BYTES_UNALIGNED = -23,  /* rowBytes not a multiple of 16 for this decoder raster */
  KEL_CODEC_ENCODE_GAP_UNALIGNED = -24,        /* interfieldGap not aligned for the encoder */
  KEL_CODEC_DECODE_GAP_UNALIGNED = -25,        /* interfieldGap not aligned for the decoder */
  KEL_CODEC_UNKNOWN_COMPRESSION_ID = -26,      /* the frame names a compression ID the codec does not know */
  KEL_CODEC_MACROBLOCK_INDICES_ERROR = -27,    /* damaged macroblock row offsets */
  KEL_CODEC_CRC_NOT_OK = -28,                  /* a field's CRC-32 does not match */
  KEL_CODEC_INVALID_QUANT_LEVEL = -29,         /* a quantiser level out of range */
  KEL_CODEC_INVALID_MB_STRIDE = -30,           /* a macroblock stride out of range */
  KEL_CODEC_DISTORTION_TYPE_NOT_SUPPORTED = -31, /* a distortion measure the encoder does not have */
  KEL_CODEC_INITIALIZATION_FAILED = -32,       /* the handle's stages could not be set up for the records */
  KEL_CODEC_BIT_COST_ERROR = -33,              /* the encoder's bit budget failed */
  KEL_CODEC_RESET_EVENT_FAILED = -34,          /* a worker event could not be reset */
  KEL_CODEC_COMPRESSED_VALIDATION_ERROR = -35, /* the compressed-format record does not pass */
  KEL_CODEC_UNCOMPRESSED_VALIDATION_ERROR = -36, /* the raster record does not pass */
  KEL_CODEC_OPERATION_NOT_SUPPORTED = -37,     /* the library does not do this for these records */
  KEL_CODEC_TENT_FILTER_ERROR = -38,           /* the line filter could not be enabled */
  KEL_CODEC_META_DATA_INSERTION_ERROR = -39,   /* user data could not be written into the frame */
  KEL_CODEC_META_DATA_EXTRACTION_ERROR = -40,  /* user data could not be read from the frame */
  KEL_CODEC_NO_META_DATA = -41,                /* the frame holds no user data */
  KEL_CODEC_INVALID_PARAMETER_CODE = -42,      /* an unknown parameter code */
  KEL_CODEC_LOCK_BUFFER_FAILED = -43,          /* a buffer could not be had */
  KEL_CODEC_COLOUR_CONVERSION_FORBIDDEN = -44, /* a colour conversion these records forbid */
  KEL_CODEC_LOSSLESS_ALPHA_DECODE_ERROR = -45, /* damaged lossless alpha data */
  KEL_ERROR_UNEXPECTED = -1000,                /* an unexpected failure, or an unknown colour layout */
  KEL_ERROR_INVALID_COMPRESSION_ID = -1001,    /* the compression ID is not one of KEL_ID_* */
  KEL_ERROR_INVALID_UNCOMPRESSED_PARAMS = -1002, /* the raster record's codes do not fit together or the ID */
  KEL_ERROR_BUFFER_TOO_SMALL = -1003,          /* a buffer is smaller than the call needs */
  KEL_ERROR_INVALID_STATE = -1004,             /* the library or handle is not ready for the call */
  KEL_ERROR_INVALID_VALUE = -1005,             /* a value out of range, or a null pointer */
  KEL_ERROR_PRECISION_TOO_LOW = -1006,         /* the raster's samples are shallower than the ID codes */
  KEL_ERROR_WRONG_USER_DATA_LABEL = -1007,     /* a user-data label above 15 */
  KEL_ERROR_USER_DATA_TOO_BIG = -1008,         /* more than 260 bytes of user data */
  KEL_ERROR_INVALID_DATA = -1009,              /* the data is not valid */
  KEL_ERROR_INCOMPATIBLE_RECORD_VERSION = -1010, /* a record's size word is not its size */
  KEL_ERROR_LOSSLESS_ALPHA_NOT_ALLOWED = -1011, /* lossless alpha outside ID 1270 with variable size */
  KEL_ERROR_NEW_PROFILE_IN_OLD_WORKFLOW = -1012, /* a resolution-independent ID for a picture a fixed ID codes */
  KEL_ERROR_ALPHA_FORBIDDEN = -1013            /* alpha with an ID that takes none */
};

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
 * untouched on any failure. Label 0 clears the area: every byte becomes 0 and
 * `data` is not read (it may be null). */
KEL_API int32_t KEL_SetUserData(uint8_t* frame, uint32_t frameBytes, uint32_t label,
                                const uint8_t* data, uint32_t dataBytes);
/* Reads the label and up to dataBytes (at most 260) bytes of user data of the
 * first field; `label` and `data` may be null. A frame whose label is 0 (no
 * user data, or cleared) gives label 0 and copies nothing into `data`. */
KEL_API int32_t KEL_GetUserData(const uint8_t* frame, uint32_t frameBytes, uint32_t* label,
                                uint8_t* data, uint32_t dataBytes);

/* ---- Encoding ----------------------------------------------------------- */

/* An encoder, owned by the caller between KEL_CreateEncoder and KEL_DeleteEncoder. */
typedef struct KelEncoder KelEncoder;

/* Makes and configures an encoder; on 0 the new handle is stored in *handle. */
KEL_API int32_t KEL_CreateEncoder(const CompressedParams* compressed, const UncompressedParams* uncompressed,
                                  const EncodeOperationParams* operation, KelEncoder** handle);
/* Configures an encoder again for new records (every check of creation). A
 * handle whose configuration failed, whatever the refusal (null record, record
 * size word, compression ID, picture size, raster, ...), encodes nothing (-8,
 * before any buffer check) until one succeeds. */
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
 * handle whose configuration failed, whatever the refusal, decodes nothing
 * (-8, before any buffer check) until one succeeds. */
KEL_API int32_t KEL_ConfigureDecoder(const CompressedParams* compressed, const UncompressedParams* uncompressed,
                                     const DecodeOperationParams* operation, KelDecoder* handle);
/* Decodes one compressed frame into the raster at `output`. The frame is
 * checked before use; a damaged frame returns an error and never makes the
 * decoder read or write outside the two buffers. -8 (KEL_CODEC_NO_INITIALIZATION)
 * answers both a handle without a working configuration and a frame that does
 * not match the decoder's configuration (another compression ID). */
KEL_API int32_t KEL_DecodeFrame(KelDecoder* handle, const uint8_t* compressedFrame, uint8_t* output,
                                uint32_t compressedSize, uint32_t outputSize);
/* Destroys a decoder; a null handle is ignored. */
KEL_API void KEL_DeleteDecoder(KelDecoder* handle);

#ifdef __cplusplus
}
#endif

#endif /* KELZI_H */
