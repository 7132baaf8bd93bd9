/*
 * Turns a raster description into the integer constants the converters scale with. configure()
 * checks the levels, copies the description, derives a scale, shift and rounding term for luma and
 * for chroma, spreads them over the SIMD lanes and fills the block-offset table. The steps build
 * on each other: shifts come from the doublings, rounding terms from the shifts, and the
 * legal-code limits from all of them. The pitch and field-gap setters change the copied
 * description afterwards without deriving anything again.
 */
#include "raster/core/raster_converter.h"

#include <algorithm>
#include <iterator>

namespace kelzi {

namespace {

// Doublings of 1 needed to reach at least v (0 when v < 2).
int doublingsToReach(uint32_t v) {
  int k = 0;
  // 64 bits let the doubling pass 2^31; a 32-bit value would wrap to 0 there and the loop would
  // not end. For 56064 the result is 16, for 3 it is 2.
  uint64_t p = 1;
  while (p < v) {
    p <<= 1;
    ++k;
  }
  return k;
}

int16_t saturate16(int64_t v) {
  return static_cast<int16_t>(std::clamp<int64_t>(v, -32768, 32767));
}

template <typename T, size_t N>
void fillLanes(T (&lanes)[N], int64_t value) {
  for (auto& lane : lanes) lane = static_cast<T>(value);
}

void fillBlockOffsets(uint16_t (&offsets)[kBlockOffsetCount], uint32_t blockLayout) {
  static constexpr uint16_t kSequential[8] = {0, 8, 16, 24, 32, 40, 48, 56};
  static constexpr uint16_t kLayout3[8] = {0, 8, 16, 24, 48, 56, 32, 40};
  static constexpr uint16_t kLayout5[8] = {0, 8, 16, 24, 32, 48, 40, 56};
  static constexpr uint16_t kLayout7Tail[18] = {0,  8,  48, 56, 16, 24, 64, 72, 32,
                                                40, 80, 88, 32, 40, 0,  8,  16, 24};
  switch (blockLayout) {
    case 1:
    case 2:
      // Only the upper blocks are coded; the lower positions keep their values.
      offsets[kBlockLumaUpperLeft] = 0;
      offsets[kBlockLumaUpperRight] = 8;
      // Cr is stored ahead of Cb in layouts 1 and 2; layout 8 has them the other way round.
      offsets[kBlockCbUpper] = 24;
      offsets[kBlockCrUpper] = 16;
      break;
    case 8:
      offsets[kBlockLumaUpperLeft] = 0;
      offsets[kBlockLumaUpperRight] = 8;
      offsets[kBlockCbUpper] = 16;
      offsets[kBlockCrUpper] = 24;
      break;
    case 3:
      // Here too Cr comes first: Cr at 32 and 40, Cb at 48 and 56.
      std::copy(std::begin(kLayout3), std::end(kLayout3), offsets);
      break;
    case 5:
      // Chroma blocks alternate: Cb upper 32, Cr upper 40, Cb lower 48, Cr lower 56.
      std::copy(std::begin(kLayout5), std::end(kLayout5), offsets);
      break;
    case 7:
      std::copy(std::begin(kSequential), std::end(kSequential), offsets);
      // The tail fills positions 8 to 25, which the other layouts leave as they were.
      std::copy(std::begin(kLayout7Tail), std::end(kLayout7Tail), offsets + 8);
      break;
    default:
      std::copy(std::begin(kSequential), std::end(kSequential), offsets);
      break;
  }
}

}  // namespace

RasterConverter::RasterConverter() {
  // Construction clears the description; a converter is configured before use.
  static_cast<RasterConversionParams&>(*this) = RasterConversionParams{};
  // Zero levels replace the description's 16, 235 and 112, and configure() would refuse them.
  blackLevel = 0;
  whiteLevel = 0;
  chromaExcursion = 0;
  progressive = 1;
  sampleSizeCode = 2;
}

RasterConverter::~RasterConverter() = default;

int32_t RasterConverter::configure(const RasterConversionParams& params) {
  // Levels are refused before anything divides or shifts by them: the luma
  // range must give a shift of at least 0 and the excursion one of at least 0.
  if (params.whiteLevel <= params.blackLevel) return kConvInvalidLevels;
  const uint32_t range = static_cast<uint32_t>(params.whiteLevel) - params.blackLevel;
  // A range of 3 needs two doublings and an excursion of 2 needs one, so both shifts below start
  // at 0.
  if (range < 3 || params.chromaExcursion < 2) return kConvInvalidLevels;

  static_cast<RasterConversionParams&>(*this) = params;
  // The 8-bit line paths index a nine-row matrix table with it.
  codedColourStep = std::min<uint16_t>(codedColourStep, 8);

  lumaRange = range;
  blackLevel32 = params.blackLevel;
  const int kY = doublingsToReach(range);            // 2..16
  const int kC = doublingsToReach(params.chromaExcursion);  // 1..16
  lumaShift = kY - 2;
  chromaShift = kC - 1;

  const uint32_t excursion = params.chromaExcursion;
  // Rounded division. With levels 4096 and 60160 the range is 56064, kY is 16 and the scale 19152;
  // white, 15040 on the 14-bit scale, becomes ((15040 - 1024) * 19152 + 8192) >> 14 = 16384.
  lumaScale = static_cast<uint16_t>(((uint32_t{1} << (kY + 14)) + range / 2) / range);
  lumaScaleLow = static_cast<uint16_t>((range / 2 + (uint32_t{1} << (kY + 12))) / range);
  blackQuarter = static_cast<uint16_t>((uint32_t{params.blackLevel} + 2) >> 2);
  lumaRound = static_cast<uint16_t>(lumaShift >= 1 ? 1u << (lumaShift - 1) : 0u);
  chromaScale = static_cast<uint16_t>(((uint32_t{1} << (kC + 14)) + excursion / 2) / excursion);
  chromaScaleLow = static_cast<uint16_t>((excursion / 2 + (uint32_t{1} << (kC + 12))) / excursion);
  chromaRound = static_cast<uint16_t>(chromaShift >= 1 ? 1u << (chromaShift - 1) : 0u);

  RangeConstants& k = rangeConstants;
  fillLanes(k.halfRange, (range / 2) & 0xFFFF);
  fillLanes(k.blackBias, int64_t{params.blackLevel} - 32768);
  fillLanes(k.halfExcursion, (int64_t{excursion} + 1) / 2);
  fillLanes(k.lumaScale, lumaScale);
  fillLanes(k.lumaScaleLow, lumaScaleLow);
  fillLanes(k.blackQuarter, blackQuarter);
  fillLanes(k.lumaRound, lumaRound);
  fillLanes(k.chromaScale, chromaScale);
  fillLanes(k.chromaScaleLow, chromaScaleLow);
  fillLanes(k.chromaCentre, 8192);
  fillLanes(k.chromaRound, chromaRound);
  // 64 and 16319 are the lowest and highest legal luma codes on the 14-bit
  // scale; -8128 and 8127 the chroma bounds around the centre 8192.
  fillLanes(k.lumaMin, saturate16(((64 - int64_t{blackQuarter}) * lumaScale + lumaRound) >> lumaShift));
  // Saturation matters for narrow ranges: at range 3 the shift is 0 and the scale 21845, so the
  // product far exceeds 16 bits. With the default levels the limit is 17879.
  fillLanes(k.lumaMax, saturate16(((16319 - int64_t{blackQuarter}) * lumaScale + lumaRound) >> lumaShift));
  fillLanes(k.chromaMin, saturate16((-8128 * int64_t{chromaScale} + chromaRound) >> chromaShift));
  const uint64_t chromaTop = (8127 * uint64_t{chromaScale} + chromaRound) >> chromaShift;
  fillLanes(k.chromaMax, static_cast<int64_t>(std::min<uint64_t>(chromaTop, 32767)));

  fillBlockOffsets(blockOffset, blockLayout);
  return kConvOk;
}

int32_t RasterConverter::configureAndMark(const RasterConversionParams& params) {
  // Cleared first, so a refused reconfiguration leaves the converter unusable even though
  // configure() kept the old values.
  initialised = 0;
  const int32_t status = configure(params);
  if (status == kConvOk) initialised = 1;
  return status;
}

void RasterConverter::setRowBytes(uint32_t rowBytesValue, uint32_t planeRowBytesValue) {
  rowBytes = rowBytesValue;
  rasterRowBytes = rowBytesValue;
  planeRowBytes = planeRowBytesValue;
  rasterPlaneRowBytes = planeRowBytesValue;
}

void RasterConverter::setSecondFieldOffset(uint32_t fieldGapValue) { fieldGap = fieldGapValue; }

}  // namespace kelzi
