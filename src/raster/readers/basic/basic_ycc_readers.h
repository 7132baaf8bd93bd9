// The portable (basic-path) readers of YCbCr 4:2:2 rasters: plain scalar code,
// one pixel pair at a time, on the band reader's frame (line addressing, the
// macroblock forms 1, 8 and 0x20, the last band, 16-bit planes). Samples are
// taken as they are: each element brought to the coded depth D by the class's
// rule, limited by the configured bounds and level-shifted.
//
// Pixel pairs: Cb Y0 Cr Y1 with colourLayout 2, else Y0 Cb Y1 Cr.
//   BasicYcc8Reader (type 1):     e << (D - 8)
//   BasicYcc10in16Reader (4):     macroblocks: v = e >> 6, then v rounded half
//                                 up to D bits below 10 (v << (D - 10) above);
//                                 planes: (e + 2^(15-D)) >> (16 - D)
//   BasicYccScaled16Reader (8):   signed e (0 black, 16384 white; chroma +-8192
//                                 the excursion): luma u = ((e (W - B) + 8192)
//                                 >> 14) + B, chroma u = (((e X) >> 12) + 65537)
//                                 >> 1, u limited to 0..65535, then (u +
//                                 2^(15-D)) >> (16 - D)
//   BasicYccFloatReader (32):     luma u = trunc(e * 56064 + 4096.5), chroma u =
//                                 trunc(e * 57344 + 32768.5) in single
//                                 precision, u limited to 0..65535 (NaN: 0),
//                                 then as the range-scaled class; form 1 only
//   BasicYcc10SplitReader (64) and BasicYcc10PackedReader (1024): the rules and
//                                 addressing of the split and packed readers,
//                                 on their scalar kernels
// None offers the any-width read (-8): widths that are not a multiple of 16,
// odd heights and alpha are not served. Planes only with 16-bit samples.
#pragma once

#include "raster/readers/basic/basic_band_reader.h"
#include "raster/readers/packed/ycc10_packed_reader.h"
#include "raster/readers/split10_reader.h"

namespace kelzi {

enum class BasicYccInput : uint8_t { kBytes, kWords10, kScaled16, kFloat };

class BasicYccReader : public BasicBandReader<BasicYccInput> {
 public:
  explicit BasicYccReader(BasicYccInput input);

 protected:
  int32_t prepareCall(bool anyWidth, const SampleLimits& limits) override;
  void decodeLine(const uint8_t* line, size_t first, size_t pixels, bool partialColumns, bool withAlpha,
                  const LineOutput& out) override;
  int32_t classRefusal(ReadOperation operation) const override;

 private:
  int32_t code(const uint8_t* element, bool chroma) const;
};

using BasicYcc8Reader = BasicReaderOf<BasicYccReader, BasicYccInput::kBytes>;
using BasicYcc10in16Reader = BasicReaderOf<BasicYccReader, BasicYccInput::kWords10>;
using BasicYccScaled16Reader = BasicReaderOf<BasicYccReader, BasicYccInput::kScaled16>;
using BasicYccFloatReader = BasicReaderOf<BasicYccReader, BasicYccInput::kFloat>;
using BasicYcc10SplitReader = BasicReaderOf<Ycc10SplitReader, KernelIsa::kScalar>;

class BasicYcc10PackedReader final : public Ycc10PackedReader {
 public:
  BasicYcc10PackedReader() = default;
};

}  // namespace kelzi
