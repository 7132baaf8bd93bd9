/*
 * Narrows or widens bands of planar 16-bit lines row by row, for one luma and two half-width
 * chroma planes. processLines checks the arguments, the configured flag and the geometry, then
 * calls narrowBand, which fills the destination planes, or widenBand, which widens each row into
 * three work lines in alignedD and passes them to the writer. Both go through the virtual line
 * kernels, so the SIMD class changes the arithmetic and the choice of weights but not the driver.
 * The portable kernels share bufferE as scratch, so one object must not run two calls at once.
 */
#include "resample/line_resampler16.h"

#include <cstddef>

#include "raster/core/convert_options.h"
#include "common/converter_status.h"
#include "raster/core/raster_writer.h"
#include "resample/kernels/polyphase_kernels.h"

namespace kelzi {

namespace {

// Also returned for a band whose rows leave the band buffers, although no pointer is null then.
constexpr int32_t kNullArgument = 1;

// Widest input line the portable kernels' work line leaves room for.
constexpr int32_t kMaxInputSamples = 57000;

// The 115202 bytes of bufferE make 57601 samples, 601 more than kMaxInputSamples. A missing buffer
// gives a span of length 0.
WorkSpan<int16_t> samplesOf(uint8_t* buffer) {
  return {reinterpret_cast<int16_t*>(buffer), buffer ? LineResampler::kBufferEBytes / 2 : 0};
}
WorkSpan<uint8_t> bytesOf(uint8_t* buffer) { return {buffer, buffer ? LineResampler::kBufferEBytes : 0}; }

// Address arithmetic on raster addresses in 64 bits; the writer owns what it
// does with the results.
uint8_t* offsetAddress(uint8_t* base, int64_t offset) {
  // The sum is made on unsigned integers, where a negative offset wraps round to a step back; a
  // null base yields the offset itself as the address.
  return reinterpret_cast<uint8_t*>(reinterpret_cast<uintptr_t>(base) + static_cast<uintptr_t>(offset));
}

// Serves the 3 : 4 narrowing as well, because selectors 1 and 3 name the same ratio in both
// directions.
bool isWidening43(int32_t selector) { return selector == 1 || selector == 3; }

// The built-in weights a selector names: `fourThree` for 1 and 3, the 3 : 2
// weights of the luma (component 1) or chroma lines for 2; null for any other.
const PolyphaseTable* builtInWeights(int32_t selector, int32_t component, const PolyphaseTable& fourThree,
                                     const PolyphaseTable& luma, const PolyphaseTable& chroma) {
  if (isWidening43(selector)) return &fourThree;
  if (selector == 2) return component == 1 ? &luma : &chroma;
  return nullptr;
}

// A portable kernel: nothing without a table, 3 when the walk refused the line.
template <class Walk>
int32_t walkStatus(const PolyphaseTable* table, Walk&& walk) {
  if (table == nullptr) return kConvOk;
  return walk(*table) ? kConvOk : kConvPathUnsupported;
}

}  // namespace

// Each line begins 16 bytes after the end of the one before. An outWidth of 1440 gives offsets 0,
// 2896 and 4352, and the last line ends at byte 5792. A negative width counts as 0.
size_t LineResampler16::workLineOffset(int plane) const {
  const size_t b = outWidth > 0 ? size_t(outWidth) : 0;
  const size_t p1 = 2 * b + 16;
  if (plane == 0) return 0;
  if (plane == 1) return p1;
  return p1 + 2 * (b / 2) + 16;
}

bool LineResampler16::geometryServed() const {
  // Two samples is the least width that still leaves one sample for a chroma line.
  if (inWidth < 2 || outWidth < 2 || bandLines < 1 || inWidth > kMaxInputSamples) return false;
  const PolyphaseTable* const* pair = widening ? wideningPair : narrowingPair;
  if (pair[0] == nullptr || pair[1] == nullptr) return false;
  // The kernels are told the input width but not outWidth, so the counts must agree exactly;
  // otherwise a row would end short of its slot or run into the next one.
  if (polyphaseOutputCount(*pair[0], inWidth) != outWidth) return false;
  if (polyphaseOutputCount(*pair[1], inWidth / 2) != outWidth / 2) return false;
  if (widening) {
    // The three widened lines must fit the aligned view of the work buffer.
    const size_t end = workLineOffset(2) + 2 * size_t(outWidth / 2);
    // The limit is 7761 bytes. An outWidth of 1920 ends at 7712 and fits; 1932, ending at 7760, is
    // the widest that does.
    if (alignedD == nullptr || end > kBufferDBytes - 15) return false;
  }
  return true;
}

int32_t LineResampler16::processLines(const void* source, void* destination, RasterWriter* writer,
                                      const ResampleBand* band) {
  if (source == nullptr || band == nullptr) return kNullArgument;
  if (!configured) return kConvPathUnsupported;
  // widenBand builds its row addresses from this field, so it must be set before the dispatch.
  // Calls that fail a later check or carry no rows update it too.
  lastDestBase = band->destBase;
  if (widening && writer == nullptr) return kNullArgument;
  if (!widening && destination == nullptr) return kNullArgument;
  // An empty band succeeds before its firstRow or the geometry is looked at.
  if (band->rowCount <= 0) return kConvOk;
  // With bandLines 16, rows 12 to 15 pass (12 + 4 = 16), while firstRow 13 with 4 rows is refused.
  // The 64-bit sum cannot overflow.
  if (band->firstRow < 0 || int64_t{band->firstRow} + band->rowCount > bandLines) return kNullArgument;
  if (!geometryServed()) return kConvPathUnsupported;
  auto* samples = static_cast<int16_t*>(const_cast<void*>(source));
  return widening ? widenBand(samples, writer, *band)
                  : narrowBand(samples, static_cast<int16_t*>(destination), *band);
}

// The planes lie end to end, each sized by bandLines and not by rowCount, so a partial band still
// lands in its own rows. With inWidth 1920 and bandLines 16, the chroma planes begin at samples
// 30720 and 46080.
int32_t LineResampler16::narrowBand(const int16_t* source, int16_t* destination, const ResampleBand& band) {
  const size_t a = size_t(inWidth), b = size_t(outWidth), h = size_t(bandLines);
  auto* in = const_cast<int16_t*>(source);
  int16_t* inP1 = in + a * h;
  int16_t* inP2 = inP1 + (a / 2) * h;
  int16_t* outP1 = destination + b * h;
  int16_t* outP2 = outP1 + (b / 2) * h;
  for (int32_t r = band.firstRow; r < band.firstRow + band.rowCount; ++r) {
    const size_t row = size_t(r);
    downsampleLine(in + row * a, destination + row * b, 1, narrowingPair[0], mode);
    // Component numbers 3 and 2 act alike in these classes: anything but 1 means half width and,
    // for selector 2, the chroma weights.
    downsampleLine(inP1 + row * (a / 2), outP1 + row * (b / 2), 3, narrowingPair[1], mode);
    downsampleLine(inP2 + row * (a / 2), outP2 + row * (b / 2), 2, narrowingPair[1], mode);
  }
  return kConvOk;
}

// Widens one row at a time, works out where it belongs in a raster of one or two fields, and hands
// it to the writer before the next row reuses the work lines.
int32_t LineResampler16::widenBand(int16_t* source, RasterWriter* writer, const ResampleBand& band) {
  const int64_t a = inWidth, b = outWidth, h = bandLines;
  // Row pitch of the application raster.
  const int64_t c = (colourCode == 4 || colourCode == 8) ? 2 : 4;
  // Used only when rowBytes is not positive. For outWidth 1920 and c = 2 the default is 7680
  // bytes; types 1 and 64 give 3840, type 32 gives 15360 and type 1024 gives 5120.
  int64_t derived;
  switch (componentType) {
    case 1:
    case 64: derived = b * c; break;
    case 32: derived = 4 * b * c; break;
    case 1024: derived = (4 * b * c) / 3; break;
    default: derived = 2 * b * c; break;
  }
  int64_t pitch = rowBytes > 0 ? rowBytes : derived;
  // The second field begins half the frame's lines (the band's when the
  // frame's are not known) plus the gap after the first. A split raster's
  // field area also holds the quarter-size plane (1.25 times the lines); the
  // gap lies between the areas and is not scaled.
  const int64_t halfFrame = ((frameLines != 0 ? int64_t{frameLines} : h) * pitch) / 2;
  // A negative gap counts as none. With 1080 frame lines and a pitch of 7680, halfFrame is 4147200
  // and the split offset is 5184000, each before the gap is added.
  const int64_t gap = fieldGap > 0 ? fieldGap : 0;
  int64_t fieldOffset = halfFrame + gap;
  int64_t splitFieldOffset = ((5 * halfFrame) >> 2) + gap;

  // Field placement: shift 1 when band rows alternate between two fields.
  const bool split = fieldSplit != 0;
  // With shift 0, band row r goes to line r; with shift 1, rows 2k and 2k + 1 both go to line k,
  // and parity tells which field takes the row. Parity starts afresh in each call, so the
  // alternation counts from firstRow, not from row 0.
  int shift = 0, parity = 0;
  if (!split) {
    if (frameLayout == 1 || frameLayout == 2 || frameLayout == 64) {
      pitch *= 2;
      fieldOffset = splitFieldOffset = 0;
    }
  } else if (frameLayout == 4 || frameLayout == 128) {
    shift = 1;
  } else if (frameLayout == 8 || frameLayout == 256) {
    shift = 1;
    parity = 1;
  } else if (frameLayout == 16 || frameLayout == 32) {
    shift = 1;
    fieldOffset = splitFieldOffset = 0;
  }

  // These three lines are overwritten for every row, so the writer must have finished with them
  // when writePlanarLines returns.
  auto* y = reinterpret_cast<int16_t*>(alignedD + workLineOffset(0));
  auto* p1 = reinterpret_cast<int16_t*>(alignedD + workLineOffset(1));
  auto* p2 = reinterpret_cast<int16_t*>(alignedD + workLineOffset(2));
  int16_t* inP1 = source + a * h;
  int16_t* inP2 = inP1 + (a / 2) * h;
  const bool twoBases = band.auxBase != nullptr && band.destBase != nullptr;
  for (int32_t r = band.firstRow; r < band.firstRow + band.rowCount; ++r) {
    upsampleLine(source + r * a, y, 1, wideningPair[0], mode);
    upsampleLine(inP2 + r * (a / 2), p2, 2, wideningPair[1], mode);
    upsampleLine(inP1 + r * (a / 2), p1, 3, wideningPair[1], mode);

    // Under layout 4 with firstRow 0 and a pitch of 7680, row 5 gives o = 2 * 7680 = 15360 and has
    // parity 1, so t is the whole fieldOffset.
    const int64_t o = (int64_t{r} >> shift) * pitch;
    const int64_t t = int64_t{parity} * shift * fieldOffset;
    uint8_t* row = offsetAddress(lastDestBase, o + t);
    ConvertOptions options{};
    options.splitTenBit = 1;  // the row's planes: a main plane with a quarter-size second plane
    if (twoBases) {
      // Each plane has its own base here, so the larger split offset alone separates the fields
      // and no quarter terms are needed.
      const int64_t g = int64_t{parity} * shift * splitFieldOffset;
      options.lowPlane = offsetAddress(band.auxBase, o / 4 + g);
      options.highPlane = offsetAddress(band.destBase, o + g);
    } else {
      // With a single base the low plane comes first and the high plane follows it. For bandLines
      // 16, pitch 7680 and shift 0, quarter is 30720: low rows step by 1920 bytes from the start,
      // high rows by 7680 from byte 30720. The parity terms add the quarter taken by the first
      // field's low plane, which fieldOffset does not count.
      const int64_t quarter = ((h >> shift) * pitch) / 4;
      options.lowPlane = offsetAddress(lastDestBase, t + o / 4 + parity * quarter);
      options.highPlane = offsetAddress(lastDestBase, t + o + (1 + parity) * quarter);
    }
    if (shift == 1) parity = 1 - parity;
    // Both rows of a pair have the same row address under layout 16, and only the even one is
    // written. The parity flip must stay above this skip: below it, row 2 would get parity 1 and
    // its planes would move.
    if (split && frameLayout == 16 && (r & 1)) continue;
    const int32_t status = writer->writePlanarLines(y, p1, p2, row, 0, 1, &options);
    // Rows written before the failure stay in the raster.
    if (status != 0) return status;
  }
  return kConvOk;
}

// --- Portable kernels.

int32_t LineResampler16::upsampleLine(int16_t* source, int16_t* destination, int32_t component,
                                      const PolyphaseTable* table, int32_t) {
  // The selector is ignored in the portable class; the weights are those of the table passed in.
  return walkStatus(table, [&](const PolyphaseTable& t) {
    return portable_->widenLine(source, destination, lineSamples(component), t, offsetBinary != 0,
                               samplesOf(bufferE.data()));
  });
}

int32_t LineResampler16::downsampleLine(int16_t* source, int16_t* destination, int32_t component,
                                        const PolyphaseTable* table, int32_t) {
  return walkStatus(table, [&](const PolyphaseTable& t) {
    return portable_->narrowLine(source, destination, lineSamples(component), t, samplesOf(bufferE.data()));
  });
}

int32_t LineResampler16::resampleLine8(const uint8_t* source, uint8_t* destination, int32_t component,
                                       const PolyphaseTable* table, int32_t) {
  // The count is tested here and not left to the kernel, so an empty line returns 0 with nothing
  // written.
  const int32_t n = lineSamples(component);
  if (table == nullptr || n <= 0) return kConvOk;
  return portable_->resampleLine8(source, destination, n, *table, samplesOf(bufferE.data())) ? kConvOk : kConvPathUnsupported;
}

int32_t LineResampler16::upsampleLine8(uint8_t* source, uint8_t* destination, int32_t component,
                                       const PolyphaseTable* table, int32_t) {
  return walkStatus(table, [&](const PolyphaseTable& t) {
    return widenLine8Portable(source, destination, lineSamples(component), t, samplesOf(bufferE.data()));
  });
}

int32_t LineResampler16::downsampleLine8x4(const uint8_t* source, uint8_t* destination, int32_t component,
                                           const PolyphaseTable* table, int32_t) {
  return walkStatus(table, [&](const PolyphaseTable& t) {
    return narrowLine8x4Portable(source, destination, lineSamples(component), t, bytesOf(bufferE.data()));
  });
}

int32_t LineResampler16::upsampleLine8x4(const uint8_t* source, uint8_t* destination, int32_t component,
                                         const PolyphaseTable* table, int32_t) {
  return walkStatus(table, [&](const PolyphaseTable& t) {
    return widenLine8x4Portable(source, destination, lineSamples(component), t, bytesOf(bufferE.data()));
  });
}

int32_t LineResampler16::downsampleLine8x2(const uint8_t* source, uint8_t* destination, int32_t component,
                                           const PolyphaseTable*, int32_t) {
  const int32_t n = lineSamples(component);
  // A shorter line leaves the destination untouched and still returns 0.
  if (n >= 2) narrowLine8x2(source, destination, n);
  return kConvOk;
}

int32_t LineResampler16::upsampleLine8x2(const uint8_t* source, uint8_t* destination, int32_t component,
                                         const PolyphaseTable*, int32_t) {
  const int32_t n = lineSamples(component);
  if (n >= 1) widenLine8x2(source, destination, n);
  return kConvOk;
}

// --- SIMD class: dispatch on the selector, built-in weights.

const ResampleKernels& LineResampler16Simd::vectorKernels() {
  // Starts at 0, the mask that portable_ uses, so the scalar forms are chosen if the call below
  // leaves it unchanged.
  uint32_t mask = 0;
  kernelMaskForLevel(4, mask);
  return ResampleKernelTables::forMask(mask);
}

// The caller's table is ignored: selector and component pick the built-in weights, so custom
// weights passed here have no effect.
int32_t LineResampler16Simd::upsampleLine(int16_t* source, int16_t* destination, int32_t component,
                                          const PolyphaseTable*, int32_t selector) {
  const PolyphaseTable* builtIn = builtInWeights(selector, component, kW43, kW32Luma, kW32Chroma);
  if (builtIn == nullptr) return kConvOk;
  vector_->widenLine(source, destination, lineSamples(component), *builtIn, offsetBinary != 0, {});
  return kConvOk;
}

int32_t LineResampler16Simd::downsampleLine(int16_t* source, int16_t* destination, int32_t component,
                                            const PolyphaseTable*, int32_t selector) {
  const PolyphaseTable* builtIn = builtInWeights(selector, component, kN34, kN23Luma, kN23Chroma);
  if (builtIn == nullptr) return kConvOk;
  // The empty span means that this kernel gets no work line, whereas the portable one is given
  // bufferE.
  vector_->narrowLine(source, destination, lineSamples(component), *builtIn, {});
  return kConvOk;
}

// Selectors 1 and 3 use kN34 whatever table is passed; selector 2 needs the caller's table and
// writes nothing when it is null.
int32_t LineResampler16Simd::resampleLine8(const uint8_t* source, uint8_t* destination, int32_t component,
                                           const PolyphaseTable* table, int32_t selector) {
  const int32_t n = lineSamples(component);
  if (n <= 0) return kConvOk;
  if (selector == 2) return LineResampler16::resampleLine8(source, destination, component, table, selector);
  if (!isWidening43(selector)) return kConvOk;
  // The converted line lives in the aligned work buffer; a line it cannot hold
  // takes the portable walk with the same weights.
  if (alignedD != nullptr && size_t(n) * 2 <= kBufferDBytes - 15) {
    // The 7761 usable bytes hold up to 3880 samples. They are the area where widenBand keeps its
    // three lines, so this must not run between widening a row and writing it.
    vector_->resampleLine8(source, destination, n, kN34, {reinterpret_cast<int16_t*>(alignedD), size_t(n)});
    return kConvOk;
  }
  return LineResampler16::resampleLine8(source, destination, component, &kN34, selector);
}

int32_t LineResampler16Simd::upsampleLine8(uint8_t* source, uint8_t* destination, int32_t component,
                                           const PolyphaseTable* table, int32_t selector) {
  // kW43 replaces the caller's table here, so a null table matters only for selector 2, where
  // nothing is written.
  if (isWidening43(selector)) return LineResampler16::upsampleLine8(source, destination, component, &kW43, selector);
  if (selector == 2) return LineResampler16::upsampleLine8(source, destination, component, table, selector);
  return kConvOk;
}

int32_t LineResampler16Simd::downsampleLine8x4(const uint8_t* source, uint8_t* destination, int32_t component,
                                               const PolyphaseTable* table, int32_t selector) {
  // Built-in 1 : 4 weights; of the table only its step (4) is read.
  if (table == nullptr || table->inputStep != 4) return kConvOk;
  // The selector passed on has no effect, as the portable form does not read it.
  return LineResampler16::downsampleLine8x4(source, destination, component, &kN14, selector);
}

int32_t LineResampler16Simd::upsampleLine8x4(const uint8_t* source, uint8_t* destination, int32_t component,
                                             const PolyphaseTable* table, int32_t selector) {
  // Built-in 4 : 1 phases; of the table only its step (1) is read.
  if (table == nullptr || table->inputStep != 1) return kConvOk;
  // kW41 stands in for the caller's weights, whatever they hold.
  return LineResampler16::upsampleLine8x4(source, destination, component, &kW41, selector);
}

}  // namespace kelzi
