/*
 * Checks the table of compression IDs and the two ways of asking it questions: the row lookup,
 * which gives null for an unknown ID, and the named facts, which give a record with its flags off
 * instead. Some tests compare chosen rows with literal values, others walk the whole table and
 * check relations between fields. A new row therefore has to satisfy the general relations and
 * also needs an entry in the facts list, whose length must equal the catalogue size.
 */
#include "tables/compression_id_catalogue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <set>
#include <string>

#include "tables/format_codes.h"

namespace kelzi {
namespace {

TEST(CompressionIdCatalogue, UniqueIdsAndUnknownIdsMiss) {
  std::set<uint32_t> ids;
  for (const CompressionIdInfo& row : compressionIdCatalogue()) {
    EXPECT_TRUE(ids.insert(row.compressionId).second) << row.compressionId;
    // Comparing addresses proves that the lookup returns the table's own row and not a copy or a
    // duplicate.
    EXPECT_EQ(findCompressionIdInfo(row.compressionId), &row);
  }
  EXPECT_EQ(ids.size(), kCompressionIdCatalogueSize);
  // The misses sit just beside valid IDs and in the gaps between them. 0x10000 + 1235 would be
  // found if the lookup cut the ID to 16 bits.
  for (uint32_t id : {0u, 1234u, 1236u, 1239u, 1240u, 1245u, 1249u, 1255u, 1261u, 1269u, 1275u,
                      0x10000u + 1235u, 0xFFFFFFFFu}) {
    EXPECT_EQ(findCompressionIdInfo(id), nullptr) << id;
  }
}

// These IDs take their size from elsewhere, so zero stands for "not fixed here" in the raster, bit
// rate and frame size fields. The video format is still filled in, so it can't be used to tell
// whether a row has geometry.
TEST(CompressionIdCatalogue, ResolutionIndependentRowsHaveNoGeometry) {
  for (uint32_t id = 1270; id <= 1274; ++id) {
    const CompressionIdInfo* row = findCompressionIdInfo(id);
    ASSERT_NE(row, nullptr) << id;
    EXPECT_TRUE(isResolutionIndependentId(id));
    EXPECT_EQ(row->width, 0u);
    EXPECT_EQ(row->linesPerField, 0u);
    EXPECT_EQ(row->codedWidth, 0u);
    EXPECT_EQ(row->rasterWidth, 0u);
    EXPECT_EQ(row->bitRate, 0u);
    EXPECT_EQ(row->frameBytes, 0u);
    EXPECT_EQ(row->videoFormat, kVideoFormat2160p);
  }
  EXPECT_EQ(findCompressionIdInfo(1271)->bitDepthCode, 0u);
  EXPECT_EQ(findCompressionIdInfo(1270)->bitDepthCode, 0u);
  EXPECT_EQ(findCompressionIdInfo(1272)->bitDepthCode, kBitDepth8);
}

// Completing a copy leaves the catalogue row as it was.
TEST(CompressionIdCatalogue, CopiesAreIndependentAndCompareByBytes) {
  CompressionIdInfo copy{};
  copy = *findCompressionIdInfo(1271);
  EXPECT_EQ(std::memcmp(&copy, findCompressionIdInfo(1271), sizeof copy), 0);
  // Fills in the copy the way a resolution independent row needs, then reads the table again to
  // show that its zeros survived.
  copy.width = copy.rasterWidth = copy.codedWidth = 1920;
  copy.linesPerField = copy.queryLinesPerField = copy.codedLinesPerField = 1080;
  EXPECT_EQ(findCompressionIdInfo(1271)->width, 0u);
  EXPECT_EQ(findCompressionIdInfo(1271)->codedLinesPerField, 0u);
}

// Lines are counted per field, so an interlaced 1080-line row reads 2 fields of 540. The coded
// width is smaller than the raster width where the picture is resampled: 1440 for 1920 and 960 for
// 1280, three quarters in both cases.
TEST(CompressionIdCatalogue, RowsAsListed) {
  struct Case {
    uint32_t id, fieldCount, width, lines, codedWidth, bitRate, frameBytes, videoFormat, sampling, chroma;
    const char* profile;
    const char* family;
  } cases[] = {
      {1235, 1, 1920, 1080, 1920, 220000000, 917504, 64, 8, 1, "Kelbo", "Kelbo"},
      {1244, 2, 1920, 540, 1440, 145000000, 606208, 32, 8, 1, "Kelbo-TR", "Kelbo"},
      {1254, 2, 1920, 540, 1920, 50000000, 218592, 32, 8, 1, "Kelbo", "Kelbo"},
      {1256, 1, 1920, 1080, 1920, 440000000, 1835008, 64, 2, 2, "Kelbo 444", "Kel444"},
      {1257, 2, 1920, 540, 1920, 440000000, 1835008, 32, 2, 2, "Kelbo 444", "Kel444"},
      {1258, 1, 1280, 720, 960, 100000000, 212992, 128, 8, 1, "Kelbo", "Kel100"},
      {1259, 1, 1920, 1080, 1440, 100000000, 417792, 64, 8, 1, "Kelbo", "Kel100"},
      {1260, 2, 1920, 540, 1440, 100000000, 417792, 32, 8, 1, "Kelbo", "Kel100"},
      {1270, 1, 0, 0, 0, 0, 0, 2048, 2, 2, "Kelbo 444", "Kel444"},
  };
  for (const Case& c : cases) {
    const CompressionIdInfo* row = findCompressionIdInfo(c.id);
    ASSERT_NE(row, nullptr) << c.id;
    EXPECT_EQ(row->fieldCount, c.fieldCount) << c.id;
    // In these rows the pipeline's field count equals the plain one, even for 1260, which codes
    // both fields as one picture.
    EXPECT_EQ(row->pipelineFieldCount, c.fieldCount) << c.id;
    EXPECT_EQ(row->width, c.width) << c.id;
    EXPECT_EQ(row->rasterWidth, c.width) << c.id;
    EXPECT_EQ(row->linesPerField, c.lines) << c.id;
    EXPECT_EQ(row->queryLinesPerField, c.lines) << c.id;
    EXPECT_EQ(row->codedLinesPerField, c.lines) << c.id;
    EXPECT_EQ(row->codedWidth, c.codedWidth) << c.id;
    EXPECT_EQ(row->bitRate, c.bitRate) << c.id;
    EXPECT_EQ(row->frameBytes, c.frameBytes) << c.id;
    EXPECT_EQ(row->videoFormat, c.videoFormat) << c.id;
    EXPECT_EQ(row->samplingCode, c.sampling) << c.id;
    EXPECT_EQ(row->chromaFormat, c.chroma) << c.id;
    EXPECT_STREQ(row->profileName, c.profile) << c.id;
    EXPECT_STREQ(row->familyName, c.family) << c.id;
  }
}

// Relations every fixed-raster row keeps: frame height, active lines by format,
// 4:4:4 codes together, frame sizes on 4096 except 1254.
TEST(CompressionIdCatalogue, FixedRowsAreConsistent) {
  for (const CompressionIdInfo& row : compressionIdCatalogue()) {
    const uint32_t id = row.compressionId;
    const bool is444 = id == 1256 || id == 1257 || id == 1270;
    EXPECT_EQ(row.layoutCode, is444 ? 0x10000000u : 8192u) << id;
    EXPECT_EQ(row.samplingCode, is444 ? 2u : 8u) << id;
    EXPECT_EQ(row.chromaFormat, is444 ? uint32_t{kChroma444} : uint32_t{kChroma422}) << id;
    EXPECT_EQ(row.word6, 1u);
    EXPECT_EQ(row.word26, 32u);
    // The checks above hold for resolution independent rows too. Those below need real geometry:
    // with zero lines the height would be 0 and match neither 1080 nor 720.
    if (isResolutionIndependentId(id)) continue;
    // Lines are stored per field, so 2 x 540 and 1 x 1080 both give 1080.
    const uint32_t height = row.fieldCount * row.linesPerField;
    EXPECT_TRUE(height == 1080 || height == 720) << id;
    const uint32_t expectedFormat = row.fieldCount == 2 ? kVideoFormat1080i
                                    : height == 720     ? kVideoFormat720p
                                                        : kVideoFormat1080p;
    EXPECT_EQ(row.videoFormat, expectedFormat) << id;
    const uint32_t active = row.fieldCount == 2 ? 21 : height == 720 ? 26 : 42;
    EXPECT_EQ(row.firstActiveLine, active) << id;
    EXPECT_EQ(row.secondFieldFirstActiveLine, row.fieldCount == 2 ? 584u : 0u) << id;
    // The comparison works both ways: 1254 must not be a multiple. Its 218592 bytes are 53 x 4096
    // + 1504, while 1235 has 917504, exactly 224 x 4096.
    EXPECT_EQ(row.frameBytes % 4096 == 0, id != 1254) << id;
  }
}

// The answers by name, ID by ID. Letters: R resolution independent, S
// resampled, I interlaced, P field pictures, O both fields one picture, F 4:4:4,
// C chroma choice, T twelve-bit capable, E eight-bit coded from any depth, A
// alpha, L lossless alpha, W workflow checked.
TEST(CompressionIdCatalogue, FactsByName) {
  struct Case {
    uint32_t id;
    const char* facts;
    uint8_t resamplerMode;
  } cases[] = {
      {1235, "", 0},       {1237, "", 0},     {1238, "", 0},      {1250, "", 0},
      {1251, "", 0},       {1252, "", 0},     {1241, "IP", 0},    {1242, "IP", 0},
      {1243, "IP", 0},     {1244, "SIP", 1},  {1253, "", 0},      {1254, "IP", 0},
      {1256, "F", 0},      {1257, "IPF", 0},  {1258, "S", 3},     {1259, "S", 1},
      {1260, "SIO", 1},    {1270, "RFTALW", 0}, {1271, "RCTA", 0}, {1272, "RCEAW", 0},
      {1273, "RCEAW", 0},  {1274, "RCEW", 0},
  };
  // Since the listed IDs differ and each must be known, equal counts mean that no catalogue row
  // goes without a case.
  ASSERT_EQ(std::size(cases), kCompressionIdCatalogueSize);
  for (const Case& c : cases) {
    const CompressionIdFacts& f = compressionIdFacts(c.id);
    const std::string has = c.facts;
    // Checks both directions: a letter in the string demands true and a missing letter demands
    // false, so an empty string asserts that the lettered facts are all off. The letter is printed
    // to show which fact failed.
    auto expect = [&](char letter, bool value) {
      EXPECT_EQ(value, has.find(letter) != std::string::npos) << c.id << " " << letter;
    };
    EXPECT_TRUE(f.known) << c.id;
    expect('R', f.resolutionIndependent);
    EXPECT_EQ(f.fixedRaster, !f.resolutionIndependent) << c.id;
    expect('S', f.resampled);
    expect('I', f.interlaced);
    expect('P', f.fieldPictures);
    expect('O', f.interlacedOnePicture);
    expect('F', f.fullChroma);
    expect('C', f.chromaChoice);
    expect('T', f.twelveBitCapable);
    expect('E', f.eightBitCodedAnyDepth);
    expect('A', f.alphaCapable);
    expect('L', f.losslessAlphaCapable);
    expect('W', f.workflowChecked);
    EXPECT_EQ(f.resamplerMode, c.resamplerMode) << c.id;
    EXPECT_EQ(isResolutionIndependentId(c.id), f.resolutionIndependent) << c.id;
  }
  for (uint32_t id : {0u, 1236u, 1269u, 1275u, 0x10000u + 1270u}) {
    // An unknown ID still yields a usable reference, so callers test `known` rather than a
    // pointer. The wide ID again guards against a 16-bit cut.
    const CompressionIdFacts& f = compressionIdFacts(id);
    EXPECT_FALSE(f.known || f.resolutionIndependent || f.fixedRaster || f.resampled || f.fullChroma) << id;
    EXPECT_EQ(f.resamplerMode, 0) << id;
  }
}

}  // namespace
}  // namespace kelzi
