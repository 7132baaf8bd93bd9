// The encoder handle: a codec handle with the encoder's quantiser and DC code
// tables, the buffer sizes every frame call is checked against, and the frame
// encoder that does the coding.
#pragma once

#include <cstdint>
#include <memory>

#include "api/codec_handle_base.h"
#include "encoder/code_tables.h"
#include "encoder/frame_encoder.h"
#include "kelzi.h"

namespace kelzi {

class EncoderHandle final : public CodecHandleBase {
 public:
  EncoderHandle();
  ~EncoderHandle() override;

  // The base load, then the reciprocal weights and the code tables; -35 when
  // the coded depth is neither 8 nor 10.
  int32_t loadCompressionParams(uint16_t id, bool alpha, bool losslessAlpha, bool variableSize) override;

  // The whole configuration of the export, every check in its order.
  int32_t configureFrom(const CompressedParams& compressed, const UncompressedParams& uncompressed,
                        const EncodeOperationParams& operation);

  // Encodes one frame: -8 when the handle is not configured, -1005 for short
  // buffers or a null raster or frame buffer; else the frame encoder's status. *written is set whatever the
  // status once the frame encoder was reached.
  int32_t encode(const uint8_t* input, uint8_t* output, uint64_t inputBytes, uint64_t outputBytes,
                 uint32_t* written);

  // Bounds the count (48 and the frame's job count; 0 behaves as 1).
  int32_t setThreadCount(uint32_t requested);

  bool configured() const { return configured_; }
  // Marks the handle unusable until a configuration succeeds (a failed one).
  void markUnconfigured() { configured_ = false; }

  alignas(16) uint32_t lumaQuantReciprocals[64] = {};
  alignas(16) uint32_t chromaQuantReciprocals[64] = {};
  EncoderCodeTables codeTables;
  QuantiserTable quantiserTable{};  // built with the reciprocals; the coder quantises by 2^q
  uint32_t fullChromaLayout = 0;
  uint32_t threadCount = 1;
  bool ycbcrCoded = false;
  bool crcTrailer = false;
  bool unpaddedOutput = false;
  uint32_t headerCodeA = 0, headerCodeB = 0;
  uint32_t componentType = 0;
  uint32_t rowBytesA = 0, rowBytesB = 0, fieldGap = 0;
  uint64_t requiredOutputBytes = 0;
  uint64_t requiredInputBytes = 0;
  std::unique_ptr<FrameEncoder> frameEncoder;

 private:
  int32_t configureFrameEncoder();
  bool configured_ = false;
};

}  // namespace kelzi
