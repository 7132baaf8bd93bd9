/*
 * Maps numeric status codes to constant texts held in two tables. statusText searches the API
 * error rows by code first, then asks codecStatusRow, which indexes its table directly with the
 * negated status, and finally falls back to a fixed unknown-code text. The texts are static, so
 * callers may keep the returned pointers and must not free them.
 */
#include "common/status_text.h"

namespace kelzi {
namespace {

// The text is stored inside the row, so a literal must fit in 80 characters with its terminator; a
// longer one does not compile.
struct ApiErrorRow {
  int32_t code;
  char text[80];
};

// Rows are matched by their code, so their order here carries no meaning, unlike in the codec
// table below.
constexpr ApiErrorRow kApiErrorTable[] = {
    {UnexpectedError, "An unexpected error occurred"},
    {InvalidCompressionId, "The Compression ID is invalid"},
    {InvalidUncompressedParams, "The parameters of uncompressed buffer are wrong"},
    {BufferTooSmall, "The buffer provided is too small"},
    {InvalidState, "The SDK state is invalid for the operation"},
    {InvalidValue, "The value specified is invalid"},
    {PrecisionTooLow, "The precision of input component type is too low"},
    {WrongUserDataLabel, "User data label is wrong"},
    {UserDataTooBig, "User data size is too big"},
    {InvalidData, "Data is invalid"},
    {IncompatibleRecordVersion, "The version of parameter structure is incompatible with SDK"},
    {LosslessAlphaNotAllowed, "Lossless alpha shall be used with 444 RI compression and VBR only"},
    {NewProfileInOldWorkflow, "Usage of V3 compressions for V1/2 workflows is prohibited"},
    {AlphaForbidden, "Alpha is forbidden for LB compression ID"},
};

// Row i holds the text of status -i.
constexpr char kCodecStatusTable[1 - kLowestCodecStatus][kCodecStatusRowBytes] = {
    "KELCODEC SUCCESSFUL",
    "KELCODEC ERROR in File",
    "KELCODEC ERROR in Sequence",
    "KELCODEC ERROR in BitStream",
    "KELCODEC ERROR Non HD Format",
    "KELCODEC ERROR in Huffman Decode",
    "KELCODEC ERROR in MBaddress Incr",
    "KELCODEC ERROR in Memory Allocation",
    "KELCODEC ERROR No Initialization",
    "KELCODEC ERROR unsupported bitrate",
    "KELCODEC ERROR Misalignment",
    "KELCODEC ERROR set event failed",
    "KELCODEC ERROR MP wait for event",
    "KELCODEC ERROR MP Notify Queue",
    "KELCODEC ERROR MP Set Event",
    "KELCODEC ERROR Fatal Exception",
    "KELCODEC ERROR Decode Mode Not Supported",
    "KELCODEC ERROR Encode Buffer Overflow",
    "KELCODEC ERROR Encode Mode Not Supported",
    "KELCODEC ERROR Input Buffer unaligned",
    "KELCODEC ERROR Output Buffer unaligned",
    "KELCODEC ERROR Rowbytes Unaligned",
    "KELCODEC ERROR RowBytes for Encode unaligned",
    "KELCODEC ERROR RowBytes for Decode unaligned",
    "KELCODEC ERROR Interfiled gap bytes for Encode unaligned",
    "KELCODEC ERROR Interfiled gap bytes for Decode unaligned",
    "KELCODEC ERROR VCID Does Not Belong To The List",
    "KELCODEC ERROR In Macroblock Indices",
    "KELCODEC ERROR CRC Not OK",
    "KELCODEC ERROR Invalid Quant Level",
    "KELCODEC ERROR Invalid MB Stride",
    "KELCODEC ERROR Distortion Type Not Supported",
    "KELCODEC ERROR Initialization Failed",
    "KELCODEC ERROR In BitCost Computation",
    "KELCODEC ERROR In Reset Event",
    "KELCODEC ERROR In CompInfo Validation",
    "KELCODEC ERROR In UnCompInfo Validation",
    "KELCODEC ERROR Operation Not Supported",
    "KELCODEC ERROR In Enabling Tent Filter",
    "KELCODEC ERROR In MetaData Insertion",
    "KELCODEC ERROR In MetaData Extraction",
    "KELCODEC ERROR In MetaData No Meta Data",
    "KELCODEC ERROR Invalid Parameter Code",
    "KELCODEC ERROR LOCK and GET Buffer Failed",
    "KELCODEC ERROR Color conversions forbidden",
    "KELCODEC ERROR In Lossless Alpha Decode",
};

constexpr char kUnknownErrorText[] = "Unknown error code.";

}  // namespace

// The range check must come before the negation: it keeps the index within 0 to 45 and also
// rejects the lowest int32_t, whose negation would overflow. Status -28 reads row 28, the CRC
// text. The result points at a full 60-byte row, which a caller can copy whole.
const char* codecStatusRow(int32_t status) {
  if (status > 0 || status < kLowestCodecStatus) return nullptr;
  return kCodecStatusTable[-status];
}

// The two code ranges, -1000 to -1013 and 0 to -45, do not overlap, so a code can match in one
// table at most. Code 0 gives the success text, while 5 or -46 matches neither and gives the
// unknown-code text.
const char* statusText(int32_t code) {
  for (const ApiErrorRow& row : kApiErrorTable) {
    if (row.code == code) return row.text;
  }
  if (const char* row = codecStatusRow(code)) return row;
  return kUnknownErrorText;
}

}  // namespace kelzi
