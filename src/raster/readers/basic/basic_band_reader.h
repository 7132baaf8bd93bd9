// What the first-generation (basic-path) reader families share on the band
// reader's frame: each family is fixed at construction to one input rule (the
// sample form its class reads) and keeps the code limits of the current call;
// each class is its family at one rule.
#pragma once

#include "raster/readers/band_reader.h"

namespace kelzi {

template <class Input>
class BasicBandReader : public BandReader {
 protected:
  BasicBandReader(const Traits& traits, Input input) : BandReader(traits), input_(input) {}

  // The class's refusal for the operation of the current call (planes or macroblocks).
  int32_t callRefusal() const {
    return classRefusal(planarCall() ? ReadOperation::kPlanarLines : ReadOperation::kMacroblocks);
  }

  Input input_;
  SampleLimits limits_;
};

// One first-generation class: the family constructed with `kRule`.
template <class Family, auto kRule>
class BasicReaderOf final : public Family {
 public:
  BasicReaderOf() : Family(kRule) {}
};

}  // namespace kelzi
