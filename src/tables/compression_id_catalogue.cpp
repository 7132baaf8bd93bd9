/*
 * Keeps one compact row per compression ID and expands the rows at compile time into two parallel
 * arrays: full information records and derived yes-or-no facts with a resampler mode. Both arrays
 * follow the order of kRows, and the facts lookup relies on that shared index. Callers can walk
 * all the records or search by ID; an unknown ID gives a null pointer from one search and a
 * default facts object from the other. A change to an ID belongs in its row, since everything else
 * is computed from it.
 */
#include "tables/compression_id_catalogue.h"

#include <array>

#include "tables/format_codes.h"

namespace kelzi {
namespace {

// Rows are initialised by position, so a column moved or inserted here must be moved in every row
// of kRows too. Lines are counted per field: a two-field 1080-line raster has fieldCount 2 and
// linesPerField 540. Zero in width marks an ID without a raster of its own.
struct Row {
  uint32_t id;
  const char* profile;
  const char* family;
  uint32_t fieldCount, width, linesPerField, codedWidth, bitRate, profileClass, frameBytes;
  uint32_t firstActiveLine, secondFieldFirstActiveLine, videoFormat, layoutCode;
  uint32_t bitDepthCode, samplingCode, chromaFormat;
  uint32_t traits = 0;  // the facts a row's other columns do not give (Trait bits)
};

// Facts of an ID that no other column of its row gives.
enum Trait : uint32_t {
  kAlpha = 1,                 // the encoder may add an alpha plane
  kLosslessAlpha = 2,         // the alpha plane may be coded losslessly
  kWorkflowChecked = 4,       // refused when configured exactly like an old 1080-line workflow
  kBothFieldsOnePicture = 8,  // an interlaced raster coded as one picture
  kReducedFilters3 = 16,      // the resampler's third table set (its own reduced-size filters)
};

// These are layoutCode values, and makeFacts judges chroma by them alone. Nothing checks that
// samplingCode and chromaFormat in the same row agree, so change the three together.
constexpr uint32_t k422 = 8192;
constexpr uint32_t k444 = 0x10000000;
// Shared by the rows with width 0, but makeFacts recognises those rows by the width, not by this
// value.
constexpr uint32_t kRi = kVideoFormat2160p;

// The rows are not in ID order, which is why the lookups scan them. The row count must equal the
// array size: one too many does not compile, and one too few leaves null names that copyName
// cannot read in a constant expression.
constexpr Row kRows[kCompressionIdCatalogueSize] = {
    {1235, "Kelbo", "Kelbo", 1, 1920, 1080, 1920, 220000000, 6, 917504, 42, 0, 64, k422, 2, 8, 1},
    {1237, "Kelbo", "Kelbo", 1, 1920, 1080, 1920, 145000000, 7, 606208, 42, 0, 64, k422, 1, 8, 1},
    {1238, "Kelbo", "Kelbo", 1, 1920, 1080, 1920, 220000000, 4, 917504, 42, 0, 64, k422, 1, 8, 1},
    {1250, "Kelbo", "Kelbo", 1, 1280, 720, 1280, 220000000, 5, 458752, 26, 0, 128, k422, 2, 8, 1},
    {1251, "Kelbo", "Kelbo", 1, 1280, 720, 1280, 220000000, 4, 458752, 26, 0, 128, k422, 1, 8, 1},
    {1252, "Kelbo", "Kelbo", 1, 1280, 720, 1280, 145000000, 6, 303104, 26, 0, 128, k422, 1, 8, 1},
    {1241, "Kelbo", "Kelbo", 2, 1920, 540, 1920, 220000000, 6, 917504, 21, 584, 32, k422, 2, 8, 1},
    {1242, "Kelbo", "Kelbo", 2, 1920, 540, 1920, 145000000, 7, 606208, 21, 584, 32, k422, 1, 8, 1},
    {1243, "Kelbo", "Kelbo", 2, 1920, 540, 1920, 220000000, 4, 917504, 21, 584, 32, k422, 1, 8, 1},
    {1244, "Kelbo-TR", "Kelbo", 2, 1920, 540, 1440, 145000000, 7, 606208, 21, 584, 32, k422, 1, 8, 1},
    {1253, "Kelbo", "Kelbo", 1, 1920, 1080, 1920, 36000000, 22, 188416, 42, 0, 64, k422, 1, 8, 1},
    {1254, "Kelbo", "Kelbo", 2, 1920, 540, 1920, 50000000, 7, 218592, 21, 584, 32, k422, 1, 8, 1},
    {1256, "Kelbo 444", "Kel444", 1, 1920, 1080, 1920, 440000000, 3, 1835008, 42, 0, 64, k444, 2, 2, 2},
    {1257, "Kelbo 444", "Kel444", 2, 1920, 540, 1920, 440000000, 3, 1835008, 21, 584, 32, k444, 2, 2, 2},
    {1258, "Kelbo", "Kel100", 1, 1280, 720, 960, 100000000, 6, 212992, 26, 0, 128, k422, 1, 8, 1, kReducedFilters3},
    {1259, "Kelbo", "Kel100", 1, 1920, 1080, 1440, 100000000, 7, 417792, 42, 0, 64, k422, 1, 8, 1},
    {1260, "Kelbo", "Kel100", 2, 1920, 540, 1440, 100000000, 7, 417792, 21, 584, 32, k422, 1, 8, 1, kBothFieldsOnePicture},
    {1271, "Kelbo", "Kelbo", 1, 0, 0, 0, 0, 6, 0, 42, 0, kRi, k422, 0, 8, 1, kAlpha},
    {1270, "Kelbo 444", "Kel444", 1, 0, 0, 0, 0, 3, 0, 42, 0, kRi, k444, 0, 2, 2,
     kAlpha | kLosslessAlpha | kWorkflowChecked},
    {1272, "Kelbo", "Kelbo", 1, 0, 0, 0, 0, 4, 0, 42, 0, kRi, k422, 1, 8, 1, kAlpha | kWorkflowChecked},
    {1273, "Kelbo", "Kelbo", 1, 0, 0, 0, 0, 7, 0, 42, 0, kRi, k422, 1, 8, 1, kAlpha | kWorkflowChecked},
    {1274, "Kelbo", "Kelbo", 1, 0, 0, 0, 0, 22, 0, 42, 0, kRi, k422, 1, 8, 1, kWorkflowChecked},
};

// Names are copied with truncation to 255 characters and a terminating NUL.
constexpr void copyName(char (&out)[kProfileNameBytes], const char* name) {
  // The index carries over into the second loop, which clears the rest of the array. A name that
  // is too long stops the first loop one place before the end, leaving that place for the NUL.
  size_t i = 0;
  for (; i + 1 < kProfileNameBytes && name[i] != '\0'; ++i) out[i] = name[i];
  for (; i < kProfileNameBytes; ++i) out[i] = '\0';
}

// One column may feed several fields: linesPerField fills three and width two, so they cannot
// drift apart. The literal words are the same for every ID, fields not assigned here keep their
// initial values, and the zeros of a row without a raster are passed on as they are.
constexpr CompressionIdInfo makeInfo(const Row& r) {
  CompressionIdInfo info{};
  info.compressionId = r.id;
  copyName(info.profileName, r.profile);
  info.fieldCount = r.fieldCount;
  info.width = r.width;
  info.linesPerField = r.linesPerField;
  info.word6 = 1;
  copyName(info.familyName, r.family);
  info.bitRate = r.bitRate;
  info.profileClass = r.profileClass;
  info.frameBytes = r.frameBytes;
  info.words11[2] = 1;
  info.pipelineFieldCount = r.fieldCount;
  info.firstActiveLine = r.firstActiveLine;
  info.secondFieldFirstActiveLine = r.secondFieldFirstActiveLine;
  info.videoFormat = r.videoFormat;
  info.word16 = 2;
  info.layoutCode = r.layoutCode;
  info.words18[0] = info.words18[1] = 1;
  info.bitDepthCode = r.bitDepthCode;
  info.word20 = 1;
  info.samplingCode = r.samplingCode;
  info.chromaFormat = r.chromaFormat;
  info.queryLinesPerField = r.linesPerField;
  info.rasterWidth = r.width;
  info.words24[3] = 2;
  info.word26 = 32;
  info.codedWidth = r.codedWidth;
  info.codedLinesPerField = r.linesPerField;
  return info;
}

constexpr std::array<CompressionIdInfo, kCompressionIdCatalogueSize> buildCatalogue() {
  std::array<CompressionIdInfo, kCompressionIdCatalogueSize> rows{};
  for (size_t i = 0; i < kCompressionIdCatalogueSize; ++i) rows[i] = makeInfo(kRows[i]);
  return rows;
}

constexpr std::array<CompressionIdInfo, kCompressionIdCatalogueSize> kCatalogue = buildCatalogue();

constexpr CompressionIdFacts makeFacts(const Row& r) {
  CompressionIdFacts f;
  f.known = true;
  f.resolutionIndependent = r.width == 0;
  f.fixedRaster = !f.resolutionIndependent;
  // Rows without a raster have 0 in both columns and so never count as resampled.
  f.resampled = r.codedWidth != r.width;
  f.interlaced = r.fieldCount == 2;
  // The trait has effect only on two-field rows. ID 1260 has both, so it is one picture and
  // fieldPictures below is false; 1241 lacks the trait and gets field pictures.
  f.interlacedOnePicture = f.interlaced && (r.traits & kBothFieldsOnePicture) != 0;
  f.fieldPictures = f.interlaced && !f.interlacedOnePicture;
  f.fullChroma = r.layoutCode == k444;
  f.chromaChoice = f.resolutionIndependent && r.layoutCode == k422;
  // Depth code 0 marks the IDs whose depth is left open, here 1270 and 1271.
  f.twelveBitCapable = f.resolutionIndependent && r.bitDepthCode == 0;
  f.eightBitCodedAnyDepth = f.resolutionIndependent && r.bitDepthCode == kBitDepth8;
  f.alphaCapable = (r.traits & kAlpha) != 0;
  f.losslessAlphaCapable = (r.traits & kLosslessAlpha) != 0;
  f.workflowChecked = (r.traits & kWorkflowChecked) != 0;
  // The mode is 0 unless the coded width differs from the raster's, whatever the traits say. ID
  // 1258 (960 for 1280) carries the trait and gets 3; 1244 (1440 for 1920) does not and gets 1.
  f.resamplerMode = !f.resampled ? 0 : (r.traits & kReducedFilters3) != 0 ? 3 : 1;
  return f;
}

constexpr std::array<CompressionIdFacts, kCompressionIdCatalogueSize> buildFacts() {
  std::array<CompressionIdFacts, kCompressionIdCatalogueSize> facts{};
  for (size_t i = 0; i < kCompressionIdCatalogueSize; ++i) facts[i] = makeFacts(kRows[i]);
  return facts;
}

constexpr std::array<CompressionIdFacts, kCompressionIdCatalogueSize> kFacts = buildFacts();
constexpr CompressionIdFacts kUnknownId{};

}  // namespace

std::span<const CompressionIdInfo> compressionIdCatalogue() { return kCatalogue; }

// The pointer refers to the static catalogue, so it stays valid and must not be freed; test it for
// null before use.
const CompressionIdInfo* findCompressionIdInfo(uint32_t compressionId) {
  for (const CompressionIdInfo& row : kCatalogue) {
    if (row.compressionId == compressionId) return &row;
  }
  return nullptr;
}

const CompressionIdFacts& compressionIdFacts(uint32_t compressionId) {
  // The search goes through kRows because makeFacts stores no ID in the facts; buildFacts put the
  // facts of row i at index i.
  for (size_t i = 0; i < kCompressionIdCatalogueSize; ++i) {
    if (kRows[i].id == compressionId) return kFacts[i];
  }
  return kUnknownId;
}

}  // namespace kelzi
