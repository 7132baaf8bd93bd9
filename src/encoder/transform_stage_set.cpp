#include "encoder/transform_stage_set.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

#include <cstring>

#include "common/size_arithmetic.h"
#include "common/status_text.h"
#include "transform/macroblock_colour_transform.h"
#include "encoder/field_order_decision.h"
#include "encoder/resampled_band.h"
#include "raster/core/convert_options.h"
#include "raster/factory/converter_factory.h"
#include "common/converter_status.h"
#include "raster/core/raster_conversion_params.h"
#include "raster/core/raster_reader.h"
#include "cpu/cpu_features.h"
#include "transform/forward_dct.h"

namespace kelzi {

namespace {

std::atomic<bool> portableReaders{false};

class TransformStageSet final : public MacroblockRowSource {
 public:
  explicit TransformStageSet(const TransformStageSetup& s) : s_(s) {
    const uint32_t simd = simdLevel(getCpuFeatureMask());
    ConverterFactory factory;
    factory.setBasicPath(portableReaders.load());
    if (s.chromaFormat == 3) factory.setLevel3Flag(true);
    if (s.resampled && s.chromaFormat != 2) {
      // Resampled lines are 4:2:2 only.
      status_ = CodecEncodeModeNotSupported;
    } else if (s.chromaFormat == 1) {
      status_ = makeLineReader(factory, simd);
    } else {
      int32_t made = 0;
      reader_.reset(
          factory.createRasterReader(s.componentType, s.inputColourCode, s.rangeMode, s.alpha || s.losslessAlpha,
                                     simd, &made));
      if (!reader_) {
        status_ = mapConverterStatus(made != 0 ? made : kConvLayoutUnsupported, ConverterSite::Encode);
      } else if (const int32_t init = reader_->init(s.conversionParams); init != 0) {
        status_ = mapConverterStatus(init, ConverterSite::Encode);
        reader_.reset();
      } else if (const int32_t refused = reader_->refusal(readOperationOf(s)); refused != 0) {
        // A configuration the reader would refuse at every frame is refused now.
        status_ = mapConverterStatus(refused, ConverterSite::Encode);
        reader_.reset();
      } else if (s.resampled) {
        if (const int32_t made = resampled_.prepare(*reader_, s.resampler, s.mbPerRow); made != 0) {
          status_ = made;
          reader_.reset();
        }
      }
    }
    dct_ = createForwardDctForDepths(static_cast<int>(s.codedDepth), static_cast<int>(s.streamDepth),
                                     static_cast<int>(simd));
    if (s.alpha) {
      alphaDct_ = createForwardDctForDepths(static_cast<int>(s.codedDepth), static_cast<int>(s.streamDepth),
                                            static_cast<int>(simd));
      if (alphaDct_) {
        DctSettings settings;
        settings.blocksPerUnit = 4;
        alphaDct_->init(settings);
        alphaDct_->selectKernel(true);
      }
    }
    if (s.alpha || s.losslessAlpha) alphaSamples_.assign(size_t{s.mbPerRow} * 256, 0);
    if ((!dct_ || (s.alpha && !alphaDct_)) && status_ == 0) status_ = CodecEncodeModeNotSupported;
    if (dct_) {
      DctSettings settings;
      settings.blocksPerUnit = static_cast<int32_t>(blocksPerMacroblock(s.chromaFormat));
      dct_->init(settings);
      dct_->selectKernel(true);
    }
    samples_.assign(size_t{s.mbPerRow} * blocksPerMacroblock(s.chromaFormat) * 64, 0);
    // RGB-coded 4:4:4 frames (colour code bit 0 set) try the colour transform
    // per macroblock; YCbCr frames code their components as read.
    if (s.chromaFormat == 3 && (s.rangeMode & 1) != 0) {
      colour_ = createMacroblockColourTransform(static_cast<int>(simd));
      rgb_.assign(samples_.size(), 0);
      // Without it the rows would be coded untransformed as if they were done.
      if (!colour_ && status_ == 0) status_ = CodecMemoryAllocationError;
    }
    // Rows of the raster between two macroblock rows of one field.
    const bool interleaved = s.frameLayout == 1 || s.frameLayout == 2 || s.frameLayout == 64;
    rowStride_ = uint64_t{s.rowBytes} * (interleaved ? 16u * s.fields : 8u * s.fields);
    otherPath_ = !lineReader_ && readOperationOf(s) == ReadOperation::kMacroblocksOther;
  }

  // 4:2:0 coding reads the raster's planes: luma (pitch rowBytes, every line
  // of the picture), Cb and Cr (pitch rowBytes2, half the lines each) and,
  // when alpha is coded, the alpha plane (pitch rowBytes), one after another.
  int32_t makeLineReader(const ConverterFactory& factory, uint32_t) {
    const TransformStageSetup& s = s_;
    int32_t made = 0;
    lineReader_.reset(factory.createLineReader(s.componentType, s.inputColourCode, s.rangeMode, 256,
                                               s.alpha || s.losslessAlpha, &made));
    if (!lineReader_) return mapConverterStatus(made != 0 ? made : kConvLayoutUnsupported, ConverterSite::Encode);
    if (const int32_t init = lineReader_->init(s.conversionParams); init != 0) {
      lineReader_.reset();
      return mapConverterStatus(init, ConverterSite::Encode);
    }
    // The planes must lie inside the raster the caller hands over: then every
    // line a band reads does.
    const uint64_t sampleBytes = s.componentType == kComponent8Bit ? 1 : 2;
    const uint64_t lines = s.lines;
    lumaBytes_ = lines * s.rowBytes;
    chromaBytes_ = lines / 2 * s.rowBytes2;
    const uint64_t total = lumaBytes_ + 2 * chromaBytes_ + (s.alpha || s.losslessAlpha ? lumaBytes_ : 0);
    if (s.fields != 1 || s.rowBytes < s.width * sampleBytes || s.rowBytes2 < s.width / 2 * sampleBytes ||
        total > s.inputBytes) {
      lineReader_.reset();
      return CodecUncompressedValidationError;
    }
    return 0;
  }

  // The read operation every band of this configuration takes.
  static ReadOperation readOperationOf(const TransformStageSetup& s) {
    if (s.resampled) return ReadOperation::kPlanarLines;
    const bool other = s.width % 16 != 0 || s.lines % 2 != 0 || s.alpha || s.losslessAlpha;
    return other ? ReadOperation::kMacroblocksOther : ReadOperation::kMacroblocks;
  }

  int32_t status() const override { return status_; }

  int32_t transformRow(const uint8_t* input, unsigned field, unsigned row, int16_t* coefficients,
                       int16_t* alphaCoefficients, uint8_t* colourFlags, uint8_t* fieldFlags) override {
    if ((!reader_ && !lineReader_) || !dct_) return CodecNoInitialization;
    const uint8_t* source = input + fieldStart(field) + row * rowStride_;
    ConvertOptions options{};
    options.lastRowPartial = row + 1 == s_.rowsPerField ? 1 : 0;
    if (s_.componentType == kComponentSplit10) splitPlanes(input, field, row, options);
    int32_t status;
    if (lineReader_) {
      const uint64_t luma = uint64_t{16} * row * s_.rowBytes, chroma = uint64_t{8} * row * s_.rowBytes2;
      const uint8_t* cb = input + lumaBytes_ + chroma;
      const uint8_t* alpha = alphaSamples_.empty() ? nullptr : input + lumaBytes_ + 2 * chromaBytes_ + luma;
      status = lineReader_->readLines(input + luma, cb, cb + chromaBytes_, alpha, samples_.data(),
                                      alphaSamples_.empty() ? nullptr : alphaSamples_.data(), s_.width, &options);
      if (status != 0) return mapConverterStatus(status, ConverterSite::Encode);
    } else if (s_.resampled) {
      // Lines of this band inside the picture (a field's last band may be short).
      const uint32_t linesPerField = s_.lines / (s_.fields ? s_.fields : 1);
      const uint32_t lines = std::min<uint32_t>(16, linesPerField - std::min(linesPerField, 16 * row));
      status = resampled_.read(*reader_, source, lines, s_.codedDepth, options, samples_.data());
      if (status != 0) return status;
    } else {
      status = otherPath_
                         ? reader_->readMacroblocksOther(source, samples_.data(),
                                                         alphaSamples_.empty() ? nullptr : alphaSamples_.data(),
                                                         s_.width, &options)
                         : reader_->readMacroblocks(source, samples_.data(), nullptr, s_.mbPerRow, &options);
      if (status != 0) return mapConverterStatus(status, ConverterSite::Encode);
    }
    const uint16_t count = static_cast<uint16_t>(s_.mbPerRow);
    if (s_.fieldDecision && s_.chromaFormat == 2) {
      fieldReorderMacroblocks(samples_.data(), s_.mbPerRow, fieldFlags);
    } else {
      std::memset(fieldFlags, 0, s_.mbPerRow);
    }
    int16_t* transformed = colour_ ? rgb_.data() : coefficients;
    status = dct_->transformBlocks(samples_.data(), transformed, count);
    if (status != 0) return mapConverterStatus(status, ConverterSite::Encode);
    if (alphaCoefficients && s_.losslessAlpha) {
      std::memcpy(alphaCoefficients, alphaSamples_.data(), alphaSamples_.size() * sizeof(int16_t));
    } else if (alphaCoefficients) {
      if (!alphaDct_) return CodecNoInitialization;
      status = alphaDct_->transformBlocks(alphaSamples_.data(), alphaCoefficients, count);
      if (status != 0) return mapConverterStatus(status, ConverterSite::Encode);
    }
    for (unsigned m = 0; m < s_.mbPerRow; ++m) {
      colourFlags[m] = s_.chromaFormat == 3 ? 1 : 0;  // 1: coded from the components as read
    }
    if (colour_) {
      if (colour_->rgbToYcc(rgb_.data(), coefficients, count, colourFlags) < 0) return CodecNoInitialization;
      // A macroblock whose transform had to be clamped is coded untransformed.
      const size_t perMacroblock = size_t{12} * 64;
      for (unsigned m = 0; m < s_.mbPerRow; ++m) {
        if (colourFlags[m]) {
          std::memcpy(coefficients + m * perMacroblock, rgb_.data() + m * perMacroblock, perMacroblock * 2);
        }
      }
    }
    return 0;
  }

 private:
  // Byte offset of a field's first line in the raster.
  uint64_t fieldStart(unsigned field) const {
    if (s_.fields == 1) return 0;
    const uint64_t half = uint64_t{s_.lines / 2} * s_.rowBytes + s_.fieldGap;
    switch (s_.frameLayout) {
      case 1:
      case 2:
      case 64: return uint64_t{field} * s_.rowBytes;
      case 8:
      case 256: return field == 0 ? half : 0;
      default: return field == 0 ? 0 : half;
    }
  }

  // The band's first line in both planes of a split 10-bit raster: a plane of
  // 2-bit remainders (a quarter pitch per line) before the plane of high
  // bytes, per picture in frame-order layouts, per stored field in the others.
  void splitPlanes(const uint8_t* input, unsigned field, unsigned row, ConvertOptions& options) const {
    const uint64_t pitch = s_.rowBytes;
    const bool frameOrder = s_.frameLayout == 1 || s_.frameLayout == 2 || s_.frameLayout == 64;
    uint64_t area = 0, areaLines = s_.lines, first = 0;
    if (frameOrder) {
      first = s_.fields == 2 ? field + 32u * row : 16u * row;
    } else {
      areaLines = s_.lines / 2;
      const uint64_t areaBytes = areaLines * pitch / 4 + areaLines * pitch + s_.fieldGap;
      const bool secondStored = (s_.frameLayout == 8 || s_.frameLayout == 256) ? field == 0 : field == 1;
      // One picture from both stored fields: the reader takes each line pair from both.
      if (s_.fields == 2 && secondStored) area = areaBytes;
      first = s_.fields == 2 ? 16u * row : 8u * row;
    }
    uint8_t* base = const_cast<uint8_t*>(input) + area;
    options.lowPlane = base + first * pitch / 4;
    options.highPlane = base + areaLines * pitch / 4 + first * pitch;
  }

  TransformStageSetup s_;
  std::unique_ptr<RasterReader> reader_;
  std::unique_ptr<LineReader> lineReader_;
  uint64_t lumaBytes_ = 0;    // 4:2:0 planes: bytes of the luma plane
  uint64_t chromaBytes_ = 0;  // and of each colour-difference plane
  ResampledBand resampled_;
  std::unique_ptr<ForwardDctKernel> dct_;
  std::unique_ptr<ForwardDctKernel> alphaDct_;
  std::vector<int16_t> alphaSamples_;
  std::unique_ptr<MacroblockColourTransform> colour_;
  std::vector<int16_t> samples_;
  std::vector<int16_t> rgb_;
  uint64_t rowStride_ = 0;
  bool otherPath_ = false;
  int32_t status_ = 0;
};

}  // namespace

int32_t probeTransformStages(const TransformStageSetup& setup) {
  // One band per field: the reader's offsets (second field, second plane)
  // then lie inside a scratch raster of that height, addressed with stand-ins
  // of the caller's pitches and gap. The picture keeps the parity of its lines
  // and its width, so the row takes the path a frame's does.
  TransformStageSetup p = setup;
  const uint32_t widestRow = setup.width * 16;
  p.rowBytes = dryRunStandIn(setup.rowBytes, widestRow);
  p.rowBytes2 = dryRunStandIn(setup.rowBytes2, widestRow);
  p.fieldGap = dryRunStandIn(setup.fieldGap, 1);
  useDryRunStandIns(p.conversionParams, widestRow);
  useDryRunStandIns(p.resampler, widestRow);
  const uint32_t fields = setup.fields ? setup.fields : 1;
  const uint32_t bandLines = 16 * fields;
  p.lines = std::min<uint32_t>(setup.lines, bandLines + (setup.lines & 1));
  p.rowsPerField = 1;
  p.conversionParams.height =
      static_cast<uint16_t>(std::min<uint32_t>(setup.conversionParams.height, p.lines));
  p.conversionParams.mbRows = 1;
  p.conversionParams.padLines = 0;
  const uint64_t pitch = std::max({uint64_t{p.rowBytes}, uint64_t{p.rowBytes2}, uint64_t{widestRow}});
  const size_t rasterBytes = static_cast<size_t>(pitch * (p.lines + 2) * 3 + p.fieldGap + 65536);
  p.inputBytes = rasterBytes;
  const size_t macroblocks = setup.mbPerRow;
  try {
    // Stages that cannot be made give the status the workers' own would.
    TransformStageSet probe(p);
    if (probe.status() != 0) return probe.status();
    std::vector<uint8_t> raster(rasterBytes, 0);
    std::vector<int16_t> coefficients(macroblocks * blocksPerMacroblock(setup.chromaFormat) * 64, 0);
    std::vector<int16_t> alpha(setup.alpha || setup.losslessAlpha ? macroblocks * 256 : 0, 0);
    std::vector<uint8_t> colourFlags(macroblocks, 0), fieldFlags(macroblocks, 0);
    const int32_t status = probe.transformRow(raster.data(), 0, 0, coefficients.data(),
                                              alpha.empty() ? nullptr : alpha.data(), colourFlags.data(),
                                              fieldFlags.data());
    // A path not served, or memory not to be had for it; any other refusal
    // of the dry row belongs to the picture's data, not to the path.
    return status == CodecOperationNotSupported || status == CodecMemoryAllocationError ? status : 0;
  } catch (const std::bad_alloc&) {
    return CodecMemoryAllocationError;
  }
}

RowSourceFactory transformStageSetFactory(const TransformStageSetup& setup) {
  return [setup]() -> std::unique_ptr<MacroblockRowSource> { return std::make_unique<TransformStageSet>(setup); };
}

void setPortableReadersForTests(bool on) { portableReaders.store(on); }

}  // namespace kelzi
