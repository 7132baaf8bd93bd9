// The named codes of kelzi.h are the codes the library's own tables use: each
// public name equals its internal constant, and every status, colour layout and
// compression ID the library accepts has a public name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <utility>

#include "common/raster_description.h"
#include "common/status_text.h"
#include "kelzi.h"
#include "raster/core/raster_conversion_params.h"
#include "tables/compression_id_catalogue.h"
#include "tables/compression_records.h"
#include "tables/format_codes.h"

namespace kelzi {
namespace {

// The check runs in two directions. The pairs tie each public name to its internal constant, then
// a scan over the code range compares the set of names with the codes statusText has words for. A
// new status therefore needs its text and a pair here, or the scan fails on its number.
TEST(PublicConstants, StatusesAreTheStatusTableRows) {
  const std::pair<int32_t, int32_t> named[] = {
      {KEL_OK, CodecSuccess},
      {KEL_CODEC_ERROR_IN_FILE, CodecErrorInFile},
      {KEL_CODEC_ERROR_IN_SEQUENCE, CodecErrorInSequence},
      {KEL_CODEC_ERROR_IN_BITSTREAM, CodecErrorInBitStream},
      {KEL_CODEC_NON_HD_FORMAT, CodecNonHdFormat},
      {KEL_CODEC_HUFFMAN_DECODE_ERROR, CodecHuffmanDecodeError},
      {KEL_CODEC_MB_ADDRESS_INCR_ERROR, CodecMbAddressIncrError},
      {KEL_CODEC_MEMORY_ALLOCATION_ERROR, CodecMemoryAllocationError},
      {KEL_CODEC_NO_INITIALIZATION, CodecNoInitialization},
      {KEL_CODEC_UNSUPPORTED_BITRATE, CodecUnsupportedBitrate},
      {KEL_CODEC_MISALIGNMENT, CodecMisalignment},
      {KEL_CODEC_SET_EVENT_FAILED, CodecSetEventFailed},
      {KEL_CODEC_WAIT_FOR_EVENT_FAILED, CodecWaitForEventFailed},
      {KEL_CODEC_NOTIFY_QUEUE_FAILED, CodecNotifyQueueFailed},
      {KEL_CODEC_MP_SET_EVENT_FAILED, CodecMpSetEventFailed},
      {KEL_CODEC_FATAL_EXCEPTION, CodecFatalException},
      {KEL_CODEC_DECODE_MODE_NOT_SUPPORTED, CodecDecodeModeNotSupported},
      {KEL_CODEC_ENCODE_BUFFER_OVERFLOW, CodecEncodeBufferOverflow},
      {KEL_CODEC_ENCODE_MODE_NOT_SUPPORTED, CodecEncodeModeNotSupported},
      {KEL_CODEC_INPUT_BUFFER_UNALIGNED, CodecInputBufferUnaligned},
      {KEL_CODEC_OUTPUT_BUFFER_UNALIGNED, CodecOutputBufferUnaligned},
      {KEL_CODEC_ROW_BYTES_UNALIGNED, CodecRowBytesUnaligned},
      {KEL_CODEC_ENCODE_ROW_BYTES_UNALIGNED, CodecEncodeRowBytesUnaligned},
      {KEL_CODEC_DECODE_ROW_BYTES_UNALIGNED, CodecDecodeRowBytesUnaligned},
      {KEL_CODEC_ENCODE_GAP_UNALIGNED, CodecEncodeGapUnaligned},
      {KEL_CODEC_DECODE_GAP_UNALIGNED, CodecDecodeGapUnaligned},
      {KEL_CODEC_UNKNOWN_COMPRESSION_ID, CodecUnknownCompressionId},
      {KEL_CODEC_MACROBLOCK_INDICES_ERROR, CodecMacroblockIndicesError},
      {KEL_CODEC_CRC_NOT_OK, CodecCrcNotOk},
      {KEL_CODEC_INVALID_QUANT_LEVEL, CodecInvalidQuantLevel},
      {KEL_CODEC_INVALID_MB_STRIDE, CodecInvalidMbStride},
      {KEL_CODEC_DISTORTION_TYPE_NOT_SUPPORTED, CodecDistortionTypeNotSupported},
      {KEL_CODEC_INITIALIZATION_FAILED, CodecInitializationFailed},
      {KEL_CODEC_BIT_COST_ERROR, CodecBitCostError},
      {KEL_CODEC_RESET_EVENT_FAILED, CodecResetEventFailed},
      {KEL_CODEC_COMPRESSED_VALIDATION_ERROR, CodecCompressedValidationError},
      {KEL_CODEC_UNCOMPRESSED_VALIDATION_ERROR, CodecUncompressedValidationError},
      {KEL_CODEC_OPERATION_NOT_SUPPORTED, CodecOperationNotSupported},
      {KEL_CODEC_TENT_FILTER_ERROR, CodecTentFilterError},
      {KEL_CODEC_META_DATA_INSERTION_ERROR, CodecMetaDataInsertionError},
      {KEL_CODEC_META_DATA_EXTRACTION_ERROR, CodecMetaDataExtractionError},
      {KEL_CODEC_NO_META_DATA, CodecNoMetaData},
      {KEL_CODEC_INVALID_PARAMETER_CODE, CodecInvalidParameterCode},
      {KEL_CODEC_LOCK_BUFFER_FAILED, CodecLockBufferFailed},
      {KEL_CODEC_COLOUR_CONVERSION_FORBIDDEN, CodecColourConversionForbidden},
      {KEL_CODEC_LOSSLESS_ALPHA_DECODE_ERROR, CodecLosslessAlphaDecodeError},
      {KEL_ERROR_UNEXPECTED, UnexpectedError},
      {KEL_ERROR_INVALID_COMPRESSION_ID, InvalidCompressionId},
      {KEL_ERROR_INVALID_UNCOMPRESSED_PARAMS, InvalidUncompressedParams},
      {KEL_ERROR_BUFFER_TOO_SMALL, BufferTooSmall},
      {KEL_ERROR_INVALID_STATE, InvalidState},
      {KEL_ERROR_INVALID_VALUE, InvalidValue},
      {KEL_ERROR_PRECISION_TOO_LOW, PrecisionTooLow},
      {KEL_ERROR_WRONG_USER_DATA_LABEL, WrongUserDataLabel},
      {KEL_ERROR_USER_DATA_TOO_BIG, UserDataTooBig},
      {KEL_ERROR_INVALID_DATA, InvalidData},
      {KEL_ERROR_INCOMPATIBLE_RECORD_VERSION, IncompatibleRecordVersion},
      {KEL_ERROR_LOSSLESS_ALPHA_NOT_ALLOWED, LosslessAlphaNotAllowed},
      {KEL_ERROR_NEW_PROFILE_IN_OLD_WORKFLOW, NewProfileInOldWorkflow},
      {KEL_ERROR_ALPHA_FORBIDDEN, AlphaForbidden},
  };
  // Collects the codes while the pairs are compared, first to catch repeats and then as the lookup
  // for the scan below.
  std::set<int32_t> publicCodes;
  for (const auto& [name, internal] : named) {
    EXPECT_EQ(name, internal);
    // insert returns false in second when the value is already in the set, so a row entered twice,
    // or two public names sharing one number, fails here even though each equals its internal
    // constant.
    EXPECT_TRUE(publicCodes.insert(name).second) << name << " named twice";
  }
  // Every code with a text of its own has a name, and no name lacks a text.
  const char* unknown = statusText(1);
  // The scan takes in both ends, -2000 and 0. A status numbered outside this range would be
  // compared in the pairs above but not against the texts, so the bounds have to grow with the
  // codes.
  for (int32_t code = -2000; code <= 0; ++code) {
    // The text for code 1 serves as the mark of an unknown code, so 1 must stay without a text of
    // its own. Comparing the characters, not the pointers, works wherever statusText keeps its
    // strings.
    const bool known = std::strcmp(statusText(code), unknown) != 0;
    // A set counts 0 or 1, so both sides are plain yes or no. A text without a name gives true
    // against false, a name without a text false against true, and the failing number is printed.
    EXPECT_EQ(known, publicCodes.count(code) == 1) << code;
  }
}

// Component types and frame layouts are compared pair by pair only. The colour layouts are also
// searched for codes that have a row but no name.
TEST(PublicConstants, RecordCodesAreTheLibrarysCodes) {
  const std::pair<uint32_t, uint32_t> named[] = {
      {KEL_COMPONENT_8BIT, kComponent8Bit},
      {KEL_COMPONENT_10IN16, kComponent10In16},
      {KEL_COMPONENT_SCALED16, kComponentScaled16},
      {KEL_COMPONENT_16BIT, kComponent16Bit},
      {KEL_COMPONENT_SPLIT10, kComponentSplit10},
      {KEL_COMPONENT_PACKED10, kComponentPacked10},
      {KEL_COMPONENT_12IN16, kComponent12In16},
      {KEL_FRAME_INTERLEAVED_FIELDS, kLayoutFieldPair1},
      {KEL_FRAME_SEPARATE_FIELDS, kLayoutFieldPair4},
      {KEL_FRAME_FIRST_FIELD, kLayoutOneField16},
      {KEL_FRAME_SECOND_FIELD, kLayoutOneField32},
      {KEL_FRAME_PROGRESSIVE, kLayoutFrame64},
      {KEL_FRAME_FIRST_HALF, kLayoutHalfFrame512},
      {KEL_FRAME_SECOND_HALF, kLayoutHalfFrame1024},
  };
  for (const auto& [name, internal] : named) EXPECT_EQ(name, internal);

  // The colour layouts are exactly the rows of the library's colour-layout table.
  const uint32_t layouts[] = {
      KEL_COLOUR_YCBYCR,         KEL_COLOUR_CBYCRY,        KEL_COLOUR_ARGB,       KEL_COLOUR_BGRA,
      KEL_COLOUR_RGB,            KEL_COLOUR_BGR,           KEL_COLOUR_RGBA,       KEL_COLOUR_ABGR,
      KEL_COLOUR_444,            KEL_COLOUR_444_VARIANT,   KEL_COLOUR_YCBYCR_VARIANT, KEL_COLOUR_CBYCRY_VARIANT,
      KEL_COLOUR_420_PLANES,     KEL_COLOUR_YCBCRA_422,    KEL_COLOUR_YCBCRA_444, KEL_COLOUR_420A_PLANES,
  };
  // Tries each single-bit code from 1 to 0x80000000; bit 17, for example, gives 0x20000. Zero and
  // codes with several bits set are not tried, so the sweep relies on each layout being one bit.
  // The unsigned 1u keeps the shift by 31 well defined.
  for (uint32_t bit = 0; bit < 32; ++bit) {
    const uint32_t code = 1u << bit;
    const bool named = std::find(std::begin(layouts), std::end(layouts), code) != std::end(layouts);
    // Fails both for a table row that has no public name and for a public name that has no row.
    EXPECT_EQ(findColourLayout(code) != nullptr, named) << std::hex << code;
  }
  // Some layouts have a row of their own that points to another layout's code in pixelLayout.
  // These four lines pin that mapping: each variant leads to its base order, and both 444 codes
  // lead to RGB.
  EXPECT_EQ(findColourLayout(KEL_COLOUR_YCBYCR_VARIANT)->pixelLayout, uint32_t{KEL_COLOUR_YCBYCR});
  EXPECT_EQ(findColourLayout(KEL_COLOUR_CBYCRY_VARIANT)->pixelLayout, uint32_t{KEL_COLOUR_CBYCRY});
  EXPECT_EQ(findColourLayout(KEL_COLOUR_444)->pixelLayout, uint32_t{KEL_COLOUR_RGB});
  EXPECT_EQ(findColourLayout(KEL_COLOUR_444_VARIANT)->pixelLayout, uint32_t{KEL_COLOUR_RGB});
  EXPECT_TRUE(findColourLayout(KEL_COLOUR_420_PLANES)->twoPlanes);
  EXPECT_TRUE(findColourLayout(KEL_COLOUR_420A_PLANES)->twoPlanes);
}

TEST(PublicConstants, CompressionIdsAreTheCatalogue) {
  const uint32_t named[] = {
      KEL_ID_1080P_220_10BIT,     KEL_ID_1080P_145_8BIT,      KEL_ID_1080P_220_8BIT,   KEL_ID_1080I_220_10BIT,
      KEL_ID_1080I_145_8BIT,      KEL_ID_1080I_220_8BIT,      KEL_ID_1080I_145_8BIT_1440, KEL_ID_720P_220_10BIT,
      KEL_ID_720P_220_8BIT,       KEL_ID_720P_145_8BIT,       KEL_ID_1080P_36_8BIT,    KEL_ID_1080P_440_444,
      KEL_ID_720P_100_8BIT_960,   KEL_ID_1080P_100_8BIT_1440,
      KEL_ID_1080I_100_8BIT_1440, KEL_ID_RI_444,              KEL_ID_RI_422_DEEP,      KEL_ID_RI_422_HIGH,
      KEL_ID_RI_422_MEDIUM,       KEL_ID_RI_422_LOW,
  };
  // The catalogue rows the handles accept (two rows have no coding record).
  std::set<uint32_t> catalogue;
  for (const CompressionIdInfo& row : compressionIdCatalogue()) {
    // Without this filter the two rows that have no coding record would enter the set, and the
    // comparison with the public names would fail.
    if (isAcceptedCompressionId(row.compressionId)) catalogue.insert(row.compressionId);
  }
  // Comparing as sets makes the order of the names and of the catalogue rows irrelevant, while an
  // ID present on one side only still fails.
  EXPECT_EQ(std::set<uint32_t>(std::begin(named), std::end(named)), catalogue);
  for (uint32_t id : named) {
    const CompressionIdInfo* row = findCompressionIdInfo(id);
    // An assertion that ends the test, because the checks below read through row.
    ASSERT_NE(row, nullptr) << id;
    // The names say the geometry: the interlaced ones code two fields, the
    // resampled ones a narrower line than the picture's.
    const bool interlaced = id == KEL_ID_1080I_220_10BIT || id == KEL_ID_1080I_145_8BIT ||
                            id == KEL_ID_1080I_220_8BIT || id == KEL_ID_1080I_145_8BIT_1440 ||
                            id == KEL_ID_1080I_100_8BIT_1440;
    // IDs outside the list must have exactly one field, so a new interlaced ID has to be added to
    // the list as well as to the names.
    EXPECT_EQ(row->fieldCount, interlaced ? 2u : 1u) << id;
    const bool resampled = id == KEL_ID_1080I_145_8BIT_1440 || id == KEL_ID_720P_100_8BIT_960 ||
                           id == KEL_ID_1080P_100_8BIT_1440 || id == KEL_ID_1080I_100_8BIT_1440;
    // Checked both ways: a listed ID must have a coded width different from its picture width, and
    // every other ID must have the two equal.
    EXPECT_EQ(row->codedWidth != row->width, resampled) << id;
  }
}

// Width modes and decode scales as the raster-size query reads them.
TEST(PublicConstants, WidthModesAndScalesGiveTheirRasterSizes) {
  CompressedParams c{};
  UncompressedParams u{};
  // A resampled ID is needed here: its picture is 1920 wide but coded at 1440, so the two width
  // modes give different answers. With equal widths the first two cases could not be told apart.
  KEL_MakeCompressedParamsHD(&c, KEL_ID_1080P_100_8BIT_1440, 0);
  struct Case {
    uint32_t widthMode, scale, frameLayout, width, height;
  };
  // The reduced sizes divide the full picture: 1920 / 2 = 960 and 1080 / 2 = 540, then 1920 / 4 =
  // 480 and 1080 / 4 = 270. They are asked for with the first-half layout, which does not halve
  // the height a second time.
  const Case cases[] = {
      {KEL_WIDTH_FULL, KEL_SCALE_FULL, KEL_FRAME_PROGRESSIVE, 1920, 1080},
      {KEL_WIDTH_CODED, KEL_SCALE_FULL, KEL_FRAME_PROGRESSIVE, 1440, 1080},
      {KEL_WIDTH_FULL, KEL_SCALE_HALF, KEL_FRAME_FIRST_HALF, 960, 540},
      {KEL_WIDTH_FULL, KEL_SCALE_QUARTER, KEL_FRAME_FIRST_HALF, 480, 270},
  };
  for (const Case& k : cases) {
    // Refills the shared u on each pass, so nothing carries over from the case before. The scale
    // is not part of this record; it goes to the size query as its own argument.
    KEL_MakeUncompressedParams(&u, KEL_COMPONENT_8BIT, KEL_LAYOUT_PLAIN, KEL_RASTER_YCBCR, KEL_COLOUR_YCBYCR,
                               k.frameLayout, k.widthMode, 0, 0, 0);
    uint32_t width = 0, height = 0;
    // Stops at the first failed query, since the sizes compared below would otherwise not be a
    // result.
    ASSERT_EQ(KEL_GetRasterSize(&c, &u, k.scale, &width, &height), KEL_OK);
    EXPECT_EQ(width, k.width) << k.widthMode << " " << k.scale;
    EXPECT_EQ(height, k.height) << k.widthMode << " " << k.scale;
  }
}

}  // namespace
}  // namespace kelzi
