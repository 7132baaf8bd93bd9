/*
 * Maps component type, colour code, range mode, scale and path flags to a converter class, then
 * builds that class. Each create or select method first calls its choose method, which decides
 * without allocating, then hands the choice to a plug function and lets finish() turn the outcome
 * into a status. Two stored flags steer the decision: basicPath picks the portable classes and
 * level3 picks those for RGB-coded macroblocks. Set both before choosing, since an object already
 * made is not affected by a later change.
 */
#include "raster/factory/converter_factory.h"

#include "raster/core/block_stage.h"
#include "raster/factory/converter_plugs.h"
#include "common/converter_status.h"
#include "raster/core/raster_conversion_params.h"
#include "raster/core/raster_reader.h"
#include "raster/core/raster_writer.h"
#include "resample/line_resampler.h"
#include "cpu/cpu_features.h"

namespace kelzi {

namespace {

// Equals the 4:2:0 value of formatCode. Line readers and block writers are chosen for this layout
// word and no other.
constexpr uint32_t kLayoutWord420 = 256;

bool isYccCode(uint32_t colourCode) {
  // Compares whole codes, not bits, so a combined value such as 12 does not count as YCbCr.
  return colourCode == kColourYcc709To601 || colourCode == kColourYcc601To709;
}

// The "wide" range modes of the 4:4:4 (RGB-coded) choices.
bool isWideRangeMode(uint32_t rangeMode) {
  // The even codes 0 to 6. Mode 6 also forces the YCbCr classes when level3 is clear, and mode 7,
  // which is not wide, can select the RGB ones there.
  return rangeMode == 0 || rangeMode == 2 || rangeMode == 4 || rangeMode == 6;
}

// Component types other than the two 16-bit containers give 0, including the packed and split
// 10-bit forms.
uint8_t depthOf(uint32_t componentType) {
  if (componentType == kComponent10In16) return 10;
  if (componentType == kComponent12In16) return 12;
  return 0;
}

// Result of a create step: the object, or null with the reason.
template <typename T>
T* finish(T* object, bool chosen, int32_t* status) {
  // Two kinds of null are told apart: a class was chosen but its plug built nothing
  // (kConvNotOffered), or no class matches the request (kConvLayoutUnsupported). The caller may
  // pass a null status and rely on the pointer alone.
  if (status != nullptr) {
    *status = object != nullptr ? kConvOk : chosen ? kConvNotOffered : kConvLayoutUnsupported;
  }
  return object;
}

// The basic-path classes of RGB(A) output, by componentType: RGB-coded
// macroblocks with level3, planar lines at full scale, else YCbCr macroblocks.
// The planar path at a reduced scale (the 8-bit planes of the 8-bit line
// resampler) goes to the class A of the families that write 8-bit planes
// (8-bit and range-scaled); the others are not served.
WriterClass chooseBasicRgbWriterClass(bool level3, uint32_t ct, uint32_t scale, bool planarPath) {
  using W = WriterClass;
  struct Row {
    // In each row a takes YCbCr macroblocks, b full-scale planar lines and c RGB-coded
    // macroblocks.
    uint32_t componentType;
    W a, b, c;
  };
  static constexpr Row kRows[] = {
      {kComponent8Bit, W::Rgb8Writer, W::Rgb8PlanarWriter, W::Rgb8FromRgbWriter},
      {kComponent10In16, W::Rgb10in16Writer, W::Rgb10in16PlanarWriter, W::Rgb10in16FromRgbWriter},
      {kComponentScaled16, W::RgbScaled16Writer, W::RgbScaled16PlanarWriter, W::RgbScaled16FromRgbWriter},
      {kComponent16Bit, W::Rgb16Writer, W::Rgb16PlanarWriter, W::Rgb16FromRgbWriter},
  };
  for (const Row& r : kRows) {
    if (r.componentType != ct) continue;
    // level3 is tested before the path, so planarPath and scale have no effect on RGB-coded
    // macroblocks.
    if (level3) return r.c;
    if (!planarPath) return r.a;
    if (scale == 1) return r.b;
    // For example, planar 8-bit output at scale 2 gets Rgb8Writer, while 10-in-16 at the same
    // scale gets None.
    return ct == kComponent8Bit || ct == kComponentScaled16 ? r.a : W::None;
  }
  return W::None;
}

// The basic-path classes of YCbCr 4:2:2 output, by componentType: RGB-coded
// macroblocks with level3 (any colour code but RGB), YCbCr macroblocks with
// planarPath clear and planar lines at full scale (colour codes 4 and 8). The
// planar path at a reduced scale (the 8-bit planes of the 8-bit line
// resampler) goes to the 8-bit class A, and for component type 2 to the 8-bit
// class B.
WriterClass chooseBasicYccWriterClass(bool level3, uint32_t ct, uint32_t scale, bool planarPath,
                                      uint32_t colour) {
  using W = WriterClass;
  struct Row {
    // The columns have the same roles as in the RGB table: a macroblocks, b planar lines, c
    // RGB-coded macroblocks.
    uint32_t componentType;
    W a, b, c;
  };
  static constexpr Row kRows[] = {
      {kComponent8Bit, W::Ycc8Writer, W::Ycc8PlanarWriter, W::Ycc8FromRgbWriter},
      {kComponent10In16, W::Ycc16Writer, W::Ycc16PlanarWriter, W::Ycc16FromRgbWriter},
      {kComponentScaled16, W::YccScaled16Writer, W::YccScaled16PlanarWriter, W::YccScaled16FromRgbWriter},
      {kComponentFloat, W::YccFloatWriter, W::YccFloatPlanarWriter, W::YccFloatFromRgbWriter},
      {kComponentSplit10, W::Ycc10SplitWriter, W::Ycc10SplitPlanarWriter, W::Ycc10SplitFromRgbWriter},
      {kComponentPacked10, W::Ycc10PackedWriter, W::Ycc10PackedPlanarWriter, W::Ycc10PackedFromRgbWriter},
  };
  // Component type 2: the reduced-scale planar path's own row (the 8-bit
  // class B), nothing else.
  if (ct == 2) return !level3 && planarPath && scale != 1 ? W::Ycc8PlanarWriter : W::None;
  for (const Row& r : kRows) {
    if (r.componentType != ct) continue;
    // The colour is not tested here because the caller has already sent RGB output to the other
    // table.
    if (level3) return r.c;
    // This stands before the colour test, so reduced-scale 8-bit planes are served for colour
    // codes other than 4 and 8 as well.
    if (planarPath && scale != 1) return ct == kComponent8Bit ? r.a : W::None;
    if (!isYccCode(colour)) return W::None;
    if (!planarPath) return r.a;
    return r.b;
  }
  return W::None;
}

// The tests run in a fixed order: level3, then macroblocks against planar lines, then scale. Each
// stage returns, so later ones can rely on the earlier conditions being false. A combination
// without a class ends in None, which the create method reports as an unsupported layout.
WriterClass chooseWriterClass(bool level3, uint32_t ct, uint32_t scale, bool planarPath,
                              uint32_t colour, uint32_t rangeMode, bool altPath) {
  using W = WriterClass;
  if (level3) {
    // RGB-coded or 4:4:4 macroblocks; planarPath is not read.
    if (colour == kColourRgb) {
      const bool wide = isWideRangeMode(rangeMode);
      if (wide && ct == kComponentScaled16) {
        // Range-scaled output in a wide mode has its own pair of classes, so it has to be caught
        // before the general alternatives below.
        return altPath ? W::Ycc444Scaled16BlockAlphaWriter : W::Ycc444Scaled16BlockWriter;
      }
      if (wide && altPath) {
        // There is no fallback here: 16-bit output with altPath in a wide mode gives None instead
        // of the plain 16-bit class.
        switch (ct) {
          case kComponent10In16:
          case kComponent12In16: return W::RgbDeepSimdFromRgbAltWriter;
          case kComponent8Bit: return W::Rgb8SimdFromRgbAltWriter;
          default: return W::None;
        }
      }
      // Reached in the other range modes, or in a wide mode without altPath. In range mode 1
      // altPath is therefore ignored, and 8-bit output gets Rgb8SimdFromRgbWriter either way.
      switch (ct) {
        case kComponent8Bit: return W::Rgb8SimdFromRgbWriter;
        case kComponent10In16:
        case kComponent12In16: return W::RgbDeepSimdFromRgbWriter;
        case kComponentScaled16: return W::RgbScaled16SimdFromRgbWriter;
        case kComponent16Bit: return W::Rgb16SimdFromRgbWriter;
        default: return W::None;
      }
    }
    // Taken for colour codes other than RGB, without reading altPath or rangeMode.
    switch (ct) {
      case kComponent8Bit: return W::Ycc8SimdFromRgbWriter;
      case kComponent10In16:
      case kComponent12In16: return W::Ycc16SimdFromRgbWriter;
      case kComponentScaled16: return W::YccScaled16SimdFromRgbWriter;
      case kComponentFloat: return W::YccFloatSimdFromRgbWriter;
      case kComponentSplit10: return W::Ycc10SplitSimdFromRgbWriter;
      case kComponentPacked10: return W::Ycc10PackedSimdFromRgbWriter;
      default: return W::None;
    }
  }

  if (!planarPath) {
    // Range mode 6 overrides the colour: colour 2 with mode 6 gets a YCbCr class. Because this
    // test comes first, mode 7 below has no effect on colour codes 4 and 8.
    if (isYccCode(colour) || rangeMode == 6) {
      if (altPath) {
        // The default leaves just this inner switch, so a type without an alternative class falls
        // through to the plain one; packed 10-bit with altPath gets Ycc10PackedSimdWriter.
        switch (ct) {
          case kComponent10In16:
          case kComponent12In16: return W::Ycc16SimdAltWriter;
          case kComponentScaled16: return W::YccScaled16SimdAltWriter;
          case kComponent8Bit: return W::Ycc8SimdAltWriter;
          default: break;  // the other types have no alpha class
        }
      }
      switch (ct) {
        case kComponent8Bit: return W::Ycc8SimdWriter;
        case kComponent10In16:
        case kComponent12In16: return W::Ycc16SimdWriter;
        case kComponentScaled16: return W::YccScaled16SimdWriter;
        case kComponentSplit10: return W::Ycc10SplitSimdWriter;
        case kComponentFloat: return W::YccFloatSimdWriter;
        case kComponentPacked10: return W::Ycc10PackedSimdWriter;
        default: return W::None;
      }
    }
    if (colour == kColourRgb || rangeMode == 7) {
      // Unlike the YCbCr branch, this one has no case for 12-in-16, which therefore gives None,
      // and altPath is not read.
      switch (ct) {
        case kComponent8Bit: return W::Rgb8SimdWriter;
        case kComponent10In16: return W::Rgb10in16SimdWriter;
        case kComponentScaled16: return W::RgbScaled16SimdWriter;
        case kComponent16Bit: return W::Rgb16SimdWriter;
        default: return W::None;
      }
    }
    return W::None;
  }

  // Full-scale planar lines depend on colour and component type alone. Range mode and altPath play
  // no part, and 12-in-16 has no class on this path.
  if (scale == 1) {
    if (isYccCode(colour)) {
      switch (ct) {
        case kComponent8Bit: return W::Ycc8SimdPlanarWriter;
        case kComponent10In16: return W::Ycc16SimdPlanarWriter;
        case kComponentScaled16: return W::YccScaled16SimdPlanarWriter;
        case kComponentSplit10: return W::Ycc10SplitSimdPlanarWriter;
        case kComponentFloat: return W::YccFloatSimdPlanarWriter;
        case kComponentPacked10: return W::Ycc10PackedSimdPlanarWriter;
        default: return W::None;
      }
    }
    if (colour == kColourRgb) {
      switch (ct) {
        case kComponent8Bit: return W::Rgb8SimdPlanarWriter;
        case kComponent10In16: return W::Rgb10in16SimdPlanarWriter;
        case kComponentScaled16: return W::RgbScaled16SimdPlanarWriter;
        case kComponent16Bit: return W::Rgb16SimdPlanarWriter;
        default: return W::None;
      }
    }
    return W::None;
  }

  // Planar path at reduced scale: the 8-bit resamplers feed the 8-bit YCbCr
  // classes, and the 8-bit RGB(A) writer's planes of 8-bit samples.
  if (colour == kColourRgb) return ct == kComponent8Bit ? W::Rgb8SimdWriter : W::None;
  // Reached for colour codes other than RGB. Type 2 has no ComponentType enumerator; it asks for
  // the planar class where type 1 asks for the macroblock class, which also takes 8-bit lines.
  if (ct == 1) return W::Ycc8SimdWriter;
  if (ct == 2) return W::Ycc8SimdPlanarWriter;
  return W::None;
}

// Dispatches by family so that each plug has to know its own classes only. The whole choice is
// passed on, because it also carries the SIMD level, clamp flag and bit depth. A null result means
// the family is None or the plug did not build the class.
RasterWriter* makeWriter(const WriterChoice& c) {
  switch (writerFamilyOf(c.cls)) {
    case WriterFamily::Ycc8: return makeYcc8FamilyWriter(c);
    case WriterFamily::Ycc16: return makeYcc16FamilyWriter(c);
    case WriterFamily::Ycc10Packed: return makeYcc10PackedFamilyWriter(c);
    case WriterFamily::Ycc10Split: return makeYcc10SplitFamilyWriter(c);
    case WriterFamily::YccFloat: return makeYccFloatFamilyWriter(c);
    case WriterFamily::YccScaled16: return makeYccScaled16FamilyWriter(c);
    case WriterFamily::Ycc444Scaled16: return makeYcc444Scaled16FamilyWriter(c);
    case WriterFamily::Rgb8: return makeRgb8FamilyWriter(c);
    case WriterFamily::Rgb16: return makeRgb16FamilyWriter(c);
    case WriterFamily::Rgb10in16: return makeRgb10in16FamilyWriter(c);
    case WriterFamily::RgbScaled16: return makeRgbScaled16FamilyWriter(c);
    case WriterFamily::None: break;
  }
  return nullptr;
}

// The reader counterpart of makeWriter: the family selects the plug, and null comes back for None
// or for a class the plug does not build.
RasterReader* makeReader(const ReaderChoice& c) {
  switch (readerFamilyOf(c.cls)) {
    case ReaderFamily::Ycc422: return makeYcc422FamilyReader(c);
    case ReaderFamily::Ycc16: return makeYcc16FamilyReader(c);
    case ReaderFamily::Range422: return makeRange422FamilyReader(c);
    case ReaderFamily::Ycc10Split: return makeYcc10SplitFamilyReader(c);
    case ReaderFamily::YccFloat: return makeYccFloatFamilyReader(c);
    case ReaderFamily::Ycc10Packed: return makeYcc10PackedFamilyReader(c);
    case ReaderFamily::RgbToYcc: return makeRgbToYccFamilyReader(c);
    case ReaderFamily::Ycc444Scaled16: return makeYcc444Scaled16FamilyReader(c);
    case ReaderFamily::Rgb: return makeRgbFamilyReader(c);
    case ReaderFamily::Basic: return makeBasicFamilyReader(c);
    case ReaderFamily::None: break;
  }
  return nullptr;
}

}  // namespace

ConverterFactory::ConverterFactory() {
  const uint32_t mask = getCpuFeatureMask();
  // Level 0 for the detected CPU features makes the portable classes the default; setBasicPath can
  // override this in either direction.
  basicPath = simdLevel(mask) == 0 ? 1 : 0;
}

// Takes effect from the next choose or create call. The result is 0 for both values.
int32_t ConverterFactory::setBasicPath(bool value) {
  basicPath = value ? 1 : 0;
  return 0;
}

// Selects the RGB-coded macroblock classes for readers and writers. Line readers, resamplers,
// plane processors and block writers do not consult it.
int32_t ConverterFactory::setLevel3Flag(bool value) {
  level3 = value ? 1 : 0;
  return 0;
}

// The simdLevel parameter hides the function of that name used in the constructor. It is passed
// along in the choice and does not influence which class is picked.
ReaderChoice ConverterFactory::chooseRasterReader(uint32_t ct, uint32_t colour, uint32_t rangeMode,
                                                  bool alpha, uint32_t simdLevel) const {
  using R = ReaderClass;
  ReaderChoice choice;
  choice.simdLevel = simdLevel;
  // Set ahead of the class decision, so it also travels with a choice that ends without a class.
  choice.classOption = ct == kComponent12In16 ? 1 : 0;
  // A reference into the result: assigning cls sets the class that is returned, and a path that
  // assigns nothing returns the choice with its initial class.
  R& cls = choice.cls;
  if (basicPath) {
    // The portable classes, by component type (alpha and the range mode play
    // no part): RGB-coded macroblocks with level3; without it RGB rasters
    // through the matrix and YCbCr rasters as they are.
    if (level3) {
      // RGB-coded macroblocks are read from RGB rasters alone on this path; other colours leave
      // without a class.
      if (colour != kColourRgb) return choice;
      switch (ct) {
        case kComponent8Bit: cls = R::BasicRgb8Reader; break;
        case kComponent10In16: cls = R::BasicRgb10in16Reader; break;
        case kComponentScaled16: cls = R::BasicRgbScaled16Reader; break;
        case kComponent16Bit: cls = R::BasicRgb16Reader; break;
        default: break;
      }
      return choice;
    }
    // Tested on the colour code alone: range modes 6 and 7, which can redirect the choice further
    // down, have no effect with basicPath set.
    if (colour == kColourRgb) {
      switch (ct) {
        case kComponent8Bit: cls = R::BasicRgb8ToYccReader; break;
        case kComponent10In16: cls = R::BasicRgb10in16ToYccReader; break;
        case kComponentScaled16: cls = R::BasicRgbScaled16ToYccReader; break;
        case kComponent16Bit: cls = R::BasicRgb16ToYccReader; break;
        default: break;
      }
      return choice;
    }
    if (!isYccCode(colour)) return choice;
    // 12-in-16 has no portable reader, so the request leaves this switch without a class.
    switch (ct) {
      case kComponent8Bit: cls = R::BasicYcc8Reader; break;
      case kComponentSplit10: cls = R::BasicYcc10SplitReader; break;
      case kComponentFloat: cls = R::BasicYccFloatReader; break;
      case kComponent10In16: cls = R::BasicYcc10in16Reader; break;
      case kComponentScaled16: cls = R::BasicYccScaled16Reader; break;
      case kComponentPacked10: cls = R::BasicYcc10PackedReader; break;
      default: break;
    }
    return choice;
  }
  if (!level3) {
    // As for the writers, range mode 6 overrides an RGB colour code and is tested before mode 7.
    if (isYccCode(colour) || rangeMode == 6) {
      if (!alpha && ct == kComponent8Bit) {
        cls = R::Ycc422Reader;
        return choice;
      }
      if (alpha) {
        // Split, float and packed types have no alpha reader. They leave this switch and get the
        // plain reader below, so alpha is dropped without an error status from the choice.
        switch (ct) {
          case kComponentScaled16: cls = R::RangeReader422Alpha; return choice;
          case kComponent10In16:
          case kComponent12In16: cls = R::Ycc16AlphaReader; return choice;
          case kComponent8Bit: cls = R::Ycc422AlphaReader; return choice;
          default: break;  // no alpha class: the plain reader of the type
        }
      }
      // 8-bit needs no case here because both its forms, with and without alpha, have returned
      // above.
      switch (ct) {
        case kComponent10In16:
        case kComponent12In16: cls = R::Ycc16Reader; break;
        case kComponentScaled16: cls = R::RangeReader422; break;
        case kComponentSplit10: cls = R::Ycc10SplitReader; break;
        case kComponentFloat: cls = R::YccFloatReader; break;
        case kComponentPacked10: cls = R::Ycc10PackedReader; break;
        default: break;
      }
      return choice;
    }
    if (colour == kColourRgb || rangeMode == 7) {
      // Alpha is not read for RGB rasters converted to YCbCr, and 12-in-16 has no reader in this
      // group.
      switch (ct) {
        case kComponent8Bit: cls = R::Rgb8ToYccReader; break;
        case kComponent10In16: cls = R::Rgb10in16ToYccReader; break;
        case kComponentScaled16: cls = R::RgbScaled16ToYccReader; break;
        case kComponent16Bit: cls = R::Rgb16ToYccReader; break;
        default: break;
      }
    }
    return choice;
  }

  // With level3 set the readers take RGB rasters only, whereas the writers also have classes for
  // other colour codes.
  if (colour != kColourRgb) return choice;
  const bool wide = isWideRangeMode(rangeMode);
  if (wide && ct == kComponentScaled16) {
    // Range-scaled samples in a wide mode use their own pair of readers; in the other modes they
    // reach RgbScaled16Reader below, with or without alpha.
    cls = alpha ? R::Ycca4444Scaled16Reader : R::Ycc444Scaled16Reader;
    return choice;
  }
  if (wide && alpha) {
    // No fallback to a plain reader here: 16-bit samples with alpha in a wide mode stay without a
    // class.
    switch (ct) {
      case kComponent10In16:
      case kComponent12In16: cls = R::Rgb10in16AlphaReader; break;
      case kComponent8Bit: cls = R::Rgb8AlphaReader; break;
      default: break;
    }
    return choice;
  }
  // Alpha can still be set at this point, in a range mode that is not wide, and is then ignored.
  switch (ct) {
    case kComponent8Bit: cls = R::Rgb8Reader; break;
    case kComponent10In16:
    case kComponent12In16: cls = R::Rgb10in16Reader; break;
    case kComponentScaled16: cls = R::RgbScaled16Reader; break;
    case kComponent16Bit: cls = R::Rgb16Reader; break;
    default: break;
  }
  return choice;
}

RasterReader* ConverterFactory::createRasterReader(uint32_t ct, uint32_t colour, uint32_t rangeMode,
                                                   bool alpha, uint32_t simdLevel,
                                                   int32_t* status) const {
  const ReaderChoice choice = chooseRasterReader(ct, colour, rangeMode, alpha, simdLevel);
  // Remembered separately because a null object alone cannot tell an unsupported request from a
  // class that was not built.
  const bool chosen = choice.cls != ReaderClass::None;
  return finish(chosen ? makeReader(choice) : nullptr, chosen, status);
}

// The two unnamed arguments are accepted but do not affect the choice, and neither does basicPath.
LineReaderChoice ConverterFactory::chooseLineReader(uint32_t ct, uint32_t, uint32_t,
                                                    uint32_t layoutWord, bool alpha) const {
  LineReaderChoice choice;
  if (layoutWord != kLayoutWord420) return choice;
  switch (ct) {
    case kComponent8Bit:
      choice.cls = alpha ? LineReaderClass::Planar420AlphaReader8 : LineReaderClass::Planar420Reader8;
      break;
    case kComponent10In16:
    case kComponent12In16:
      choice.cls = alpha ? LineReaderClass::Planar420AlphaReader16 : LineReaderClass::Planar420Reader16;
      // 10-in-16 and 12-in-16 share the reader classes, so this byte is what tells the two depths
      // apart: 0 for 10, 1 for 12.
      choice.classOption = ct == kComponent12In16 ? 1 : 0;
      break;
    default:
      break;
  }
  return choice;
}

LineReader* ConverterFactory::createLineReader(uint32_t ct, uint32_t second, uint32_t third,
                                               uint32_t layoutWord, bool alpha,
                                               int32_t* status) const {
  const LineReaderChoice choice = chooseLineReader(ct, second, third, layoutWord, alpha);
  const bool chosen = choice.cls != LineReaderClass::None;
  return finish(chosen ? makeLineReader(choice) : nullptr, chosen, status);
}

// Kind 1 selects the 16-bit resampler and other values the 8-bit one, so a class results for
// whatever kind is given.
ResamplerClass ConverterFactory::chooseLineResampler(uint32_t kind) const {
  if (kind == 1) return basicPath ? ResamplerClass::LineResampler16 : ResamplerClass::LineResampler16Simd;
  return basicPath ? ResamplerClass::LineResampler8 : ResamplerClass::LineResampler8Simd;
}

LineResampler* ConverterFactory::createLineResampler(uint32_t kind, int32_t* status) const {
  // The chosen argument is fixed at true because the choice cannot come out as None; a null object
  // is therefore reported as kConvNotOffered.
  return finish(makeLineResampler(chooseLineResampler(kind)), true, status);
}

// Kind 1 means full scale and other values mean scaled. basicPath is not consulted, as there is
// one class for each case.
PlaneProcessorClass ConverterFactory::choosePlaneProcessor(uint32_t kind) const {
  return kind == 1 ? PlaneProcessorClass::PlaneProcessorFullScale
                   : PlaneProcessorClass::PlaneProcessorScaled;
}

WriterChoice ConverterFactory::chooseRasterWriter(uint32_t ct, uint32_t scale, bool planarPath,
                                                  uint32_t colour, uint32_t rangeMode, bool altPath,
                                                  uint32_t simdLevel) const {
  WriterChoice choice;
  // With the basic-path option the RGB(A) and YCbCr 4:2:2 outputs get the
  // basic classes.
  if (basicPath && colour == kColourRgb) {
    // The basic RGB table does not take rangeMode or altPath, so those requests have no effect on
    // the class here.
    choice.cls = chooseBasicRgbWriterClass(level3 != 0, ct, scale, planarPath);
  } else if (basicPath && (ct == 2 || ct == kComponent8Bit || ct == kComponent10In16 || ct == kComponentScaled16 ||
                           ct == kComponentFloat || ct == kComponentSplit10 ||
                           ct == kComponentPacked10)) {
    // The type list in the condition decides who gets here. A type outside it, such as 12-in-16,
    // goes to chooseWriterClass even with basicPath set; with colour 4 and macroblock input it
    // gets Ycc16SimdWriter.
    choice.cls = chooseBasicYccWriterClass(level3 != 0, ct, scale, planarPath, colour);
  } else {
    choice.cls = chooseWriterClass(level3 != 0, ct, scale, planarPath, colour, rangeMode, altPath);
  }
  // The remaining fields are filled whichever chooser ran, including when the class is None.
  choice.simdLevel = simdLevel;
  choice.clampFlag = clampFlagOf(rangeMode);
  choice.bitDepth = depthOf(ct);
  return choice;
}

RasterWriter* ConverterFactory::createRasterWriter(uint32_t ct, uint32_t scale, bool planarPath,
                                                   uint32_t colour, uint32_t rangeMode, bool altPath,
                                                   uint32_t simdLevel, int32_t* status) const {
  // The same choice that chooseRasterWriter returns to a caller is built here, so asking first and
  // creating afterwards agree as long as the two flags are unchanged.
  const WriterChoice choice =
      chooseRasterWriter(ct, scale, planarPath, colour, rangeMode, altPath, simdLevel);
  const bool chosen = choice.cls != WriterClass::None;
  return finish(chosen ? makeWriter(choice) : nullptr, chosen, status);
}

// Scale and colour are accepted but not read; component type, layout word and dual decide the
// class.
BlockStageChoice ConverterFactory::chooseBlockWriter(uint32_t ct, uint32_t, uint32_t,
                                                     uint32_t rangeMode, uint32_t layoutWord,
                                                     uint32_t simdLevel, bool dual) const {
  BlockStageChoice choice;
  // Returns before the other fields are set, so a choice refused for its layout carries its
  // initial values.
  if (layoutWord != kLayoutWord420) return choice;
  choice.simdLevel = simdLevel;
  choice.clampFlag = clampFlagOf(rangeMode);
  // Both 16-bit containers map to the same classes, so the component type is kept in the choice to
  // tell them apart.
  choice.componentType = ct;
  switch (ct) {
    case kComponent8Bit:
      choice.cls = dual ? BlockStageClass::Raster8DualBlockWriter : BlockStageClass::Raster8BlockWriter;
      break;
    case kComponent10In16:
    case kComponent12In16:
      choice.cls = dual ? BlockStageClass::Raster16DualBlockWriter : BlockStageClass::Raster16BlockWriter;
      break;
    default:
      break;
  }
  return choice;
}

BlockStage* ConverterFactory::selectBlockWriter(uint32_t ct, uint32_t scale, uint32_t colour,
                                                uint32_t rangeMode, uint32_t layoutWord,
                                                uint32_t simdLevel, bool dual,
                                                int32_t* status) const {
  const BlockStageChoice choice =
      chooseBlockWriter(ct, scale, colour, rangeMode, layoutWord, simdLevel, dual);
  // A wrong layout word and an unlisted component type both end here as not chosen, and so share
  // the status kConvLayoutUnsupported.
  const bool chosen = choice.cls != BlockStageClass::None;
  return finish(chosen ? makeBlockStage(choice) : nullptr, chosen, status);
}

}  // namespace kelzi
