/*
 * Copies RGB(A) samples into 4:4:4 coded components without a matrix. The constructor picks one
 * line kernel for the sample form; prepareCall then turns the layout, depth, limits and levels
 * into two format records, and decodeLine hands the kernel one of them. Since prepareCall also
 * sets the pixel size in traits_ and format_, it has to succeed before decodeLine computes an
 * address.
 */
#include "raster/readers/rgb/rgb_coded_readers.h"

#include "common/raster_description.h"
#include "raster/kernels/reader_kernel_table.h"

namespace kelzi {

BandReader::Traits rgbCodedBandTraits(uint8_t sampleBytes) {
  BandReader::Traits t;
  t.shape = BandReader::Shape::k444;
  t.samplesPerPixel = 4;
  t.pairs = false;
  t.groupBytes = static_cast<uint8_t>(4 * sampleBytes);
  t.pitchAlign = sampleBytes;
  return t;
}

namespace {

RgbCodedKernel codedKernel(RgbCodedInput samples) {
  const ReaderKernels& k = readerKernels();
  switch (samples) {
    case RgbCodedInput::Bytes: return k.rgb8Coded;
    case RgbCodedInput::Words16: return k.rgb16Coded;
    // Words10, Words12 and Scaled16 share this kernel; prepareCall records their differences in
    // wordMask and scaledWords.
    default: return k.rgbWordsCoded;
  }
}

}  // namespace

RgbCodedReader::RgbCodedReader(RgbCodedInput samples, bool fixedAlpha)
    : BandReader(rgbCodedBandTraits(samples == RgbCodedInput::Bytes ? 1 : 2)),
      samples_(samples),
      sampleBytes_(samples == RgbCodedInput::Bytes ? 1 : 2),
      fixedAlpha_(fixedAlpha),
      kernel_(codedKernel(samples)) {
  classOption = samples == RgbCodedInput::Words12 ? 1 : 0;
}

int32_t RgbCodedReader::readMacroblocks(const uint8_t* raster, int16_t* macroblocks,
                                        int16_t* alphaMacroblocks, uint32_t macroblockCount,
                                        const ConvertOptions* options) {
  // The alpha variant has only the any-width read.
  if (fixedAlpha_) return kConvPathUnsupported;
  return BandReader::readMacroblocks(raster, macroblocks, alphaMacroblocks, macroblockCount,
                                     options);
}

bool RgbCodedReader::readsAlpha() const {
  if (fixedAlpha_) return true;
  const bool scaled = samples_ == RgbCodedInput::Scaled16;
  // Three-sample layouts give no alpha even with the flag set, and 0x800 and 0x1000 count only for
  // the scaled form, the one form for which prepareCall accepts them.
  const bool fourSamples = colourLayout == 4 || colourLayout == 8 ||
                           (scaled && (colourLayout == 0x800 || colourLayout == 0x1000));
  return optionFlag3 != 0 && fourSamples;
}

int32_t RgbCodedReader::prepareCall(bool anyWidth, const SampleLimits& limits) {
  const bool scaled = samples_ == RgbCodedInput::Scaled16;
  uint8_t samples = 4;
  // Sample index of R, G, B and alpha within a pixel.
  uint8_t r, g, b, a = 3;
  if (fixedAlpha_) {
    if (colourLayout == 4) {
      a = 0; r = 1; g = 2; b = 3;
    } else if (colourLayout == kColourLayoutYcca4444) {
      // Cb Y Cr A: Y is the first coded component, Cb the second, Cr the third.
      g = 0; r = 1; b = 2; a = 3;
    } else {
      b = 0; g = 1; r = 2; a = 3;
    }
  } else {
    // r, g and b start without a value, so each case has to set all three or return. In the
    // three-sample layouts a stays 3, an index past the pixel, which is harmless only while
    // readsAlpha reports false for them.
    switch (colourLayout) {
      case 64: samples = 3; r = 0; g = 1; b = 2; break;
      case 128: samples = 3; b = 0; g = 1; r = 2; break;
      case 4: a = 0; r = 1; g = 2; b = 3; break;
      case 8: b = 0; g = 1; r = 2; a = 3; break;
      case 0x800:
        if (!scaled) return kConvPathUnsupported;
        r = 0; g = 1; b = 2; a = 3;
        break;
      case 0x1000:
        if (!scaled) return kConvPathUnsupported;
        a = 0; b = 1; g = 2; r = 3;
        break;
      default: return kConvPathUnsupported;
    }
  }
  format_.limits = limits;
  // At depth 10 top is 1023 and mid 512; at depth 8 they are 255 and 128.
  const int16_t top = static_cast<int16_t>((1 << bitDepth) - 1);
  const int16_t mid = static_cast<int16_t>(1 << (bitDepth - 1));
  if (scaled && anyWidth) {
    // Every component and alpha by the luma bounds; keepUnsigned honoured.
    format_.limits.chromaMin = limits.lumaMin;
    format_.limits.chromaMax = limits.lumaMax;
  } else {
    // The coded components are centred (the no-offset flag is not read).
    format_.limits.levelShift = mid;
    if (!fixedAlpha_) {
      // The plain readers keep the whole code range.
      format_.limits.lumaMin = format_.limits.chromaMin = 0;
      format_.limits.lumaMax = format_.limits.chromaMax = top;
    }
  }
  // Words with fewer significant bits.
  const bool masked = samples_ == RgbCodedInput::Words10 || samples_ == RgbCodedInput::Words12;
  format_.wordMask = samples_ == RgbCodedInput::Words10 ? 0xFFC0 : 0xFFF0;
  format_.scaledWords = scaled;
  format_.levels.halfRange = static_cast<int16_t>(rangeConstants.halfRange[0]);
  format_.levels.blackBias = rangeConstants.blackBias[0];
  // Half a step of the kept code. A 10-bit code 6 is the word 384; at depth 8 the term is 128, so
  // (384 + 128) >> 8 gives 2 where truncation gives 1.
  const uint16_t rounding = static_cast<uint16_t>(1 << (15 - bitDepth));
  // The alpha variant truncates whole macroblocks and rounds partial columns.
  format_.roundTerm = masked && !fixedAlpha_ ? rounding : 0;
  format_.bitDepth = bitDepth;
  format_.samplesPerPixel = samples;
  format_.componentSample[0] = r;
  format_.componentSample[1] = g;
  format_.componentSample[2] = b;
  format_.alphaSample = a;
  traits_.samplesPerPixel = samples;
  traits_.groupBytes = static_cast<uint8_t>(samples * sampleBytes_);
  // Copied after every other field is set, so the two records can differ in roundTerm alone, and
  // do so only for masked words with fixedAlpha_.
  partialFormat_ = format_;
  if (masked) partialFormat_.roundTerm = rounding;
  return kConvOk;
}

void RgbCodedReader::decodeLine(const uint8_t* line, size_t first, size_t pixels,
                                bool partialColumns, bool, const LineOutput& out) {
  // Steps by the sample count of the current layout: pixel 16 of a three-sample word raster starts
  // 16 * 3 * 2 = 96 bytes into the line.
  kernel_(line + first * format_.samplesPerPixel * sampleBytes_, pixels,
          partialColumns ? partialFormat_ : format_, out);
}

}  // namespace kelzi
