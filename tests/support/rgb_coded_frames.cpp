/*
 * Codes an RGB picture held as planes into one frame by driving the frame encoder directly, with a
 * row source that makes samples from the planes instead of reading a raster. The entry function
 * fills an encoder configuration from the compression record and computed sizes, then hands the
 * encoder a factory for row sources. transformRow arranges one row of macroblocks into blocks and
 * runs the forward DCT over them. The code tables are built on the first call and shared by later
 * ones.
 */
#include "support/rgb_coded_frames.h"

#include <algorithm>
#include <memory>

#include "api/colour_field.h"
#include "api/frame_size.h"
#include "encoder/code_tables.h"
#include "encoder/frame_encoder.h"
#include "encoder/picture_header.h"
#include "tables/compression_records.h"
#include "threads/cpu_features.h"
#include "transform/forward_dct.h"

namespace kelzi::test {

namespace {

constexpr uint32_t kId = 1270;

// Macroblock rows of the picture: twelve blocks per macroblock (upper half R
// left, R right, G left, G right, B left, B right, then the lower half),
// samples centred on 512, 0 outside the picture; alpha in four blocks.
class PictureRows final : public MacroblockRowSource {
 public:
  // Keeps references, so the planes and the alpha function must outlive the object. Colour and
  // alpha get separate kernels because their units hold 12 and 4 blocks.
  PictureRows(const CodePlanes& rgb, const AlphaCodes& alpha, unsigned mbPerRow)
      : rgb_(rgb), alpha_(alpha), mbPerRow_(mbPerRow) {
    const int level = simdLevel(getCpuFeatureMask());
    colourDct_ = createForwardDctForDepths(10, 10, level);
    DctSettings colour;
    colour.blocksPerUnit = 12;
    colourDct_->init(colour);
    colourDct_->selectKernel(true);
    alphaDct_ = createForwardDctForDepths(10, 10, level);
    DctSettings alphaSettings;
    alphaSettings.blocksPerUnit = 4;
    alphaDct_->init(alphaSettings);
    alphaDct_->selectKernel(true);
  }

  int32_t transformRow(const uint8_t*, unsigned, unsigned row, int16_t* coefficients, int16_t* alpha,
                       uint8_t* colourFlags, uint8_t* fieldFlags) override {
    // Starting from zero leaves pixels beyond the right and bottom edges at mid-scale, code 512,
    // because the loop below skips them.
    std::vector<int16_t> samples(size_t{mbPerRow_} * 12 * 64, 0), alphaSamples(size_t{mbPerRow_} * 256, 0);
    for (unsigned m = 0; m < mbPerRow_; ++m) {
      colourFlags[m] = 1;
      fieldFlags[m] = 0;
      for (unsigned y = 0; y < 16; ++y)
        for (unsigned x = 0; x < 16; ++x) {
          const uint32_t px = 16 * m + x, py = 16 * row + y;
          if (px >= rgb_.width || py >= rgb_.height) continue;
          // Pixel (9, 10) of a macroblock has inBlock 8 * 2 + 1 = 17, and its green sample goes to
          // block 6 + 2 + 1 = 9.
          const size_t inBlock = 8 * (y % 8) + x % 8;
          for (int c = 0; c < 3; ++c) {
            const size_t block = (y >= 8 ? 6 : 0) + 2 * c + (x >= 8 ? 1 : 0);
            samples[(size_t{m} * 12 + block) * 64 + inBlock] = static_cast<int16_t>(rgb_.at(c, px, py) - 512);
          }
          if (alpha_) {
            const size_t block = (y >= 8 ? 2 : 0) + (x >= 8 ? 1 : 0);
            alphaSamples[(size_t{m} * 4 + block) * 64 + inBlock] = static_cast<int16_t>(alpha_(px, py) - 512);
          }
        }
    }
    const uint16_t count = static_cast<uint16_t>(mbPerRow_);
    const int32_t status = colourDct_->transformBlocks(samples.data(), coefficients, count);
    if (status != 0 || alpha == nullptr) return status;
    return alphaDct_->transformBlocks(alphaSamples.data(), alpha, count);
  }

 private:
  const CodePlanes& rgb_;
  const AlphaCodes& alpha_;
  unsigned mbPerRow_;
  std::unique_ptr<ForwardDctKernel> colourDct_, alphaDct_;
};

}  // namespace

RgbCodedFrame encodeRgbCodedFrame(const CodePlanes& rgb, const AlphaCodes& alpha) {
  RgbCodedFrame out;
  const uint32_t width = rgb.width, height = rgb.height;
  const bool withAlpha = static_cast<bool>(alpha);
  KEL_MakeCompressedParamsRI(&out.c, kId, width, height, 1, 2, 1, 10, 0, 0, 0, 0, withAlpha ? 1 : 0, 0, 0);
  const CompressionIdRecord* r = findCompressionRecord(kId);
  static EncoderCodeTables tables;
  static const bool built = buildEncoderCodeTables(
      CodewordTableView{r->levelCodes, r->levelRunCodes, r->runCodes, r->dcCodes, r->bitDepth}, tables);
  if (!built) {
    out.status = -1;
    return out;
  }
  static uint32_t luma[64], chroma[64];
  for (unsigned i = 0; i < 64; ++i) {
    luma[i] = quantReciprocal(r->lumaWeights[i], 5);
    chroma[i] = quantReciprocal(r->chromaWeights[i], 5);
  }
  EncoderConfig s;
  s.tables = &tables;
  s.lumaReciprocals = luma;
  s.chromaReciprocals = chroma;
  s.compressionId = kId;
  s.headerVersion = r->headerVersion;
  s.resolutionIndependent = true;
  s.chromaFormat = 3;
  s.sampleDepth = 10;
  s.codedWidth = width;
  s.codedLines = height;
  s.mbPerRow = (width + 15) / 16;
  s.rowsPerField = (height + 15) / 16;
  s.frameBytes = KEL_GetCompressedBufferSize(&out.c);
  const uint64_t colourBytes = resolutionIndependentFrameBytes(
      kId, width, height, withAlpha ? AlphaAllowance::HalfAgain : AlphaAllowance::None, 0);
  const uint32_t header = pictureHeaderBytes(height, s.rowsPerField);
  // Takes 24 bits per macroblock and 31 per row off the colour bits: at 1920 x 1080, 68 rows of
  // 120 macroblocks cost 68 * 2911 = 197948 bits.
  s.codingBitBudget = static_cast<uint32_t>((colourBytes - header - 4) * 8 - s.rowsPerField * (s.mbPerRow * 24 + 31));
  s.alpha = withAlpha;
  s.colourCode = static_cast<uint8_t>(frameColourField(out.c));
  FrameEncoder encoder;
  const unsigned perRow = s.mbPerRow;
  // The captured references stay valid because the encoder is local and is destroyed before this
  // function returns.
  out.status = encoder.configure(s, [&rgb, &alpha, perRow] { return std::make_unique<PictureRows>(rgb, alpha, perRow); });
  if (out.status != 0) return out;
  encoder.setThreadCount(3);
  out.frame.assign(s.frameBytes, 0);
  // transformRow ignores its raster pointer, so one byte is enough as input.
  const uint8_t input = 0;
  uint32_t written = 0;
  out.status = encoder.encodeFrame(&input, out.frame.data(), &written);
  // Trims the buffer to the bytes written; after a failure the frame is empty.
  out.frame.resize(out.status == 0 ? written : 0);
  return out;
}

}  // namespace kelzi::test
