/*
 * Holds what the plane stages share: the component table, the decoder's standard configuration
 * record and the gate in front of each call. configure() stores a record only once it is accepted,
 * and checkCall() refuses work until then.
 */
#include "decoder/planes/plane_stage.h"

#include "common/converter_status.h"

namespace kelzi {

BlockComponentTable makeBlockComponentTable(uint32_t blocksPerMacroblock) {
  // Positions past the listed codes stay 0, and stages skip code 0.
  BlockComponentTable t{};
  switch (blocksPerMacroblock) {
    case 6: t = {1, 1, 1, 1, 2, 3}; break;
    case 8: t = {1, 1, 1, 1, 2, 2, 3, 3}; break;
    case 12: t = {4, 4, 5, 5, 6, 6, 4, 4, 5, 5, 6, 6}; break;
    default: break;
  }
  return t;
}

PlaneStageConfig makeDecoderPlaneStageConfig(uint32_t frameLayout, uint32_t scaleDivisor, uint32_t profileFlag,
                                             bool planarOutput, uint32_t codedWidth,
                                             uint32_t blocksPerMacroblock) {
  PlaneStageConfig c;
  c.flagA = 1;
  c.flagB = 1;
  c.frameLayout = frameLayout;
  c.scaleDivisor = scaleDivisor;
  c.profileFlag = profileFlag;
  c.planarOutput = planarOutput ? 1 : 0;
  c.bandLines = 16;
  c.codedWidth = codedWidth;
  c.blocksPerMacroblock = blocksPerMacroblock;
  c.modeFlags = {0, 0, 1, 0, 0};
  return c;
}

int32_t PlaneProcessor::configure(const PlaneStageConfig& config) {
  if (config.blocksPerMacroblock == 0 || config.blocksPerMacroblock > kBlockComponentTableSize ||
      !accepts(config)) {
    // A refused record also disables a stage that was configured earlier, although config() still
    // returns the old record.
    configured_ = false;
    return kConvNotInitialised;
  }
  config_ = config;
  configured_ = true;
  return 0;
}

int32_t PlaneProcessor::process(const int16_t*, void*, uint16_t, const uint8_t*, const PlaneStageOptions*) {
  return 1;
}

int32_t PlaneProcessor::checkCall(const int16_t* src, const void* dst, uint16_t count, const uint8_t* table,
                                  bool& done) const {
  // done starts true so that failures stop the caller as well. Null buffers are reported even for
  // a zero count.
  done = true;
  if (!configured_) return kConvNotInitialised;
  if (!src || !dst || !table) return kConvNullBuffer;
  done = count == 0;
  return 0;
}

}  // namespace kelzi
