/*
 * Everything here is computed during compilation: the codeword text is parsed into kTables, each
 * compact row of kRows is expanded from those tables into a full record, and each record then
 * yields a one-step AC lookup. The three constants must stay in that order, since each is built
 * from the one before. An inconsistency throws inside constant evaluation, which stops the build
 * instead of failing at run time. The run-time functions only search these constants and hand out
 * pointers or references into them, so results stay valid for the life of the program.
 */
#include "tables/compression_records.h"

#include <cstring>

#include "tables/codeword_tables.h"
#include "tables/codeword_tables_text.h"
#include "tables/decode_lookups.h"

namespace kelzi {
namespace {

constexpr CodewordTables kTables = codeword_parse::parse(kCodewordTablesText);

// The scan stops at the smaller of `count` and the array's capacity, so unused slots past `count`
// are not matched. The first set with the ID wins.
template <typename Set, size_t N>
constexpr const Set* findById(const Set (&sets)[N], size_t count, uint32_t id) {
  for (size_t i = 0; i < count && i < N; ++i) {
    if (sets[i].id == id) return &sets[i];
  }
  return nullptr;
}

// For table building only: a missing set ends compilation here, whereas the public finders return
// null through findById.
template <typename Set, size_t N>
constexpr const Set& findSet(const Set (&sets)[N], size_t count, uint32_t id) {
  const Set* set = findById(sets, count, id);
  if (!set) throw CodewordTableError{"a record names a set the table text lacks"};
  return *set;
}

// Scalar fields of a record and the IDs whose tables it carries.
struct RecordRow {
  uint32_t id;
  uint8_t headerVersion, fixedRaster, fieldsInOnePicture;
  uint16_t codedWidth, codedLines;
  // Where frameCoded is 0 the budget is about half that of a frame-coded row with equal
  // frameBytes: 1241 has 3596776 against 7198678 for 1235.
  uint32_t bitDepth, chromaSampling, interlaced, frameBytes, codingBitBudget, frameCoded;
  // Each number selects a set in kTables and need not equal the row's own ID. Row 1243, for
  // instance, takes its AC and run codes from 1238 and its DC codes from 1237.
  uint32_t luma, chroma, ac, run, dc;
};

// Row order sets the index shared by kRecords and kFastAcLookups. It differs from
// AcceptedCompressionIds, which lists 1250 before 1252, so an index into one must not be used in
// the other.
constexpr RecordRow kRows[kCompressionRecordCount] = {
    {1235, 1, 1, 0, 1920, 1080, 10, 2, 0, 917504, 7198678, 1, 1235, 1235, 1235, 1235, 1235},
    {1237, 1, 1, 0, 1920, 1080, 8, 2, 0, 606208, 4720762, 1, 1237, 1237, 1237, 1237, 1237},
    {1238, 1, 1, 0, 1920, 1080, 8, 2, 0, 917504, 7198678, 1, 1238, 1238, 1238, 1238, 1237},
    {1252, 1, 1, 0, 1280, 720, 8, 2, 0, 303104, 2363210, 1, 1252, 1252, 1252, 1252, 1237},
    {1251, 1, 1, 0, 1280, 720, 8, 2, 0, 458752, 3602168, 1, 1251, 1251, 1251, 1252, 1237},
    {1250, 1, 1, 0, 1280, 720, 10, 2, 0, 458752, 3602168, 1, 1250, 1250, 1250, 1252, 1235},
    {1241, 1, 1, 0, 1920, 1080, 10, 2, 1, 917504, 3596776, 0, 1241, 1241, 1235, 1235, 1235},
    {1242, 1, 1, 0, 1920, 1080, 8, 2, 1, 606208, 2357818, 0, 1242, 1242, 1237, 1237, 1237},
    {1243, 1, 1, 0, 1920, 1080, 8, 2, 1, 917504, 3596776, 0, 1243, 1243, 1238, 1238, 1237},
    {1244, 2, 1, 0, 1440, 1080, 8, 2, 1, 606208, 2357818, 0, 1244, 1244, 1237, 1237, 1237},
    {1253, 1, 1, 0, 1920, 1080, 8, 2, 0, 188416, 1395137, 1, 1237, 1237, 1237, 1237, 1237},
    {1256, 2, 1, 0, 1920, 1080, 10, 3, 0, 1835008, 14397356, 1, 1235, 1256, 1235, 1235, 1235},
    {1258, 2, 1, 1, 960, 720, 8, 2, 0, 212992, 1656314, 1, 1252, 1252, 1252, 1252, 1237},
    {1259, 2, 1, 1, 1440, 1080, 8, 2, 0, 417792, 3253754, 1, 1237, 1237, 1237, 1237, 1237},
    {1260, 2, 1, 1, 1440, 1080, 8, 2, 1, 417792, 3253754, 1, 1244, 1244, 1237, 1237, 1237},
    {1270, 3, 0, 0, 0, 0, 10, 3, 0, 0, 0, 1, 1235, 1256, 1235, 1235, 1235},
    {1271, 3, 0, 0, 0, 0, 10, 2, 0, 0, 0, 1, 1235, 1235, 1235, 1235, 1235},
    {1272, 3, 0, 0, 0, 0, 8, 2, 0, 0, 0, 1, 1238, 1238, 1238, 1238, 1237},
    {1273, 3, 0, 0, 0, 0, 8, 2, 0, 0, 0, 1, 1237, 1237, 1237, 1237, 1237},
    {1274, 3, 0, 0, 0, 0, 8, 2, 0, 0, 0, 1, 1237, 1237, 1237, 1237, 1237},
};

template <typename T, size_t N>
constexpr void copyArray(T (&out)[N], const T (&in)[N]) {
  for (size_t i = 0; i < N; ++i) out[i] = in[i];
}

// Starts from a zeroed record, so the reserved byte and the zero geometry of the
// resolution-independent rows are well defined.
constexpr CompressionIdRecord makeRecord(const RecordRow& row) {
  CompressionIdRecord r{};
  r.compressionId = row.id;
  r.headerVersion = row.headerVersion;
  r.fixedRaster = row.fixedRaster;
  r.fieldsInOnePicture = row.fieldsInOnePicture;
  r.codedWidth = row.codedWidth;
  r.codedLines = row.codedLines;
  r.bitDepth = row.bitDepth;
  r.chromaSampling = row.chromaSampling;
  r.interlaced = row.interlaced;
  r.frameBytes = row.frameBytes;
  r.codingBitBudget = row.codingBitBudget;
  r.frameCoded = row.frameCoded;
  copyArray(r.lumaWeights, findSet(kTables.luma, kTables.lumaCount, row.luma).weights);
  copyArray(r.chromaWeights, findSet(kTables.chroma, kTables.chromaCount, row.chroma).weights);

  const AcCodeSet& ac = findSet(kTables.ac, kTables.acCount, row.ac);
  const AcLookups lookups = buildAcLookups(ac);
  // The limits come from the codes themselves and must equal those printed in the text. A mistyped
  // code that shifts a limit is therefore caught at build time.
  if (lookups.shortLimit != ac.printedShortLimit || lookups.mediumLimit != ac.printedMediumLimit)
    throw LookupBuildError{"derived AC limits differ from the table text"};
  copyArray(r.acDecodeShort, lookups.shortTable);
  copyArray(r.acDecodeMedium, lookups.mediumTable);
  copyArray(r.acDecodeLong, lookups.longTable);
  copyArray(r.levelCodes, ac.levelCodes);
  copyArray(r.levelRunCodes, ac.levelRunCodes);
  r.acShortLimit = lookups.shortLimit;
  r.acMediumLimit = lookups.mediumLimit;

  const RunCodeSet& run = findSet(kTables.run, kTables.runCount, row.run);
  buildRunLookup(run, r.runDecode);
  copyArray(r.runCodes, run.runCodes);

  // The DC tables follow the bit depth of the record.
  const DcCodeSet& dc = findSet(kTables.dc, kTables.dcCount, row.dc);
  // Set before buildDcLookup, which takes it as the window width. With 6 bits only the first 64 of
  // the 128 dcDecode slots are reachable and the rest keep kDcLookupMiss.
  r.dcDecodeBits = row.bitDepth == 10 ? 7 : 6;
  copyArray(r.dcCodes, dc.dcCodes);
  buildDcLookup(dc, r.dcDecodeBits, r.dcDecode);
  return r;
}

constexpr std::array<CompressionIdRecord, kCompressionRecordCount> buildRecords() {
  std::array<CompressionIdRecord, kCompressionRecordCount> records{};
  for (size_t i = 0; i < kCompressionRecordCount; ++i) {
    records[i] = makeRecord(kRows[i]);
    // Checks membership, not position, because the two lists are ordered differently.
    if (!isAcceptedCompressionId(records[i].compressionId))
      throw CodewordTableError{"record without an accepted ID"};
  }
  return records;
}

constexpr std::array<CompressionIdRecord, kCompressionRecordCount> kRecords = buildRecords();

// Entry i belongs to kRecords[i]; findFastAcLookup depends on this pairing.
constexpr std::array<FastAcLookup, kCompressionRecordCount> buildFastAcLookups() {
  std::array<FastAcLookup, kCompressionRecordCount> lookups{};
  for (size_t i = 0; i < kCompressionRecordCount; ++i) {
    const CompressionIdRecord& r = kRecords[i];
    lookups[i] = buildFastAcLookup(r.acDecodeShort, r.acDecodeMedium, r.acDecodeLong, r.acShortLimit,
                                   r.acMediumLimit, r.runDecode);
  }
  return lookups;
}

constexpr std::array<FastAcLookup, kCompressionRecordCount> kFastAcLookups = buildFastAcLookups();

// Comparing bytes equals comparing values here, because the arrays passed in hold uint16_t
// elements, which have no padding.
template <typename T, size_t N>
bool sameArray(const T (&a)[N], const T (&b)[N]) {
  return std::memcmp(a, b, sizeof(a)) == 0;
}

}  // namespace

std::span<const CompressionIdRecord> compressionRecords() { return kRecords; }

const CompressionIdRecord* findCompressionRecord(uint32_t compressionId) {
  for (const CompressionIdRecord& r : kRecords) {
    if (r.compressionId == compressionId) return &r;
  }
  return nullptr;
}

// The argument may be a copy whose tables were changed, so a matching ID is not enough. The
// contents are compared too, and any difference gives null rather than a lookup that would decode
// other codes.
const FastAcLookup* findFastAcLookup(const CompressionIdRecord& record) {
  for (size_t i = 0; i < kCompressionRecordCount; ++i) {
    const CompressionIdRecord& r = kRecords[i];
    if (r.compressionId != record.compressionId) continue;
    // These are exactly the inputs of buildFastAcLookup. Weights, DC tables and geometry are left
    // out because they do not affect its result.
    const bool same = sameArray(r.acDecodeShort, record.acDecodeShort) &&
                      sameArray(r.acDecodeMedium, record.acDecodeMedium) &&
                      sameArray(r.acDecodeLong, record.acDecodeLong) && sameArray(r.runDecode, record.runDecode) &&
                      r.acShortLimit == record.acShortLimit && r.acMediumLimit == record.acMediumLimit;
    return same ? &kFastAcLookups[i] : nullptr;
  }
  return nullptr;
}

const CodewordTables& codewordTables() { return kTables; }

// These take set IDs, which can differ from a record's ID: record 1253 draws all five of its sets
// from 1237.
const AcCodeSet* findAcCodeSet(uint32_t id) { return findById(kTables.ac, kTables.acCount, id); }
const RunCodeSet* findRunCodeSet(uint32_t id) { return findById(kTables.run, kTables.runCount, id); }
const DcCodeSet* findDcCodeSet(uint32_t id) { return findById(kTables.dc, kTables.dcCount, id); }
const WeightMatrix* findLumaWeights(uint32_t id) { return findById(kTables.luma, kTables.lumaCount, id); }
const WeightMatrix* findChromaWeights(uint32_t id) { return findById(kTables.chroma, kTables.chromaCount, id); }

}  // namespace kelzi
