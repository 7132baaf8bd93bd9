// Where each converter family plugs its classes into the factories.
//
// Each function below is defined in its own file, raster/factory/plugs/<name>.cpp,
// owned by the family: it builds the object for a class id of its family, or
// returns null when memory runs out or the family's factory refuses the
// arguments (e.g. a bit depth the class does not take). Adding a class is one
// `case` line there, calling the family's own factory:
//
//   case WriterClass::Ycc16SimdWriter:
//     return createYcc16SimdWriter(choice.simdLevel, choice.clampFlag, choice.bitDepth);
//
// The factories never call a plug with a class of another family.
#pragma once

#include "raster/core/converter_classes.h"

namespace kelzi {

class RasterWriter;
class RasterReader;
class LineReader;
class BlockStage;
class LineResampler;

RasterWriter* makeYcc8FamilyWriter(const WriterChoice& choice);
RasterWriter* makeYcc16FamilyWriter(const WriterChoice& choice);
RasterWriter* makeYcc10PackedFamilyWriter(const WriterChoice& choice);
RasterWriter* makeYcc10SplitFamilyWriter(const WriterChoice& choice);
RasterWriter* makeYccFloatFamilyWriter(const WriterChoice& choice);
RasterWriter* makeYccScaled16FamilyWriter(const WriterChoice& choice);
RasterWriter* makeYcc444Scaled16FamilyWriter(const WriterChoice& choice);
RasterWriter* makeRgb8FamilyWriter(const WriterChoice& choice);
RasterWriter* makeRgb16FamilyWriter(const WriterChoice& choice);
RasterWriter* makeRgb10in16FamilyWriter(const WriterChoice& choice);
RasterWriter* makeRgbScaled16FamilyWriter(const WriterChoice& choice);

BlockStage* makeBlockStage(const BlockStageChoice& choice);

RasterReader* makeYcc422FamilyReader(const ReaderChoice& choice);
RasterReader* makeYcc16FamilyReader(const ReaderChoice& choice);
RasterReader* makeRange422FamilyReader(const ReaderChoice& choice);
RasterReader* makeYcc10SplitFamilyReader(const ReaderChoice& choice);
RasterReader* makeYccFloatFamilyReader(const ReaderChoice& choice);
RasterReader* makeYcc10PackedFamilyReader(const ReaderChoice& choice);
RasterReader* makeRgbToYccFamilyReader(const ReaderChoice& choice);
RasterReader* makeYcc444Scaled16FamilyReader(const ReaderChoice& choice);
RasterReader* makeRgbFamilyReader(const ReaderChoice& choice);
RasterReader* makeBasicFamilyReader(const ReaderChoice& choice);

LineReader* makeLineReader(const LineReaderChoice& choice);

LineResampler* makeLineResampler(ResamplerClass cls);

}  // namespace kelzi
