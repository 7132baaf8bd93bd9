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
 * its own size in bytes and serves as its version.
 *
 * Start every record zeroed (`CompressedParams c = {0};`), then fill it with
 * its KEL_Make* maker and set the words the maker leaves. The makers write only
 * the words they name: KEL_MakeCompressedParamsHD leaves eight option words as
 * the record held them, so a record on the stack that was not zeroed carries
 * whatever the stack held (alpha bits, for one: creation then fails with -1011
 * for a caller who never asked for alpha).
 *
 * Each field's comment says what it means and what the handle exports
 * (KEL_CreateEncoder, KEL_CreateDecoder, KEL_Configure*) refuse, with the
 * status. "RI IDs" are the resolution-independent IDs 1270 to 1274; the
 * others are the fixed IDs. README.md holds the table of the raster layouts
 * (colourLayout with componentType) each compression ID encodes and decodes.
 *
 * Levels. Every component type but KEL_COMPONENT_SCALED16 holds video levels,
 * in RGB rasters too: black is 16 and white 235 at 8 bits (64 and 940 at 10,
 * 256 and 3760 at 12, 4096 and 60160 in 16-bit words), and chroma is centred
 * on 128 (512, 2048, 32768). So an 8-bit RGB raster's 0 to 15 and 236 to 255
 * are coded as below black and above white, and decoded samples are held to
 * 1 to 254 (4 to 1019 at 10 bits; colourTag 8 of an RI ID lifts this): white
 * 255 comes back as 254. A decoded RGB raster is at video levels too: a host
 * that shows it on a full-range display expands it, (x - 16) * 255 / 219 at
 * 8 bits, or decodes into KEL_COMPONENT_SCALED16, whose 0 and 16384 are black
 * and white. Only KEL_COMPONENT_SCALED16 takes the levels of the record
 * (blackLevel, whiteLevel, chromaExcursion; KEL_MakeUncompressedParamsCustomS214).
 *
 * Colour matrix. Where RGB and YCbCr meet - an RGB raster with an ID that
 * codes YCbCr 4:2:2 (every ID but 1256 and 1270), or a YCbCr 4:2:2 raster
 * decoded from a 1256 frame - the library converts with the BT.709 matrix at
 * video levels, whatever colourTag and colourModel hold. 1256 and 1270 code
 * the three (or four) samples of a 4:4:4 raster as they stand, in either
 * direction: colourModel names what the frame holds and converts nothing. */

#pragma pack(push, 1)

/* The compressed format. */
typedef struct CompressedParams {
  uint32_t size;          /* 60, else -1010 */
  uint32_t width;         /* RI IDs: picture width, 256 to 16384 (-1005), even for 4:2:2 and 4:2:0 rasters (-1002);
                             fixed IDs ignore it */
  uint32_t height;        /* RI IDs: picture lines, 120 to 16384 (-1005), even for 4:2:0 (-1002); fixed IDs ignore it.
                             The encoder refuses 1920 x 1080 with colourTag 1 for 1270 RGB-coded and 1272 to 1274
                             (-1012: a fixed ID codes that picture) unless alpha, variableSize, a header code, 4:2:0,
                             12-bit depth or KEL_COMPONENT_12IN16 sets it apart */
  uint32_t compressionId; /* one of KEL_ID_* (-1001) */
  uint32_t colourTag;     /* with colourModel, the colour code an RI frame carries: 1, 2, 4 or 8 (else -1005). 1270
                             needs a pair with a code: 1, 2 or 8 with colourModel 1 or 2, 4 with colourModel 1 (else
                             -1005, but a 1270 decoder takes RGB-coded frames only instead). 8 lets decoded samples take
                             every code; 1, 2 and 4 hold them to 1 to 254 at 8 bits (4 to 1019 at 10). Fixed IDs
                             refuse 2, 4 and 8 (-1002) and otherwise ignore it, but 1256's encoder needs 1 (-1002) */
  uint32_t colourModel;   /* KEL_CODED_YCBCR (1) or KEL_CODED_RGB (2): what the frame holds. 1256's encoder needs 2
                             (-1002); 1270 takes 1 or 2 (with KEL_COMPONENT_SCALED16, 1 makes the second and third
                             samples colour differences); 1271 to 1274 take it as 1; fixed IDs refuse 1 with
                             KEL_COLOUR_444 (-1002) */
  uint32_t chromaRequest; /* 1271 to 1274: KEL_CHROMA_422 (1) or KEL_CHROMA_420 (4), else -1005; 4:2:0 takes only the
                             4:2:0 plane layouts and 4:2:2 only the 4:2:2 ones (-1005). Other IDs ignore it */
  uint32_t bitDepth;      /* 1270 and 1271: 10 or 12, the coded depth (-1005). 1272 to 1274 code 8 bits; 10 or 12
                             there only make the encoder refuse shallower rasters (-1006). Fixed IDs ignore it */
  uint32_t headerCodeA;   /* a 10-bit value the picture header of an RI frame carries (fixed IDs write 0) and
                             KEL_GetInfoFromCompressedFrame reads back; it means nothing to the library */
  uint32_t headerCodeB;   /* a second such value */
  uint32_t crcEnabled;    /* non-zero: each field ends with its CRC-32 instead of the end word 0x600DC0DE */
  uint32_t variableSize;  /* RI IDs, non-zero: a frame ends after its coded data (KEL_EncodeFrame's *written) instead
                             of being padded to KEL_GetCompressedBufferSize, and the decoder takes any input size.
                             Fixed IDs ignore it */
  uint32_t alpha;         /* RI IDs, non-zero: the frame carries an alpha plane. The encoder, and a decoder with
                             decodeAlpha, then need a raster with alpha samples (KEL_COLOUR_ARGB, BGRA, RGBA, ABGR,
                             YCBCRA_422, YCBCRA_444, 420A_PLANES; -1002), and the YCBCRA and 420A layouts need alpha
                             so used (-1002); 1274's encoder refuses alpha (-1013); a decoder takes only frames whose
                             alpha flags match the record (-3). Fixed IDs ignore it (but see losslessAlpha) */
  uint32_t losslessAlpha; /* non-zero with alpha, for any ID: the alpha plane is coded losslessly, which only 1270
                             with variableSize does (-1011) */
  uint32_t alphaFlag3;    /* RI IDs: a third alpha flag the frame carries; a decoder takes only frames whose flag
                             matches the record (-3) */
} CompressedParams;

/* The uncompressed raster. Packed: rowBytes2 sits at byte 42. */
typedef struct UncompressedParams {
  uint32_t size;              /* 46, else -1010 */
  uint32_t componentType;     /* sample format, one of KEL_COMPONENT_* (any other code: -1002). The encoder refuses
                                 samples shallower than the ID codes (-1006): 8-bit for 10-bit IDs, 8-bit and every
                                 10-bit form for 12-bit ones; the decoder writes any depth */
  uint32_t layoutVariant;     /* KEL_LAYOUT_VARIANT (8) for the KEL_COLOUR_*_VARIANT layouts, else KEL_LAYOUT_PLAIN */
  uint32_t rasterColourModel; /* KEL_RASTER_YCBCR for the YCbCr layouts, KEL_RASTER_RGB for the RGB ones, either for
                                 KEL_COLOUR_444 (-1002) */
  uint32_t colourLayout;      /* sample order, one of KEL_COLOUR_* (-1002, or -1000 for an unknown code above 4096) */
  uint32_t frameLayout;       /* KEL_FRAME_*: progressive IDs take PROGRESSIVE, two-field IDs (1241 to 1244, 1260)
                                 INTERLEAVED_FIELDS, SEPARATE_FIELDS, FIRST_FIELD or SECOND_FIELD (-1002). A decode at
                                 half or quarter size (scale 2 or 4) takes KEL_COMPONENT_8BIT only, with FIRST_HALF or
                                 SECOND_HALF for progressive IDs and FIRST_FIELD or SECOND_FIELD for two-field ones */
  uint32_t widthMode;         /* KEL_WIDTH_CODED (4): the raster has the coded width of 1244 and 1258 to 1260 (1440
                                 or 960) and is not resampled; any other value: the picture's full width */
  uint32_t interfieldGap;     /* bytes between the first and the second field of a KEL_FRAME_SEPARATE_FIELDS raster;
                                 0 or a multiple of 16 (-32). The buffer-size queries count it in every raster but
                                 the two 4:2:0 plane layouts */
  uint32_t rowBytes;          /* bytes from one row to the next (of the luma and alpha planes of the 4:2:0 plane
                                 layouts); 0: KEL_GetRowBytes of the raster width. A given value must be at least that
                                 (-1005) and a multiple of 16 unless componentType is 8BIT, 10IN16, SCALED16 or
                                 12IN16 (-22 encoding, -23 decoding) */
  uint16_t blackLevel;        /* KEL_COMPONENT_SCALED16 only: the code its 0 stands for, on a 16-bit scale (default
                                 4096, video black) */
  uint16_t whiteLevel;        /* the code its 16384 stands for (default 60160, video white); at least blackLevel + 2
                                 (-1005) */
  uint16_t chromaExcursion;   /* the excursion its chroma -8192 and 8192 stand for around 32768 (default 28672, that
                                 is 16 to 240 at 8 bits); at least 2 where it is used (-1005) */
  uint32_t rowBytes2;         /* bytes from one row to the next of the Cb and Cr planes of KEL_COLOUR_420_PLANES and
                                 KEL_COLOUR_420A_PLANES; 0: KEL_GetRowBytes2 of the raster width; a given value must
                                 be at least that (-1005). Other layouts ignore it */
} UncompressedParams;

/* Threads of a handle. A handle starts threadCount - 1 worker threads (its
 * calling thread is one more). They take the affinity of the thread that
 * creates the handle, or that raises its count with KEL_Configure*, as every
 * new thread does. A frame is spread over at most
 *   min(threadCount, R, Q) threads, the calling thread among them:
 *   R  how many of the handle's threads and the calling thread can each run
 *      on a processor of its own, given their affinities (a calling thread
 *      pinned to one processor leaves the workers free; workers made by a
 *      pinned thread stay on its processors);
 *   Q  ceil(quota / period) of the CPU limit of the process's control group,
 *      the tightest on its path (cgroup v2 cpu.max, v1 cpu.cfs_quota_us and
 *      cpu.cfs_period_us), when one is set.
 * R and Q are read when the handle is created or configured and again at most
 * once a second, so a changed affinity or quota is taken up within a second
 * and a new threadCount at the next frame; an encoder whose threads waited for
 * processors over 20 ms of its work reads them again at once. The threads
 * beyond the cap sleep. While its threads wait for processors that other
 * programs keep busy (not for the time a quota holds it back), an encoder
 * tries other counts, each in turn with the one it keeps, and keeps fewer
 * threads than the cap only while, over whole 20 ms windows of its work in
 * two turns at each count, they code more frames a second by 10% and more;
 * it takes all of them again once those processors are free. The bytes of a
 * frame never depend on how many threads code it. */

/* Options of an encoder handle. */
typedef struct EncodeOperationParams {
  uint32_t size;        /* 8, else -1010 */
  uint32_t threadCount; /* threads that code a frame, the calling thread included: 0 and 1 mean the calling thread
                           alone, at most 48 are used (and no more than the picture has macroblock rows), and no
                           more than the thread rule above gives */
} EncodeOperationParams;

/* Options of a decoder handle. */
typedef struct DecodeOperationParams {
  uint32_t size;          /* 20, else -1010 */
  uint32_t threadCount;   /* threads that decode a frame, the calling thread included: 0 means 1, at most 32, and
                             no more than the thread rule above gives */
  uint32_t scale;         /* KEL_SCALE_FULL, HALF or QUARTER (-1002; -1005 with KEL_FRAME_FIRST_FIELD or
                             SECOND_FIELD); see frameLayout for the smaller sizes */
  uint32_t verifyTrailer; /* non-zero: each field's CRC-32 or end word is checked (-28) */
  uint32_t decodeAlpha;   /* non-zero, RI IDs with alpha: the frame's alpha plane goes into the raster's alpha
                             samples (an alpha layout, full size only: -1002) */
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
  KEL_CODED_RGB = 2,    /* the frame codes RGB: IDs 1270 and 1256 (whose encoder needs colourTag 1 with it) */
  KEL_CHROMA_422 = 1,   /* chroma at half width */
  KEL_CHROMA_420 = 4,   /* chroma at half width and half height (IDs 1271 to 1274) */
  KEL_CHROMA_444 = 2    /* full-resolution chroma, as KEL_GetInfoFromCompressedFrame reads it back */
};

/* Sample formats of a raster (UncompressedParams.componentType). */
enum KelComponentType {
  KEL_COMPONENT_8BIT = 1,          /* 8-bit samples, one byte each */
  KEL_COMPONENT_10IN16 = 4,        /* 10 significant bits at the top of a little-endian 16-bit word */
  KEL_COMPONENT_SCALED16 = 8,      /* signed 16-bit 2.14 fixed point: 0 blackLevel, 16384 whiteLevel, chroma -8192 to
                                      8192 (the only type that takes the record's levels) */
  KEL_COMPONENT_16BIT = 16,        /* 16-bit little-endian words (ID 1256 only) */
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
  KEL_COLOUR_420_PLANES = 0x20000,    /* YCbCr 4:2:0 in planes: Y (every line, rowBytes each), then Cb, then Cr (half
                                         the lines each, rowBytes2 each); 8BIT, 10IN16 or 12IN16 samples */
  KEL_COLOUR_YCBCRA_422 = 0x40000,    /* YCbCr 4:2:2 with alpha, two pixels as Cb Y0 A0 Cr Y1 A1 */
  KEL_COLOUR_YCBCRA_444 = 0x80000,    /* YCbCr 4:4:4 with alpha, four samples per pixel */
  KEL_COLOUR_420A_PLANES = 0x100000   /* the planes of KEL_COLOUR_420_PLANES followed by an alpha plane (every line,
                                         rowBytes each) */
};

/* How a raster holds a frame's lines (UncompressedParams.frameLayout). */
enum KelFrameLayout {
  KEL_FRAME_INTERLEAVED_FIELDS = 1,  /* both fields of an interlaced frame, lines interleaved */
  KEL_FRAME_SEPARATE_FIELDS = 4,     /* both fields, the second after the first (and interfieldGap) */
  KEL_FRAME_FIRST_FIELD = 16,        /* the first field of an interlaced frame only (one field's lines) */
  KEL_FRAME_SECOND_FIELD = 32,       /* the second field of an interlaced frame only (one field's lines) */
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
 * -1013 from the checks of a call. KEL_GetErrorString gives each one's text.
 * This library never returns -1, -2, -6, -9, -10, -11, -12, -13, -14, -19,
 * -21, -24, -25, -26, -27, -31, -34, -38, -39, -40, -41, -43 or -1009: they
 * keep their place in the numbering, their name and their text only. */
enum KelStatus {
  KEL_OK = 0,                                  /* success */
  KEL_CODEC_ERROR_IN_FILE = -1,                /* an error in the frame */
  KEL_CODEC_ERROR_IN_SEQUENCE = -2,            /* an error in the frame sequence */
  KEL_CODEC_ERROR_IN_BITSTREAM = -3,           /* damaged coded data */
  KEL_CODEC_NON_HD_FORMAT = -4,                /* a format the codec core does not know */
  KEL_CODEC_HUFFMAN_DECODE_ERROR = -5,         /* a codeword that no table holds */
  KEL_CODEC_MB_ADDRESS_INCR_ERROR = -6,        /* a damaged macroblock address */
  KEL_CODEC_MEMORY_ALLOCATION_ERROR = -7,      /* memory could not be had */
  KEL_CODEC_NO_INITIALIZATION = -8,            /* the handle has no working configuration, or the frame is
                                                  of another compression ID than the decoder's */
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
  KEL_CODEC_ENCODE_GAP_UNALIGNED = -24,        /* never returned: an unaligned interfieldGap gives -32 */
  KEL_CODEC_DECODE_GAP_UNALIGNED = -25,        /* never returned: an unaligned interfieldGap gives -32 */
  KEL_CODEC_UNKNOWN_COMPRESSION_ID = -26,      /* the frame names a compression ID the codec does not know */
  KEL_CODEC_MACROBLOCK_INDICES_ERROR = -27,    /* damaged macroblock row offsets */
  KEL_CODEC_CRC_NOT_OK = -28,                  /* a field's CRC-32 does not match */
  KEL_CODEC_INVALID_QUANT_LEVEL = -29,         /* a quantiser level out of range */
  KEL_CODEC_INVALID_MB_STRIDE = -30,           /* a macroblock stride out of range */
  KEL_CODEC_DISTORTION_TYPE_NOT_SUPPORTED = -31, /* a distortion measure the encoder does not have */
  KEL_CODEC_INITIALIZATION_FAILED = -32,       /* the handle's stages could not be set up for the records, or
                                                  interfieldGap is not a multiple of 16 */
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
  KEL_ERROR_BUFFER_TOO_SMALL = -1003,          /* a frame buffer too short for the call: under 45 bytes
                                                  (KEL_GetInfoFromCompressedFrame, KEL_SetUserData), shorter
                                                  than the frame or than a field's header and trailer
                                                  (KEL_SetUserData), under 96 bytes or short of the user
                                                  data asked for (KEL_GetUserData); KEL_EncodeFrame and
                                                  KEL_DecodeFrame answer short buffers with -1005, except
                                                  that a variableSize decoder takes a frame of any length
                                                  and answers one cut short as a damaged frame (-3 when
                                                  its header or a row's start is cut off) */
  KEL_ERROR_INVALID_STATE = -1004,             /* the library or handle is not ready for the call */
  KEL_ERROR_INVALID_VALUE = -1005,             /* a value out of range, a null pointer, or a buffer smaller
                                                  than the handle's configuration needs */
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
/* Writes the version to each pointer that is not null. releaseType receives
 * one character ('r', a release) and no terminating NUL: it is not a string. */
KEL_API void KEL_GetVersion(uint32_t* major, uint32_t* minor, uint32_t* patch, uint32_t* build,
                            char* releaseType);
/* Writes the text of a status code; `text` must hold at least 80 characters. */
KEL_API void KEL_GetErrorString(int32_t code, char* text);

/* ---- Record makers ------------------------------------------------------
 * Each writes the words it names into the caller's record and returns 0, or
 * -1005 for a null record. They check no value, and every word they do not
 * name keeps what the record held: start from a zeroed record. */

/* Size, compression ID and CRC option; width, height, colourTag and
 * colourModel become 0; chromaRequest, bitDepth, headerCodeA, headerCodeB,
 * variableSize, alpha, losslessAlpha and alphaFlag3 keep what the record held.
 * For 1256, whose encoder needs them, set colourTag 1 and colourModel
 * KEL_CODED_RGB afterwards. */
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
 * Stateless; usable before KEL_Initialize. They check the records far less
 * than the handles do: a size is no promise that a handle takes the records.
 *
 * The queries that return a size return 0 for a record they refuse, and a
 * status word in place of a size in two cases: (uint32_t)-1005 for a size that
 * does not fit in 32 bits, and, from KEL_GetCompressedBufferSize only,
 * (uint32_t)-1010 (4294966286, what a zeroed CompressedParams gives) for a
 * record whose size word is wrong (KEL_GetRasterSize returns -1010 as its
 * status; the two uncompressed-size and the two row-bytes queries return 0 for
 * such a record). No size is ever
 * that large: every result above 0xFFFFFC0A is a status, which (int32_t)result
 * gives, and the handles refuse a raster or frame larger than 0xFFFFFC0A bytes
 * (-1005). So a host takes a result r as a size when 0 < r <= 0xFFFFFC0A. */

/* Compressed frame bytes, the output buffer KEL_EncodeFrame needs and the input
 * KEL_DecodeFrame needs (a variableSize frame may be shorter); 0 for an ID
 * without a frame size; (uint32_t)-1010 for a record whose size is not 60. */
KEL_API uint32_t KEL_GetCompressedBufferSize(const CompressedParams* compressed);
/* Width and lines of the raster of a format at a decode scale (1 to encode):
 * 0, -1010 (a size word), -1001 (compressionId) or -1005 (bitDepth,
 * chromaRequest or a null pointer); the outputs are written only on success.
 * With KEL_COMPONENT_PACKED10 the width is the packed rows', not the
 * picture's: the width answered otherwise (the picture's or, with
 * KEL_WIDTH_CODED, the coded width, at that scale and made even for 4:2:2 and
 * 4:2:0) rounded up to a multiple of 6, the whole groups of six pixels a
 * packed row holds. So a 1280-pixel picture answers 1284 (642 at half size,
 * 324 at quarter size, for 640 and 320 pixels). */
KEL_API int32_t KEL_GetRasterSize(const CompressedParams* compressed,
                                  const UncompressedParams* uncompressed, uint32_t scale,
                                  uint32_t* width, uint32_t* height);
/* Bytes of a raster of width x height, rowBytes, rowBytes2 and interfieldGap
 * included; 0 when the record is refused. */
KEL_API uint32_t KEL_GetUncompressedBufferSizeByRaster(uint32_t width, uint32_t height,
                                                       const UncompressedParams* uncompressed);
/* KEL_GetRasterSize followed by KEL_GetUncompressedBufferSizeByRaster: the raster
 * buffer KEL_EncodeFrame reads and KEL_DecodeFrame writes; 0 on failure. */
KEL_API uint32_t KEL_GetUncompressedBufferSize(const CompressedParams* compressed,
                                               const UncompressedParams* uncompressed,
                                               uint32_t scale);
/* Bytes per row of the first plane of a raster `width` pixels wide (what
 * rowBytes 0 stands for, and a pitch creation takes); 0 for a record whose
 * size is not 46 or an unknown layout or component type. A
 * KEL_COMPONENT_PACKED10 row is 16 bytes per started group of twelve samples.
 * For the 4:2:2 layouts of two samples a pixel (YCBYCR, CBYCRY and their
 * variants) that is 16 bytes per started group of six pixels,
 * 16 x ((width + 5) / 6): 1280 pixels take 3424 bytes. Only KEL_COLOUR_CBYCRY
 * and CBYCRY_VARIANT take packed samples (creation refuses them in every other
 * layout, -1002), but the query answers for all, by their samples a pixel:
 * 16 x ((width + 3) / 4) for RGB, BGR, 444, 444_VARIANT and YCBCRA_422,
 * 16 x ((width + 2) / 3) for ARGB, BGRA, RGBA, ABGR and YCBCRA_444, and
 * 16 x ((width + 11) / 12) for the 4:2:0 plane layouts. */
KEL_API uint32_t KEL_GetRowBytes(uint32_t width, const UncompressedParams* uncompressed);
/* Bytes per row of the Cb and Cr planes of the 4:2:0 plane layouts (what
 * rowBytes2 0 stands for), else 0. */
KEL_API uint32_t KEL_GetRowBytes2(uint32_t width, const UncompressedParams* uncompressed);

/* ---- Compressed frames ----------------------------------------------------- */

/* Reads the parameters of a frame from its picture header (the first 45
 * bytes). `params` (its size word set to 60) and `scanCode` may be null.
 * 0, -1010 (params' size word), -1003 (fewer than 45 bytes), -1005 (a null
 * frame), -3 (invalid colour code) or -1001 (an unknown compression ID). */
KEL_API int32_t KEL_GetInfoFromCompressedFrame(const uint8_t* frame, uint32_t frameSize,
                                               CompressedParams* params, uint32_t* scanCode);
/* Writes a label (0 to 15) and up to 260 bytes into the header of every field
 * of an encoded frame, repairing each field's CRC trailer. The frame is left
 * untouched on any failure. Label 0 clears the area: every byte becomes 0 and
 * `data` is not read (it may be null). Returns 0, or, in the order checked:
 *   -1007  a label above 15;
 *   -1008  dataBytes above 260;
 *   -1005  a null `data` with a label other than 0;
 *   -1003  frameBytes below 45;
 *   -1005  a null frame;
 *   -3     an invalid colour code;
 *   -1001  a compression ID that is not one of KEL_ID_*;
 *   -1005  an RI frame not marked variableSize whose header gives a width
 *          outside 256 to 16384 or lines outside 120 to 16384, which no frame
 *          of the ID has (a damaged header: a decoder of that size is
 *          refused with -1005 too; a damaged width or line count inside
 *          those bounds, or a damaged alpha flag, cannot be told and sizes
 *          the frame: a size it raises fails with -1003 below);
 *   -1003  a buffer shorter than the frame: a frame whose header does not
 *          mark it variableSize is KEL_GetCompressedBufferSize of its ID (for
 *          an RI ID, of the width, lines and alpha flag of its header); a
 *          variableSize frame is the whole buffer. Also a field shorter than
 *          its header and the 4-byte trailer, the header being as long as
 *          the field's first four bytes say and at least the 356 bytes up to
 *          the end of the user-data area. So a variableSize buffer needs
 *          its header size + 4 bytes, never fewer than 360 (a floor only:
 *          the headers this library writes are 640 bytes or more, and a 1273
 *          frame of up to 1080 lines needs 644); a full-length frame fails
 *          here only when its header size bytes are damaged or, for an RI
 *          ID, when damaged width, lines or alpha flag bytes raise its size
 *          (an alpha flag set on a frame without alpha raises it by half:
 *          970752 bytes where a 1273 frame of 2048x1080 has 647168; a
 *          cleared one, like a lowered width, sizes the frame smaller);
 *   -1005  a field with a CRC-32 trailer longer than 2^31 + 3 bytes (the
 *          checksum covers at most 2^31 - 1). */
KEL_API int32_t KEL_SetUserData(uint8_t* frame, uint32_t frameBytes, uint32_t label,
                                const uint8_t* data, uint32_t dataBytes);
/* Reads the label and up to dataBytes (at most 260) bytes of user data of the
 * first field; `label` and `data` may be null. A frame whose label is 0 (no
 * user data, or cleared) gives label 0 and copies nothing into `data`.
 * Returns 0, -1003 for frameBytes below 96 (the start of the user-data area)
 * or, when bytes are copied, below 96 + min(dataBytes, 260), or -1005 for a
 * null frame. The frame is not otherwise checked. A failure copies nothing
 * into `data`; it leaves *label as it was, except the -1003 of a buffer too
 * short for the bytes asked for, which comes after the label is read: *label
 * then holds the frame's label. */
KEL_API int32_t KEL_GetUserData(const uint8_t* frame, uint32_t frameBytes, uint32_t* label,
                                uint8_t* data, uint32_t dataBytes);

/* ---- Encoding ----------------------------------------------------------- */

/* An encoder, owned by the caller between KEL_CreateEncoder and KEL_DeleteEncoder. */
typedef struct KelEncoder KelEncoder;

/* Makes and configures an encoder; on 0 the new handle is stored in *handle.
 * -1004 before KEL_Initialize, -1005 for a null handle pointer, -1010 for a
 * record's size word, else the first refusal of the records (their fields say
 * which), -18 for a raster layout the encoder of the ID does not read (1256,
 * which codes RGB, reads only the RGB(A) and 4:4:4 layouts: its YCbCr 4:2:2
 * layouts YCBYCR, CBYCRY and their variants, which its decoder writes, give
 * -18 in every component type the checks before let through, as do 10-bit
 * 4:2:0 planes), -7 or -1000 when memory or an internal step fails.
 * The encoder sets up its working memory for the whole picture: about 1.14 KiB
 * per 16x16 macroblock at 4:2:2 (1.65 KiB 4:4:4, 2.26 KiB with alpha), 12 MiB
 * for 1920x1080 and 1.14 GiB for 16384x16384 (1.65 GiB 4:4:4, 2.26 GiB with
 * alpha). Setting it up takes time: for 1270 with alpha at 16384x16384 with
 * one thread typically about 1 s (0.9 to 1.3 s alone on x86-64 cloud virtual
 * machines of one kind), which the machine can change by about a factor of
 * two. Other work on the machine stretches it, by as much as three times in
 * what was measured (3.6 s once beside sanitizer fuzzers on neighbouring
 * processors, 1.1 to 1.7 s in the runs after); no time holds under every
 * load. A decoder takes under 20 MiB (README.md, "Creation cost"). */
KEL_API int32_t KEL_CreateEncoder(const CompressedParams* compressed, const UncompressedParams* uncompressed,
                                  const EncodeOperationParams* operation, KelEncoder** handle);
/* Configures an encoder again for new records (every check of creation). A
 * handle whose configuration failed, whatever the refusal (null record, record
 * size word, compression ID, picture size, raster, ...), encodes nothing (-8,
 * before any buffer check) until one succeeds. */
KEL_API int32_t KEL_ConfigureEncoder(const CompressedParams* compressed, const UncompressedParams* uncompressed,
                                     const EncodeOperationParams* operation, KelEncoder* handle);
/* Encodes one raster into one compressed frame. Returns
 *   0      the frame is in `output`;
 *   -1005  a null handle, raster or output, or inputBytes below
 *          KEL_GetUncompressedBufferSize (scale 1) or outputBytes below
 *          KEL_GetCompressedBufferSize of the handle's records;
 *   -8     the handle's last configuration failed;
 *   -17    the coded picture does not fit the frame (a lossless alpha plane
 *          too large for it, for one);
 *   -1000  an unexpected failure;
 *   another negative KEL_CODEC_* status of the coding (-7 when memory cannot be
 *          had). After a failure `output` holds no usable frame.
 * The handle, its configuration and the two sizes are checked before the
 * raster and output pointers. *written (when not null) is left as it was for
 * a null handle (-1005), -8, inputBytes or outputBytes too small (-1005, null
 * pointers or not) and -1000. It is set to 0 for a null raster or output with
 * both sizes large enough (-1005) and for every failure of the coding (-17,
 * -7 and the other KEL_CODEC_* statuses), and on 0 to the bytes of the frame:
 * the compressed buffer size, or with variableSize the bytes up to the end of
 * the frame's trailer. */
KEL_API int32_t KEL_EncodeFrame(KelEncoder* handle, const uint8_t* input, uint8_t* output, uint32_t inputBytes,
                                uint32_t outputBytes, uint32_t* written);
/* Destroys an encoder; a null handle is ignored. */
KEL_API void KEL_DeleteEncoder(KelEncoder* handle);

/* ---- Decoding ----------------------------------------------------------- */

/* A decoder, owned by the caller between KEL_CreateDecoder and KEL_DeleteDecoder. */
typedef struct KelDecoder KelDecoder;

/* Makes and configures a decoder; on 0 the new handle is stored in *handle;
 * the statuses of KEL_CreateEncoder. */
KEL_API int32_t KEL_CreateDecoder(const CompressedParams* compressed, const UncompressedParams* uncompressed,
                                  const DecodeOperationParams* operation, KelDecoder** handle);
/* Configures a decoder again for new records (every check of creation). A
 * handle whose configuration failed, whatever the refusal, decodes nothing
 * (-8, before any buffer check) until one succeeds. */
KEL_API int32_t KEL_ConfigureDecoder(const CompressedParams* compressed, const UncompressedParams* uncompressed,
                                     const DecodeOperationParams* operation, KelDecoder* handle);
/* Decodes one compressed frame into the raster at `output`. The frame is
 * checked before use; a damaged frame returns an error and never makes the
 * decoder read or write outside the two buffers. Returns
 *   0      the raster is written;
 *   -1005  a null handle, frame or output; outputSize below
 *          KEL_GetUncompressedBufferSize (at the handle's scale); or, unless
 *          variableSize is set, compressedSize below KEL_GetCompressedBufferSize
 *          (a truncated frame);
 *   -8     the handle's last configuration failed, or the frame is of another
 *          compression ID than the records' (KEL_GetInfoFromCompressedFrame
 *          tells a frame's ID);
 *   -20    a fixed ID and an output address that is not a multiple of 16;
 *   -3     a damaged picture header, or alpha flags other than the records';
 *   -44    an RI frame whose colour model (RGB or YCbCr) differs from the records';
 *   -28    verifyTrailer and a field whose CRC-32 or end word does not match;
 *   -4, -5, -45  damaged coded data (damaged row offsets give -3);
 *   -1000  an unexpected failure.
 * Checks of the whole frame come before any output is written; after a
 * failure in the coded data the rows decoded so far stay in the raster. */
KEL_API int32_t KEL_DecodeFrame(KelDecoder* handle, const uint8_t* compressedFrame, uint8_t* output,
                                uint32_t compressedSize, uint32_t outputSize);
/* Destroys a decoder; a null handle is ignored. */
KEL_API void KEL_DeleteDecoder(KelDecoder* handle);

#ifdef __cplusplus
}
#endif

#endif /* KELZI_H */
