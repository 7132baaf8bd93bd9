// Identity of every converter class the factories can choose, and the family
// that builds it. The choice functions of ConverterFactory return these ids;
// creating the object is a separate step done by the family's plug function
// (raster/core/converter_plugs.h).
#pragma once

#include <cstdint>

namespace kelzi {

// Writer families: one plug function each.
enum class WriterFamily : uint8_t {
  None,
  Ycc8,             // 8-bit YCbCr 4:2:2
  Ycc16,            // 10- and 12-in-16 YCbCr 4:2:2
  Ycc10Packed,      // packed 10-bit YCbCr
  Ycc10Split,       // split 10-bit YCbCr (high-byte plane plus remainders)
  YccFloat,         // 32-bit float YCbCr
  YccScaled16,      // range-scaled 16-bit YCbCr
  Ycc444Scaled16,   // range-scaled 16-bit output from 4:4:4 macroblocks (block writers)
  Rgb8,             // 8-bit RGB(A)
  Rgb16,            // 16-bit RGB(A)
  Rgb10in16,        // 10-in-16 and deep RGB(A)
  RgbScaled16,      // range-scaled 16-bit RGB
};

#define KELZI_WRITER_CLASSES(X)                        \
  X(Ycc8SimdWriter, Ycc8)                              \
  X(Ycc8SimdAltWriter, Ycc8)                           \
  X(Ycc8SimdPlanarWriter, Ycc8)                        \
  X(Ycc8SimdFromRgbWriter, Ycc8)                       \
  X(Ycc16SimdWriter, Ycc16)                            \
  X(Ycc16SimdAltWriter, Ycc16)                         \
  X(Ycc16SimdPlanarWriter, Ycc16)                      \
  X(Ycc16SimdFromRgbWriter, Ycc16)                     \
  X(Ycc10PackedSimdWriter, Ycc10Packed)                \
  X(Ycc10PackedSimdPlanarWriter, Ycc10Packed)          \
  X(Ycc10PackedSimdFromRgbWriter, Ycc10Packed)         \
  X(Ycc10SplitSimdWriter, Ycc10Split)                  \
  X(Ycc10SplitSimdPlanarWriter, Ycc10Split)            \
  X(Ycc10SplitSimdFromRgbWriter, Ycc10Split)           \
  X(YccFloatSimdWriter, YccFloat)                      \
  X(YccFloatSimdPlanarWriter, YccFloat)                \
  X(YccFloatSimdFromRgbWriter, YccFloat)               \
  X(YccScaled16SimdWriter, YccScaled16)                \
  X(YccScaled16SimdAltWriter, YccScaled16)             \
  X(YccScaled16SimdPlanarWriter, YccScaled16)          \
  X(YccScaled16SimdFromRgbWriter, YccScaled16)         \
  X(Ycc444Scaled16BlockWriter, Ycc444Scaled16)         \
  X(Ycc444Scaled16BlockAlphaWriter, Ycc444Scaled16)    \
  X(Rgb8SimdWriter, Rgb8)                              \
  X(Rgb8SimdPlanarWriter, Rgb8)                        \
  X(Rgb8SimdFromRgbWriter, Rgb8)                       \
  X(Rgb8SimdFromRgbAltWriter, Rgb8)                    \
  X(Rgb16SimdWriter, Rgb16)                            \
  X(Rgb16SimdPlanarWriter, Rgb16)                      \
  X(Rgb16SimdFromRgbWriter, Rgb16)                     \
  X(Rgb10in16SimdWriter, Rgb10in16)                    \
  X(Rgb10in16SimdPlanarWriter, Rgb10in16)              \
  X(RgbDeepSimdFromRgbWriter, Rgb10in16)               \
  X(RgbDeepSimdFromRgbAltWriter, Rgb10in16)            \
  X(RgbScaled16SimdWriter, RgbScaled16)                \
  X(RgbScaled16SimdPlanarWriter, RgbScaled16)          \
  X(RgbScaled16SimdFromRgbWriter, RgbScaled16)        \
  X(Rgb8Writer, Rgb8)                                  \
  X(Rgb8PlanarWriter, Rgb8)                            \
  X(Rgb8FromRgbWriter, Rgb8)                           \
  X(Rgb16Writer, Rgb16)                                \
  X(Rgb16PlanarWriter, Rgb16)                          \
  X(Rgb16FromRgbWriter, Rgb16)                         \
  X(Rgb10in16Writer, Rgb10in16)                        \
  X(Rgb10in16PlanarWriter, Rgb10in16)                  \
  X(Rgb10in16FromRgbWriter, Rgb10in16)                 \
  X(RgbScaled16Writer, RgbScaled16)                    \
  X(RgbScaled16PlanarWriter, RgbScaled16)              \
  X(RgbScaled16FromRgbWriter, RgbScaled16)            \
  X(Ycc8Writer, Ycc8)                                  \
  X(Ycc8PlanarWriter, Ycc8)                            \
  X(Ycc8FromRgbWriter, Ycc8)                           \
  X(Ycc16Writer, Ycc16)                                \
  X(Ycc16PlanarWriter, Ycc16)                          \
  X(Ycc16FromRgbWriter, Ycc16)                         \
  X(YccScaled16Writer, YccScaled16)                    \
  X(YccScaled16PlanarWriter, YccScaled16)              \
  X(YccScaled16FromRgbWriter, YccScaled16)             \
  X(YccFloatWriter, YccFloat)                          \
  X(YccFloatPlanarWriter, YccFloat)                    \
  X(YccFloatFromRgbWriter, YccFloat)                   \
  X(Ycc10SplitWriter, Ycc10Split)                      \
  X(Ycc10SplitPlanarWriter, Ycc10Split)                \
  X(Ycc10SplitFromRgbWriter, Ycc10Split)               \
  X(Ycc10PackedWriter, Ycc10Packed)                    \
  X(Ycc10PackedPlanarWriter, Ycc10Packed)              \
  X(Ycc10PackedFromRgbWriter, Ycc10Packed)

enum class WriterClass : uint8_t {
  None,
#define KELZI_ENUM_ENTRY(name, family) name,
  KELZI_WRITER_CLASSES(KELZI_ENUM_ENTRY)
#undef KELZI_ENUM_ENTRY
};

// Block stages (six-block 4:2:0 macroblocks into planar rasters): one family.
enum class BlockStageClass : uint8_t {
  None,
  Raster8BlockWriter,
  Raster8DualBlockWriter,
  Raster16BlockWriter,
  Raster16DualBlockWriter,
};

enum class ReaderFamily : uint8_t {
  None,
  Ycc422,          // 8-bit YCbCr 4:2:2
  Ycc16,           // 10- and 12-in-16 YCbCr 4:2:2
  Range422,        // range-scaled 16-bit YCbCr 4:2:2
  Ycc10Split,      // split 10-bit YCbCr
  YccFloat,        // float YCbCr
  Ycc10Packed,     // packed 10-bit YCbCr
  RgbToYcc,        // RGB(A) converted with the forward matrix
  Ycc444Scaled16,  // range-scaled 16-bit 4:4:4 (RGB coded as RGB)
  Rgb,             // RGB(A) coded as RGB
  Basic,           // the portable (basic-path) readers
};

#define KELZI_READER_CLASSES(X)                   \
  X(Ycc422Reader, Ycc422)                         \
  X(Ycc422AlphaReader, Ycc422)                    \
  X(Ycc16Reader, Ycc16)                           \
  X(Ycc16AlphaReader, Ycc16)                      \
  X(RangeReader422, Range422)                     \
  X(RangeReader422Alpha, Range422)                \
  X(Ycc10SplitReader, Ycc10Split)                 \
  X(YccFloatReader, YccFloat)                     \
  X(Ycc10PackedReader, Ycc10Packed)               \
  X(Rgb8ToYccReader, RgbToYcc)                    \
  X(Rgb10in16ToYccReader, RgbToYcc)               \
  X(RgbScaled16ToYccReader, RgbToYcc)             \
  X(Rgb16ToYccReader, RgbToYcc)                   \
  X(Ycc444Scaled16Reader, Ycc444Scaled16)         \
  X(Ycca4444Scaled16Reader, Ycc444Scaled16)       \
  X(Rgb8Reader, Rgb)                              \
  X(Rgb8AlphaReader, Rgb)                         \
  X(Rgb10in16Reader, Rgb)                         \
  X(Rgb10in16AlphaReader, Rgb)                    \
  X(RgbScaled16Reader, Rgb)                       \
  X(Rgb16Reader, Rgb)                             \
  X(BasicYcc8Reader, Basic)                       \
  X(BasicYcc10SplitReader, Basic)                 \
  X(BasicYccFloatReader, Basic)                   \
  X(BasicYcc10in16Reader, Basic)                  \
  X(BasicYccScaled16Reader, Basic)                \
  X(BasicYcc10PackedReader, Basic)                \
  X(BasicRgb8Reader, Basic)                       \
  X(BasicRgb10in16Reader, Basic)                  \
  X(BasicRgbScaled16Reader, Basic)                \
  X(BasicRgb16Reader, Basic)                      \
  X(BasicRgb8ToYccReader, Basic)                  \
  X(BasicRgb10in16ToYccReader, Basic)             \
  X(BasicRgbScaled16ToYccReader, Basic)           \
  X(BasicRgb16ToYccReader, Basic)

enum class ReaderClass : uint8_t {
  None,
#define KELZI_ENUM_ENTRY(name, family) name,
  KELZI_READER_CLASSES(KELZI_ENUM_ENTRY)
#undef KELZI_ENUM_ENTRY
};

// Two-operation readers of planar 4:2:0 input: one family.
enum class LineReaderClass : uint8_t {
  None,
  Planar420Reader8,
  Planar420AlphaReader8,
  Planar420Reader16,
  Planar420AlphaReader16,
};

enum class ResamplerClass : uint8_t {
  LineResampler8,
  LineResampler8Simd,
  LineResampler16,
  LineResampler16Simd,
};

// The decoder's plane stages (inverse transform); chosen here, built by the
// plane-stage code.
enum class PlaneProcessorClass : uint8_t {
  PlaneProcessorFullScale,
  PlaneProcessorScaled,
};

WriterFamily writerFamilyOf(WriterClass cls);
ReaderFamily readerFamilyOf(ReaderClass cls);
const char* writerClassName(WriterClass cls);
const char* readerClassName(ReaderClass cls);

// What a choice function decided: the class and its construction arguments.
struct WriterChoice {
  WriterClass cls = WriterClass::None;
  uint32_t simdLevel = 0;
  bool clampFlag = true;  // false exactly when rangeMode is 6 or 7
  uint8_t bitDepth = 0;   // 10 for componentType 4, 12 for 0x20000, else 0
};

struct BlockStageChoice {
  BlockStageClass cls = BlockStageClass::None;
  uint32_t simdLevel = 0;
  bool clampFlag = true;
  uint32_t componentType = 0;
};

struct ReaderChoice {
  ReaderClass cls = ReaderClass::None;
  uint32_t simdLevel = 0;
  uint8_t classOption = 0;  // 0 for 10-bit, 1 for 12-bit samples where the class has both
};

struct LineReaderChoice {
  LineReaderClass cls = LineReaderClass::None;
  uint8_t classOption = 0;
};

}  // namespace kelzi
